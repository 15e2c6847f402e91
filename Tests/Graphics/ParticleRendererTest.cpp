// The particle pass without GL: it runs the emitters, empties them on leaving a game, and does
// both as the frame's particle-stage pass with the frame's time.
#include "Graphics/ParticleRenderer.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(ParticleRendererTest, AsTheParticleStagesPassItRunsByTheFramesTimeAndClearsOnLeaving) {
    ParticleRenderer renderer;
    IFramePass& pass = renderer;
    ParticleEmitterParams params;
    params.pattern = PARTICLE_FOUNTAIN;
    params.quantity = 4;
    params.frequency = 0.4f;  // seconds from one burst to the next, the first included
    ParticleEmitter* emitter = renderer.GetManager().CreateEmitter(nullptr, params);
    const glm::mat4 identity(1.0f);
    const std::vector<HudText> noTexts;
    pass.Draw(FrameView{identity, identity, noTexts, 0.25f});
    pass.Draw(FrameView{identity, identity, noTexts, 0.25f});
    // Two frames of a quarter second cross the first 0.4 s: one burst, and the timer restarts.
    EXPECT_EQ(emitter->GetUsedCount(), 4);
    EXPECT_FLOAT_EQ(emitter->GetSpawnTimer(), 0.4f);
    emitter->Release();
    pass.OnWorldLeft();
    EXPECT_TRUE(renderer.GetManager().GetEmitters().empty());
}
