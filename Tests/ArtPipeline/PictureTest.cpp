// The picture generator's PNG files decode through SDL2_image as truecolour surfaces with the
// generator's pixels, and the committed pictures match what it makes now.
#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Compares a decoded surface with the picture row by row, honouring the surface's pitch.
void ExpectSamePixels(SDL_Surface* surface, const Picture& picture) {
    ASSERT_TRUE(surface) << IMG_GetError();
    EXPECT_EQ(surface->w, picture.width);
    EXPECT_EQ(surface->h, picture.height);
    ASSERT_EQ(surface->format->BytesPerPixel, picture.channels);
    // Red first in memory: the upload takes these as RGB or RGBA.
    EXPECT_EQ(surface->format->Rmask, 0x000000FFu);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        const uint8_t* expected = picture.pixels.data() + size_t(y) * size_t(picture.width) * size_t(picture.channels);
        ASSERT_EQ(0, std::memcmp(row, expected, size_t(picture.width) * size_t(picture.channels))) << "row " << y;
    }
}

TEST(PictureTest, CommittedPicturesMatchTheGenerator) {
    const std::filesystem::path folder = std::filesystem::path(QUILL_DATA_ROOT) / "Assets" / "Textures";
    ASSERT_FALSE(ArtPictureNames().empty());
    for (const std::string& name : ArtPictureNames()) {
        SCOPED_TRACE(name);
        SDL_Surface* surface = IMG_Load((folder / name).string().c_str());
        ExpectSamePixels(surface, BuildArtPicture(name));
        SDL_FreeSurface(surface);
    }
}

TEST(PictureTest, WrittenFilesDecodeAsWritten) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Odd widths make rows whose byte count is not a multiple of 4.
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        Picture picture(5, 3, channels);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                picture.Set(x, y, uint8_t(x * 50), uint8_t(y * 80), uint8_t(x + y), uint8_t(255 - x));
        const std::string path = (dir / ("p" + std::to_string(channels) + ".png")).string();
        ASSERT_TRUE(WritePng(picture, path));
        SDL_Surface* surface = IMG_Load(path.c_str());
        ExpectSamePixels(surface, picture);
        SDL_FreeSurface(surface);
    }
    EXPECT_FALSE(WritePng(Picture(2, 2, 2), (dir / "grey.png").string()));
    EXPECT_FALSE(WritePng(Picture(0, 0, 3), (dir / "empty.png").string()));
    std::filesystem::remove_all(dir);
}

} // namespace
