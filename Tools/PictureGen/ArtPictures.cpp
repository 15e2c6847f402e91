// The art set's pictures: floor and wall textures, a flat normal map, a white texture, the
// 4 x 4 colour palette of the models with one variant per player colour, and the soft round
// particle sprite. Speckle comes from a
// hash of the pixel position, so every run writes the same pixels.
#include "Picture.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The model builder's palette cells, in cell order (row by row).
const Rgb kPalette[16] = {
    {240, 240, 235}, {40, 38, 42},   {222, 176, 140}, {150, 150, 160}, // white, charcoal, skin, team
    {170, 178, 190}, {78, 80, 88},   {140, 96, 56},   {88, 58, 34},    // steel, iron, wood, dark wood
    {232, 190, 60},  {190, 40, 36},  {96, 150, 64},   {112, 56, 150},  // gold, red, green skin, purple
    {50, 110, 220},  {240, 130, 30}, {128, 124, 118}, {236, 226, 196}, // blue, orange, stone, ivory
};
constexpr int kTeamCell = 3;

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint8_t Shade(int base, int delta) {
    return uint8_t(std::clamp(base + delta, 0, 255));
}

Picture Flat(int size, Rgb colour) {
    Picture p(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.Set(x, y, colour.r, colour.g, colour.b);
    return p;
}

// Square flagstones with dark joints; each stone has its own tone.
Picture Floor() {
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool joint = x % 32 < 2 || y % 32 < 2;
            const int stone = int(Hash(x / 32, y / 32, 7) % 24) - 12;
            const int speckle = int(Hash(x, y, 1) % 17) - 8;
            const int base = joint ? 58 : 112 + stone;
            p.Set(x, y, Shade(base, speckle), Shade(base - 4, speckle), Shade(base - 10, speckle));
        }
    }
    return p;
}

// Running-bond bricks, 16 x 8 pixels, with light mortar.
Picture Wall() {
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y) {
        const int row = y / 8;
        for (int x = 0; x < 64; ++x) {
            const int shifted = x + (row % 2) * 8;
            const bool mortar = y % 8 == 0 || shifted % 16 == 0;
            const int brick = int(Hash(shifted / 16, row, 3) % 30) - 15;
            const int speckle = int(Hash(x, y, 2) % 13) - 6;
            if (mortar)
                p.Set(x, y, Shade(150, speckle), Shade(144, speckle), Shade(132, speckle));
            else
                p.Set(x, y, Shade(130 + brick, speckle), Shade(70 + brick / 2, speckle), Shade(52, speckle));
        }
    }
    return p;
}

Picture Palette(Rgb team) {
    Picture p(64, 64, 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int cell = (y / 16) * 4 + x / 16;
            const Rgb c = cell == kTeamCell ? team : kPalette[cell];
            p.Set(x, y, c.r, c.g, c.b, 255);
        }
    }
    return p;
}

// A white disc whose alpha falls off smoothly from the centre to the rim: the particles'
// sprite, tinted by each particle's colour.
Picture SoftDot() {
    const int size = 32;
    Picture p(size, size, 4);
    const float half = float(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f - half) / half;
            const float dy = (float(y) + 0.5f - half) / half;
            const float fall = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            p.Set(x, y, 255, 255, 255, uint8_t(std::lround(fall * fall * 255.0f)));
        }
    }
    return p;
}

} // namespace

const PictureBuilders& TexturePictures() {
    static const PictureBuilders s_builders = {
        {"Floor.png", Floor},
        {"Wall.png", Wall},
        {"FlatNormal.png", [] { return Flat(4, {128, 128, 255}); }},
        {"White.png", [] { return Flat(4, {255, 255, 255}); }},
        {"Particle.png", SoftDot},
        {"Palette.png", [] { return Palette(kPalette[kTeamCell]); }},
        {"HeroRed.png", [] { return Palette({200, 40, 40}); }},
        {"HeroBlue.png", [] { return Palette({40, 80, 210}); }},
        {"HeroGreen.png", [] { return Palette({40, 170, 60}); }},
        {"HeroYellow.png", [] { return Palette({230, 200, 40}); }},
    };
    return s_builders;
}
