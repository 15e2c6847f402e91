// Textures on a real driver: bytes read back after uploads of padded and packed surfaces in
// both channel orders, the mipmap chain, every shipped picture, and the fatal refusals.
#include "Graphics/Texture.h"
#include "ArtPipeline/ImageData.h"
#include "Support/GLTestContext.h"
#include "Support/TestFiles.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// The tests upload to the texture bound to GL_TEXTURE_2D, or let a Texture do so, and then
// question the driver about that same binding. A texture therefore has to stay bound between its
// upload and its checks.
class GLTextureTest : public GLTest {};

// Width and height are those of the level read, not of the base image. The 16 bytes behind the
// pixels keep the value 0xCD unless the driver writes too far: 3 x 2 RGB takes 18 bytes, so byte
// 18 is the first guard.
std::vector<uint8_t> ReadLevel(GLenum format, int bytesPerPixel, int width, int height, int level = 0) {
    std::vector<uint8_t> bytes(size_t(width * height * bytesPerPixel) + 16, 0xCD);
    // With the default alignment of 4, GL would pad the 9-byte rows of the RGB picture to 12 and
    // move every later row. The default is put back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return bytes;
}

TEST_F(GLTextureTest, PaddedRgbAndPackedBgraSurfacesReadBackExactly) {
    // 3 x 2 RGB24: 9 bytes per row in a 12-byte pitch, padding filled with a marker.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(rgb);
    uint8_t* p = static_cast<uint8_t*>(rgb->pixels);
    // The rows hold 1 to 9 and 11 to 19. If the upload ignored the pitch, the second row would
    // begin with three 0xEE bytes.
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < rgb->pitch; ++i)
            p[y * rgb->pitch + i] = uint8_t(i < 9 ? 10 * y + i + 1 : 0xEE);
    GLuint name = 0;
    glGenTextures(1, &name);
    // UploadSurface is given no texture name and fills whatever is bound, so the binding must come
    // first.
    glBindTexture(GL_TEXTURE_2D, name);
    ASSERT_TRUE(Texture::UploadSurface(*rgb));
    // GL has its own copy of the pixels after the upload, so the surface can go before the read.
    SDL_FreeSurface(rgb);
    std::vector<uint8_t> back = ReadLevel(GL_RGB, 3, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(back[size_t(y * 9 + i)], uint8_t(10 * y + i + 1)) << "row " << y << " byte " << i;
    EXPECT_EQ(back[18], 0xCD);

    // 5 x 1 BGRA (ARGB8888 in memory order B, G, R, A) over a tight buffer: read back as RGBA.
    uint8_t bgra[20];
    // The channels use separate ranges (0 to 4, 50 to 54, 100 to 104, 200 to 204), so any swapped
    // pair shows in the values.
    for (int x = 0; x < 5; ++x) {
        bgra[x * 4 + 0] = uint8_t(x);        // blue
        bgra[x * 4 + 1] = uint8_t(50 + x);   // green
        bgra[x * 4 + 2] = uint8_t(100 + x);  // red
        bgra[x * 4 + 3] = uint8_t(200 + x);  // alpha
    }
    // SDL uses the array in place and does not copy it, so it must outlive the surface. The pitch
    // of 20 is 5 pixels of 4 bytes, without padding.
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormatFrom(bgra, 5, 1, 32, 20, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(wide);
    // The same texture name takes a second image with another size and channel count.
    ASSERT_TRUE(Texture::UploadSurface(*wide));
    SDL_FreeSurface(wide);
    back = ReadLevel(GL_RGBA, 4, 5, 1);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(back[size_t(x * 4 + 0)], 100 + x);
        EXPECT_EQ(back[size_t(x * 4 + 1)], 50 + x);
        EXPECT_EQ(back[size_t(x * 4 + 2)], x);
        EXPECT_EQ(back[size_t(x * 4 + 3)], 200 + x);
    }
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGBA8);
    glDeleteTextures(1, &name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureTest, UploadRefusesImagesThatDoNotMatchTheirSize) {
    struct Row {
        const char* name;
        int width, height, bytesPerPixel;
        size_t pixelBytes;
    };
    // Each row breaks one rule. The first has the right byte count (2 x 2 x 2 = 8) but an
    // unsupported pixel size, the second is one byte short of 4 x 4 x 3 = 48, and the third has
    // matching sizes of zero.
    const Row rows[] = {
        {"two bytes per pixel", 2, 2, 2, 8},
        {"too few pixels", 4, 4, 3, 47},
        {"zero width", 0, 4, 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ImageData image;
        image.width = row.width;
        image.height = row.height;
        image.bytesPerPixel = row.bytesPerPixel;
        image.pixels.assign(row.pixelBytes, 0);
        EXPECT_FALSE(Texture::UploadImage(image));
    }
    // The surface counterpart of the first row: two bytes per pixel.
    SDL_Surface* rgb565 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_TRUE(rgb565);
    EXPECT_FALSE(Texture::UploadSurface(*rgb565));
    SDL_FreeSurface(rgb565);
}

TEST_F(GLTextureTest, DecodedPixelsGetTheirMipmapChain) {
    ImageData image;
    image.width = 4;
    image.height = 2;
    image.bytesPerPixel = 4;
    image.layout = PIXELS_RGBA;
    image.pixels.assign(32, 0);
    // Every pixel is the same, so averaging changes nothing on the way down and the smallest level
    // can be compared exactly.
    for (size_t i = 0; i < 32; i += 4) {
        image.pixels[i] = 200;
        image.pixels[i + 3] = 255;
    }
    Texture texture(image);
    ASSERT_NE(texture.GetTexture(), 0u);
    EXPECT_EQ(texture.GetWidth(), 4);
    texture.Bind();
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);  // 4x2, 2x1, 1x1
    // Level 2 is a single pixel, so the size passed is 1 x 1 and not that of the picture.
    const std::vector<uint8_t> top = ReadLevel(GL_RGBA, 4, 1, 1, 2);
    EXPECT_EQ(top[0], 200);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureTest, EveryShippedPictureLoads) {
    const std::filesystem::path root = std::filesystem::path(QUILL_DATA_ROOT) / "Assets" / "Textures";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().string());
        // SDL_image reads the file separately to give the expected size, so the texture is not
        // measured against itself.
        SDL_Surface* surface = IMG_Load(entry.path().string().c_str());
        ASSERT_TRUE(surface);
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        Texture texture(entry.path().string());
        EXPECT_EQ(texture.GetWidth(), w);
        EXPECT_EQ(texture.GetHeight(), h);
        GLint bound = 0;
        // The constructor leaves its new texture bound.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture.GetTexture());
        ++count;
    }
    // A lower bound: pictures can be added freely, but an empty folder does not pass as a loop
    // with no rounds.
    EXPECT_GE(count, 9);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureTest, UnreadableAndPalettePicturesAreFatal) {
    // The child process runs this test again from the top, so it makes its own folder and palette
    // picture before it reaches the call that should exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const std::string palettePath = (folder.Path() / "palette.png").string();
    // An indexed surface holds one byte per pixel, a position in a colour table and not a colour.
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(palette);
    // The file must really exist, or the last check would exit for the same reason as the missing
    // picture.
    ASSERT_EQ(IMG_SavePNG(palette, palettePath.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(palette);
    const std::string missingPath = (folder.Path() / "missing.png").string();
    // Braces make a temporary from the path. With parentheses the statement would declare a new
    // variable called missingPath.
    EXPECT_EXIT(Texture{missingPath}, testing::ExitedWithCode(1), "");
    EXPECT_EXIT(Texture{palettePath}, testing::ExitedWithCode(1), "");
}

} // namespace
