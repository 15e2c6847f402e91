// Attack orders, the firing process and the movement effect of an attack.
#include "Game/Combat.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/Actor.h"
#include "Game/AnimationComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Inventory.h"
#include "Game/MoveComponent.h"
#include "Game/Weapon.h"
#include "Main/Messages.h"

#include <cmath>

namespace {

// God mode's extra damage.
constexpr int kGodModeBonus = 100;

// False without an animation component, and also when type is NUM_ANIMATION_TYPES, which is how a
// weapon says it has no attack clip.
bool IsCurrentClipOf(const AnimationComponent* animation, AnimationType type) {
    return animation && type != NUM_ANIMATION_TYPES && animation->GetCurrentType() == type;
}

} // namespace

Component* Combat::Create() {
    return new Combat();
}

void Combat::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_COMBAT);
    m_combatDef = static_cast<CombatDef*>(def);
    Component::Initialize(owner, def);
}

// A component the owner lacks leaves its pointer null, so each use below tests it first. An entity
// without an inventory can't attack, while one without a move component attacks with no movement
// effect.
void Combat::PostInit() {
    m_move = static_cast<MoveComponent*>(m_owner->GetComponent(CT_MOVE));
    m_inventory = static_cast<Inventory*>(m_owner->GetComponent(CT_INVENTORY));
    m_actor = static_cast<Actor*>(m_owner->GetComponent(CT_ACTOR));
    m_animation = static_cast<AnimationComponent*>(m_owner->GetComponent(CT_ANIMATION));
}

void Combat::OnDestroy(bool silent) {
    (void)silent;
    AbortAttack();
}

// Leaves m_currentAttack set, unlike AbortAttack, and relies on EndAttack to clear it when the
// process reports its end.
void Combat::OnDisable() {
    if (m_currentAttack && !m_currentAttack->IsDead())
        m_currentAttack->Abort();
}

// Clears the pointer itself because OnAbort doesn't reach EndAttack once this combat is destroyed.
// It is also what lets UseAttack start the next attack right after.
void Combat::AbortAttack() {
    if (m_currentAttack && !m_currentAttack->IsDead())
        m_currentAttack->Abort();
    m_currentAttack = nullptr;
}

bool Combat::IsAttackingWith(int32_t slot) const {
    return m_currentAttack && m_currentAttack->GetSlot() == slot;
}

void Combat::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_USE_ATTACK: {
        const UseAttackMsg* attack = static_cast<UseAttackMsg*>(msg);
        UseAttack(attack->m_targetId, attack->m_slot, attack->m_dirX, attack->m_dirY);
        break;
    }
    case MSG_STOP_ATTACK:
        if (IsAttackingWith(static_cast<StopAttackMsg*>(msg)->m_slot))
            AbortAttack();
        break;
    case MSG_CHANGE_ATTACK_DIRECTION: {
        const ChangeAttackDirectionMsg* change = static_cast<ChangeAttackDirectionMsg*>(msg);
        // From the network: a non-finite direction would turn the attacker to a NaN angle.
        if (IsAttackingWith(change->m_slot) && std::isfinite(change->m_dirX) && std::isfinite(change->m_dirY))
            m_owner->FaceDirection(glm::vec2(change->m_dirX, change->m_dirY));
        break;
    }
    case MSG_APPLY_POWERUP: {
        const ApplyPowerupMsg* powerup = static_cast<ApplyPowerupMsg*>(msg);
        // Applying and removing add the same m_damage with opposite signs, so several power-ups
        // stack and each takes back only its own share.
        if (powerup->m_info && powerup->m_info->m_type == PU_COMBAT)
            m_damageBonus += powerup->m_apply ? powerup->m_info->m_damage : -powerup->m_info->m_damage;
        break;
    }
    case MSG_CHEAT_GOD_MODE:
        // The flag flips first and its new value picks the sign. With a power-up bonus of 10, the
        // first message gives 110 and the second returns to 10.
        m_godMode = !m_godMode;
        m_damageBonus += m_godMode ? kGodModeBonus : -kGodModeBonus;
        break;
    default:
        break;
    }
}

// Starts an attack only after every check has passed, so a refused order leaves a running attack
// as it was.
void Combat::UseAttack(uint32_t targetId, int32_t slot, float dirX, float dirY) {
    // Slots tested unsigned, so -1 is refused too.
    if (!IsEnabled() || !m_inventory || static_cast<uint32_t>(slot) >= NUM_WEAPON_SLOTS)
        return;
    if (!std::isfinite(dirX) || !std::isfinite(dirY)) {
        Log("Combat: refused an attack of entity %u with direction (%g, %g)", static_cast<unsigned>(m_owner->GetId()),
            static_cast<double>(dirX), static_cast<double>(dirY));
        return;
    }
    Weapon* weapon = m_inventory->GetWeapon(slot);
    if (!weapon || !weapon->CanFire())
        return;
    // Repeating the order for the slot already attacking keeps that attack and its timers. An
    // order for the other slot replaces it.
    if (m_currentAttack) {
        if (m_currentAttack->GetSlot() == slot)
            return;
        AbortAttack();
    }
    FiringProcess* process = new FiringProcess(this, weapon, targetId, slot);
    // Must be set before the process is attached and given to the actor. If the attack ends during
    // those calls, EndAttack finds it here and clears it; set afterwards, the pointer would name
    // an ended attack.
    m_currentAttack = process;
    QASSERT(g_gameLogic);
    g_gameLogic->AttachProcess(process);
    // A disabled actor aborts the attack at once; its end still undoes what follows.
    if (m_actor)
        m_actor->SetCurrentAction(process);
    m_owner->FaceDirection(glm::vec2(dirX, dirY));
    ApplyMoveEffect(*process);
}

// Records the effect in the process rather than in the combat, so each attack undoes what it
// applied itself. A penalty of 0 uses the nesting Disable; one of 0.5 is passed to
// ScaleSpeedFactor with true here and with false in EndAttack.
void Combat::ApplyMoveEffect(FiringProcess& process) {
    if (!m_move)
        return;
    const float penalty = process.m_weapon->GetWeaponDef()->m_movePenalty;
    process.m_heldMove = m_move;
    process.m_movePenalty = penalty;
    if (penalty == 0.0f) {
        m_move->Disable();
        return;
    }
    m_move->ScaleSpeedFactor(penalty, true);
    m_move->DisableDirection();
}

void Combat::EndAttack(FiringProcess* process) {
    QASSERT(process);
    // The end of a replaced attack must not clear its successor, hence the comparison.
    if (m_currentAttack == process)
        m_currentAttack = nullptr;
    if (m_actor)
        m_actor->ClearCurrentAction(process);
    // m_heldMove is null if no effect was applied or it was already undone. It is cleared before
    // the release, since a second Enable for one Disable would trip the assert in
    // Component::Enable.
    if (MoveComponent* move = process->m_heldMove) {
        process->m_heldMove = nullptr;
        if (process->m_movePenalty == 0.0f) {
            move->Enable();
        } else {
            move->ScaleSpeedFactor(process->m_movePenalty, false);
            move->EnableDirection();
        }
    }
    process->PlayFollowUpClip();
}

// ---------------------------------------------------------------- firing process

FiringProcess::FiringProcess(Combat* combat, Weapon* weapon, uint32_t targetId, int32_t slot)
    : m_attacker(combat->GetOwner()), m_combat(combat), m_weapon(weapon),
      m_startAttackTime(weapon->GetWeaponDef()->m_startAttackTime),
      m_endAttackTime(weapon->GetWeaponDef()->m_endAttackTime), m_targetId(targetId), m_slot(slot) {}

// A clip of the weapon's type that is already playing is not restarted. An empty starting clip
// means the type has no clip, and the attack then runs on its timers alone.
void FiringProcess::OnInit() {
    m_state = RUNNING;
    AnimationComponent* animation = static_cast<AnimationComponent*>(m_attacker->GetComponent(CT_ANIMATION));
    const AnimationType type = m_weapon->GetWeaponDef()->m_animation;
    if (animation && type != NUM_ANIMATION_TYPES && animation->GetCurrentType() != type) {
        const AnimationDef* def = static_cast<const AnimationDef*>(animation->GetDef());
        if (!def->startingAnimation[type].empty())
            animation->PlayClip(def->startingAnimation[type]);
    }
    m_timer = m_startAttackTime;
}

// Position and rotation are read at the moment of the shot, not when the order came, so turns made
// during the wind-up count.
bool FiringProcess::FireOnce() {
    return m_weapon->Fire(m_combat.Get(), m_attacker->GetPosition(), m_targetId, m_attacker->GetRotation());
}

void FiringProcess::OnUpdate(float dt) {
    // A weapon that left its carrier (dropped for another) can never fire for this attack.
    if (m_weapon->GetCarrier() != m_attacker) {
        Fail();
        return;
    }
    // The one timer serves wind-up and recovery. With a wind-up of 0.5 and steps of 0.25, the
    // first update leaves 0.25 and the second reaches 0 and fires.
    m_timer -= dt;
    switch (m_phase) {
    case PHASE_WINDUP:
        if (m_timer > 0.0f)
            break;
        // A continuous weapon only changes phase here and fires its first shot in the next update.
        // A single-shot weapon whose Fire returns false stays in the wind-up and tries again each
        // update.
        if (m_weapon->GetWeaponDef()->m_continuous) {
            m_phase = PHASE_FIRING;
        } else if (FireOnce()) {
            m_phase = PHASE_RECOVERY;
            m_timer = m_endAttackTime;
        }
        break;
    case PHASE_FIRING:
        // The timer is ignored while shots succeed. The first one refused starts the recovery with
        // a fresh m_endAttackTime.
        if (FireOnce())
            break;
        m_timer = m_endAttackTime;
        m_phase = PHASE_RECOVERY;
        PlayFollowUpClip();
        break;
    default:
        if (m_timer <= 0.0f)
            Succeed();
        break;
    }
}

// Acts only while a clip of the weapon's type is playing, so another type that has taken over,
// such as stun or death, is left alone.
void FiringProcess::PlayFollowUpClip() {
    AnimationComponent* animation = static_cast<AnimationComponent*>(m_attacker->GetComponent(CT_ANIMATION));
    if (IsCurrentClipOf(animation, m_weapon->GetWeaponDef()->m_animation))
        animation->PlayFollowUpClip();
}

void FiringProcess::OnSuccess() {
    m_combat->EndAttack(this);
}

void FiringProcess::OnFail() {
    m_combat->EndAttack(this);
}

// A dying attacker's components are ended already: nothing is undone on them.
void FiringProcess::OnAbort() {
    if (!m_combat->IsDestroyed()) {
        m_combat->EndAttack(this);
        return;
    }
    // Drops the hold without releasing it, but the actor still has to forget this process as its
    // current action.
    m_heldMove = nullptr;
    if (Actor* actor = m_combat->GetActor())
        actor->ClearCurrentAction(this);
}
