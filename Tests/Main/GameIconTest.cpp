// The shipped window icon: the picture loader reads it as a 32x32 picture of 4 bytes per pixel
// (what the window takes), with transparent corners and an opaque gold hexagon edge.
#include "ArtPipeline/ArtPipeline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GameIconTest, LoadsAsA32BitPicture) {
    const std::string path = std::string(QUILL_DATA_ROOT) + "/game.ico";
    std::string error;
    const std::optional<ImageData> icon = LoadImageData(path, &error);
    ASSERT_TRUE(icon) << error;
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    ASSERT_EQ(icon->bytesPerPixel, 4);
    ASSERT_EQ(icon->layout, PIXELS_RGBA);
    auto pixel = [&](int x, int y) { return icon->pixels.data() + (size_t(y) * 32 + size_t(x)) * 4; };
    EXPECT_EQ(pixel(0, 0)[3], 0);
    EXPECT_EQ(pixel(31, 31)[3], 0);
    // The top of the hexagon's rim, drawn in gold, sits on the middle column.
    const uint8_t* rim = pixel(16, 5);
    EXPECT_EQ(rim[3], 255);
    EXPECT_GT(rim[0], 200);
    EXPECT_LT(rim[2], 150);
}

} // namespace
