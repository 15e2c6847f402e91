// The body component: the entity's rigid body in the physics. It copies its definition's
// values, keeps its place in the physics list in step with its life and enabled state, and,
// when static, marks the level tiles under its footprint as obstacles.
#pragma once

#include "Game/PhysicsComponent.h"
#include "Physics/RigidBody.h"

class BodyDef;
class Shape;

class Body : public PhysicsComponent<RigidBody> {
public:
    // The create function of Body definitions.
    static Component* Create();

    // Static: clears the tile marks; then leaves the physics list for good.
    void OnDestroy(bool silent) override;
    // Asserts "m_pBodyShape". A static body gets inverse mass 0 whatever its mass.
    void SetDef(ComponentDef* def) override;
    // Stop, end of a move, and velocity orders (non-finite ones are refused with a log line).
    void HandleMessage(IMessage* msg) override;
    // Follows the owner; a static body moves its tile marks along.
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    // The physical state and static flag; the shape stays this body's own.
    void CopyFrom(Component* other) override;
    // Disabled, a body is out of the physics list but keeps its tile marks.
    ComponentType GetType() const override { return CT_BODY; }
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
