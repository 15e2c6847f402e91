// The attacking side of an entity: an attack order names an inventory weapon slot, and a
// firing process plays the attack clip, waits the wind-up, fires once or continuously and
// waits the recovery. While it runs the attacker's movement is stopped or slowed and its
// facing held; every end of the attack undoes that exactly once.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

#include <cstdint>

class Actor;
class AnimationComponent;
class CombatDef;
class FiringProcess;
class Inventory;
class MoveComponent;
class Weapon;

class Combat : public Component {
public:
    // The create function of Combat definitions.
    static Component* Create();

    // Aborts the running attack.
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Finds the owner's move, inventory, actor and animation components.
    void PostInit() override;
    // Attack orders, their stop and change of direction, combat power-ups and god mode.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_COMBAT; }
    // Aborts the running attack; its end callback undoes the movement effect.
    void OnDisable() override;

    // Called by the attack's end callbacks: forgets it, undoes its movement effect once and
    // lets the attack clip go on to its follow-up.
    void EndAttack(FiringProcess* process);

    int GetDamageBonus() const { return m_damageBonus; }
    bool IsGodMode() const { return m_godMode; }
    Actor* GetActor() const { return m_actor; }
    Inventory* GetInventory() const { return m_inventory; }
    FiringProcess* GetCurrentAttack() const { return m_currentAttack; }

private:
    void UseAttack(uint32_t targetId, int32_t slot, float dirX, float dirY);
    // The running attack, if it fires from slot.
    [[nodiscard]] bool IsAttackingWith(int32_t slot) const;
    void AbortAttack();
    void ApplyMoveEffect(FiringProcess& process);

    CombatDef* m_combatDef = nullptr;
    FiringProcess* m_currentAttack = nullptr;  // held by the process manager; cleared at its end
    Actor* m_actor = nullptr;
    MoveComponent* m_move = nullptr;
    AnimationComponent* m_animation = nullptr;
    Inventory* m_inventory = nullptr;
    int m_damageBonus = 0;
    bool m_godMode = false;
};

// One attack: phase 0 winds up, 1 fires every step (continuous weapons), 2 recovers.
class FiringProcess : public IProcess {
public:
    enum Phase {
        PHASE_WINDUP = 0,
        PHASE_FIRING = 1,
        PHASE_RECOVERY = 2,
    };

    FiringProcess(Combat* combat, Weapon* weapon, uint32_t targetId, int32_t slot);

    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

    Weapon* GetWeapon() const { return m_weapon.Get(); }
    int32_t GetSlot() const { return m_slot; }
    int GetPhase() const { return m_phase; }

private:
    friend class Combat;

    bool FireOnce();
    void PlayFollowUpClip();

    Entity* m_attacker;  // the combat's owner, kept alive by the combat reference
    Smart<Combat> m_combat;
    Smart<Weapon> m_weapon;
    float m_timer = 0.0f;  // seconds
    float m_startAttackTime;
    float m_endAttackTime;
    int m_phase = PHASE_WINDUP;
    uint32_t m_targetId;
    int32_t m_slot;
    // Set while the attacker's movement is held for this attack, so the end releases it once.
    MoveComponent* m_heldMove = nullptr;
    float m_movePenalty = 0.0f;
};
