// Health, damage and death, god mode, and the lifetime process with its fade curves.
#include "Game/LifeComponent.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/RenderComponent.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Main/Messages.h"

#include <cstdint>
#include <limits>

// ---------------------------------------------------------------- fade curves

float FadeLinear(float r, float L) {
    if (r > L)
        return 1.0f;
    return L > 0.0f ? r / L : 0.0f;
}

float FadeQuadratic(float r, float L, float q) {
    if (r > L)
        return 1.0f;
    return (2.0f * L - r) * r * q;
}

float FadeInverse(float r, float L) {
    if (r > L)
        return 0.0f;
    return L > 0.0f ? 1.0f - r / L : 1.0f;
}

// ---------------------------------------------------------------- component

Component* LifeComponent::Create() {
    return new LifeComponent();
}

void LifeComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_LIFE);
    m_lifeDef = static_cast<LifeDef*>(def);
    m_health = m_lifeDef->m_health;
    Component::Initialize(owner, def);
    if (m_lifeDef->m_lifetime < 0.0f)
        return;
    QASSERT(g_gameLogic);
    m_process = new LifeProcess(this);
    g_gameLogic->AttachProcess(m_process);
}

void LifeComponent::PostInit() {
    m_render = static_cast<RenderComponent*>(m_owner->GetComponent(CT_RENDER));
    // Only a fade that will bring it in: without one the entity would never be seen.
    if (m_render && m_lifeDef->m_fadeType == FADE_INVERSE && m_lifeDef->m_fade && m_lifeDef->m_lifetime >= 0.0f)
        m_render->m_settings.alpha = 0.0f;
}

void LifeComponent::OnDestroy(bool silent) {
    (void)silent;
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    m_process = nullptr;
}

void LifeComponent::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_DAMAGE_TARGET: {
        const DamageTargetMsg* damage = static_cast<DamageTargetMsg*>(msg);
        if (damage->GetEntityId() == m_owner->GetId())
            TakeDamage(damage->m_damage);
        break;
    }
    case MSG_CHEAT_GOD_MODE:
        m_health = m_health > 0 ? -1 : m_lifeDef->m_health;
        break;
    default:
        break;
    }
}

void LifeComponent::TakeDamage(int damage) {
    // A second hit in the same step must not destroy the owner twice.
    if (m_health == -1 || m_owner->IsDestroyed())
        return;
    // Wide arithmetic: design damage and healing may reach the int range's ends.
    const int64_t health = static_cast<int64_t>(m_health) - static_cast<int64_t>(damage);
    if (health <= 0)
        m_health = 0;
    else if (health > std::numeric_limits<int>::max())
        m_health = std::numeric_limits<int>::max();
    else
        m_health = static_cast<int>(health);
    if (m_health != 0)
        return;
    EntityDiedMsg died;
    died.m_entityId = m_owner->GetId();
    GameLogic::Send(died);
    if (m_owner->IsDestroyed())
        return;  // a receiver of the death notice ended it already
    m_owner->FlagForDeletion();
    m_owner->OnDestroy(false);
}

// ---------------------------------------------------------------- lifetime process

void LifeProcess::OnInit() {
    m_state = RUNNING;
    m_remaining = m_life->m_lifeDef->m_lifetime;
    ApplyFade();
}

void LifeProcess::OnUpdate(float dt) {
    m_remaining -= dt;
    if (m_remaining > 0.0f) {
        ApplyFade();
        return;
    }
    Succeed();
    Entity* owner = m_life->GetOwner();
    if (owner->IsDestroyed())
        return;
    owner->FlagForDeletion();
    owner->OnDestroy(false);
}

void LifeProcess::ApplyFade() {
    const LifeDef& def = *m_life->m_lifeDef;
    RenderComponent* render = m_life->m_render;
    // A headless world draws nothing, so there is nothing to fade.
    if (!def.m_fade || !render)
        return;
    const float L = def.m_lifetime;
    float alpha = 0.0f;
    switch (def.m_fadeType) {
    case FADE_QUADRATIC: alpha = FadeQuadratic(m_remaining, L, def.m_quadraticFactor); break;
    case FADE_INVERSE: alpha = FadeInverse(m_remaining, L); break;
    default: alpha = FadeLinear(m_remaining, L); break;
    }
    render->m_settings.alpha = alpha;
    const Material* material = render->GetRenderSettings().material;
    if (material && material->m_effectTexture)
        render->m_effect = true;
}

void LifeProcess::Forget() {
    if (m_life->m_process == this)
        m_life->m_process = nullptr;
}
