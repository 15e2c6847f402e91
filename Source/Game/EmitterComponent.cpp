// Emitter components: the link with the particle manager's emitter, both ways, made and let go
// as the component comes and goes.
#include "Game/EmitterComponent.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Graphics/ParticleManager.h"

// Keeps m_emitter in step with the component's state. SetDef, OnEnable and ApplyToDef go through
// Renew, which kills the old emitter before asking the shared manager for a new one, while
// OnDisable and OnDestroy go through LetGo, which only releases it. Both ways null the pointer
// first or last, so m_emitter never keeps an emitter that was given up.
ParticleManager* EmitterComponent::s_particleManager = nullptr;

Component* EmitterComponent::Create() {
    return new EmitterComponent();
}

void EmitterComponent::SetParticleManager(ParticleManager* manager) {
    s_particleManager = manager;
}

void EmitterComponent::SetDef(ComponentDef* def) {
    QASSERT(def && def->type == CT_EMITTER);
    m_emitterDef = static_cast<EmitterComponentDef*>(def);
    Component::SetDef(def);
    // A disabled component holds no emitter; it gets one when it is enabled.
    if (IsEnabled())
        Renew();
}

void EmitterComponent::Renew() {
    if (m_emitter) {
        m_emitter->Kill();
        m_emitter = nullptr;
    }
    if (s_particleManager)
        m_emitter = s_particleManager->CreateEmitter(this, m_emitterDef->m_params);
}

void EmitterComponent::LetGo() {
    if (!m_emitter)
        return;
    m_emitter->Release();
    m_emitter = nullptr;
}

void EmitterComponent::OnDestroy(bool silent) {
    (void)silent;
    LetGo();
}

void EmitterComponent::OnDisable() {
    LetGo();
}

void EmitterComponent::OnEnable() {
    // OnDestroy has already let the emitter go, and one made now would outlive that.
    if (IsDestroyed())
        return;
    Renew();
}

glm::vec3 EmitterComponent::GetParticleOrigin() const {
    const glm::vec2& p = m_owner->GetPosition();
    return glm::vec3(p.x, p.y, m_owner->GetDef()->height);
}

void EmitterComponent::ApplyToDef() {
    // Copied before the walk, because the walk renews this component too and so kills the emitter
    // the values come from.
    if (m_emitter)
        m_emitterDef->m_params = m_emitter->Params();
    for (const auto& entry : g_entities) {
        EmitterComponent* other = static_cast<EmitterComponent*>(entry.second->GetComponent(CT_EMITTER));
        if (other && other->m_emitterDef == m_emitterDef && other->IsEnabled())
            other->Renew();
    }
}
