// The 2D layer's bookkeeping without GL: registration into the two layers, duplicates and
// their removal, the model matrix of a picture and the resolution of its texture name.
#include "Graphics/UIImage.h"
#include "Graphics/UIImageRenderer.h"

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

// Hands out distinct fake texture pointers by name and counts the file look-ups.
class FakeTextures : public IUITextureSource {
public:
    Texture* GetTexture(const std::string& name) override {
        m_lookups.push_back(name);
        return Fake(static_cast<int>(m_lookups.size()) + 100);
    }
    Texture* GetMinimapTexture() override { return m_minimap; }
    static Texture* Fake(int n) { return reinterpret_cast<Texture*>(static_cast<uintptr_t>(n) * 16); }

    std::vector<std::string> m_lookups;
    Texture* m_minimap = Fake(7);
};

class UIImageTest : public ::testing::Test {
protected:
    void SetUp() override { m_renderer.SetTextureSource(&m_textures); }
    FakeTextures m_textures;
    UIImageRenderer m_renderer;
};

TEST_F(UIImageTest, ShowRegistersInTheChosenLayerAndHideRemovesEveryEntry) {
    UIImage lower(1, 0, "Assets/a.png");
    UIImage upper(1, 0, "Assets/b.png");
    lower.Show(false);
    upper.Show(true);
    lower.Show(false);  // a second Show without Hide registers again
    EXPECT_EQ(m_renderer.Layer(false), (std::vector<UIImage*>{&lower, &lower}));
    EXPECT_EQ(m_renderer.Layer(true), (std::vector<UIImage*>{&upper}));

    upper.Hide();
    EXPECT_TRUE(m_renderer.Layer(true).empty());
    EXPECT_EQ(m_renderer.Layer(false).size(), 2u);  // layer 0 untouched
    lower.Hide();
    EXPECT_TRUE(m_renderer.Layer(false).empty());
    EXPECT_TRUE(lower.m_textureName.empty());
    EXPECT_TRUE(lower.m_shown);  // the flag and the texture stay as they were
    EXPECT_NE(lower.m_texture, nullptr);
}

TEST_F(UIImageTest, RegisterAndRemoveDirectly) {
    UIImage a(1, 0, "");
    UIImage b(1, 0, "");
    m_renderer.AddImage(&a, false);
    m_renderer.AddImage(&b, false);
    m_renderer.AddImage(&a, false);
    m_renderer.AddImage(&a, true);
    m_renderer.RemoveImage(&a, false);  // remove: every occurrence in layer 0 only
    EXPECT_EQ(m_renderer.Layer(false), (std::vector<UIImage*>{&b}));
    EXPECT_EQ(m_renderer.Layer(true), (std::vector<UIImage*>{&a}));
    m_renderer.RemoveImage(&b, true);  // not in layer 1: nothing changes
    EXPECT_EQ(m_renderer.Layer(false).size(), 1u);
}

TEST_F(UIImageTest, MatrixMapsTheUnitQuadOntoPositionAndSize) {
    struct Row { glm::vec2 position, size; float rotation; glm::vec2 topLeft, bottomRight; };
    const Row rows[] = {
        {{50, 50}, {100, 100}, 0.0f, {0, 0}, {100, 100}},      // the default covers 0..100
        {{200, 120}, {64, 32}, 0.0f, {168, 104}, {232, 136}},
        {{10, 10}, {20, 20}, 180.0f, {20, 20}, {0, 0}},      // a half turn swaps the corners
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotation);
        UIImage image(1, 0, "");
        image.m_position = row.position;
        image.m_size = row.size;
        image.m_rotation = row.rotation;
        image.UpdateMatrix();
        const glm::vec4 tl = image.m_modelMatrix * glm::vec4(-0.5f, -0.5f, 0.0f, 1.0f);
        const glm::vec4 br = image.m_modelMatrix * glm::vec4(0.5f, 0.5f, 0.0f, 1.0f);
        EXPECT_NEAR(tl.x, row.topLeft.x, 1e-4);
        EXPECT_NEAR(tl.y, row.topLeft.y, 1e-4);
        EXPECT_NEAR(br.x, row.bottomRight.x, 1e-4);
        EXPECT_NEAR(br.y, row.bottomRight.y, 1e-4);
    }
}

TEST_F(UIImageTest, MinimapNameFollowsTheLiveMinimapAndSetTextureSwitchesToAFile) {
    UIImage image(1, 0, MINIMAP_TEXTURE_NAME);
    image.Show(false);
    EXPECT_EQ(image.m_texture, m_textures.m_minimap);
    EXPECT_TRUE(m_textures.m_lookups.empty());

    image.SetTexture("Assets/Textures/White.png");
    EXPECT_EQ(m_textures.m_lookups, (std::vector<std::string>{"Assets/Textures/White.png"}));
    EXPECT_NE(image.m_texture, m_textures.m_minimap);
    EXPECT_EQ(m_renderer.Layer(false).size(), 1u);  // SetTexture does not register

    image.SetTexture("minimap");  // names are exact: not the minimap
    EXPECT_EQ(m_textures.m_lookups.size(), 2u);
    image.SetTexture(MINIMAP_TEXTURE_NAME);
    EXPECT_EQ(image.m_texture, m_textures.m_minimap);
}

TEST_F(UIImageTest, EmptyNameResolvesToNoTexture) {
    UIImage icon(1, 0, "");
    icon.Show(true);
    EXPECT_EQ(icon.m_texture, nullptr);
    EXPECT_TRUE(m_textures.m_lookups.empty());
    EXPECT_EQ(m_renderer.Layer(true).size(), 1u);
}

TEST(UIImageRendererTest, ActiveRendererFollowsItsLifetime) {
    EXPECT_EQ(UIImageRenderer::Active(), nullptr);
    {
        UIImageRenderer renderer;
        EXPECT_EQ(UIImageRenderer::Active(), &renderer);
        UIImage image(1, 0, "x.png");
        image.Show(false);  // no texture source: resolves to nothing, still registered
        EXPECT_EQ(image.m_texture, nullptr);
        EXPECT_EQ(renderer.Layer(false).size(), 1u);
        image.Hide();
    }
    EXPECT_EQ(UIImageRenderer::Active(), nullptr);
    UIImage orphan(1, 0, "x.png");
    orphan.Show(false);  // no renderer: nothing to register with
    EXPECT_TRUE(orphan.m_shown);
}

TEST(UIImageRendererDeathTest, MissingQuadModelIsFatal) {
    EXPECT_EXIT(
        {
            UIImageRenderer renderer;
            renderer.Init(nullptr, nullptr, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
