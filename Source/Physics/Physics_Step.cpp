// The fixed physics step: integration, contacts and trigger overlaps, position and velocity
// resolution, then the owners' positions and the messages. Lockstep code: every client must
// get the same bits, so formulas keep their written order and every walk follows list order.
#include "Physics/Physics.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Timer.h"
#include "Main/Core.h"
#include "Main/Messages.h"

#include <cmath>

namespace {

Timer s_physicsTimer("Physics");

// Integration weights: half steps and the 1/6 of the final blend.
constexpr float kHalf = 0.5f;
constexpr float kTwo = 2.0f;
constexpr float kSixth = 0.16666667f;

bool IsFinite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void CopyList(const PooledList& list, std::vector<RigidBody*>& out) {
    out.clear();
    for (const PooledList::Node* node = list.GetHead(); node; node = node->next)
        out.push_back(static_cast<RigidBody*>(node->value));
}

void CopyList(const PooledList& list, std::vector<TriggerVolume*>& out) {
    out.clear();
    for (const PooledList::Node* node = list.GetHead(); node; node = node->next)
        out.push_back(static_cast<TriggerVolume*>(node->value));
}

} // namespace

const Contact& Physics::GetContact(int i) const {
    QASSERT(i >= 0 && i < m_contactCnt);
    return m_contacts[i];
}

const TriggerPair& Physics::GetTriggerPair(int i) const {
    QASSERT(i >= 0 && i < m_triggerPairCnt);
    return m_triggerPairs[i];
}

void Physics::Step(float dt) {
    s_physicsTimer.Start();
    CopyList(m_bodies, m_stepBodies);
    CopyList(m_triggers, m_stepTriggers);
    Integrate(dt);
    m_contactCnt = 0;
    m_triggerPairCnt = 0;
    m_droppedContacts = 0;
    m_droppedTriggerPairs = 0;
    GenerateContacts();
    if (m_contactQueueEnabled) {
        IndexContactsByBody();
        ResolvePositionsQueued();
        ResolveVelocitiesQueued();
    } else {
        ResolvePositions();
        ResolveVelocities();
    }
    PostStep();
    s_physicsTimer.Stop();
}

// ---------------------------------------------------------------- integration

void Physics::Integrate(float dt) {
    for (RigidBody* body : m_stepBodies) {
        if (!body->m_static)
            IntegrateBody(*body, dt);
    }
}

// Three half-step stages and a weighted blend. Over one step this moves the body by
// 2.5 * u0 * dt + 1.5 * a * dt^2; design speeds are written for that, and replays rely on it.
void Physics::IntegrateBody(RigidBody& body, float dt) {
    body.m_prevPosition = body.m_position;
    body.m_acceleration = glm::vec2(0.0f, 0.0f);
    const glm::vec2 a = body.m_acceleration + body.m_force * body.m_invMass;
    const glm::vec2 u0 = body.m_velocity;
    body.m_position += body.m_velocity * kHalf * dt;
    body.m_velocity += a * kHalf * dt;
    const glm::vec2 u1 = body.m_velocity;
    body.m_position += body.m_velocity * kHalf * dt;
    body.m_velocity += a * kHalf * dt;
    const glm::vec2 u2 = body.m_velocity;
    body.m_position += body.m_velocity * kHalf * dt;
    body.m_velocity += a * kHalf * dt;
    const glm::vec2 u3 = body.m_velocity;
    body.m_position += (((u2 + u1) * kTwo + u0) + u3) * kSixth * dt;
    body.m_velocity += (((a + a) * kTwo + a) + a) * kSixth * dt;
    body.m_velocity *= static_cast<float>(std::pow(static_cast<double>(body.m_damping), static_cast<double>(dt)));
    // Written so that NaN fails the test as well; a speed whose square overflows is brought
    // to scale first.
    const float speedSq = body.m_velocity.x * body.m_velocity.x + body.m_velocity.y * body.m_velocity.y;
    if (!(speedSq <= m_maxSpeedSq) && IsFinite(body.m_velocity)) {
        glm::vec2 v = body.m_velocity;
        if (!std::isfinite(speedSq))
            v = v / std::fmax(std::fabs(v.x), std::fabs(v.y));
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        body.m_velocity = (v / speed) * m_maxSpeed;
    }
    body.m_force = glm::vec2(0.0f, 0.0f);
    // A non-finite force or velocity would spread NaN through contacts into the tile grid:
    // the body stays where it was and stops.
    if (!IsFinite(body.m_velocity) || !IsFinite(body.m_position)) {
        Log("Physics: refused a non-finite motion of entity %u", static_cast<unsigned>(body.GetOwnerId()));
        body.m_position = body.m_prevPosition;
        body.m_velocity = glm::vec2(0.0f, 0.0f);
    }
}

// ---------------------------------------------------------------- contacts

void Physics::AddContact(uint32_t first, uint32_t second) {
    RigidBody* a = m_stepBodies[first];
    RigidBody* b = m_stepBodies[second];
    const int index = a->m_pBodyShape->GetType() * 2 + b->m_pBodyShape->GetType();
    Contact contact;
    if (!m_contactGenerators[index](a, a->m_position, b, b->m_position, contact))
        return;
    if (m_contactCnt == kMaxContacts) {
        ++m_droppedContacts;
        return;
    }
    m_contactBodies[m_contactCnt][0] = first;
    m_contactBodies[m_contactCnt][1] = second;
    m_contacts[m_contactCnt++] = contact;
}

void Physics::AddTriggerPair(uint32_t bodyIndex, uint32_t triggerIndex) {
    RigidBody* body = m_stepBodies[bodyIndex];
    TriggerVolume* trigger = m_stepTriggers[triggerIndex];
    // An entity's body is never inside its own trigger volume.
    Entity* owner = body->GetOwnerEntity();
    if (owner && owner == trigger->GetOwnerEntity())
        return;
    const int index = body->m_pBodyShape->GetType() * 2 + trigger->m_pTriggerBodyShape->GetType();
    if (!m_triggerTests[index](*body, body->m_position, *trigger, trigger->m_position))
        return;
    if (m_triggerPairCnt == kMaxTriggerPairs) {
        ++m_droppedTriggerPairs;
        return;
    }
    m_triggerPairs[m_triggerPairCnt++] = TriggerPair{body, trigger};
}

// Both paths visit the pairs in the same order: every body A in list order with every body B
// after it, then every moving body with every trigger. The broad phase only skips pairs that
// cannot overlap, so the contacts, their order and the dropped extras are the same.
void Physics::GenerateContacts() {
    const uint32_t bodyCount = static_cast<uint32_t>(m_stepBodies.size());
    const uint32_t triggerCount = static_cast<uint32_t>(m_stepTriggers.size());
    if (m_broadPhaseEnabled) {
        m_broadPhase.FindBodyPairs(m_stepBodies, m_candidatePairs);
        for (uint64_t pair : m_candidatePairs)
            AddContact(BroadPhase::First(pair), BroadPhase::Second(pair));
        m_broadPhase.FindTriggerPairs(m_stepBodies, m_stepTriggers, m_candidatePairs);
        for (uint64_t pair : m_candidatePairs)
            AddTriggerPair(BroadPhase::First(pair), BroadPhase::Second(pair));
    } else {
        for (uint32_t i = 0; i < bodyCount; ++i) {
            for (uint32_t j = i + 1; j < bodyCount; ++j) {
                if (!(m_stepBodies[i]->m_static && m_stepBodies[j]->m_static))
                    AddContact(i, j);
            }
        }
        for (uint32_t i = 0; i < bodyCount; ++i) {
            if (m_stepBodies[i]->m_static)
                continue;
            for (uint32_t t = 0; t < triggerCount; ++t)
                AddTriggerPair(i, t);
        }
    }
    const bool dropped = m_droppedContacts > 0 || m_droppedTriggerPairs > 0;
    if (dropped && !m_dropLogged)
        Log("Physics: dropped %d contacts and %d trigger pairs beyond the room of one step",
            m_droppedContacts, m_droppedTriggerPairs);
    m_dropLogged = dropped;
}

// ---------------------------------------------------------------- post-step

// Handlers may flag entities for deletion, but nothing is deleted before the step ends, so
// the bodies behind the records stay valid while the messages go out. A collision goes out
// with empty references (GameLogic resolves them); a trigger message carries them.
void Physics::PostStep() {
    for (RigidBody* body : m_stepBodies)
        body->WritePositionToOwner();
    if (m_contactCnt == 0 && m_triggerPairCnt == 0)
        return;
    QASSERT(g_core);
    for (int i = 0; i < m_contactCnt; ++i) {
        CollideMsg msg;
        msg.m_entityA = m_contacts[i].a->GetOwnerId();
        msg.m_entityB = m_contacts[i].b->GetOwnerId();
        g_core->SendMessage(&msg);
    }
    for (int i = 0; i < m_triggerPairCnt; ++i) {
        TriggerMsg msg;
        msg.m_bodyId = m_triggerPairs[i].body->GetOwnerId();
        msg.m_triggerId = m_triggerPairs[i].trigger->GetOwnerId();
        msg.ResolveEntities();
        g_core->SendMessage(&msg);
    }
}
