// What the physics sees of a body and of a trigger volume. The gameplay components derive
// from these and say who owns them; the physics moves, tests and finds them.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

class Entity;
class Shape;

class RigidBody {
public:
    RigidBody() = default;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;
    virtual ~RigidBody() = default;

    // The entity this body belongs to; handed to the radius query's callback. Not dereferenced
    // by the physics.
    virtual Entity* GetOwnerEntity() const = 0;
    // The owner entity's position. Point queries centre the shape there, the overlap queries
    // and the step use m_position; the two agree after every step.
    virtual glm::vec2 GetOwnerPosition() const = 0;
    // The owner entity's id, carried by the collision and trigger messages; 0 for none.
    virtual uint32_t GetOwnerId() const { return 0; }
    // Moves the owner entity to m_position after a step; a body without an entity keeps the
    // position to itself.
    virtual void WritePositionToOwner() {}

    // Mass and inverse mass together: a static body never moves, so its inverse mass is 0
    // whatever mass it was given; otherwise 1 / mass for mass > 0, else 0.
    void SetMass(float mass, bool isStatic);
    // True between Physics::AddBody and Physics::RemoveBody.
    bool IsRegistered() const { return m_registered; }

    glm::vec2 m_position{0.0f, 0.0f};      // world units
    glm::vec2 m_prevPosition{0.0f, 0.0f};  // at the start of the latest step
    glm::vec2 m_velocity{0.0f, 0.0f};      // world units per second
    glm::vec2 m_acceleration{0.0f, 0.0f};
    float m_mass = 0.0f;
    float m_invMass = 0.0f;
    float m_restitution = 0.0f;
    float m_friction = 0.0f;
    float m_damping = 0.9f;  // velocity factor per second
    glm::vec2 m_force{0.0f, 0.0f};  // accumulated between steps
    Shape* m_pBodyShape = nullptr;  // the definition's shape, shared, not owned
    bool m_static = false;

private:
    friend class Physics;
    bool m_registered = false;
};

class TriggerVolume {
public:
    TriggerVolume() = default;
    TriggerVolume(const TriggerVolume&) = delete;
    TriggerVolume& operator=(const TriggerVolume&) = delete;
    virtual ~TriggerVolume() = default;

    virtual Entity* GetOwnerEntity() const = 0;
    // Point queries and debug drawing centre the shape on the owner's position.
    virtual glm::vec2 GetOwnerPosition() const = 0;
    virtual uint32_t GetOwnerId() const { return 0; }

    bool IsRegistered() const { return m_registered; }

    glm::vec2 m_position{0.0f, 0.0f};       // kept equal to the owner's position
    Shape* m_pTriggerBodyShape = nullptr;  // the definition's shape, shared, not owned

private:
    friend class Physics;
    bool m_registered = false;
};
