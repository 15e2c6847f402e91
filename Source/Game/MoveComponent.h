// The move component: turns move orders and direction input into the body's velocity through
// one movement process at a time. A waypoint process walks to a target, optionally along a
// grid path, and reports completion; a velocity process moves in a direction until stopped.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

#include <glm/vec2.hpp>

#include <list>

class AnimationComponent;
class Body;
class MoveDef;
class MoveProcess;

class MoveComponent : public Component {
public:
    // The create function of Move definitions.
    static Component* Create();

    // A running process is aborted and forgotten.
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Finds the owner's animation component, if it has one.
    void PostInit() override;
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_MOVE; }
    // The body stops; the process is aborted unless paused.
    void OnDisable() override;

    // Walks to target, along a grid path when usePath. False, with MoveCompleteMsg at once,
    // when there is nothing to do (success: within 0.01, or off the level) or no path
    // (failure); true when a move started.
    bool MoveTo(const glm::vec2& target, bool usePath);
    // Moves along direction (any length but zero) at the component's speed until stopped.
    void MoveInDirection(const glm::vec2& direction);
    // Attacks hold the facing: while disabled the processes neither turn the entity nor
    // change its animation. Nested; asserts "m_directionDisabled > 0" and ">= 0".
    void DisableDirection();
    void EnableDirection();

    // Attacks slow the owner: the factor is multiplied by factor on apply and divided by it on
    // removal. Asserts a positive finite factor.
    void ScaleSpeedFactor(float factor, bool apply);

    bool IsDirectionDisabled() const { return m_directionDisabled > 0; }
    float GetSpeed() const { return m_speed; }  // world units per second, before the factor
    float GetSpeedFactor() const { return m_speedFactor; }
    MoveProcess* GetCurrentProcess() const { return m_currentProcess; }

private:
    friend class MoveProcess;
    friend class WaypointProcess;
    friend class VelocityProcess;

    // Refused targets are reported as done.
    void SendMoveComplete(bool success);
    void ApplyPowerup(const IMessage& msg);
    // The animation follows the motion: the definition's MOVE clip while moving (unless the
    // direction is held), its follow-up once a move ends. Cosmetic only.
    void PlayMoveClip();
    void LeaveMoveClip();

    MoveDef* m_moveDef = nullptr;
    AnimationComponent* m_animation = nullptr;  // the owner's, or null
    float m_speed = 0.0f;
    float m_speedFactor = 1.0f;  // product of the active move power-ups
    int m_directionDisabled = 0;
    MoveProcess* m_currentProcess = nullptr;  // held by the process manager
};

// The base of both movement processes. Each holds its component alive until it is deleted.
class MoveProcess : public IProcess {
public:
    enum Kind {
        MOVE_WAYPOINT = 0,
        MOVE_VELOCITY = 1,
    };

    MoveProcess(Kind kind, MoveComponent* component);
    Kind GetKind() const { return m_kind; }

protected:
    // Asserts "m_body": an entity that moves needs a body.
    void FindBody();
    // Turns the owner to face the velocity unless the direction is held.
    void Face(const glm::vec2& velocity);
    bool IsCurrent() const { return m_component->m_currentProcess == this; }

    Kind m_kind;
    Smart<MoveComponent> m_component;
    Body* m_body = nullptr;  // found when the process starts
    Entity* m_owner;
};

class WaypointProcess : public MoveProcess {
public:
    WaypointProcess(MoveComponent* component, bool usePath);

    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

    // Pops the next way point and aims at it from the current position at the component's
    // speed and factor of this moment.
    void TakeNextWaypoint();

    std::list<glm::vec2> m_waypoints;  // in walking order

private:
    void Finish(bool success);
    void StopBody();

    glm::vec2 m_waypoint{0.0f, 0.0f};
    glm::vec2 m_position;  // the owner's, copied at construction and each update
    glm::vec2 m_velocity{0.0f, 0.0f};
    bool m_usePath;
};

class VelocityProcess : public MoveProcess {
public:
    // direction must have unit length.
    VelocityProcess(MoveComponent* component, const glm::vec2& direction);

    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

    void SetDirection(const glm::vec2& direction) { m_direction = direction; }

private:
    void Stop();

    glm::vec2 m_direction;
};
