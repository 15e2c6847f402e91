// Power-up effects: apply, expiry and removal, and the countdown process.
#include "Game/Powerup.h"

#include "Base/Assert.h"
#include "Game/AttachComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Inventory.h"
#include "Game/Player.h"
#include "Main/Messages.h"

Component* Powerup::Create() {
    return new Powerup();
}

void Powerup::Initialize(Entity* owner, ComponentDef* def) {
    // The type check is what makes the unchecked downcast below valid.
    QASSERT(def && def->type == CT_POWERUP);
    m_powerupDef = static_cast<PowerupDef*>(def);
    QASSERT(m_powerupDef->m_info);
    // The countdown runs on this copy, so the shared definition keeps its full time.
    m_expireTime = m_powerupDef->m_info->m_expireTime;
    Component::Initialize(owner, def);
}

void Powerup::AbortProcess() {
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    m_process = nullptr;
}

void Powerup::OnDestroy(bool silent) {
    // Stopped first, so the countdown cannot call Expire on a power-up that is being destroyed.
    AbortProcess();
    if (!m_inventory)
        return;
    // An inventory that is ending lets go of its power-ups itself.
    if (m_inventory->IsDestroyed()) {
        m_inventory = nullptr;
        return;
    }
    m_inventory->RemovePowerup(m_owner);
    Remove(silent);
}

// Needs m_inventory: Apply sets it before calling this, and Remove clears it only afterwards.
void Powerup::SendApply(bool apply) {
    ApplyPowerupMsg msg;
    msg.m_entityId = m_inventory->GetOwner()->GetId();
    msg.m_info = m_powerupDef->m_info;
    msg.m_apply = apply ? 1 : 0;
    msg.m_powerupId = GetId();
    GameLogic::Send(msg);
}

// A carrier that is ending keeps its components as they are: some are ended already.
void Powerup::SetMaskedEnabled(Entity* carrier, bool enabled) {
    if (m_powerupDef->m_info->m_type != PU_DISABLE || carrier->IsDestroyed())
        return;
    const uint32_t mask = m_powerupDef->m_info->m_disabledMask;
    // Bit t of the mask selects component type t: a mask of 5 (binary 101) switches types 0 and 2.
    // Types the carrier lacks or has already ended are skipped.
    for (int t = 0; t < NUM_COMPONENT_TYPES; ++t) {
        if ((mask & (1u << t)) == 0)
            continue;
        const ComponentType type = static_cast<ComponentType>(t);
        const Component* component = carrier->GetComponent(type);
        if (component && !component->IsDestroyed())
            EnableComponents(*carrier, {type}, enabled);
    }
}

void Powerup::Apply(Inventory* inventory) {
    if (!inventory) {
        Remove(false);
        return;
    }
    Entity* carrier = inventory->GetOwner();
    m_inventory = inventory;
    SetMaskedEnabled(carrier, false);
    PlaySoundMsg sound("Powerup", carrier->GetPosition(), carrier->GetOwner(), 1.0f);
    GameLogic::Send(sound);
    SendApply(true);
    if (EntityDef* onPickup = m_powerupDef->m_onPickup) {
        Entity* effect = Entity::Create(onPickup, g_neutralPlayer, m_owner->GetPosition());
        // An effect without an attach component simply stays where the power-up lay.
        if (AttachComponent* attach = static_cast<AttachComponent*>(effect->GetComponent(CT_ATTACH)))
            attach->AttachTo(carrier);
    }
    // One countdown at a time: applying again while one is pending, or with no time left, asserts.
    QASSERT(m_process == NULL && m_expireTime > 0.0f);
    QASSERT(g_gameLogic);
    m_process = new PowerupProcess(this);
    g_gameLogic->AttachProcess(m_process);
}

void Powerup::Remove(bool silent) {
    // A null carrier makes a repeated call harmless, so the effect is undone once per Apply.
    if (!m_inventory)
        return;
    AbortProcess();
    Entity* carrier = m_inventory->GetOwner();
    if (!silent) {
        PlaySoundMsg sound("PowerupDown", carrier->GetPosition(), carrier->GetOwner(), 1.0f);
        GameLogic::Send(sound);
    }
    SendApply(false);
    SetMaskedEnabled(carrier, true);
    // Cleared last, since the message and the sound above still read the carrier through it.
    m_inventory = nullptr;
}

void Powerup::Expire() {
    // Expire runs inside the process's own OnUpdate. Dropping the pointer first keeps Remove from
    // aborting that process, which goes on to call Succeed itself.
    m_process = nullptr;
    if (!m_inventory)
        return;
    if (m_inventory->IsDestroyed()) {
        m_inventory = nullptr;
        return;
    }
    m_inventory->RemovePowerup(m_owner);
    Remove(false);
    // The calls above run inventory and message code, so the destroyed state is tested again
    // before ending the entity.
    if (IsDestroyed() || m_owner->IsDestroyed())
        return;
    m_owner->FlagForDeletion();
    m_owner->OnDestroy(false);
}

// ---------------------------------------------------------------- countdown

void PowerupProcess::OnUpdate(float dt) {
    Powerup& powerup = *m_powerup;
    powerup.m_expireTime -= dt;
    // Reaching exactly zero expires: 1.0 second left with steps of 0.5 ends on the second update.
    if (powerup.m_expireTime > 0.0f)
        return;
    powerup.Expire();
    Succeed();
}

void PowerupProcess::Forget() {
    // Clears the link only if it still names this process, so a late ending cannot drop a newer
    // countdown.
    if (m_powerup->m_process == this)
        m_powerup->m_process = nullptr;
}
