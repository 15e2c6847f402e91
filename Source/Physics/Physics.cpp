// The Physics system: registration of bodies and triggers, spatial queries, debug drawing.
#include "Physics/Physics.h"

#include "Base/Assert.h"

#include <algorithm>

Physics* g_physics = nullptr;

namespace {

const glm::vec3 kTriggerColour(0.0f, 1.0f, 0.0f);

// Strict overlap of a registered body (at its own position) with the circle (centre, radius).
bool OverlapsCircle(const RigidBody& body, const glm::vec2& centre, float radius) {
    const Shape* shape = body.m_pBodyShape;
    const glm::vec2& p = body.m_position;
    if (shape->GetType() == SHAPE_AAB) {
        const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
        const glm::vec2 clamped(std::clamp(centre.x, p.x - box->m_halfWidth, p.x + box->m_halfWidth),
                                std::clamp(centre.y, p.y - box->m_halfHeight, p.y + box->m_halfHeight));
        const float dx = centre.x - clamped.x;
        const float dy = centre.y - clamped.y;
        return radius * radius > dx * dx + dy * dy;
    }
    const float sum = static_cast<const ShapeCircle*>(shape)->m_radius + radius;
    const float dx = centre.x - p.x;
    const float dy = centre.y - p.y;
    return sum * sum > dx * dx + dy * dy;
}

template <class T>
bool RemoveFromList(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

void RigidBody::SetMass(float mass, bool isStatic) {
    m_mass = mass;
    m_invMass = (!isStatic && mass > 0.0f) ? 1.0f / mass : 0.0f;
}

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
    (void)dt;
    if (m_debugDraw)
        DebugDraw();
}

void Physics::AddBody(RigidBody* body) {
    QASSERT(body && body->m_pBodyShape && !body->m_registered);
    body->m_registered = true;
    m_bodies.push_back(body);
}

bool Physics::RemoveBody(RigidBody* body) {
    if (!RemoveFromList(m_bodies, body))
        return false;
    body->m_registered = false;
    return true;
}

void Physics::AddTrigger(TriggerVolume* trigger) {
    QASSERT(trigger && trigger->m_pTriggerBodyShape && !trigger->m_registered);
    trigger->m_registered = true;
    m_triggers.push_back(trigger);
}

bool Physics::RemoveTrigger(TriggerVolume* trigger) {
    if (!RemoveFromList(m_triggers, trigger))
        return false;
    trigger->m_registered = false;
    return true;
}

bool Physics::IsAreaOccupied(const glm::vec2& centre, float radius) const {
    for (const RigidBody* body : m_bodies) {
        if (!body->m_static && OverlapsCircle(*body, centre, radius))
            return true;
    }
    return false;
}

void Physics::ForEachBodyInRadius(BodyCallback callback, void* context, const glm::vec2& centre,
                                  float radius) const {
    QASSERT(callback);
    // Chain explosions destroy other bodies from inside the callback, so the hits are taken
    // first and each is checked to be still registered before its call.
    std::vector<RigidBody*> hits;
    for (RigidBody* body : m_bodies) {
        if (!body->m_static && OverlapsCircle(*body, centre, radius))
            hits.push_back(body);
    }
    for (RigidBody* body : hits) {
        if (body->m_registered)
            callback(context, body->GetOwnerEntity());
    }
}

RigidBody* Physics::GetBodyAt(const glm::vec2& point) const {
    for (RigidBody* body : m_bodies) {
        if (body->m_pBodyShape->Contains(body->GetOwnerPosition(), point))
            return body;
    }
    return nullptr;
}

TriggerVolume* Physics::GetTriggerAt(const glm::vec2& point) const {
    for (TriggerVolume* trigger : m_triggers) {
        if (trigger->m_pTriggerBodyShape->Contains(trigger->GetOwnerPosition(), point))
            return trigger;
    }
    return nullptr;
}

void Physics::DebugDraw() const {
    if (!m_debugLines)
        return;
    for (const RigidBody* body : m_bodies)
        body->m_pBodyShape->DrawBody(*m_debugLines, *body);
    for (const TriggerVolume* trigger : m_triggers)
        trigger->m_pTriggerBodyShape->Draw(*m_debugLines, trigger->GetOwnerPosition(), kTriggerColour);
}
