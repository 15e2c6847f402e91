// The float texture on a real driver: the pixels read back as uploaded, rows top first, the
// texture clamps at its edges, every upload rebuilds the mipmaps, and a new texture object
// replaces the old one, which is deleted.
#include "Graphics/FloatTexture.h"

#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class GLFloatTextureTest : public GLTest {};

std::vector<float> ReadLevel(int level, int width, int height) {
    std::vector<float> back(size_t(width) * size_t(height) * 4, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, back.data());
    return back;
}

// Whole 255ths survive any 8-bit storage the driver picks.
float Step(int n) { return float(n) / 255.0f; }

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 0.5f / 255.0f) << "float " << i;
}

TEST_F(GLFloatTextureTest, UploadsReadBackAndRebuildTheMipmaps) {
    // 4 x 2: each pixel its own colour, so a swapped row or column shows.
    std::vector<float> pixels;
    for (int i = 0; i < 8; ++i)
        pixels.insert(pixels.end(), {Step(i * 30), Step(255 - i * 30), Step(i * 10), Step(255)});
    FloatTexture texture;
    ASSERT_TRUE(texture.Create(4, 2, pixels.data()));
    ASSERT_NE(texture.GetTexture(), 0u);
    texture.Bind();
    ExpectNear(ReadLevel(0, 4, 2), pixels);
    GLint value = 0;
    const GLenum clamped[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    for (GLenum wrap : clamped) {
        glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
        EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    }
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);

    // The last level of the chain (1 x 1) follows each upload: old pixels never show through.
    const std::vector<float> grey(32, Step(128));
    ASSERT_TRUE(texture.Upload(grey.data()));
    ExpectNear(ReadLevel(2, 1, 1), {Step(128), Step(128), Step(128), Step(128)});
    const std::vector<float> white(32, 1.0f);
    ASSERT_TRUE(texture.Upload(white.data()));
    ExpectNear(ReadLevel(2, 1, 1), {1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A new size is a new object; the old one is gone.
    const GLuint old = texture.GetTexture();
    ASSERT_TRUE(texture.Create(2, 2, white.data()));
    EXPECT_NE(texture.GetTexture(), 0u);
    EXPECT_EQ(glIsTexture(old), GL_FALSE);
    EXPECT_EQ(texture.GetWidth(), 2);
}

TEST_F(GLFloatTextureTest, NoUploadWithoutATextureObject) {
    FloatTexture texture;
    const std::vector<float> pixels(16, 0.5f);
    EXPECT_FALSE(texture.Upload(pixels.data()));
    EXPECT_FALSE(texture.Create(0, 2, pixels.data()));
    EXPECT_EQ(texture.GetTexture(), 0u);
}

} // namespace
