// The contact generators and trigger tests of the physics step. Every client must compute the
// same bits, so each formula keeps its written order and divides by the length itself.
#include "Physics/Contact.h"

#include "Physics/RigidBody.h"
#include "Physics/Shape.h"

#include <cmath>

namespace {

// No std::clamp: a box read with a negative size must not make the bounds undefined.
float ClampTo(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float RadiusOf(const Shape* shape) {
    return static_cast<const ShapeCircle*>(shape)->m_radius;
}

glm::vec2 HalfExtentsOf(const Shape* shape) {
    const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
    return glm::vec2(box->m_halfWidth, box->m_halfHeight);
}

float LengthSq(const glm::vec2& d) {
    return d.x * d.x + d.y * d.y;
}

// The point of the box (centre, half extents) closest to p.
glm::vec2 ClosestOnBox(const glm::vec2& p, const glm::vec2& centre, const glm::vec2& half) {
    return glm::vec2(ClampTo(p.x, centre.x - half.x, centre.x + half.x),
                     ClampTo(p.y, centre.y - half.y, centre.y + half.y));
}

void SetPair(Contact& contact, RigidBody* a, RigidBody* b) {
    contact.a = a;
    contact.b = b;
    contact.moveA = glm::vec2(0.0f, 0.0f);
    contact.moveB = glm::vec2(0.0f, 0.0f);
    contact.separatingVelocity = 0.0f;
    contact.restitution = a->m_restitution < b->m_restitution ? a->m_restitution : b->m_restitution;
}

} // namespace

bool GenerateCircleCircle(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                          Contact& contact) {
    const glm::vec2 d = pA - pB;
    const float r = RadiusOf(bodyA->m_pBodyShape) + RadiusOf(bodyB->m_pBodyShape);
    const float distSq = LengthSq(d);
    if (!(r * r > distSq))
        return false;
    SetPair(contact, bodyA, bodyB);
    if (distSq != 0.0f) {
        const float dist = std::sqrt(distSq);
        contact.normal = d / dist;
        contact.penetration = r - dist;
    } else {
        contact.normal = glm::vec2(0.0f, 0.0f);
        contact.penetration = r;
    }
    return true;
}

// The circle is always a, whichever order the pair came in.
bool GenerateCircleBox(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                       Contact& contact) {
    const float radius = RadiusOf(bodyA->m_pBodyShape);
    const glm::vec2 half = HalfExtentsOf(bodyB->m_pBodyShape);
    const glm::vec2 d = pA - ClosestOnBox(pA, pB, half);
    const float distSq = LengthSq(d);
    if (!(radius * radius > distSq))
        return false;
    SetPair(contact, bodyA, bodyB);
    if (distSq == 0.0f) {
        // The centre is inside or on the box: out along the axis of smaller overlap, y on a tie.
        const glm::vec2 c = pA - pB;
        const float overlapX = (half.x + radius) - std::fabs(c.x);
        const float overlapY = (half.y + radius) - std::fabs(c.y);
        if (overlapY > overlapX) {
            contact.normal = glm::vec2(c.x < 0.0f ? -1.0f : 1.0f, 0.0f);
            contact.penetration = overlapX;
        } else {
            contact.normal = glm::vec2(0.0f, c.y < 0.0f ? -1.0f : 1.0f);
            contact.penetration = overlapY;
        }
        return true;
    }
    const float dist = std::sqrt(distSq);
    contact.normal = d / dist;
    contact.penetration = radius - dist;
    return true;
}

bool GenerateBoxCircle(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                       Contact& contact) {
    return GenerateCircleBox(bodyB, pB, bodyA, pA, contact);
}

// Separates along x as (A, B) when x overlaps less; otherwise along y as (B, A).
bool GenerateBoxBox(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                    Contact& contact) {
    const glm::vec2 halfA = HalfExtentsOf(bodyA->m_pBodyShape);
    const glm::vec2 halfB = HalfExtentsOf(bodyB->m_pBodyShape);
    const glm::vec2 c = pA - pB;
    const float overlapX = (halfA.x + halfB.x) - std::fabs(c.x);
    const float overlapY = (halfA.y + halfB.y) - std::fabs(c.y);
    if (!(overlapX > 0.0f && overlapY > 0.0f))
        return false;
    if (overlapY > overlapX) {
        SetPair(contact, bodyA, bodyB);
        contact.normal = glm::vec2(c.x < 0.0f ? -1.0f : 1.0f, 0.0f);
        contact.penetration = overlapX;
        return true;
    }
    SetPair(contact, bodyB, bodyA);
    contact.normal = glm::vec2(0.0f, c.y < 0.0f ? 1.0f : -1.0f);
    contact.penetration = overlapY;
    return true;
}

bool TestCircleCircle(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                      const glm::vec2& pT) {
    const float r = RadiusOf(body.m_pBodyShape) + RadiusOf(trigger.m_pTriggerBodyShape);
    return r * r > LengthSq(pB - pT);
}

bool TestCircleBox(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                   const glm::vec2& pT) {
    const float r = RadiusOf(body.m_pBodyShape);
    return r * r > LengthSq(pB - ClosestOnBox(pB, pT, HalfExtentsOf(trigger.m_pTriggerBodyShape)));
}

bool TestBoxCircle(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                   const glm::vec2& pT) {
    const float r = RadiusOf(trigger.m_pTriggerBodyShape);
    return r * r > LengthSq(pT - ClosestOnBox(pT, pB, HalfExtentsOf(body.m_pBodyShape)));
}

bool TestBoxBox(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                const glm::vec2& pT) {
    const glm::vec2 halfB = HalfExtentsOf(body.m_pBodyShape);
    const glm::vec2 halfT = HalfExtentsOf(trigger.m_pTriggerBodyShape);
    return (halfB.x + halfT.x) - std::fabs(pB.x - pT.x) > 0.0f &&
           (halfB.y + halfT.y) - std::fabs(pB.y - pT.y) > 0.0f;
}
