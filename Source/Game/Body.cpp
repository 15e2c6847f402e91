// The body component: definition values, tile marks of static bodies (the physics list
// membership is PhysicsComponent's), velocity messages and the editor's definition changes.
#include "Game/Body.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Level.h"
#include "Main/Messages.h"
#include "Physics/Shape.h"

#include <cmath>
#include <vector>

namespace {

// A position that is not on the level: the footprint it names is empty.
const glm::vec2 kOffLevel(-1.0f, -1.0f);

// Every live body, in id order, whose definition is def.
std::vector<Body*> BodiesOf(const BodyDef* def) {
    std::vector<Body*> bodies;
    for (const auto& entry : g_entities) {
        Body* body = static_cast<Body*>(entry.second->GetComponent(CT_BODY));
        if (body && body->GetBodyDef() == def)
            bodies.push_back(body);
    }
    return bodies;
}

} // namespace

Component* Body::Create() {
    return new Body();
}

void Body::OnDestroy(bool silent) {
    if (m_static)
        Level::MoveStaticBody(this, m_owner->GetPosition(), kOffLevel);
    PhysicsComponent::OnDestroy(silent);
}

void Body::SetDef(ComponentDef* def) {
    QASSERT(def && def->type == CT_BODY);
    m_bodyDef = static_cast<BodyDef*>(def);
    m_friction = m_bodyDef->m_friction;
    m_restitution = m_bodyDef->m_restitution;
    m_pBodyShape = m_bodyDef->m_shape;
    QASSERT(m_pBodyShape);
    m_damping = m_bodyDef->m_damping;
    m_static = m_bodyDef->staticShape;
    SetMass(m_bodyDef->m_mass, m_static);
    Component::SetDef(def);
}

void Body::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_STOP_MOVING:
        m_velocity = glm::vec2(0.0f, 0.0f);
        break;
    case MSG_MOVE_START_END:
        if (!static_cast<EntityMovingMsg*>(msg)->m_start)
            m_velocity = glm::vec2(0.0f, 0.0f);
        break;
    case MSG_SET_VELOCITY: {
        // The one sender is the network or a replay: never trusted.
        const SetVelocityMsg* set = static_cast<SetVelocityMsg*>(msg);
        if (!std::isfinite(set->m_x) || !std::isfinite(set->m_y)) {
            Log("Body: refused SetVelocityMsg for entity %u: velocity (%g, %g) is not finite",
                static_cast<unsigned>(set->GetEntityId()), static_cast<double>(set->m_x),
                static_cast<double>(set->m_y));
            break;
        }
        m_velocity = glm::vec2(set->m_x, set->m_y);
        if (std::fabs(set->m_x) > 0.0f || std::fabs(set->m_y) > 0.0f)
            m_owner->SetRotation(std::atan2(set->m_y, set->m_x) * 57.295776f);
        break;
    }
    default:
        break;
    }
}

void Body::OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
    m_position = m_owner->GetPosition();
    if (m_static)
        Level::MoveStaticBody(this, oldPos, newPos);
}

void Body::CopyFrom(Component* other) {
    QASSERT(other && other->GetType() == CT_BODY);
    const Body* from = static_cast<const Body*>(other);
    m_position = from->m_position;
    m_prevPosition = from->m_prevPosition;
    m_velocity = from->m_velocity;
    m_acceleration = from->m_acceleration;
    m_mass = from->m_mass;
    m_invMass = from->m_invMass;
    m_restitution = from->m_restitution;
    m_friction = from->m_friction;
    m_damping = from->m_damping;
    m_force = from->m_force;
    m_static = from->m_static;
}

void Body::WritePositionToOwner() {
    m_owner->SetPosition(m_position);
}

// ---------------------------------------------------------------- level editor

void Body::SetDefShape(Shape* shape) {
    QASSERT(shape);
    const std::vector<Body*> bodies = BodiesOf(m_bodyDef);
    // The marks were counted with the old footprint: take them off with it, then put them
    // back with the new one, or the tile counts drift.
    for (Body* body : bodies) {
        if (body->m_static)
            Level::MoveStaticBody(body, body->m_owner->GetPosition(), kOffLevel);
    }
    Shape* old = m_bodyDef->m_shape;
    m_bodyDef->m_shape = shape;
    m_pBodyShape = shape;
    for (Body* body : bodies)
        body->m_pBodyShape = shape;
    if (old != shape)
        delete old;
    for (Body* body : bodies) {
        if (body->m_static)
            Level::MoveStaticBody(body, kOffLevel, body->m_owner->GetPosition());
    }
}

void Body::SetDefMass(float mass) {
    m_bodyDef->m_mass = mass;
    SetMass(mass, m_static);
    for (Body* body : BodiesOf(m_bodyDef))
        body->SetMass(mass, body->m_static);
}

void Body::SetDefDamping(float damping) {
    m_bodyDef->m_damping = damping;
    m_damping = damping;
    for (Body* body : BodiesOf(m_bodyDef))
        body->m_damping = damping;
}
