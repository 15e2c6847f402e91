// What the body and trigger-body components share: the physics sees them through Volume
// (RigidBody or TriggerVolume) and lists them from Initialize to OnDestroy while they are
// enabled, and they answer for their owner entity.
#pragma once

#include "Game/Component.h"
#include "Physics/RigidBody.h"

#include <glm/vec2.hpp>

#include <cstdint>

template <class Volume>
class PhysicsComponent : public Component, public Volume {
public:
    // SetDef, then into the physics list (before the entity is placed); asserts that the
    // physics system exists.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Out of the physics list for good.
    void OnDestroy(bool silent) override;
    // Out of the physics list while disabled; back at its end when enabled.
    void OnDisable() override;
    void OnEnable() override;

    Entity* GetOwnerEntity() const override { return m_owner; }
    glm::vec2 GetOwnerPosition() const override;
    uint32_t GetOwnerId() const override;
};

extern template class PhysicsComponent<RigidBody>;
extern template class PhysicsComponent<TriggerVolume>;
