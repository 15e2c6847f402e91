// The emitter list: creation, the frame's run and draw, and the removal of dead emitters.
#include "Graphics/ParticleManager.h"

#include "Base/Assert.h"

#include <algorithm>

ParticleManager::~ParticleManager() {
    for (ParticleEmitter* emitter : m_emitters)
        delete emitter;
}

void ParticleManager::Init(ResourceManager* resources, ParticleTextureNameFn textureName) {
    m_resources = resources;
    m_textureName = textureName;
    m_withBuffers = true;
}

ParticleEmitter* ParticleManager::CreateEmitter(IParticleOwner* owner, const ParticleEmitterParams& params) {
    ParticleEmitter* emitter = new ParticleEmitter(params);
    // Emitters made before Init get no buffers here, and the draw loop later skips them.
    if (m_withBuffers)
        emitter->CreateBuffers();
    // Only the emitter's side of the link is set here; the caller gets the pointer back to keep
    // its own.
    emitter->SetOwner(owner);
    m_emitters.push_back(emitter);
    return emitter;
}

void ParticleManager::UpdateAndDraw(const glm::mat4& viewProjection, float dt) {
    for (ParticleEmitter* emitter : m_emitters) {
        emitter->Update(dt);
        // Without buffers the emitter has still been stepped above; only its drawing is left out.
        if (!emitter->HasBuffers())
            continue;
        const Texture* texture = emitter->Params().texture;
        emitter->Draw(viewProjection, texture && m_textureName ? m_textureName(texture) : 0u);
    }
    // A partition keeps every pointer, with the dead ones gathered at the tail for deletion.
    // std::remove_if would leave unspecified values there, so the loop below could delete a living
    // emitter. Waiting until the frame loop has ended also keeps its iteration valid.
    auto dead = std::stable_partition(m_emitters.begin(), m_emitters.end(),
                                      [](const ParticleEmitter* e) { return !e->IsDead(); });
    for (auto it = dead; it != m_emitters.end(); ++it)
        delete *it;
    m_emitters.erase(dead, m_emitters.end());
}

void ParticleManager::ClearAll() {
    for (ParticleEmitter* emitter : m_emitters) {
        QASSERT(emitter->GetOwner() == nullptr);
        delete emitter;
    }
    m_emitters.clear();
}
