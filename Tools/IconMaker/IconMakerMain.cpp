// Draws the game's window icon and writes it as an ICO file with one 32x32, 32-bit entry in
// PNG form. Usage: IconMaker <out.ico>
#include "Picture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const int s_size = 32;

struct Pixel {
    uint8_t r, g, b, a;
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Signed distance from the centre to a pointy-topped hexagon's edge: negative inside.
double HexDistance(double x, double y, double radius) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double sqrt3 = std::sqrt(3.0);
    const double edge = std::fmax(ax * sqrt3 / 2.0 + ay / 2.0, ay);
    return edge - radius * sqrt3 / 2.0;
}

// A dark rounded tile with a gold hexagon and a darker hall doorway inside it.
Pixel Shade(int px, int py) {
    const double x = px + 0.5 - s_size / 2.0;
    const double y = py + 0.5 - s_size / 2.0;
    const double corner = std::fmax(std::fabs(x), std::fabs(y));
    if (corner > 15.5 || std::hypot(std::fmax(std::fabs(x) - 11.5, 0.0),
                                    std::fmax(std::fabs(y) - 11.5, 0.0)) > 4.0)
        return {0, 0, 0, 0};
    const Pixel tile = {24, 28, 48, 255};
    const double hex = HexDistance(x, y, 13.0);
    if (hex > 0.0)
        return tile;
    if (hex > -1.5)
        return {250, 220, 120, 255};
    const bool door = std::fabs(x) < 3.5 && y > -3.0 && y < 8.0;
    if (door)
        return {40, 30, 20, 255};
    const uint8_t glow = static_cast<uint8_t>(180 + 40 * (1.0 - std::fabs(y) / 13.0));
    return {glow, static_cast<uint8_t>(glow * 0.75), 40, 255};
}

// An icon file with one 32x32 entry holding the picture as PNG, the one picture format the
// game decodes.
bool BuildIcon(std::vector<uint8_t>& out) {
    Picture picture(s_size, s_size, 4);
    for (int y = 0; y < s_size; ++y) {
        for (int x = 0; x < s_size; ++x) {
            const Pixel p = Shade(x, y);
            picture.Set(x, y, p.r, p.g, p.b, p.a);
        }
    }
    std::vector<uint8_t> png;
    if (!EncodePng(picture, png))
        return false;
    out.clear();
    // Icon directory: reserved, type 1 (icon), one entry.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // Entry: width, height, no palette, reserved, planes 1, 32 bits, size, offset.
    out.push_back(s_size);
    out.push_back(s_size);
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(png.size()));
    Put32(out, 6 + 16);
    out.insert(out.end(), png.begin(), png.end());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: IconMaker <out.ico>\n");
        return 2;
    }
    std::vector<uint8_t> icon;
    if (!BuildIcon(icon)) {
        std::fprintf(stderr, "IconMaker: encoding the picture failed\n");
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "IconMaker: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(icon.data(), 1, icon.size(), f) == icon.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "IconMaker: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
