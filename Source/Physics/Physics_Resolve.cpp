// The two resolution passes of the physics step: push overlapping bodies apart, then correct
// their velocities, one contact at a time, always the worst one first. Lockstep code: the
// choice of contact, its tie order and every formula decide the bits every client computes.
#include "Physics/Physics.h"

namespace {

float Dot(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.x + a.y * b.y;
}

// A static body never moves, whatever mass it was given.
float InvMassOf(const RigidBody* body) {
    return body->m_static ? 0.0f : body->m_invMass;
}

// A contact between two bodies that cannot move has nothing to resolve.
bool CanResolve(const Contact& c) {
    return InvMassOf(c.b) + InvMassOf(c.a) > 0.0f;
}

float SeparatingVelocity(const Contact& c) {
    return Dot(c.normal, c.a->m_velocity - c.b->m_velocity);
}

// Removes the share of the contact's penetration from its two bodies' positions and records
// the moves in the contact.
void CorrectPosition(Contact& c, float positionCorrection) {
    RigidBody* a = c.a;
    RigidBody* b = c.b;
    const float invA = InvMassOf(a);
    const float invB = InvMassOf(b);
    const glm::vec2 s = c.normal * (c.penetration / (invB + invA)) * positionCorrection;
    c.moveA = s * invA;
    c.moveB = s * -invB;
    if (!a->m_static)
        a->m_position += c.moveA;
    if (!b->m_static)
        b->m_position += c.moveB;
}

// The penetration of other after the correction of chosen moved chosen's two bodies.
void FollowCorrection(Contact& other, const Contact& chosen) {
    if (other.a == chosen.a)
        other.penetration -= Dot(other.normal, chosen.moveA);
    else if (other.a == chosen.b)
        other.penetration -= Dot(other.normal, chosen.moveB);
    if (other.b == chosen.a)
        other.penetration += Dot(other.normal, chosen.moveA);
    else if (other.b == chosen.b)
        other.penetration += Dot(other.normal, chosen.moveB);
}

// Gives the contact's two bodies the impulse that turns its separating velocity into the
// restitution's share of it, reversed.
void ApplyImpulse(const Contact& c) {
    const float invA = InvMassOf(c.a);
    const float invB = InvMassOf(c.b);
    const float target = -c.restitution * c.separatingVelocity;
    const float impulse = (target - c.separatingVelocity) / (invB + invA);
    c.a->m_velocity += c.normal * impulse * invA;
    c.b->m_velocity += c.normal * impulse * -invB;
}

} // namespace

void Physics::ResolvePositions() {
    const int limit = 5 * m_contactCnt;
    for (int iteration = 0; iteration < limit; ++iteration) {
        // Strictly greater: of equal maxima the first in the list wins.
        int chosen = -1;
        float deepest = m_slop;
        for (int i = 0; i < m_contactCnt; ++i) {
            if (m_contacts[i].penetration > deepest && CanResolve(m_contacts[i])) {
                deepest = m_contacts[i].penetration;
                chosen = i;
            }
        }
        if (chosen < 0)
            return;
        CorrectPosition(m_contacts[chosen], m_positionCorrection);
        // The chosen contact follows its own correction too, after which it keeps 20% of its
        // penetration; the copy keeps the moves steady while the records change.
        const Contact moved = m_contacts[chosen];
        for (int j = 0; j < m_contactCnt; ++j)
            FollowCorrection(m_contacts[j], moved);
    }
}

void Physics::ResolveVelocities() {
    const int limit = 5 * m_contactCnt;
    for (int iteration = 0; iteration < limit; ++iteration) {
        // Strictly below: of equal minima the first in the list wins.
        int chosen = -1;
        float most = 0.0f;
        for (int i = 0; i < m_contactCnt; ++i) {
            Contact& c = m_contacts[i];
            c.separatingVelocity = SeparatingVelocity(c);
            if (c.separatingVelocity < most && CanResolve(c)) {
                most = c.separatingVelocity;
                chosen = i;
            }
        }
        if (chosen < 0)
            return;
        ApplyImpulse(m_contacts[chosen]);
    }
}
