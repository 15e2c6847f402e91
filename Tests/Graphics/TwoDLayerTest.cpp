// The 2D passes without GL: the passes the layer does not draw reach the renderer installed
// for them, and pictures resolve their files through the resource manager from the start.
#include "Graphics/TwoDLayer.h"

#include "Graphics/ResourceManager.h"
#include "Graphics/UIImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingPasses : public IFramePasses {
public:
    void DrawParticles(const glm::mat4&, float dt) override { calls.push_back("particles " + std::to_string(dt)); }
    void ClearParticles() override { calls.push_back("clear"); }
    void DrawText(const std::vector<HudText>&, const glm::mat4&) override { calls.push_back("text"); }
    void DrawUIImages(const glm::mat4&) override { calls.push_back("images"); }
    void DrawEditorOverlay() override { calls.push_back("overlay"); }
    glm::vec3 GetHighlightTint(const IRenderComponent&) override { return glm::vec3(0.5f); }
    bool IsEditorActive() const override { return true; }
    std::vector<std::string> calls;
};

// A drawn thing the tint is asked for; never read.
class NoComponent : public IRenderComponent {
public:
    const RenderSettings& GetRenderSettings() const override { return m_settings; }
    Entity* GetOwnerEntity() const override { return nullptr; }
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(0.0f); }
    bool OwnerHasBody() const override { return false; }
    const glm::mat4& GetTranslation() const override { return m_matrix; }
    const glm::mat4& GetRotation() const override { return m_matrix; }
    const glm::mat4& GetScale() const override { return m_matrix; }
    bool GetEffect() const override { return false; }
    IAnimationComponent* GetAnimation() const override { return nullptr; }

private:
    RenderSettings m_settings{};
    glm::mat4 m_matrix{1.0f};
};

TEST(TwoDLayerTest, PassesItDoesNotDrawGoToTheOtherRenderer) {
    ResourceManager resources;
    TwoDLayer layer(resources);
    const NoComponent component;
    // Without another renderer these passes draw nothing and the editor is not active.
    layer.DrawParticles(glm::mat4(1.0f), 0.5f);
    layer.ClearParticles();
    layer.DrawEditorOverlay();
    EXPECT_FALSE(layer.IsEditorActive());
    EXPECT_EQ(layer.GetHighlightTint(component), glm::vec3(0.0f));

    RecordingPasses other;
    layer.SetOtherPasses(&other);
    layer.DrawParticles(glm::mat4(1.0f), 0.5f);
    layer.ClearParticles();
    layer.DrawEditorOverlay();
    EXPECT_TRUE(layer.IsEditorActive());
    EXPECT_EQ(layer.GetHighlightTint(component), glm::vec3(0.5f));
    EXPECT_EQ(other.calls, (std::vector<std::string>{"particles " + std::to_string(0.5f), "clear", "overlay"}));
}

TEST(TwoDLayerTest, PicturesShownBeforeTheFirstFrameAreRegistered) {
    ResourceManager resources;
    TwoDLayer layer(resources);
    EXPECT_EQ(UIImageRenderer::Active(), &layer.m_images);
    UIImage icon(1, 0, "");  // an empty name asks the manager for nothing
    icon.Show(true);
    EXPECT_EQ(layer.m_images.Layer(true).size(), 1u);
    EXPECT_EQ(icon.m_texture, nullptr);
    icon.Hide();
}

} // namespace
