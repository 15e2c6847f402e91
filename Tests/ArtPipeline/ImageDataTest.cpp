// Pixel layout choice, packing of padded surface rows, and picture decoding with its refusals.
#include "ArtPipeline/ArtPipeline.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ImageDataTest, PixelLayoutTable) {
    struct Row {
        const char* name;
        uint32_t format;
        std::optional<PixelLayout> expected;
    };
    const Row rows[] = {
        {"RGB24", SDL_PIXELFORMAT_RGB24, PIXELS_RGB},
        {"BGR24", SDL_PIXELFORMAT_BGR24, PIXELS_BGR},
        {"ABGR8888", SDL_PIXELFORMAT_ABGR8888, PIXELS_RGBA},
        {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, PIXELS_BGRA},
        {"INDEX8", SDL_PIXELFORMAT_INDEX8, std::nullopt},
        {"RGB565", SDL_PIXELFORMAT_RGB565, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SDL_PixelFormat* format = SDL_AllocFormat(row.format);
        ASSERT_TRUE(format) << SDL_GetError();
        EXPECT_EQ(ChoosePixelLayout(*format), row.expected);
        SDL_FreeFormat(format);
    }
}

TEST(ImageDataTest, PackSurfaceDropsRowPadding) {
    // 3 x 2 RGB24: 9 bytes of pixels per row in a 12-byte pitch.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->pitch, 12);
    uint8_t* p = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 12; ++i)
            p[y * 12 + i] = uint8_t(i < 9 ? y * 100 + i : 0xEE);
    std::optional<ImageData> image = PackSurface(*surface);
    SDL_FreeSurface(surface);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layout, PIXELS_RGB);
    ASSERT_EQ(image->pixels.size(), 18u);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(image->pixels[size_t(y * 9 + i)], uint8_t(y * 100 + i));

    // A surface over someone else's buffer with a pitch larger than the row.
    uint8_t buffer[2 * 32] = {};
    for (int i = 0; i < 20; ++i)
        buffer[32 + i] = uint8_t(i + 1);
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormatFrom(buffer, 5, 2, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(wide);
    image = PackSurface(*wide);
    SDL_FreeSurface(wide);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layout, PIXELS_BGRA);
    ASSERT_EQ(image->pixels.size(), 40u);
    EXPECT_EQ(image->pixels[20], 1);
    EXPECT_EQ(image->pixels[39], 20);
}

TEST(ImageDataTest, PackSurfaceRefusesSurfacesWithoutPixelRows) {
    SDL_Surface* empty = SDL_CreateRGBSurfaceWithFormat(0, 0, 0, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(empty) << SDL_GetError();
    std::string error;
    EXPECT_FALSE(PackSurface(*empty, &error));
    EXPECT_EQ(error, "Picture has no pixels (0 x 0)");
    SDL_FreeSurface(empty);

    uint8_t buffer[16] = {};
    SDL_Surface* shortRows = SDL_CreateRGBSurfaceWithFormatFrom(buffer, 4, 1, 32, 16, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(shortRows) << SDL_GetError();
    shortRows->pitch = 8;  // rows narrower than four 4-byte pixels
    EXPECT_FALSE(PackSurface(*shortRows, &error));
    EXPECT_EQ(error, "Picture rows do not hold its width (pitch 8)");
    SDL_FreeSurface(shortRows);

    // Only the header is looked at: the surface claims a size its buffer does not have.
    SDL_Surface* tall = SDL_CreateRGBSurfaceWithFormatFrom(buffer, 4, 1, 32, 16, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(tall) << SDL_GetError();
    tall->h = 16385;
    EXPECT_FALSE(PackSurface(*tall, &error));
    EXPECT_EQ(error, "Picture of 4 x 16385 pixels is larger than 16384 on a side");
    tall->h = 1;
    SDL_FreeSurface(tall);
}

// The decoder turns this XCF header into a surface of width 0, height 16711680 and no pixel
// buffer; packing it must refuse, not copy from a null buffer.
TEST(ImageDataTest, AnXcfHeaderWithoutWidthIsRefused) {
    const uint8_t bytes[] = {0x67, 0x69, 0x6d, 0x70, 0x20, 0x78, 0x63, 0x66, 0x20, 0x2e,
                             0x3e, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_xcf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "flat.xcf").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    std::string error;
    EXPECT_FALSE(LoadImageData(path, &error));
    EXPECT_NE(error.find("flat.xcf: Picture has no pixels (0 x 16711680)"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(ImageDataTest, LoadImageDataDecodesTruecolourAndRefusesTheRest) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_img_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(rgb && palette);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 10, 20, 30));
    ASSERT_EQ(IMG_SavePNG(rgb, (dir / "rgb.png").string().c_str()), 0) << IMG_GetError();
    ASSERT_EQ(IMG_SavePNG(palette, (dir / "palette.png").string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(palette);

    std::string error;
    std::optional<ImageData> image = LoadImageData((dir / "rgb.png").string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    ASSERT_EQ(image->pixels.size(), 45u);
    EXPECT_EQ(image->pixels[42], 10);
    EXPECT_EQ(image->pixels[44], 30);

    EXPECT_FALSE(LoadImageData((dir / "palette.png").string(), &error));
    EXPECT_NE(error.find("palette.png: Texture format's Bits Per Pixel was not 24 or 32 (8)"), std::string::npos) << error;
    EXPECT_FALSE(LoadImageData(dir.string() + "\\missing.png", &error));
    EXPECT_NE(error.find("/missing.png: cannot be loaded"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
