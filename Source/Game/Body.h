// The body component: the entity's rigid body in the physics. It copies its definition's
// values, keeps its place in the physics list in step with its life and enabled state, and,
// when static, marks the level tiles under its footprint as obstacles.
#pragma once

#include "Game/Component.h"
#include "Physics/RigidBody.h"

class BodyDef;
class Shape;

class Body : public Component, public RigidBody {
public:
    // The create function of Body definitions.
    static Component* Create();

    // Static: clears the tile marks; then leaves the physics list for good.
    void OnDestroy(bool silent) override;
    // SetDef, then joins the physics list (before the entity is placed).
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Asserts "m_pBodyShape". A static body gets inverse mass 0 whatever its mass.
    void SetDef(ComponentDef* def) override;
    // Stop, end of a move, and velocity orders (non-finite ones are refused with a log line).
    void HandleMessage(IMessage* msg) override;
    // Follows the owner; a static body moves its tile marks along.
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    // The physical state and static flag; the shape stays this body's own.
    void CopyFrom(Component* other) override;
    ComponentType GetType() const override { return CT_BODY; }
    // Out of the physics list while disabled; back at its end when enabled. Marks stay.
    void OnDisable() override;
    void OnEnable() override;

    Entity* GetOwnerEntity() const override { return m_owner; }
    glm::vec2 GetOwnerPosition() const override;
    uint32_t GetOwnerId() const override;
    void WritePositionToOwner() override;

    // Level editor: the definition and every live body of the same definition object take the
    // new shape (owned by the definition from now on; the old one is freed). Static bodies
    // move their tile marks from the old footprint to the new. Asserts "shape".
    void SetDefShape(Shape* shape);
    // The definition and every live body of it; inverse mass as in SetDef.
    void SetDefMass(float mass);
    void SetDefDamping(float damping);

    BodyDef* GetBodyDef() const { return m_bodyDef; }
    bool IsStatic() const { return m_static; }

private:
    BodyDef* m_bodyDef = nullptr;  // the same object as the base's definition
};
