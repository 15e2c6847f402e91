// Light components: the id registry, the light list, the tile coverage as the light comes and
// goes, light power-ups and the nearest-light query of the scripts.
#include "Game/LightComponent.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Graphics/LightCollector.h"
#include "Main/Messages.h"

#include <glm/geometric.hpp>

std::map<uint32_t, LightComponent*> LightComponent::s_lightComponents;

Component* LightComponent::Create() {
    return new LightComponent();
}

void LightComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_LIGHT);
    m_lightDef = static_cast<LightDef*>(def);
    m_radius = m_lightDef->m_radius;
    m_height = m_lightDef->m_height;
    m_colour = m_lightDef->m_colour;
    Component::Initialize(owner, def);
    s_lightComponents[GetId()] = this;
    // The coverage comes with the entity's first placement, through OnPositionChanged.
    g_lightList.push_back(static_cast<ILightSource*>(this));
}

void LightComponent::OnDestroy(bool silent) {
    (void)silent;
    s_lightComponents.erase(GetId());
    // A light disabled before it dies has no coverage left to take off.
    m_coverage.Unmark();
    LightCollector::RemoveLight(this);
}

void LightComponent::OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
    (void)oldPos;
    if (!IsEnabled())
        return;
    if (m_coverage.IsMarked())
        m_coverage.Move(newPos);
    else
        m_coverage.Mark(m_radius, newPos);
}

void LightComponent::OnDisable() {
    m_coverage.Unmark();
    LightCollector::RemoveLight(this);
}

void LightComponent::OnEnable() {
    if (IsDestroyed())
        return;
    m_coverage.Mark(m_radius, m_owner->GetPosition());
    g_lightList.push_back(static_cast<ILightSource*>(this));
}

void LightComponent::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_APPLY_POWERUP)
        return;
    const ApplyPowerupMsg* powerup = static_cast<const ApplyPowerupMsg*>(msg);
    if (!powerup->m_info || powerup->m_info->m_type != PU_LIGHT)
        return;
    // Off with the old radius, on with the new one; while disabled only the radius changes.
    const bool on = m_coverage.IsMarked();
    m_coverage.Unmark();
    m_radius += powerup->m_apply ? powerup->m_info->m_radius : -powerup->m_info->m_radius;
    if (on)
        m_coverage.Mark(m_radius, m_owner->GetPosition());
}

glm::vec3 LightComponent::GetLightPosition() const {
    const glm::vec2& p = m_owner->GetPosition();
    return glm::vec3(p.x, p.y, GetOwnerHeight() + m_height);
}

glm::vec2 LightComponent::GetOwnerPosition() const {
    return m_owner->GetPosition();
}

float LightComponent::GetOwnerHeight() const {
    return m_owner->GetDef()->height;
}

LightComponent* LightComponent::FindClosest(const glm::vec2& position) {
    LightComponent* best = nullptr;
    float bestDistance = 0.0f;
    // The registry walks in id order and only a strictly nearer light replaces the best.
    for (const auto& entry : s_lightComponents) {
        LightComponent* light = entry.second;
        if (!light->IsEnabled())
            continue;
        const glm::vec2 d = light->m_owner->GetPosition() - position;
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = light;
            bestDistance = distance;
        }
    }
    return best;
}

void LightComponent::SetDefColor(const glm::vec3& colour) {
    m_colour = colour;
    m_lightDef->m_colour = colour;
    for (const auto& entry : s_lightComponents) {
        if (entry.second->m_lightDef == m_lightDef)
            entry.second->m_colour = colour;
    }
}

void LightComponent::SetDefRadius(float radius) {
    m_lightDef->m_radius = radius;
    for (const auto& entry : s_lightComponents) {
        LightComponent* light = entry.second;
        if (light->m_lightDef != m_lightDef)
            continue;
        // Off with the old radius and on with the new, as a power-up does.
        const bool on = light->m_coverage.IsMarked();
        light->m_coverage.Unmark();
        light->m_radius = radius;
        if (on)
            light->m_coverage.Mark(radius, light->m_owner->GetPosition());
    }
}

void LightComponent::SetDefHeight(float height) {
    m_lightDef->m_height = height;
    for (const auto& entry : s_lightComponents) {
        if (entry.second->m_lightDef == m_lightDef)
            entry.second->m_height = height;
    }
}
