// The inventory's slots: slot and buff rules, one taker per item, weapon pick-up with the
// HUD's icon message, refused slots, and what a dying carrier leaves behind.
#include "Game/Inventory.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Supplies the design that Start loads and Spawn picks from by section name; each test then drives
// the hero's inventory by hand or through Step. The item pairs differ in the keys that matter:
// Stun occupies the inventory slot and Charm does not, Sword and Staff are droppable, Axe and Wand
// are not. Wand and Staff name slot 1, while Sword and Axe name no slot and land in slot 0.
// Changing one of these keys changes what several tests check.
const char* kDesign = R"(
[Stun]
type = Entity
triggerbody = Pad
powerup = StunPowerup
[Charm]
type = Entity
triggerbody = Pad
powerup = CharmPowerup
[Sword]
type = Entity
body = ItemBody
weapon = SwordWeapon
[Axe]
type = Entity
body = ItemBody
weapon = AxeWeapon
[Wand]
type = Entity
weapon = WandWeapon
[Staff]
type = Entity
weapon = StaffWeapon
[Hero]
type = Entity
move = HeroMove
body = HeroBody
combat = HeroCombat
inventory = HeroInventory
[Pad]
type = TriggerBody
shape = Circle
radius = 0.4
[ItemBody]
type = Body
shape = Circle
radius = 0.2
static = 1
[HeroMove]
type = Move
speed = 2
[HeroBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[HeroCombat]
type = Combat
[HeroInventory]
type = Inventory
[StunPowerup]
type = Powerup
powertype = Disable
disabledcomponents = Move
occupyinventoryslot = 1
expiretime = 10
[CharmPowerup]
type = Powerup
powertype = Combat
damage = 1
expiretime = 10
[SwordWeapon]
type = Weapon
weapontype = Melee
droppable = 1
[AxeWeapon]
type = Weapon
weapontype = Melee
[WandWeapon]
type = Weapon
weapontype = Melee
weaponslot = 1
icon = Assets/UserInterface/WandIcon.png
[StaffWeapon]
type = Weapon
weapontype = Melee
weaponslot = 1
droppable = 1
)";

class InventoryTest : public CombatWorld {
public:
    Inventory* InventoryOf(const Entity* e) { return Get<Inventory>(e, CT_INVENTORY); }
    // The component is used without a null check, so ask only for one the item's section declares:
    // Stun and Charm have a trigger body, Sword and Axe a body, Wand and Staff neither.
    static bool IsOn(const Entity* item, ComponentType type) { return item->GetComponent(type)->IsEnabled(); }
};

TEST_F(InventoryTest, SlotAndBuffRules) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    Inventory* inventory = InventoryOf(hero);
    Entity* first = Spawn("Stun", {8.0f, 8.0f});
    inventory->PickupPowerup(first);
    EXPECT_EQ(inventory->GetSlotPowerup(), first);
    struct Row {
        const char* name;
        const char* def;
        bool taken;
    } rows[] = {{"slot full, a slot item stays", "Stun", false}, {"slot full, a buff is taken", "Charm", true}};
    // Both rows run against the same inventory, whose slot the first Stun still fills, so the only
    // buff counted at the end is the Charm.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Entity* item = Spawn(row.def, {8.0f, 8.0f});
        inventory->PickupPowerup(item);
        EXPECT_EQ(Get<Powerup>(item, CT_POWERUP)->IsCarried(), row.taken);
        // A refused item keeps its trigger body on and so stays in the world to be touched again.
        EXPECT_EQ(IsOn(item, CT_TRIGGERBODY), !row.taken);
    }
    EXPECT_EQ(inventory->GetBuffs().size(), 1u);
}

TEST_F(InventoryTest, AnItemTouchedByTwoHeroesInOneStepIsTakenOnce) {
    Start(kDesign);
    Entity* a = Spawn("Hero", {5.0f, 5.0f}, Human());
    Entity* b = Spawn("Hero", {5.2f, 5.3f}, Human());
    Entity* charm = Spawn("Charm", {5.1f, 5.1f});
    // The charm is about 0.14 from one hero and 0.22 from the other, well within the 0.7 that a
    // hero's 0.3 and the pad's 0.4 add up to, so a single step brings both contacts.
    Step();
    const int takers = (InventoryOf(a)->GetBuffs().size() ? 1 : 0) + (InventoryOf(b)->GetBuffs().size() ? 1 : 0);
    EXPECT_EQ(takers, 1);
    // Charm gives 1 damage. Which hero wins is left open, so the bonuses are summed: 2 would mean
    // that both were paid for one item.
    EXPECT_EQ(Get<Combat>(a, CT_COMBAT)->GetDamageBonus() + Get<Combat>(b, CT_COMBAT)->GetDamageBonus(), 1);
    EXPECT_TRUE(Get<Powerup>(charm, CT_POWERUP)->IsCarried());
}

TEST_F(InventoryTest, WeaponPickupReplacesAndShowsTheSlotOneIcon) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    Inventory* inventory = InventoryOf(hero);
    Entity* sword = Spawn("Sword", {2.0f, 2.0f});
    inventory->PickupWeapon(sword);
    EXPECT_EQ(inventory->GetWeapon(0), Get<Weapon>(sword, CT_WEAPON));
    // A carried weapon is parked at (-1, -1), off the map, with its body switched off.
    EXPECT_EQ(sword->GetPosition(), glm::vec2(-1.0f, -1.0f));
    EXPECT_FALSE(IsOn(sword, CT_BODY));
    EXPECT_TRUE(m_core.OfType(MSG_PICKUP_WEAPON).empty()) << "slot 0 shows no icon";
    // A second slot-0 weapon drops the droppable sword at the carrier's feet.
    Entity* axe = Spawn("Axe", {2.0f, 2.0f});
    inventory->PickupWeapon(axe);
    EXPECT_EQ(inventory->GetWeapon(0), Get<Weapon>(axe, CT_WEAPON));
    EXPECT_EQ(sword->GetPosition(), glm::vec2(5.0f, 5.0f));
    EXPECT_TRUE(IsOn(sword, CT_BODY));
    EXPECT_EQ(Get<Weapon>(sword, CT_WEAPON)->GetCarrier(), nullptr);

    inventory->PickupWeapon(Spawn("Staff", {2.0f, 2.0f}));
    Entity* wand = Spawn("Wand", {2.0f, 2.0f});
    inventory->PickupWeapon(wand);
    // Staff and Wand both go into slot 1, which makes two messages, though Staff has no icon key;
    // the sword and the axe added none.
    ASSERT_EQ(m_core.OfType(MSG_PICKUP_WEAPON).size(), 2u);
    EXPECT_EQ(inventory->GetWeapon(1), Get<Weapon>(wand, CT_WEAPON));
    EXPECT_EQ(Count("Staff"), 1) << "dropped, not destroyed";
}

TEST_F(InventoryTest, WeaponWithANegativeSlotIsRefused) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    Entity* sword = Spawn("Sword", {2.0f, 2.0f});
    // The design loader refuses such slots; a definition changed afterwards must not write
    // outside the slots either.
    Get<Weapon>(sword, CT_WEAPON)->GetWeaponDef()->m_weaponSlot = -1;
    InventoryOf(hero)->PickupWeapon(sword);
    EXPECT_EQ(Get<Weapon>(sword, CT_WEAPON)->GetCarrier(), nullptr);
    // The weapon is turned away, not moved to the nearest valid slot.
    EXPECT_EQ(InventoryOf(hero)->GetWeapon(0), nullptr);
    Get<Weapon>(sword, CT_WEAPON)->GetWeaponDef()->m_weaponSlot = 0;
}

TEST_F(InventoryTest, CarrierDeathDropsTheSlotItemEndsBuffsAndDropsWeapons) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    // At 90 degrees the carrier faces along +y, so an item dropped one unit ahead lands at (5, 6).
    hero->SetRotation(90.0f);
    Inventory* inventory = InventoryOf(hero);
    Entity* stun = Spawn("Stun", {8.0f, 8.0f});
    Entity* charm = Spawn("Charm", {8.0f, 8.0f});
    Entity* sword = Spawn("Sword", {2.0f, 2.0f});
    Entity* wand = Spawn("Wand", {2.0f, 2.0f});
    inventory->PickupPowerup(stun);
    inventory->PickupPowerup(charm);
    inventory->PickupWeapon(sword);
    inventory->PickupWeapon(wand);
    // The ids are copied while the entities exist, because Kill destroys the charm and the wand
    // and their pointers must not be used afterwards.
    const uint32_t charmId = charm->GetId();
    const uint32_t wandId = wand->GetId();
    // Time has to run first: the remaining time compared below is then a partly used one, which a
    // reset to the full 10 would not match.
    Step(60);
    const float left = Get<Powerup>(stun, CT_POWERUP)->GetRemainingTime();
    Kill(hero);
    EXPECT_EQ(GetEntity(charmId), nullptr) << "buffs end with the carrier";
    EXPECT_EQ(GetEntity(wandId), nullptr) << "an undroppable weapon is destroyed";
    EXPECT_EQ(sword->GetPosition(), glm::vec2(5.0f, 5.0f));
    EXPECT_NEAR(stun->GetPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(stun->GetPosition().y, 6.0f, 1e-5f) << "one unit in front of the carrier";
    EXPECT_FALSE(Get<Powerup>(stun, CT_POWERUP)->IsCarried());
    EXPECT_TRUE(IsOn(stun, CT_TRIGGERBODY));
    EXPECT_EQ(Get<Powerup>(stun, CT_POWERUP)->GetRemainingTime(), left);
    Step(5);
    EXPECT_EQ(Get<Powerup>(stun, CT_POWERUP)->GetRemainingTime(), left) << "the countdown stopped";
}

} // namespace
