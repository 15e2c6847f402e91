// Power-up effects through the real components: the timeline of a move boost, every type
// applied and removed symmetrically, stacking, and carried power-ups that end silently.
#include "Game/Powerup.h"

#include "Game/CombatWorld.h"
#include "Game/LightComponent.h"

#include <gtest/gtest.h>

namespace {

// The design holds one power-up for each kind of effect, plus Flat, a move power-up without a
// boost, and a hero with every component they act on. A power-up reaches the hero by a trigger
// touch or by a direct PickupPowerup; its effect then lasts until its time runs out in Step, or
// until it is destroyed while carried. The tests compare the hero's values before, during and
// after, and check that the inventory lets go of the power-up. Only Stun takes the inventory slot;
// the others are carried as buffs.
const char* kDesign = R"(
[Haste]
type = Entity
triggerbody = Pad
powerup = HastePowerup
[Fury]
type = Entity
triggerbody = Pad
powerup = FuryPowerup
[Glow]
type = Entity
triggerbody = Pad
powerup = GlowPowerup
[Focus]
type = Entity
triggerbody = Pad
powerup = FocusPowerup
[Quick]
type = Entity
triggerbody = Pad
powerup = QuickPowerup
[Stun]
type = Entity
triggerbody = Pad
powerup = StunPowerup
[Flat]
type = Entity
triggerbody = Pad
powerup = FlatPowerup
[Hero]
type = Entity
move = HeroMove
body = HeroBody
combat = HeroCombat
mana = HeroMana
actor = HeroActor
light = HeroLight
inventory = HeroInventory
[Pad]
type = TriggerBody
shape = Circle
radius = 0.4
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
[HeroMana]
type = Mana
regen = 0
[HeroActor]
type = Actor
[HeroLight]
type = Light
radius = 5
[HeroInventory]
type = Inventory
[HastePowerup]
type = Powerup
powertype = Move
maxspeedboost = 2
expiretime = 5
[FuryPowerup]
type = Powerup
powertype = Combat
damage = 3
[GlowPowerup]
type = Powerup
powertype = Light
radius = 1.5
[FocusPowerup]
type = Powerup
powertype = Mana
[QuickPowerup]
type = Powerup
powertype = Action
speedboost = 0.5
[StunPowerup]
type = Powerup
powertype = Disable
disabledcomponents = Move,Combat
occupyinventoryslot = 1
[FlatPowerup]
type = Powerup
powertype = Move
)";

// What every power-up type changes on the hero.
struct Effects {
    float speedFactor;
    int damageBonus;
    // The hero's light has radius 5, so Glow with 1.5 gives 6.5.
    float lightRadius;
    // A count rather than a flag: Focus raises it from 0 to 1.
    int infiniteMana;
    float actionSpeed;
    bool moveEnabled;
    bool combatEnabled;
    // The floats are compared exactly, so removing an effect has to restore the very same value.
    // The design's numbers, such as 1.5 and 0.5, are exact in binary and leave no rounding error.
    bool operator==(const Effects& o) const {
        return speedFactor == o.speedFactor && damageBonus == o.damageBonus && lightRadius == o.lightRadius &&
               infiniteMana == o.infiniteMana && actionSpeed == o.actionSpeed && moveEnabled == o.moveEnabled &&
               combatEnabled == o.combatEnabled;
    }
};

// GoogleTest uses this operator to print both sides when a comparison of Effects fails.
std::ostream& operator<<(std::ostream& os, const Effects& e) {
    return os << "speed " << e.speedFactor << ", bonus " << e.damageBonus << ", light " << e.lightRadius << ", mana "
              << e.infiniteMana << ", action " << e.actionSpeed << ", move " << e.moveEnabled << ", combat "
              << e.combatEnabled;
}

class PowerupTest : public CombatWorld {
public:
    // The values are listed in the order of the fields of Effects, since aggregate initialization
    // matches them by position. The entity must have all six components read here.
    Effects Read(const Entity* hero) {
        return Effects{Get<MoveComponent>(hero, CT_MOVE)->GetSpeedFactor(),
                       Get<Combat>(hero, CT_COMBAT)->GetDamageBonus(),
                       Get<LightComponent>(hero, CT_LIGHT)->GetRadius(),
                       Get<ManaComponent>(hero, CT_MANA)->GetInfiniteManaCount(),
                       Get<Actor>(hero, CT_ACTOR)->GetActionSpeedFactor(),
                       Get<MoveComponent>(hero, CT_MOVE)->IsEnabled(),
                       Get<Combat>(hero, CT_COMBAT)->IsEnabled()};
    }
    Inventory* InventoryOf(const Entity* e) { return Get<Inventory>(e, CT_INVENTORY); }
};

TEST_F(PowerupTest, MoveBoostTimelineBySteps) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    // Spawned on top of the hero, so the first step already brings the touch.
    Entity* haste = Spawn("Haste", {5.0f, 5.0f});
    // The id is kept because the entity itself is gone by the end of the test.
    const uint32_t hasteId = haste->GetId();
    Step();  // the trigger touch
    EXPECT_EQ(Get<MoveComponent>(hero, CT_MOVE)->GetSpeedFactor(), 2.0f);
    EXPECT_EQ(m_sounds, std::vector<std::string>{"Powerup"});
    ASSERT_EQ(m_core.OfType(MSG_APPLY_POWERUP).size(), 1u);
    EXPECT_EQ(m_core.OfType(MSG_APPLY_POWERUP)[0].first, hero->GetId());
    EXPECT_FALSE(Get<Component>(haste, CT_TRIGGERBODY)->IsEnabled()) << "switched off while carried";
    // The countdown starts in the next step: 300 steps of 1/60 s, one more for the float sum.
    Step(299);
    // 5 s are 300 steps. After 299 of them about one step's time is left, so the boost still
    // holds; the two steps that follow end it.
    EXPECT_NE(GetEntity(hasteId), nullptr);
    EXPECT_EQ(Get<MoveComponent>(hero, CT_MOVE)->GetSpeedFactor(), 2.0f);
    Step(2);
    EXPECT_EQ(GetEntity(hasteId), nullptr);
    EXPECT_EQ(Get<MoveComponent>(hero, CT_MOVE)->GetSpeedFactor(), 1.0f);
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"Powerup", "PowerupDown"}));
    // The message is sent a second time when the effect ends, not only when it starts.
    EXPECT_EQ(m_core.OfType(MSG_APPLY_POWERUP).size(), 2u);
    EXPECT_TRUE(InventoryOf(hero)->GetBuffs().empty());
}

TEST_F(PowerupTest, EveryTypeAppliesAndRemovesSymmetrically) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    // Taken before the first pickup; every row has to come back to exactly these values.
    const Effects none = Read(hero);
    struct Row {
        const char* def;
        Effects during;
    } rows[] = {
        {"Haste", {2.0f, 0, 5.0f, 0, 1.0f, true, true}},
        {"Fury", {1.0f, 3, 5.0f, 0, 1.0f, true, true}},
        {"Glow", {1.0f, 0, 6.5f, 0, 1.0f, true, true}},
        {"Focus", {1.0f, 0, 5.0f, 1, 1.0f, true, true}},
        {"Quick", {1.0f, 0, 5.0f, 0, 0.5f, true, true}},
        {"Stun", {1.0f, 0, 5.0f, 0, 1.0f, false, false}},
        {"Flat", {1.0f, 0, 5.0f, 0, 1.0f, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.def);
        // Placed away from the hero, so only the direct pickup applies it and no trigger touch
        // interferes.
        Entity* item = Spawn(row.def, {9.0f, 9.0f});
        InventoryOf(hero)->PickupPowerup(item);
        // Read without a step in between: the effect is there as soon as PickupPowerup returns.
        EXPECT_EQ(Read(hero), row.during);
        Step(5 * 60 + 5);  // the longest expire time is 5 s
        EXPECT_EQ(Read(hero), none);
        EXPECT_EQ(Count(row.def), 0);
    }
}

// Fury names no expire time, so its default counts. At the first check after both pickups the
// older buff has had 122 steps and is gone, while the younger has had 62 and still adds 3. Another
// 62 steps end that one too, which shows that each buff keeps its own time.
TEST_F(PowerupTest, StackedBuffsEndOneByOne) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    InventoryOf(hero)->PickupPowerup(Spawn("Fury", {9.0f, 9.0f}));
    Step(60);
    InventoryOf(hero)->PickupPowerup(Spawn("Fury", {9.0f, 9.0f}));
    EXPECT_EQ(Get<Combat>(hero, CT_COMBAT)->GetDamageBonus(), 6);
    EXPECT_EQ(InventoryOf(hero)->GetBuffs().size(), 2u);
    Step(62);
    EXPECT_EQ(Get<Combat>(hero, CT_COMBAT)->GetDamageBonus(), 3);
    Step(62);
    EXPECT_EQ(Get<Combat>(hero, CT_COMBAT)->GetDamageBonus(), 0);
}

// An enemy-owned debuff carried by a hero, destroyed silently by a script's destroy-all: the
// effect comes off, the slot is free, and the carrier's later death or the level end is clean.
TEST_F(PowerupTest, SilentlyDestroyedCarriedPowerupRemovesItsEffect) {
    // Both passes remove the power-ups in the same way; they differ only in whether the hero dies
    // before the world stops.
    for (bool levelEnd : {false, true}) {
        SCOPED_TRACE(levelEnd ? "then level end" : "then the carrier's death");
        Start(kDesign);
        Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
        // The enemy owns the power-ups and the human owns the hero, so destroying all of the
        // enemy's entities takes the power-ups and leaves their carrier alive.
        InventoryOf(hero)->PickupPowerup(Spawn("Stun", {9.0f, 9.0f}, Enemy()));
        // Stun sits in the slot and Fury among the buffs, so both ways of carrying are covered.
        InventoryOf(hero)->PickupPowerup(Spawn("Fury", {9.0f, 9.0f}, Enemy()));
        EXPECT_FALSE(Get<MoveComponent>(hero, CT_MOVE)->IsEnabled());
        Step();
        Enemy()->DestroyAllEntities();
        EXPECT_EQ(InventoryOf(hero)->GetSlotPowerup(), nullptr);
        EXPECT_TRUE(InventoryOf(hero)->GetBuffs().empty());
        EXPECT_TRUE(Get<MoveComponent>(hero, CT_MOVE)->IsEnabled());
        EXPECT_TRUE(Get<Combat>(hero, CT_COMBAT)->IsEnabled());
        EXPECT_EQ(Get<Combat>(hero, CT_COMBAT)->GetDamageBonus(), 0);
        Step(3);
        if (!levelEnd) {
            // The hero's own end must not reach for power-ups that are already gone.
            Kill(hero);
            Step(3);
        }
        Stop();
    }
}

// At the level end the heroes end first and the power-ups they carry later: dropping a carried
// slot power-up then must not touch a flagged entity.
TEST_F(PowerupTest, LevelEndWithCarriedPowerups) {
    Start(kDesign);
    Entity* hero = Spawn("Hero", {5.0f, 5.0f}, Human());
    // One power-up in the slot and one buff, both still active when the level ends.
    InventoryOf(hero)->PickupPowerup(Spawn("Stun", {9.0f, 9.0f}));
    InventoryOf(hero)->PickupPowerup(Spawn("Haste", {9.0f, 9.0f}));
    Step(2);
    // Cleared so that the count below covers the level end alone.
    m_sounds.clear();
    m_logic->EndGame();
    EXPECT_EQ(CountSounds("PowerupDown"), 0) << "a silent end plays nothing";
}

} // namespace
