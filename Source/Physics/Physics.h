// Physics: the state system of the game's rigid bodies and trigger volumes (game and level
// editor states only, reached through g_physics). Bodies and triggers register here; gameplay
// asks it for free space, for the bodies in a radius and for the body or trigger at a point.
#pragma once

#include "Base/PooledList.h"
#include "Main/ISystem.h"
#include "Physics/DebugLines.h"
#include "Physics/RigidBody.h"
#include "Physics/Shape.h"

#include <glm/vec2.hpp>

#include <string>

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
    // Draws the shapes when debug drawing is on; dt is the fixed step, 1/60 s.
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

    // Step constants: penetration left alone, speed limit and its square, share of a
    // penetration removed per correction.
    const float m_slop = 0.01f;
    const float m_maxSpeed = 1000.0f;
    const float m_maxSpeedSq = 1e6f;
    const float m_positionCorrection = 0.8f;

private:
    Physics() = default;

    bool m_debugDraw = false;
    IDebugLines* m_debugLines = nullptr;
    PooledList m_bodies;    // RigidBody pointers, registration order
    PooledList m_triggers;  // TriggerVolume pointers, registration order
};

extern Physics* g_physics;
