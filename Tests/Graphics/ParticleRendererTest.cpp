// The particle pass without GL: it runs the emitters, empties them on leaving a game, and
// hands every other pass to the next hook or draws nothing of them.
#include "Graphics/ParticleRenderer.h"

#include "FakeGraphicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NextPasses : public IFramePasses {
public:
    void DrawParticles(const glm::mat4&, float) override { calls.push_back("particles"); }
    void ClearParticles() override { calls.push_back("clear"); }
    void DrawText(const std::vector<HudText>& texts, const glm::mat4&) override {
        calls.push_back("text " + std::to_string(texts.size()));
    }
    void DrawUIImages(const glm::mat4&) override { calls.push_back("ui"); }
    void DrawEditorOverlay() override { calls.push_back("editor"); }
    glm::vec3 GetHighlightTint(const IRenderComponent&) override { return glm::vec3(0.5f); }
    bool IsEditorActive() const override { return true; }
    std::vector<std::string> calls;
};

} // namespace

TEST(ParticleRendererTest, RunsTheEmittersAndClearsThemOnLeaving) {
    ParticleRenderer renderer;
    ParticleEmitterParams params;
    params.pattern = PARTICLE_FOUNTAIN;
    params.quantity = 4;
    ParticleEmitter* emitter = renderer.GetManager().CreateEmitter(nullptr, params);
    renderer.DrawParticles(glm::mat4(1.0f), 0.016f);
    EXPECT_EQ(emitter->GetUsedCount(), 4);
    emitter->Release();
    renderer.ClearParticles();
    EXPECT_TRUE(renderer.GetManager().GetEmitters().empty());
}

TEST(ParticleRendererTest, OtherPassesGoToTheNextHookOrNowhere) {
    ParticleRenderer renderer;
    FakeRenderComponent component;
    renderer.DrawText({HudText{}, HudText{}}, glm::mat4(1.0f));
    renderer.DrawUIImages(glm::mat4(1.0f));
    renderer.DrawEditorOverlay();
    EXPECT_EQ(renderer.GetHighlightTint(component), glm::vec3(0.0f));
    EXPECT_FALSE(renderer.IsEditorActive());

    NextPasses next;
    renderer.SetOtherPasses(&next);
    renderer.DrawParticles(glm::mat4(1.0f), 0.016f);
    renderer.ClearParticles();
    renderer.DrawText({HudText{}, HudText{}}, glm::mat4(1.0f));
    renderer.DrawUIImages(glm::mat4(1.0f));
    renderer.DrawEditorOverlay();
    EXPECT_EQ(renderer.GetHighlightTint(component), glm::vec3(0.5f));
    EXPECT_TRUE(renderer.IsEditorActive());
    // The particles stay this pass's own.
    EXPECT_EQ(next.calls, (std::vector<std::string>{"text 2", "ui", "editor"}));
}
