// The minimap's texture on a real driver: each repaint reaches the GL texture whole, laid
// out row by row of the map's width with the top row first.
#include "UserInterface/Minimap.h"

#include "HudWorld.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* kDesign = R"(
[Hero]
type = Entity
minimap = HeroMarker
[Gem]
type = Entity
minimap = GemMarker
[HeroMarker]
type = Minimap
color = 0, 0, 1
alwaysvisible = 1
[GemMarker]
type = Minimap
color = 1, 1, 0
alwaysvisible = 1
)";

class GLMinimapTest : public HudWorld {
public:
    static void SetUpTestSuite() { GLTestContext::Open(&s_skip, &s_failure); }
    static void TearDownTestSuite() { GLTestContext::Close(); }
    void SetUp() override {
        if (!s_failure.empty())
            FAIL() << s_failure;
        if (!GLTestContext::IsOpen())
            GTEST_SKIP() << s_skip;
        HudWorld::SetUp();
    }
    void TearDown() override {
        if (GLTestContext::IsOpen())
            HudWorld::TearDown();
    }

    static std::string s_skip;
    static std::string s_failure;
};
std::string GLMinimapTest::s_skip;
std::string GLMinimapTest::s_failure;

// The RGBA floats of texel (column, row) of level 0 of the bound texture.
glm::vec4 Texel(const std::vector<float>& level, int width, int column, int row) {
    const size_t i = (size_t(row) * size_t(width) + size_t(column)) * 4;
    return glm::vec4(level[i], level[i + 1], level[i + 2], level[i + 3]);
}

TEST_F(GLMinimapTest, EveryRepaintReachesTheTexture) {
    StartHud(kDesign, 40, 40, 2);
    Minimap& map = m_ui->GetMinimap();
    ASSERT_TRUE(map.Generate(40, 20));
    ASSERT_NE(map.GetTexture(), 0u);
    std::vector<float> level(40 * 20 * 4, -1.0f);
    map.Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, level.data());
    EXPECT_EQ(Texel(level, 40, 20, 10), glm::vec4(1, 0, 0, 1));

    SpawnLocalHero("Hero", {20, 20});
    Entity* gem = Spawn("Gem", {30, 25});  // 10 right and 5 up: column 30, row 5 (radius 15)
    map.Update();
    map.Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, level.data());
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 40; ++column)
            ASSERT_EQ(Texel(level, 40, column, row), map.GetPixel(column, row)) << column << "," << row;
    EXPECT_EQ(Texel(level, 40, 30, 5), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(Texel(level, 40, 29, 4), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(Texel(level, 40, 20, 10), glm::vec4(0, 0, 1, 1));

    // A repaint that changes nothing need not upload; the next change still reaches the texture.
    map.Update();
    gem->SetPosition({24, 20});  // 4 right: column 24, row 10
    map.Update();
    map.Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, level.data());
    EXPECT_EQ(Texel(level, 40, 24, 10), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(Texel(level, 40, 30, 5), glm::vec4(0, 0, 0, 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
