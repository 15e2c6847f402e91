// The shipped window icon: SDL_image reads it as a 32x32 picture of 4 bytes per pixel (what
// the texture upload accepts), with transparent corners and an opaque gold hexagon edge.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

namespace {

struct Rgba {
    Uint8 r, g, b, a;
};

Rgba PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Rgba c = {};
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

TEST(GameIconTest, LoadsAsA32BitPicture) {
    const std::string path = std::string(QUILL_DATA_ROOT) + "/game.ico";
    SDL_Surface* icon = IMG_Load(path.c_str());
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    EXPECT_EQ(icon->format->BytesPerPixel, 4);
    EXPECT_EQ(icon->format->BitsPerPixel, 32);
    if (icon->format->BytesPerPixel == 4) {
        ASSERT_EQ(SDL_LockSurface(icon), 0);
        EXPECT_EQ(PixelAt(icon, 0, 0).a, 0);
        EXPECT_EQ(PixelAt(icon, 31, 31).a, 0);
        // The top of the hexagon's rim, drawn in gold, sits on the middle column.
        const Rgba rim = PixelAt(icon, 16, 5);
        EXPECT_EQ(rim.a, 255);
        EXPECT_GT(rim.r, 200);
        EXPECT_LT(rim.b, 150);
        SDL_UnlockSurface(icon);
    }
    SDL_FreeSurface(icon);
}

} // namespace
