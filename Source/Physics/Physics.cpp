// The Physics system: registration of bodies and triggers, spatial queries, debug drawing.
#include "Physics/Physics.h"

#include "Base/Assert.h"
#include "Main/Messages.h"

#include <vector>

// Holds the registered bodies and triggers as plain pointers in two lists, which the spatial
// queries and the debug drawing walk from the head. Objects enter through AddBody or AddTrigger
// and must have their shape by then, because the walks dereference it without a check. The
// m_registered flag follows list membership, so a query can notice removals made by its own
// callbacks. Update runs the step before drawing, so the lines show the state after it.
Physics* g_physics = nullptr;

namespace {

const glm::vec3 kTriggerColour(0.0f, 1.0f, 0.0f);

// No std::clamp: a box read with a negative size must not make the bounds undefined.
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Strict overlap of a registered body (at its own position) with the circle (centre, radius).
bool OverlapsCircle(const RigidBody& body, const glm::vec2& centre, float radius) {
    const Shape* shape = body.m_pBodyShape;
    const glm::vec2& p = body.m_position;
    if (shape->GetType() == SHAPE_AAB) {
        const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
        // The point of the box nearest the circle's centre; a centre inside the box is its own
        // nearest point, at distance 0. With half width 1 at the origin and a circle of radius 2
        // at (3, 0), it is (1, 0), and 4 > 4 fails: touching is not overlapping.
        const glm::vec2 clamped(Clamp(centre.x, p.x - box->m_halfWidth, p.x + box->m_halfWidth),
                                Clamp(centre.y, p.y - box->m_halfHeight, p.y + box->m_halfHeight));
        const float dx = centre.x - clamped.x;
        const float dy = centre.y - clamped.y;
        return radius * radius > dx * dx + dy * dy;
    }
    const float sum = static_cast<const ShapeCircle*>(shape)->m_radius + radius;
    const float dx = centre.x - p.x;
    const float dy = centre.y - p.y;
    return sum * sum > dx * dx + dy * dy;
}

// The cast is unchecked, so only nodes of m_bodies may be passed.
RigidBody* BodyAt(const PooledList::Node* node) {
    return static_cast<RigidBody*>(node->value);
}

TriggerVolume* TriggerAt(const PooledList::Node* node) {
    return static_cast<TriggerVolume*>(node->value);
}

} // namespace

void RigidBody::SetMass(float mass, bool isStatic) {
    m_mass = mass;
    // A mass of 4 gives 0.25. Static bodies and masses of zero or less get 0, which also avoids
    // the division by zero.
    m_invMass = (!isStatic && mass > 0.0f) ? 1.0f / mass : 0.0f;
}

// Only one instance may exist at a time; the destructor clears the global, after which Create may
// be called again.
Physics* Physics::Create() {
    QASSERT(!g_physics);
    g_physics = new Physics();
    return g_physics;
}

Physics::~Physics() {
    // The bodies and triggers may already be gone with their entities: not touched.
    if (g_physics == this)
        g_physics = nullptr;
}

void Physics::Update(float dt) {
    Step(dt);
    if (m_debugDraw)
        DebugDraw();
}

void Physics::HandleMessage(IMessage* msg) {
    if (msg->type == MSG_TOGGLE_DRAW_BODY)
        m_debugDraw = !m_debugDraw;
}

void Physics::AddBody(RigidBody* body) {
    // A body registered twice would sit in the list twice and be reported twice by a radius query.
    QASSERT(body && body->m_pBodyShape && !body->m_registered);
    body->m_registered = true;
    m_bodies.PushBack(body);
}

bool Physics::RemoveBody(RigidBody* body) {
    // The flag changes only when the list really held the body, so a failed removal leaves it as
    // it was.
    if (!m_bodies.Remove(body))
        return false;
    body->m_registered = false;
    return true;
}

void Physics::AddTrigger(TriggerVolume* trigger) {
    QASSERT(trigger && trigger->m_pTriggerBodyShape && !trigger->m_registered);
    trigger->m_registered = true;
    m_triggers.PushBack(trigger);
}

bool Physics::RemoveTrigger(TriggerVolume* trigger) {
    if (!m_triggers.Remove(trigger))
        return false;
    trigger->m_registered = false;
    return true;
}

// Static bodies do not count, and the walk ends at the first overlap.
bool Physics::IsAreaOccupied(const glm::vec2& centre, float radius) const {
    for (const PooledList::Node* node = m_bodies.GetHead(); node; node = node->next) {
        const RigidBody* body = BodyAt(node);
        if (!body->m_static && OverlapsCircle(*body, centre, radius))
            return true;
    }
    return false;
}

// Calls back with the owner entity of each non-static hit, in list order. A body registered by a
// callback is not visited, since the hits are fixed before the first call.
void Physics::ForEachBodyInRadius(BodyCallback callback, void* context, const glm::vec2& centre,
                                  float radius) const {
    QASSERT(callback);
    // Chain explosions destroy other bodies from inside the callback, so the hits are taken
    // first and each is checked to be still registered before its call.
    std::vector<RigidBody*> hits;
    for (const PooledList::Node* node = m_bodies.GetHead(); node; node = node->next) {
        RigidBody* body = BodyAt(node);
        if (!body->m_static && OverlapsCircle(*body, centre, radius))
            hits.push_back(body);
    }
    for (RigidBody* body : hits) {
        if (body->m_registered)
            callback(context, body->GetOwnerEntity());
    }
}

// Unlike the radius queries, this includes static bodies and places the shape at the owner's
// position instead of m_position. Where several contain the point, the first in the list wins.
RigidBody* Physics::GetBodyAt(const glm::vec2& point) const {
    for (const PooledList::Node* node = m_bodies.GetHead(); node; node = node->next) {
        RigidBody* body = BodyAt(node);
        if (body->m_pBodyShape->Contains(body->GetOwnerPosition(), point))
            return body;
    }
    return nullptr;
}

// Same rule as GetBodyAt: first match in list order at the owner's position, or null.
TriggerVolume* Physics::GetTriggerAt(const glm::vec2& point) const {
    for (const PooledList::Node* node = m_triggers.GetHead(); node; node = node->next) {
        TriggerVolume* trigger = TriggerAt(node);
        if (trigger->m_pTriggerBodyShape->Contains(trigger->GetOwnerPosition(), point))
            return trigger;
    }
    return nullptr;
}

void Physics::DebugDraw() const {
    // Without a line sink, drawing may be switched on and simply does nothing.
    if (!m_debugLines)
        return;
    for (const PooledList::Node* node = m_bodies.GetHead(); node; node = node->next)
        BodyAt(node)->m_pBodyShape->DrawBody(*m_debugLines, *BodyAt(node));
    for (const PooledList::Node* node = m_triggers.GetHead(); node; node = node->next) {
        const TriggerVolume* trigger = TriggerAt(node);
        trigger->m_pTriggerBodyShape->Draw(*m_debugLines, trigger->GetOwnerPosition(), kTriggerColour);
    }
}
