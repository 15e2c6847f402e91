// The particle manager of the renderer: owns every emitter in creation order, runs and draws
// them once per rendered frame and deletes the dead ones. Emitters and their components point
// at each other; a component lets go of its emitter before it dies.
#pragma once

#include "Graphics/ParticleEmitter.h"

#include <glm/mat4x4.hpp>

#include <vector>

class ResourceManager;

// The GL name of a texture, 0 for none; given by the owner of the textures.
using ParticleTextureNameFn = unsigned int (*)(const Texture* texture);

class ParticleManager {
public:
    ParticleManager() = default;
    // Deletes every emitter that is left.
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // From then on emitters get GL buffers and are drawn; needs a current GL context. Before
    // it, emitters only simulate, which is how the headless tests and tools run them.
    // textureName turns an emitter's texture into the GL name to bind.
    void Init(ResourceManager* resources, ParticleTextureNameFn textureName);

    // A new emitter, linked with its owner both ways through IParticleOwner and appended.
    // The manager owns it.
    ParticleEmitter* CreateEmitter(IParticleOwner* owner, const ParticleEmitterParams& params);

    // Once per frame, with depth writes off and additive blending set by the caller: every
    // emitter's Update then Draw, in order; then the dead ones are deleted, the others keep
    // their order.
    void UpdateAndDraw(const glm::mat4& viewProjection, float dt);

    // Deletes every emitter when a game is left. Asserts that every one was let go by its
    // component first (the world ends before the renderer hears the message).
    void ClearAll();

    const std::vector<ParticleEmitter*>& GetEmitters() const { return m_emitters; }

private:
    std::vector<ParticleEmitter*> m_emitters;  // owned, in creation order
    ResourceManager* m_resources = nullptr;    // not owned
    ParticleTextureNameFn m_textureName = nullptr;
    bool m_withBuffers = false;
};
