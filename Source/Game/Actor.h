// The acting side of an entity: it has one current action at a time, an interaction or an
// attack, and starting one aborts the other. Action power-ups scale its action speed, which
// stretches action delays and weapon cooldowns.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

#include <glm/vec2.hpp>

class ActorDef;
class ApplyPowerupMsg;
class Interactive;
class ManaComponent;
class MoveComponent;

class Actor : public Component {
public:
    // The create function of Actor definitions.
    static Component* Create();

    // Aborts the current action and lets it go.
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Finds the owner's move and mana components.
    void PostInit() override;
    // Action power-ups; performing an action on the interactive in front (or showing the
    // no-action indicator) and cancelling this actor's actions on its tile.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_ACTOR; }
    // Aborts the current action; its own end callback lets the actor forget it.
    void OnDisable() override;

    // A disabled actor aborts process and answers false. Otherwise a different current action
    // that still runs is aborted, process becomes current, and the answer is true.
    bool SetCurrentAction(IProcess* process);
    // Called by an action's end: the actor forgets process if it is the current one.
    void ClearCurrentAction(const IProcess* process);
    // The current action while it has not ended, else null.
    [[nodiscard]] IProcess* GetCurrentAction() const;

    // Product of the active action power-ups' speed boosts.
    float GetActionSpeedFactor() const { return m_actionSpeedFactor; }
    const ActorDef* GetActorDef() const { return m_actorDef; }
    MoveComponent* GetMove() const { return m_move; }
    ManaComponent* GetMana() const { return m_mana; }

    // Among the interactives listed on the actor's tile, the nearest one within its range and
    // within half its arc of the actor's facing; null when none qualifies.
    [[nodiscard]] Interactive* ChooseInteractive() const;

private:
    void ApplyPowerup(const ApplyPowerupMsg& powerup);
    void PerformAction();
    void CancelAction();

    ActorDef* m_actorDef = nullptr;
    // Counted, so the actor never reads an ended process that the manager has freed.
    Smart<IProcess> m_currentAction;
    MoveComponent* m_move = nullptr;  // the owner's, or null
    ManaComponent* m_mana = nullptr;  // the owner's, or null
    float m_actionSpeedFactor = 1.0f;
};

// The angle in degrees, folded into 0..180, between a facing and the direction of offset.
[[nodiscard]] float AngleOffFacing(float facingDegrees, const glm::vec2& offset);
