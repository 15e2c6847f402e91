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

// ---------------------------------------------------------------- queued passes

// The queued passes choose exactly what the scans above choose. A resolution changes only the
// two bodies of the chosen contact, so only the contacts of those two bodies change depth or
// separating velocity; the queue is re-keyed for them alone, and its order (smallest key, then
// lowest index) is the scan's tie order.

void Physics::IndexContactsByBody() {
    m_bodyContactStart.assign(m_stepBodies.size() + 1, 0);
    for (int i = 0; i < m_contactCnt; ++i) {
        ++m_bodyContactStart[m_contactBodies[i][0] + 1];
        ++m_bodyContactStart[m_contactBodies[i][1] + 1];
    }
    for (size_t i = 1; i < m_bodyContactStart.size(); ++i)
        m_bodyContactStart[i] += m_bodyContactStart[i - 1];
    m_bodyContacts.resize(m_bodyContactStart.back());
    // Filling moves each start to the next body's start; shifted back below.
    for (int i = 0; i < m_contactCnt; ++i) {
        m_bodyContacts[m_bodyContactStart[m_contactBodies[i][0]]++] = static_cast<uint32_t>(i);
        m_bodyContacts[m_bodyContactStart[m_contactBodies[i][1]]++] = static_cast<uint32_t>(i);
    }
    for (size_t i = m_bodyContactStart.size() - 1; i > 0; --i)
        m_bodyContactStart[i] = m_bodyContactStart[i - 1];
    m_bodyContactStart[0] = 0;
}

// Calls visit(j) once for every contact j that shares a body with the given one, itself
// included.
template <class Visit>
void Physics::ForEachContactOfPair(int contact, Visit visit) const {
    const uint32_t first = m_contactBodies[contact][0];
    const uint32_t second = m_contactBodies[contact][1];
    for (uint32_t k = m_bodyContactStart[first]; k < m_bodyContactStart[first + 1]; ++k)
        visit(static_cast<int>(m_bodyContacts[k]));
    for (uint32_t k = m_bodyContactStart[second]; k < m_bodyContactStart[second + 1]; ++k) {
        const uint32_t j = m_bodyContacts[k];
        // Only the pair itself joins both bodies, and the first list had it.
        if (m_contactBodies[j][0] != first && m_contactBodies[j][1] != first)
            visit(static_cast<int>(j));
    }
}

void Physics::ResolvePositionsQueued() {
    // Deepest first: keyed by the negated penetration, queued while deeper than the slop.
    m_queue.Reset(m_contactCnt, -m_slop);
    for (int i = 0; i < m_contactCnt; ++i) {
        if (CanResolve(m_contacts[i]))
            m_queue.Add(i, -m_contacts[i].penetration);
    }
    m_queue.Build();
    const int limit = 5 * m_contactCnt;
    for (int iteration = 0; iteration < limit; ++iteration) {
        const int chosen = m_queue.Top();
        if (chosen < 0 || !(m_contacts[chosen].penetration > m_slop))
            return;
        CorrectPosition(m_contacts[chosen], m_positionCorrection);
        const Contact moved = m_contacts[chosen];
        ForEachContactOfPair(chosen, [&](int j) {
            FollowCorrection(m_contacts[j], moved);
            m_queue.Update(j, -m_contacts[j].penetration);
        });
    }
}

void Physics::ResolveVelocitiesQueued() {
    // Most negative first, queued while approaching. The scan computes every separating
    // velocity at the start of each iteration, and the records keep what it computed last.
    m_queue.Reset(m_contactCnt, 0.0f);
    for (int i = 0; i < m_contactCnt; ++i) {
        Contact& c = m_contacts[i];
        c.separatingVelocity = SeparatingVelocity(c);
        if (CanResolve(c))
            m_queue.Add(i, c.separatingVelocity);
    }
    m_queue.Build();
    const int limit = 5 * m_contactCnt;
    for (int iteration = 0; iteration < limit; ++iteration) {
        const int chosen = m_queue.Top();
        if (chosen < 0 || !(m_contacts[chosen].separatingVelocity < 0.0f))
            return;
        ApplyImpulse(m_contacts[chosen]);
        // After the last iteration the scan computes nothing more.
        if (iteration + 1 == limit)
            return;
        ForEachContactOfPair(chosen, [&](int j) {
            Contact& c = m_contacts[j];
            c.separatingVelocity = SeparatingVelocity(c);
            m_queue.Update(j, c.separatingVelocity);
        });
    }
}
