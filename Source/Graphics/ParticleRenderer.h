// The frame's particle pass: owns the particle manager, runs and draws it at the particle
// stage of the frame, and empties it when a game or level is left.
#pragma once

#include "Graphics/FramePass.h"
#include "Graphics/ParticleManager.h"

#include <glm/mat4x4.hpp>

class ResourceManager;

class ParticleRenderer : public IFramePass {
public:
    // Emitters made from now on get GL buffers and textures from resources; the buffers are
    // made when an emitter is, so emitters need the GL context from then on.
    void Init(ResourceManager& resources);

    // One frame of every emitter; the caller has turned depth writes off and set additive
    // blending, as the particle stage does.
    void DrawParticles(const glm::mat4& viewProjection, float dt);
    // Every emitter removed, when a game or level is left.
    void ClearParticles();

    // The pass at FRAME_PARTICLES: the particles of the frame, and the clearing on leaving.
    void Draw(const FrameView& frame) override { DrawParticles(frame.viewProjection, frame.dt); }
    void OnWorldLeft() override { ClearParticles(); }

    // Where the emitter components make their emitters.
    ParticleManager& GetManager() { return m_particles; }

private:
    ParticleManager m_particles;
};
