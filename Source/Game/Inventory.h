// What a hero carries: two weapon slots, one power-up slot and any number of active buffs.
// Touching a power-up takes it; at the carrier's death the slot power-up is dropped in front
// of it, the buffs end and the weapons are dropped or destroyed.
#pragma once

#include "Base/GameObj.h"
#include "Game/Component.h"
#include "Game/ComponentDefs.h"

#include <cstdint>
#include <map>

class Entity;
class InventoryDef;
class Weapon;

class Inventory : public Component {
public:
    // The create function of Inventory definitions.
    static Component* Create();

    // Drops the slot power-up, ends the buffs with the same silent flag, and drops the weapons
    // (silently: the weapons only forget their carrier).
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Makes and takes the definition's initial power-up and weapons.
    void PostInit() override;
    // A trigger touched: its entity is offered as a power-up.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_INVENTORY; }

    // Takes a power-up that nobody carries, unless it needs the slot and the slot is full.
    void PickupPowerup(Entity* item);
    // Puts a carried power-up back on the level in front of the carrier, effect removed and
    // its time kept. Null or flagged items are skipped; silent drops play no sound.
    void DropPowerup(Entity* item, bool silent = false);
    // The power-up's end: its components come back on and it leaves the slot or the buffs.
    void RemovePowerup(Entity* item);
    // Equips a weapon in the slot its definition names, dropping the one there; slot 1 shows
    // its icon on the HUD. A slot outside 0..1 is refused with a log line.
    void PickupWeapon(Entity* item);
    // A carried weapon that is destroyed leaves its slot.
    void ForgetWeapon(const Weapon* weapon);

    [[nodiscard]] Weapon* GetWeapon(int slot) const;
    Entity* GetSlotPowerup() const { return m_slotPowerup.Get(); }
    // The buffs by entity id: every client ends them in the same order.
    const std::map<uint32_t, Smart<Entity>>& GetBuffs() const { return m_buffs; }

private:
    void SetItemComponentsEnabled(Entity* item, bool enabled);

    InventoryDef* m_inventoryDef = nullptr;
    Smart<Entity> m_slotPowerup;
    Weapon* m_weapons[NUM_WEAPON_SLOTS] = {nullptr, nullptr};  // entities kept alive by the level
    std::map<uint32_t, Smart<Entity>> m_buffs;
};
