// The HUD's readings of the world through the real components: health and mana ratios with
// their missing and zero cases, the slot-1 cooldown from ready through a cooldown, and the bar
// of a player chosen by index.
#include "UserInterface/HudReadings.h"

#include "HudWorld.h"

#include <gtest/gtest.h>

namespace {

const char* kDesign = R"(
[Shot]
type = Entity
body = ShotBody
[Gun]
type = Entity
weapon = GunWeapon
[Spell]
type = Entity
weapon = SpellWeapon
[Hero]
type = Entity
body = HeroBody
combat = HeroCombat
life = HeroLife
mana = HeroMana
inventory = HeroInventory
[Unarmed]
type = Entity
combat = HeroCombat
inventory = EmptyInventory
[Bare]
type = Entity
body = HeroBody
[ShotBody]
type = Body
shape = Circle
radius = 0.1
mass = 0.1
[HeroBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[HeroCombat]
type = Combat
[HeroLife]
type = Life
health = 10
[HeroMana]
type = Mana
mana = 80
regen = 0
[HeroInventory]
type = Inventory
initialweapons = (0|Gun), (1|Spell)
[EmptyInventory]
type = Inventory
[GunWeapon]
type = Weapon
weapontype = Missile
missile = Shot
continuous = 0
[SpellWeapon]
type = Weapon
weapontype = Missile
missile = Shot
continuous = 0
weaponslot = 1
cooldown = 1
icon = Assets/UserInterface/SpellIcon.png
)";

class HudReadingsTest : public HudWorld {};

TEST_F(HudReadingsTest, HealthAndManaRatiosOfTheHero) {
    StartHud(kDesign);
    Entity* hero = SpawnLocalHero("Hero", {5, 5});
    EXPECT_EQ(FindHero(g_localPlayer), hero);
    LifeComponent* life = Get<LifeComponent>(hero, CT_LIFE);
    ManaComponent* mana = Get<ManaComponent>(hero, CT_MANA);
    struct Row {
        const char* name;
        std::function<void()> change;
        float health, mana;
    };
    const Row rows[] = {
        {"full", [] {}, 1.0f, 1.0f},
        {"5 of 10 health, 20 of 80 mana spent", [&] {
             life->TakeDamage(5);
             mana->UseMana(20.0f);
         }, 0.5f, 0.75f},
        {"invulnerable: health -1", [&] { Send(CheatGodModeMsg()); }, -0.1f, 0.75f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_FLOAT_EQ(HealthRatio(hero), row.health);
        EXPECT_FLOAT_EQ(ManaRatio(hero), row.mana);
        EXPECT_FLOAT_EQ(PlayerBarRatio(HEALTHBAR, 0), row.health);
        EXPECT_FLOAT_EQ(PlayerBarRatio(MANABAR, 0), row.mana);
    }
    // Other bars and indexes that name no human player read 0.
    for (long long bar : {2LL, 3LL, -1LL})
        EXPECT_EQ(PlayerBarRatio(bar, 0), 0.0f) << "bar " << bar;
    for (long long player : {-1LL, 1LL, 4LL, 1LL << 40})
        EXPECT_EQ(PlayerBarRatio(HEALTHBAR, player), 0.0f) << "player " << player;

    // A zero maximum reads 0, never inf or NaN.
    const_cast<LifeDef*>(life->GetLifeDef())->m_health = 0;
    EXPECT_EQ(HealthRatio(hero), 0.0f);
    const_cast<LifeDef*>(life->GetLifeDef())->m_health = 10;
}

TEST_F(HudReadingsTest, NoHeroOrNoComponentReadsZero) {
    StartHud(kDesign);
    EXPECT_EQ(FindHero(g_localPlayer), nullptr);
    EXPECT_EQ(PlayerBarRatio(HEALTHBAR, 0), 0.0f);
    EXPECT_EQ(WeaponCooldownRatio(nullptr), 0.0f);
    const Entity* bare = SpawnLocalHero("Bare", {5, 5});
    EXPECT_EQ(HealthRatio(bare), 0.0f);
    EXPECT_EQ(ManaRatio(bare), 0.0f);
    EXPECT_EQ(WeaponCooldownRatio(bare), 0.0f);
    EXPECT_EQ(WeaponCooldownRatio(Spawn("Unarmed", {8, 8}, Human())), 0.0f);
    // A hero that died is looked up by id and is gone, though the player may still name it.
    Entity* hero = SpawnLocalHero("Hero", {5, 5});
    Kill(hero);
    EXPECT_EQ(FindHero(Human()), nullptr);
    EXPECT_EQ(PlayerBarRatio(HEALTHBAR, 0), 0.0f);
}

TEST_F(HudReadingsTest, TheCooldownRatioRisesFromZeroToReady) {
    StartHud(kDesign);
    Entity* hero = SpawnLocalHero("Hero", {5, 5});
    EXPECT_EQ(WeaponCooldownRatio(hero), 1.0f);
    ASSERT_NE(CarriedWeapon(hero, 1), nullptr);
    EXPECT_EQ(CarriedWeapon(hero, 1)->m_icon, "Assets/UserInterface/SpellIcon.png");
    Attack(hero, 1);
    // The shot goes in the first step; its one-second cooldown starts then.
    float last = -1.0f;
    int readyAt = 0;
    for (int step = 1; step <= 70 && readyAt == 0; ++step) {
        Step();
        const float ratio = WeaponCooldownRatio(hero);
        if (ratio == 1.0f && last >= 0.0f) {
            readyAt = step;
            break;
        }
        EXPECT_GE(ratio, 0.0f);
        EXPECT_LT(ratio, 1.0f) << "step " << step;
        EXPECT_GT(ratio, last) << "step " << step;
        last = ratio;
    }
    EXPECT_NEAR(readyAt, 61, 2);
    EXPECT_GT(last, 0.95f);
}

} // namespace
