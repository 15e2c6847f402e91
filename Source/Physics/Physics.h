// Physics: the state system of the game's rigid bodies and trigger volumes (game and level
// editor states only, reached through g_physics). Bodies and triggers register here; gameplay
// asks it for free space, for the bodies in a radius and for the body or trigger at a point.
#pragma once

#include "Base/PooledList.h"
#include "Main/ISystem.h"
#include "Physics/BroadPhase.h"
#include "Physics/Contact.h"
#include "Physics/ContactQueue.h"
#include "Physics/DebugLines.h"
#include "Physics/RigidBody.h"
#include "Physics/Shape.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

class Entity;

class Physics : public ISystem {
public:
    // Called for every matching body with the caller's context and the body's owner entity.
    using BodyCallback = void (*)(void* context, Entity* owner);

    // Allocates the system and points g_physics at it; the Core owns the result.
    static Physics* Create();
    // Clears g_physics. Registered bodies and triggers belong to their entities and stay.
    ~Physics() override;

    std::string GetName() override { return "Physics"; }
    // One Step, then the shapes when debug drawing is on; dt is the fixed step, 1/60 s.
    void Update(float dt) override;
    // MSG_TOGGLE_DRAW_BODY flips debug drawing; every other message is ignored.
    void HandleMessage(IMessage* msg) override;

    // Registration appends in order; the list order decides query results. A body must have
    // its shape and must not be registered twice.
    void AddBody(RigidBody* body);
    // False (and nothing changes) when the body is not registered.
    bool RemoveBody(RigidBody* body);
    void AddTrigger(TriggerVolume* trigger);
    bool RemoveTrigger(TriggerVolume* trigger);

    // Whether any non-static body overlaps the circle; touching is not overlapping.
    [[nodiscard]] bool IsAreaOccupied(const glm::vec2& centre, float radius) const;
    // Calls callback for every non-static body overlapping the circle, in list order. The
    // bodies are gathered before the first call; a body the callback removes is not visited
    // afterwards, and bodies it adds are not visited at all. Removed bodies must stay alive
    // until the call returns, as the deferred deletion of entities guarantees.
    void ForEachBodyInRadius(BodyCallback callback, void* context, const glm::vec2& centre,
                             float radius) const;
    // The first body (static ones included) whose shape, centred on its owner's position,
    // strictly contains point; null when none.
    [[nodiscard]] RigidBody* GetBodyAt(const glm::vec2& point) const;
    [[nodiscard]] TriggerVolume* GetTriggerAt(const glm::vec2& point) const;

    // Outlines of every body and trigger through the line sink (nothing when none is set).
    void DebugDraw() const;
    // The sink is not owned; null turns drawing into nothing.
    void SetDebugLines(IDebugLines* lines) { m_debugLines = lines; }
    bool IsDebugDrawOn() const { return m_debugDraw; }

    // Room for the overlaps of one step; extras are dropped, the first ones found kept.
    static constexpr int kMaxContacts = 1024;
    static constexpr int kMaxTriggerPairs = 200;

    // One fixed step: integrate the moving bodies, find the contacts and trigger overlaps,
    // push the bodies apart, correct their velocities, move the owners, then send a CollideMsg
    // per contact and a TriggerMsg per overlap through the Core.
    void Step(float dt);
    // Off: every pair of bodies is tested, as the reference the broad phase must match bit for
    // bit. On (the default): the grid proposes the pairs.
    void SetBroadPhaseEnabled(bool on) { m_broadPhaseEnabled = on; }
    // The broad phase's cell in world units; the level's tile size suits.
    void SetBroadPhaseCellSize(float worldUnits) { m_broadPhase.SetCellSize(worldUnits); }
    // Off: each resolution scans every contact for the worst one, as the reference the queue
    // must match bit for bit. On (the default): a heap keyed by depth finds it, and only the
    // contacts of the two bodies just moved are looked at again.
    void SetContactQueueEnabled(bool on) { m_contactQueueEnabled = on; }

    // The records of the latest step, valid until the next.
    int GetContactCount() const { return m_contactCnt; }
    const Contact& GetContact(int i) const;
    int GetTriggerPairCount() const { return m_triggerPairCnt; }
    const TriggerPair& GetTriggerPair(int i) const;
    // Overlaps of the latest step that found no room.
    int GetDroppedContactCount() const { return m_droppedContacts; }
    int GetDroppedTriggerPairCount() const { return m_droppedTriggerPairs; }

    // Step constants: penetration left alone, speed limit and its square, share of a
    // penetration removed per correction.
    const float m_slop = 0.01f;
    const float m_maxSpeed = 1000.0f;
    const float m_maxSpeedSq = 1e6f;
    const float m_positionCorrection = 0.8f;

private:
    Physics() = default;

    void Integrate(float dt);
    void IntegrateBody(RigidBody& body, float dt);
    void GenerateContacts();
    void AddContact(uint32_t first, uint32_t second);
    void AddTriggerPair(uint32_t body, uint32_t trigger);
    void ResolvePositions();
    void ResolveVelocities();
    void IndexContactsByBody();
    template <class Visit>
    void ForEachContactOfPair(int contact, Visit visit) const;
    void ResolvePositionsQueued();
    void ResolveVelocitiesQueued();
    void PostStep();

    bool m_debugDraw = false;
    IDebugLines* m_debugLines = nullptr;
    PooledList m_bodies;    // RigidBody pointers, registration order
    PooledList m_triggers;  // TriggerVolume pointers, registration order

    ContactGenerator m_contactGenerators[4] = {GenerateCircleCircle, GenerateCircleBox,
                                               GenerateBoxCircle, GenerateBoxBox};
    TriggerTest m_triggerTests[4] = {TestCircleCircle, TestCircleBox, TestBoxCircle, TestBoxBox};
    Contact m_contacts[kMaxContacts];
    int m_contactCnt = 0;
    TriggerPair m_triggerPairs[kMaxTriggerPairs];
    int m_triggerPairCnt = 0;
    int m_droppedContacts = 0;
    int m_droppedTriggerPairs = 0;
    bool m_dropLogged = false;  // one log line per run of steps that overflow

    bool m_contactQueueEnabled = true;
    ContactQueue m_queue;
    static_assert(ContactQueue::kCapacity >= kMaxContacts, "the queue holds every contact");
    uint32_t m_contactBodies[kMaxContacts][2];  // the two bodies' places in m_stepBodies
    // The contacts of every body in m_stepBodies: those of body i are m_bodyContacts from
    // m_bodyContactStart[i] to m_bodyContactStart[i + 1].
    std::vector<uint32_t> m_bodyContactStart;
    std::vector<uint32_t> m_bodyContacts;

    bool m_broadPhaseEnabled = true;
    BroadPhase m_broadPhase;
    // The lists copied into arrays for the step, in list order; they keep their storage.
    std::vector<RigidBody*> m_stepBodies;
    std::vector<TriggerVolume*> m_stepTriggers;
    std::vector<uint64_t> m_candidatePairs;
};

extern Physics* g_physics;
