// The particle simulation of a busy level without GL: 40 emitters of every pattern, bursting
// every frame, run for 600 frames. Prints microseconds per frame for all emitters and per
// emitter, and the particles alive at the end.
#include "Base/Random.h"
#include "Graphics/ParticleManager.h"

#include <chrono>
#include <cstdio>

int main() {
    constexpr int kEmitters = 40;
    constexpr int kFrames = 600;
    g_random.seed(5);
    ParticleManager manager;
    for (int i = 0; i < kEmitters; ++i) {
        ParticleEmitterParams params;
        params.pattern = i % NUM_PARTICLE_PATTERNS;
        params.quantity = 5;
        params.fade = 0.02f;
        params.frequency = 0.0f;
        ParticleEmitter* emitter = manager.CreateEmitter(nullptr, params);
        emitter->m_position = glm::vec3(float(i), float(i % 7), 1.0f);
    }
    const glm::mat4 viewProjection(1.0f);
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        manager.UpdateAndDraw(viewProjection, 1.0f / 60.0f);
    const auto end = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(end - start).count() / kFrames;
    int alive = 0;
    for (const ParticleEmitter* emitter : manager.GetEmitters())
        for (int s = 0; s < emitter->GetUsedCount(); ++s)
            alive += emitter->GetParticle(s).life > 0.0f ? 1 : 0;
    std::printf("particles: %d emitters, %.1f us per frame, %.2f us per emitter, %d alive\n", kEmitters, us,
                us / kEmitters, alive);
    for (ParticleEmitter* emitter : manager.GetEmitters())
        emitter->Release();
    manager.ClearAll();
    return 0;
}
