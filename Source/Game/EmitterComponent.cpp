// Emitter components: the link with the particle manager's emitter, both ways, made and let go
// as the component comes and goes.
#include "Game/EmitterComponent.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleManager.h"

ParticleManager* EmitterComponent::s_particleManager = nullptr;

namespace {

ParticleEmitterParams ParamsOf(const EmitterComponentDef& def) {
    ParticleEmitterParams p;
    p.pattern = def.m_pattern;
    p.quantity = def.m_quantity;
    p.texture = def.m_texture;
    p.shader = def.m_shader;
    p.fade = def.m_fade;
    p.radius = def.m_radius;
    p.rotateSpeed = def.m_rotateSpeed;
    p.shrink = def.m_shrink;
    p.pointSize = def.m_pointSize;
    p.heightOffset = def.m_heightOffset;
    p.frequency = def.m_frequence;
    return p;
}

void StoreParams(const ParticleEmitterParams& p, EmitterComponentDef& def) {
    def.m_pattern = p.pattern;
    def.m_quantity = p.quantity;
    def.m_texture = p.texture;
    def.m_shader = p.shader;
    def.m_fade = p.fade;
    def.m_radius = p.radius;
    def.m_rotateSpeed = p.rotateSpeed;
    def.m_shrink = p.shrink;
    def.m_pointSize = p.pointSize;
    def.m_heightOffset = p.heightOffset;
    def.m_frequence = p.frequency;
}

} // namespace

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
        m_emitter = s_particleManager->CreateEmitter(this, ParamsOf(*m_emitterDef));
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
    if (IsDestroyed())
        return;
    Renew();
}

glm::vec3 EmitterComponent::GetParticleOrigin() const {
    const glm::vec2& p = m_owner->GetPosition();
    return glm::vec3(p.x, p.y, m_owner->GetDef()->height);
}

void EmitterComponent::ApplyToDef() {
    if (m_emitter)
        StoreParams(m_emitter->Params(), *m_emitterDef);
    for (const auto& entry : g_entities) {
        EmitterComponent* other = static_cast<EmitterComponent*>(entry.second->GetComponent(CT_EMITTER));
        if (other && other->m_emitterDef == m_emitterDef && other->IsEnabled())
            other->Renew();
    }
}
