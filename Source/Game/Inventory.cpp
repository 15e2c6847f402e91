// The inventory: power-up pick-up, drop and removal, weapon slots, and the carrier's end.
#include "Game/Inventory.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Player.h"
#include "Game/Powerup.h"
#include "Game/Weapon.h"
#include "Main/Messages.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kDegToRad = 0.017453292f;
// Level finds no tile for negative coordinates, so an item made here and taken at once is never
// placed on a tile.
const glm::vec2 kOffLevel(-1.0f, -1.0f);

Powerup* PowerupOf(const Entity* item) {
    return static_cast<Powerup*>(item->GetComponent(CT_POWERUP));
}

} // namespace

Component* Inventory::Create() {
    return new Inventory();
}

void Inventory::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_INVENTORY);
    m_inventoryDef = static_cast<InventoryDef*>(def);
    Component::Initialize(owner, def);
}

// Starting items take the same path as items found in play, so the slot rules and refusals apply
// to them too. Null weapon entries in the definition are skipped.
void Inventory::PostInit() {
    if (EntityDef* initial = m_inventoryDef->m_initialPowerup)
        PickupPowerup(Entity::Create(initial, g_neutralPlayer, kOffLevel));
    for (EntityDef* weapon : m_inventoryDef->m_defaultWeapons) {
        if (weapon)
            PickupWeapon(Entity::Create(weapon, g_neutralPlayer, kOffLevel));
    }
}

void Inventory::OnDestroy(bool silent) {
    Entity* slot = m_slotPowerup.Get();
    if (slot)
        DropPowerup(slot, silent);
    // DropPowerup does not empty the slot itself, so it is cleared here, whatever the power-up's
    // Remove did.
    m_slotPowerup = nullptr;
    // Taken out first: each ending power-up would otherwise look for itself in the buffs.
    const std::map<uint32_t, Smart<Entity>> buffs = std::move(m_buffs);
    // A moved-from map is valid but its content is unspecified. The clear makes sure that
    // RemovePowerup finds no buff in it during the loop.
    m_buffs.clear();
    for (const auto& entry : buffs) {
        Entity* buff = entry.second.Get();
        if (buff->IsDestroyed())
            continue;
        // Flagged before OnDestroy, so that a RemovePowerup called from there sees an ending item
        // and leaves its components alone.
        buff->FlagForDeletion();
        buff->OnDestroy(silent);
    }
    for (Weapon*& weapon : m_weapons) {
        if (!weapon)
            continue;
        Weapon* carried = weapon;
        // The slot is emptied before the weapon is told, so a ForgetWeapon coming back from it
        // finds nothing to clear.
        weapon = nullptr;
        if (silent)
            carried->ForgetCarrier();
        else
            carried->Drop(m_owner);
    }
}

void Inventory::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_TRIGGER)
        return;
    const TriggerMsg* trigger = static_cast<TriggerMsg*>(msg);
    // Touches by other bodies are ignored: only the owner's own touch offers the item.
    if (trigger->m_body.Get() == m_owner && trigger->m_trigger.Get())
        PickupPowerup(trigger->m_trigger.Get());
}

void Inventory::SetItemComponentsEnabled(Entity* item, bool enabled) {
    EnableComponents(*item, {CT_BODY, CT_TRIGGERBODY, CT_RENDER, CT_EMITTER}, enabled);
}

void Inventory::PickupPowerup(Entity* item) {
    // The last test is for this inventory itself: once it is ending, it takes nothing more.
    if (!item || item->IsDestroyed() || IsDestroyed())
        return;
    Powerup* powerup = PowerupOf(item);
    if (!powerup || powerup->IsCarried())
        return;
    const bool occupiesSlot = powerup->GetPowerupDef()->m_info->m_occupyInventorySlot;
    // The item stays on the level untouched. A full slot blocks only power-ups that need it; buffs
    // can still be taken.
    if (occupiesSlot && m_slotPowerup)
        return;
    SetItemComponentsEnabled(item, false);
    if (occupiesSlot) {
        m_slotPowerup = item;
    } else {
        QASSERT(m_buffs.count(item->GetId()) == 0);
        m_buffs[item->GetId()] = item;
    }
    // Applied last, when the item is already in the slot or the buffs, so that an effect ending at
    // once can be found by RemovePowerup.
    powerup->Apply(this);
}

void Inventory::DropPowerup(Entity* item, bool silent) {
    if (!item || item->IsDestroyed())
        return;
    Powerup* powerup = PowerupOf(item);
    QASSERT(powerup);
    SetItemComponentsEnabled(item, true);
    powerup->Remove(silent);
    // Rotation is in degrees. At 90 the offset is about (0, 1), so the item lands one world unit
    // from the carrier in the direction it faces.
    const float r = m_owner->GetRotation() * kDegToRad;
    item->SetPosition(m_owner->GetPosition() + glm::vec2(std::cos(r), std::sin(r)));
}

void Inventory::RemovePowerup(Entity* item) {
    const bool inSlot = m_slotPowerup.Get() == item;
    // An item this inventory does not hold is left alone, so a repeated call does nothing.
    if (!inSlot && m_buffs.count(item->GetId()) == 0)
        return;
    // A power-up that is ending keeps its components as they are: some are ended already.
    if (!item->IsDestroyed())
        SetItemComponentsEnabled(item, true);
    if (inSlot)
        m_slotPowerup = nullptr;
    else
        m_buffs.erase(item->GetId());
}

void Inventory::PickupWeapon(Entity* item) {
    if (!item || item->IsDestroyed())
        return;
    Weapon* weapon = static_cast<Weapon*>(item->GetComponent(CT_WEAPON));
    if (!weapon)
        return;
    const int slot = weapon->GetWeaponDef()->m_weaponSlot;
    // Checked before the slot is used as an index into m_weapons.
    if (slot < 0 || slot >= NUM_WEAPON_SLOTS) {
        Log("Inventory: refused weapon %s for entity %u: weapon slot %d is not 0 or 1", item->GetDef()->name.c_str(),
            static_cast<unsigned>(m_owner->GetId()), slot);
        return;
    }
    // This must come before the carrier test: a weapon already in its slot has a carrier, and
    // taking it again would be logged as a refusal.
    if (m_weapons[slot] == weapon)
        return;
    if (weapon->GetCarrier()) {
        Log("Inventory: refused weapon %s for entity %u: another entity carries it", item->GetDef()->name.c_str(),
            static_cast<unsigned>(m_owner->GetId()));
        return;
    }
    if (Weapon* old = m_weapons[slot]) {
        // Emptied before the drop, so that a ForgetWeapon during it finds the old weapon gone and
        // the assertion below holds.
        m_weapons[slot] = nullptr;
        old->Drop(m_owner);
    }
    QASSERT(m_weapons[slot] == NULL);
    weapon->Equip(m_owner);
    m_weapons[slot] = weapon;
    if (slot != 1)
        return;
    PickupWeaponMsg msg;
    msg.m_weapon = weapon->GetWeaponDef();
    msg.m_carrierId = m_owner->GetId();
    GameLogic::Send(msg);
}

void Inventory::ForgetWeapon(const Weapon* weapon) {
    // A weapon that is in no slot changes nothing.
    for (Weapon*& slot : m_weapons) {
        if (slot == weapon)
            slot = nullptr;
    }
}

Weapon* Inventory::GetWeapon(int slot) const {
    // A slot number out of range gives the same answer as an empty slot, so callers have only null
    // to check.
    if (slot < 0 || slot >= NUM_WEAPON_SLOTS)
        return nullptr;
    return m_weapons[slot];
}
