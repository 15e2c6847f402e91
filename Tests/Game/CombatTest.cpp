// Attacks through the real components in a headless world: the weapon cycle counted in steps,
// the continuous cadence, the movement effect undone by every way an attack ends, refused
// orders, melee damage with its doubled bonus, the spawn grid and god mode.
#include "Game/Combat.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An attacker with a weapon of the given keys in slot 0 and a plain one-shot gun in slot 1.
std::string Design(const std::string& weaponKeys, const std::string& extra = "") {
    // The keys of the gun under test fill the GunWeapon block in the middle of the text. The extra
    // text comes after SpareWeapon, so it has to open a block of its own, or its keys would be
    // added to the spare gun.
    return R"(
[Shot]
type = Entity
body = ShotBody
[Block]
type = Entity
body = BlockBody
[Gun]
type = Entity
weapon = GunWeapon
[Spare]
type = Entity
weapon = SpareWeapon
[Target]
type = Entity
life = TargetLife
[Hero]
type = Entity
move = HeroMove
body = HeroBody
combat = HeroCombat
inventory = HeroInventory
mana = HeroMana
actor = HeroActor
[Bare]
type = Entity
combat = HeroCombat
inventory = HeroInventory
[Unarmed]
type = Entity
combat = HeroCombat
[ShotBody]
type = Body
shape = Circle
radius = 0.1
mass = 0.1
[BlockBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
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
[HeroActor]
type = Actor
[HeroMana]
type = Mana
mana = 100
regen = 0
[TargetLife]
type = Life
health = 100
[HeroInventory]
type = Inventory
initialweapons = (0|Gun), (1|Spare)
[GunWeapon]
type = Weapon
)" + weaponKeys + R"(
[SpareWeapon]
type = Weapon
weapontype = Missile
missile = Shot
continuous = 0
weaponslot = 1
cooldown = 0.5
)" + extra;
}

// At 60 steps a second the wind-up takes 30 steps, the recovery 18 and the cooldown 60. The text
// ends in a newline so that a test can append further keys, such as movepenalty.
const char* kSlowGun = "weapontype = Missile\nmissile = Shot\nspeed = 3\nnozzle = 0.5,0\ncontinuous = 0\n"
                       "startattacktime = 0.5\nendattacktime = 0.3\ncooldown = 1.0\nmanacost = 10\nsound = Fireball\n";

class CombatTest : public CombatWorld {
public:
    // The position checks of the tests count from (10, 10): a nozzle of 3,0 with the hero facing
    // along x, for example, puts the centre of a spawn grid at (13, 10).
    Entity* StartHero(const std::string& weaponKeys, const std::string& extra = "") {
        Start(Design(weaponKeys, extra), 20, 20);
        return Spawn("Hero", {10.0f, 10.0f}, Human());
    }
    Combat* CombatOf(const Entity* e) { return Get<Combat>(e, CT_COMBAT); }
    MoveComponent* MoveOf(const Entity* e) { return Get<MoveComponent>(e, CT_MOVE); }
};

// Step numbers (1-based) at which shots appear and at which the attack ends.
struct Timeline {
    // Two shots appearing in the same step give that step number twice.
    std::vector<int> shots;
    // Stays -1 when the attack is still running after the last watched step.
    int end = -1;
};

// Watches an attack that was ordered beforehand. A shot is noticed as a rise in the number of live
// Shot entities between two steps, which works because the Shot block has no life component to
// make one expire during the run.
Timeline RunAttack(CombatTest& t, const Entity* hero, int steps) {
    Timeline line;
    // Shots already in the world are left out of the timeline.
    int shots = CombatWorld::Count("Shot");
    for (int step = 1; step <= steps; ++step) {
        t.Step();
        const int now = CombatWorld::Count("Shot");
        for (int i = shots; i < now; ++i)
            line.shots.push_back(step);
        shots = now;
        // Only the first step without an attack is kept, so a later state cannot overwrite it.
        if (line.end < 0 && !t.CombatOf(hero)->GetCurrentAttack())
            line.end = step;
    }
    return line;
}

// Float timers that count 1/60 s down may fire one step late: every step number allows +1.
void ExpectStep(int actual, int expected, const char* what) {
    EXPECT_TRUE(actual == expected || actual == expected + 1) << what << ": step " << actual << ", expected "
                                                              << expected;
}

TEST_F(CombatTest, OneShotWeaponWindsUpFiresRecoversAndCoolsDown) {
    Entity* hero = StartHero(kSlowGun);
    ManaComponent* mana = Get<ManaComponent>(hero, CT_MANA);
    Attack(hero, 0);
    // The shot is due at step 30 and the end at 30 + 18 = 48, so 60 steps see the whole attack and
    // still stop short of the cooldown's end near step 90.
    const Timeline line = RunAttack(*this, hero, 60);
    ASSERT_EQ(line.shots.size(), 1u);
    ExpectStep(line.shots[0], 30, "shot");
    ExpectStep(line.end, 48, "end");
    // Regeneration is 0 in the design, so the pool shows exactly one payment of 10 out of 100.
    EXPECT_EQ(mana->GetMana(), 90.0f);
    EXPECT_EQ(CountSounds("Fireball"), 1);

    // The cooldown started with the shot and lasts 60 steps: an order before then is refused.
    Attack(hero, 0);
    // This is step 61. The 40 steps that follow lead to step 101, past 30 + 60 even if both timers
    // ran a step late.
    Step();
    EXPECT_EQ(CombatOf(hero)->GetCurrentAttack(), nullptr);
    Step(40);
    Attack(hero, 0);
    Step();
    EXPECT_NE(CombatOf(hero)->GetCurrentAttack(), nullptr) << "cooled down by step 92";
}

TEST_F(CombatTest, ShotLeavesFromTheNozzleInTheFacingAtTheWeaponSpeed) {
    Entity* hero = StartHero(kSlowGun);
    // The direction has length 2 on purpose: it may turn the hero to 90 degrees, but it must not
    // double the speed of the shot, which is bounded by 3 below.
    Attack(hero, 0, {0.0f, 2.0f});
    EXPECT_FLOAT_EQ(hero->GetRotation(), 90.0f);
    // Thirty steps of wind-up and one for a timer that runs late.
    Step(31);
    ASSERT_EQ(Count("Shot"), 1);
    const Entity* shot = nullptr;
    for (const auto& entry : g_entities)
        if (entry.second->GetDef()->name == "Shot")
            shot = entry.second;
    const Body* body = Get<Body>(shot, CT_BODY);
    EXPECT_NEAR(body->m_velocity.x, 0.0f, 1e-5f);
    // The shot may already have moved and lost some speed when it is looked at, so the speed is
    // held between two bounds instead of being compared with 3.
    EXPECT_GT(body->m_velocity.y, 2.5f);
    EXPECT_LE(body->m_velocity.y, 3.0f);
    // The nozzle offset 0.5,0 is turned with the hero: facing along y it becomes (0, 0.5), so the
    // shot starts at (10, 10.5) and flies on from there with x unchanged.
    EXPECT_NEAR(shot->GetPosition().x, 10.0f, 1e-4f);
    EXPECT_GT(shot->GetPosition().y, 10.5f);
    EXPECT_EQ(shot->GetOwner(), Human());
}

// Each shot starts a cooldown that the next step's fire attempt meets running, and the new
// cooldown starts a step after the shot: a cooldown of c fires every ceil(c / dt) + 1 steps.
TEST_F(CombatTest, ContinuousWeaponFiresAtTheCooldownCadenceUntilManaRunsOut) {
    // The continuous key is left out because its default is on. 100 mana at 20 a shot pays for
    // exactly five shots.
    Entity* hero = StartHero("weapontype = Missile\nmissile = Shot\nnozzle = 0.5,0\ncooldown = 0.1\n"
                             "manacost = 20\nstartattacktime = 0.1\nendattacktime = 0.2\n");
    Attack(hero, 0);
    // With 6 steps of wind-up, four intervals of at most 8, one more up to the failed attempt and
    // 12 of recovery, the attack is over by about step 60.
    const Timeline line = RunAttack(*this, hero, 80);
    ASSERT_EQ(line.shots.size(), 5u) << "100 mana at 20 a shot";
    // ceil(0.1 / dt) + 1 = 7, one step more where the summed dt falls short of 0.1.
    const int cadence = line.shots[1] - line.shots[0];
    EXPECT_TRUE(cadence == 7 || cadence == 8) << cadence;
    for (size_t i = 1; i < line.shots.size(); ++i)
        EXPECT_EQ(line.shots[i] - line.shots[i - 1], cadence) << "shot " << i;
    // The sixth attempt finds the mana short: 0.2 s of recovery, then the end.
    ExpectStep(line.end, line.shots.back() + cadence + 12, "end");
    EXPECT_EQ(Get<ManaComponent>(hero, CT_MANA)->GetMana(), 0.0f);
}

TEST_F(CombatTest, RefusedOrdersStartNothing) {
    Entity* hero = StartHero(kSlowGun);
    struct Row {
        const char* name;
        int slot;
    } rows[] = {{"slot -1", -1}, {"slot 2", 2}, {"slot 1000", 1000}};
    // The inventory has slots 0 and 1, so -1 and 2 lie just outside on both sides and 1000 far
    // outside.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Attack(hero, row.slot);
        Step();
        EXPECT_EQ(CombatOf(hero)->GetCurrentAttack(), nullptr);
    }
    // This entity has a combat component but no inventory to look a weapon up in.
    Entity* unarmed = Spawn("Unarmed", {5.0f, 5.0f}, Human());
    Attack(unarmed, 0);
    EXPECT_EQ(CombatOf(unarmed)->GetCurrentAttack(), nullptr) << "no inventory";
    Entity* bare = Spawn("Bare", {5.0f, 8.0f}, Human());
    Inventory* inventory = Get<Inventory>(bare, CT_INVENTORY);
    // Both calls are needed to get an armed inventory into the state under test, a slot 0 that
    // holds nothing.
    inventory->GetWeapon(0)->Drop(bare);
    inventory->ForgetWeapon(inventory->GetWeapon(0));
    Attack(bare, 0);
    EXPECT_EQ(CombatOf(bare)->GetCurrentAttack(), nullptr) << "empty slot";
    // A non-finite direction from a hostile peer.
    Attack(hero, 0, {std::nanf(""), 1.0f});
    EXPECT_EQ(CombatOf(hero)->GetCurrentAttack(), nullptr);
    // The refused order must not have turned the hero either, as a NaN angle would stay with it.
    EXPECT_EQ(hero->GetRotation(), 0.0f);
}

TEST_F(CombatTest, RepeatingTheOrderKeepsTheAttackAndTheOtherSlotReplacesIt) {
    Entity* hero = StartHero(kSlowGun);
    Attack(hero, 0);
    // The attack exists as soon as the order has been sent, with no step in between. The pointer
    // is kept to tell the same attack from a restarted one.
    FiringProcess* first = CombatOf(hero)->GetCurrentAttack();
    ASSERT_NE(first, nullptr);
    Attack(hero, 0);
    EXPECT_EQ(CombatOf(hero)->GetCurrentAttack(), first);
    // kSlowGun has no movepenalty key, and the default of 0 stops movement altogether while the
    // attack lasts.
    EXPECT_EQ(MoveOf(hero)->IsEnabled(), false);
    Attack(hero, 1);
    EXPECT_NE(CombatOf(hero)->GetCurrentAttack(), first);
    EXPECT_EQ(CombatOf(hero)->GetCurrentAttack()->GetSlot(), 1);
    EXPECT_EQ(Get<Actor>(hero, CT_ACTOR)->GetCurrentAction(), CombatOf(hero)->GetCurrentAttack());
    // The replaced attack would have fired around step 30. Sixty steps without a second shot show
    // that it was really ended, while the spare gun has no wind-up and fires only once per order.
    Step(60);
    EXPECT_EQ(Count("Shot"), 1) << "only the slot-1 attack fired";
    EXPECT_TRUE(MoveOf(hero)->IsEnabled());
}

// Every way an attack ends undoes its movement effect exactly once.
TEST_F(CombatTest, MovementEffectIsUndoneByEveryEndOfTheAttack) {
    // It does nothing and does not finish by itself, so it stays the actor's action until the test
    // aborts it.
    class Idle : public IProcess {
    public:
        void OnUpdate(float) override {}
    };
    enum Cause { SUCCESS, STOP, OTHER_SLOT, ACTION, DISABLED, NEW_WEAPON };
    const struct Row {
        const char* name;
        Cause cause;
    } rows[] = {{"success", SUCCESS},         {"stop", STOP},        {"other slot", OTHER_SLOT},
                {"actor's action", ACTION},   {"disabled", DISABLED}, {"weapon replaced", NEW_WEAPON}};
    // The two penalties act on different state: 0 disables the move component, while 0.5 halves
    // its speed and locks its direction. Both have to be restored by each cause.
    for (const char* penalty : {"0", "0.5"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", penalty " + penalty);
            // Gun2 shares the GunWeapon block and thus slot 0, so picking it up replaces the
            // weapon that is being used.
            Entity* hero = StartHero(std::string(kSlowGun) + "movepenalty = " + penalty + "\n",
                                     "[Gun2]\ntype = Entity\nweapon = GunWeapon\n");
            MoveComponent* move = MoveOf(hero);
            Attack(hero, 0);
            // Five steps are well inside the 30 steps of wind-up, so the attack is still live when
            // the cause strikes.
            Step(5);
            ASSERT_NE(CombatOf(hero)->GetCurrentAttack(), nullptr);
            if (std::string(penalty) == "0") {
                EXPECT_FALSE(move->IsEnabled());
            } else {
                EXPECT_EQ(move->GetSpeedFactor(), 0.5f);
                EXPECT_TRUE(move->IsDirectionDisabled());
            }
            switch (row.cause) {
            // Nothing interferes here: the attack runs to its own end at about step 48, within the
            // 80 steps below.
            case SUCCESS: break;
            case STOP: StopAttack(hero, 0); break;
            case OTHER_SLOT: Attack(hero, 1); break;
            case ACTION: {
                // The process is attached to the logic before the actor takes it as its action,
                // and the actor has to accept it although an attack is current.
                IProcess* action = new Idle();
                m_logic->AttachProcess(action);
                EXPECT_TRUE(Get<Actor>(hero, CT_ACTOR)->SetCurrentAction(action));
                break;
            }
            case DISABLED: CombatOf(hero)->Disable(); break;
            case NEW_WEAPON: Get<Inventory>(hero, CT_INVENTORY)->PickupWeapon(Spawn("Gun2", {3.0f, 3.0f})); break;
            }
            Step(80);
            EXPECT_EQ(CombatOf(hero)->GetCurrentAttack(), nullptr);
            EXPECT_TRUE(move->IsEnabled());
            EXPECT_EQ(move->GetSpeedFactor(), 1.0f);
            EXPECT_FALSE(move->IsDirectionDisabled());
            // In the action row the idle process is still current here and is ended before the
            // world stops.
            if (IProcess* action = Get<Actor>(hero, CT_ACTOR)->GetCurrentAction())
                action->Abort();
            if (row.cause == DISABLED)
                CombatOf(hero)->Enable();
            Stop();
        }
    }
}

TEST_F(CombatTest, AttackerDestroyedMidAttackLeavesNothingBehind) {
    for (const char* penalty : {"0", "0.5"}) {
        SCOPED_TRACE(penalty);
        Entity* hero = StartHero(std::string(kSlowGun) + "movepenalty = " + penalty + "\n");
        Attack(hero, 0);
        Step(10);
        const uint32_t id = hero->GetId();
        Kill(hero);
        // This leads to step 50, past both the shot at 30 and the end at 48 that the attack would
        // have reached.
        Step(40);
        EXPECT_EQ(GetEntity(id), nullptr);
        EXPECT_EQ(Count("Shot"), 0) << "a dead attacker fires nothing";
        Stop();
    }
}

// Melee takes its target from the order; the bonus counts twice when the weapon deals damage.
TEST_F(CombatTest, MeleeHurtsTheOrderedTargetWithTheBonusTwice) {
    struct Row {
        const char* name;
        int damage;
        int bonus;
        // Health lost. With damage 3 and bonus 2 it is 3 + 2 + 2 = 7, while damage 0 gives only
        // the single bonus of 2.
        int expected;
    } rows[] = {{"no bonus", 3, 0, 3}, {"bonus twice", 3, 2, 7}, {"damage 0 adds the attacker's bonus once", 0, 2, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Entity* hero = StartHero("weapontype = Melee\ncooldown = 1\nsound = Hit1\ndamage = " +
                                 std::to_string(row.damage) + "\n");
        Entity* target = Spawn("Target", {11.0f, 10.0f}, Enemy());
        if (row.bonus) {
            PowerupInfo info;
            info.m_type = PU_COMBAT;
            info.m_damage = row.bonus;
            ApplyPowerup(hero, info, true);
        }
        // The target stands along x but the order points along y. The hit must follow the target
        // id, and the hero must still turn to the ordered direction.
        Attack(hero, 0, {0.0f, 1.0f}, target->GetId());
        Step(2);
        EXPECT_EQ(Get<LifeComponent>(target, CT_LIFE)->GetHealth(), 100 - row.expected);
        EXPECT_FLOAT_EQ(hero->GetRotation(), 90.0f);
        Stop();
    }
}

TEST_F(CombatTest, MeleeWithoutTargetSoundsAndCoolsDownButHurtsNobody) {
    Entity* hero = StartHero("weapontype = Melee\ncooldown = 1\ndamage = 5\nsound = Hit1\n");
    // The target is half a unit in front of the hero, so only the missing target id keeps it from
    // being hurt.
    Entity* target = Spawn("Target", {10.5f, 10.0f}, Enemy());
    Attack(hero, 0);
    Step(2);
    EXPECT_EQ(Get<LifeComponent>(target, CT_LIFE)->GetHealth(), 100);
    EXPECT_EQ(CountSounds("Hit1"), 1);
    EXPECT_TRUE(Get<Inventory>(hero, CT_INVENTORY)->GetWeapon(0)->IsCoolingDown());
    // No damage message was sent at all, which rules out a hit that merely did no harm.
    EXPECT_TRUE(m_core.OfType(MSG_DAMAGE_TARGET).empty());
}

TEST(SpawnGridTest, ThreeByTwoFacingXMakesSixPointsRowByRow) {
    const std::vector<glm::vec2> points = SpawnGridPoints({0.0f, 0.0f}, {1.0f, 0.0f}, 3, 2, 2.0f);
    // Facing along x, the three columns lie across it at y 2, 0 and -2 and the two rows along it
    // at x 1 and -1. The grid is centred on the given point, and the front row comes first.
    const std::vector<glm::vec2> expected = {{1, 2}, {1, 0}, {1, -2}, {-1, 2}, {-1, 0}, {-1, -2}};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(points[i].y, expected[i].y) << i;
    }
    EXPECT_TRUE(SpawnGridPoints({0.0f, 0.0f}, {1.0f, 0.0f}, 3, 0, 2.0f).empty());
    EXPECT_TRUE(SpawnGridPoints({0.0f, 0.0f}, {1.0f, 0.0f}, -1, 2, 2.0f).empty());
}

TEST_F(CombatTest, SpawnWeaponPlacesOnFreePointsOnly) {
    // The nozzle puts the grid centre at (13, 10), so the rows are at x 14 and 12 and the columns
    // at y 12, 10 and 8.
    Entity* hero = StartHero("weapontype = Spawn\nobject = Shot\ndimensions = 3,2\nspacing = 2\nnozzle = 3,0\n");
    // A moving body on the grid point (14, 10): it must be skipped.
    Spawn("Block", {14.0f, 10.0f});
    Attack(hero, 0);
    Step(2);
    std::vector<glm::vec2> placed;
    for (const auto& entry : g_entities)
        if (entry.second->GetDef()->name == "Shot")
            placed.push_back(entry.second->GetPosition());
    // Six grid points less the one under the block.
    ASSERT_EQ(placed.size(), 5u);
    for (const glm::vec2& p : placed) {
        EXPECT_TRUE(p.x == 14.0f || p.x == 12.0f) << p.x;
        EXPECT_TRUE(p.y == 12.0f || p.y == 10.0f || p.y == 8.0f) << p.y;
        EXPECT_FALSE(p.x == 14.0f && p.y == 10.0f);
    }
}

TEST_F(CombatTest, GodModeOnThenOffLeavesTheBonus) {
    Entity* hero = StartHero(kSlowGun);
    CheatGodModeMsg god;
    Combat* combat = CombatOf(hero);
    // The same message switches the mode on and off. The second one has to take back exactly the
    // 100 that the first one added.
    combat->HandleMessage(&god);
    EXPECT_EQ(combat->GetDamageBonus(), 100);
    combat->HandleMessage(&god);
    EXPECT_EQ(combat->GetDamageBonus(), 0);
}

} // namespace
