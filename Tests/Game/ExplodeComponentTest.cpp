// Explosions: who a contact blows up on, the damage of the firing weapon with its carrier's
// bonus, the area hit after the contact, and the power-up left for an entity with an inventory.
#include "Game/ExplodeComponent.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

namespace {

std::string Design(const std::string& explodeKeys) {
    return R"(
[Curse]
type = Entity
[Bang]
type = Entity
[Bomb]
type = Entity
body = SmallBody
explode = BombExplode
[Gun]
type = Entity
weapon = GunWeapon
[Shooter]
type = Entity
combat = ShooterCombat
inventory = ShooterInventory
[Dummy]
type = Entity
body = DummyBody
life = DummyLife
[Bag]
type = Entity
body = DummyBody
life = DummyLife
inventory = BagInventory
[SmallBody]
type = Body
shape = Circle
radius = 0.1
mass = 0.1
[DummyBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[DummyLife]
type = Life
health = 100
[ShooterCombat]
type = Combat
[ShooterInventory]
type = Inventory
initialweapons = (0|Gun)
[BagInventory]
type = Inventory
[GunWeapon]
type = Weapon
weapontype = Melee
damage = 10
powerup = Curse
[BombExplode]
type = Explode
)" + explodeKeys + "\n";
}

class ExplodeComponentTest : public CombatWorld {
public:
    // A bomb of player bombOwner fired by the shooter's gun, touching other.
    void Touch(Entity* bomb, Entity* other) {
        CollideMsg msg;
        msg.m_entityA = bomb->GetId();
        msg.m_entityB = other->GetId();
        Send(msg);
    }
    Entity* ArmedBomb(Player* owner, glm::vec2 at, int bonus = 0) {
        Entity* shooter = Spawn("Shooter", {1.0f, 1.0f}, owner);
        if (bonus) {
            PowerupInfo info;
            info.m_type = PU_COMBAT;
            info.m_damage = bonus;
            ApplyPowerup(shooter, info, true);
        }
        Entity* bomb = Spawn("Bomb", at, owner);
        Get<ExplodeComponent>(bomb, CT_EXPLODE)->SetSourceWeapon(Get<Inventory>(shooter, CT_INVENTORY)->GetWeapon(0));
        return bomb;
    }
    int Health(const Entity* e) { return Get<LifeComponent>(e, CT_LIFE)->GetHealth(); }
};

TEST_F(ExplodeComponentTest, ContactRules) {
    enum Owner { HUMAN, ENEMY, NEUTRAL };
    struct Row {
        const char* name;
        const char* keys;
        Owner bomb;
        Owner other;
        bool explodes;
    } rows[] = {
        {"clear flag: passes through friends", "explodeoncontact = 0", HUMAN, HUMAN, false},
        {"clear flag: explodes on an enemy", "explodeoncontact = 0", HUMAN, ENEMY, true},
        {"clear flag: explodes on neutral walls", "explodeoncontact = 0", HUMAN, NEUTRAL, true},
        {"clear flag: a neutral bomb never does", "explodeoncontact = 0", NEUTRAL, ENEMY, false},
        {"set flag, ignoring friends: not on friends", "explodeoncontact = 1\nignorefriendly = 1", ENEMY, ENEMY, false},
        {"set flag, ignoring friends: on anything else", "explodeoncontact = 1\nignorefriendly = 1", ENEMY, NEUTRAL, true},
        {"set flag, friends too", "explodeoncontact = 1\nignorefriendly = 0", HUMAN, HUMAN, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start(Design(row.keys));
        Player* players[] = {Human(), Enemy(), g_neutralPlayer};
        Entity* bomb = ArmedBomb(players[row.bomb], {5.0f, 5.0f});
        Entity* dummy = Spawn("Dummy", {5.3f, 5.0f}, players[row.other]);
        const uint32_t bombId = bomb->GetId();
        Touch(bomb, dummy);
        EXPECT_EQ(GetEntity(bombId) == nullptr, row.explodes);
        EXPECT_EQ(Health(dummy), row.explodes ? 90 : 100);
        Stop();
    }
}

// Damage 10 with a carrier bonus of 5 hits for 15, and the touched entity inside the radius is
// hit again by the blast; entities of the bomb's own player are spared.
TEST_F(ExplodeComponentTest, ContactThenAreaWithTheCarriersBonus) {
    Start(Design("explodeoncontact = 1\nradius = 2\nexplosion = Bang"));
    Entity* bomb = ArmedBomb(Human(), {5.0f, 5.0f}, 5);
    Entity* touched = Spawn("Dummy", {5.3f, 5.0f}, Enemy());
    Entity* near = Spawn("Dummy", {6.5f, 5.0f}, Enemy());
    Entity* far = Spawn("Dummy", {9.0f, 5.0f}, Enemy());
    Entity* own = Spawn("Dummy", {4.0f, 5.0f}, Human());
    EXPECT_EQ(Get<ExplodeComponent>(bomb, CT_EXPLODE)->GetDamage(), 15);
    Touch(bomb, touched);
    EXPECT_EQ(Health(touched), 70);
    EXPECT_EQ(Health(near), 85);
    EXPECT_EQ(Health(far), 100);
    EXPECT_EQ(Health(own), 100);
    EXPECT_EQ(Count("Bang"), 1);
}

TEST_F(ExplodeComponentTest, WithoutASourceWeaponItDealsNothing) {
    Start(Design("explodeoncontact = 1\nradius = 2"));
    Entity* bomb = Spawn("Bomb", {5.0f, 5.0f}, Human());
    Entity* dummy = Spawn("Dummy", {5.3f, 5.0f}, Enemy());
    Touch(bomb, dummy);
    EXPECT_EQ(Health(dummy), 100);
    EXPECT_EQ(Count("Bomb"), 0);
}

// The area blast finds a victim the contact already killed, and one that dies on the blast
// still gets the weapon's power-up beside it when it has an inventory.
TEST_F(ExplodeComponentTest, BlastSkipsTheDeadAndDropsThePowerupOnInventories) {
    Start(Design("explodeoncontact = 1\nradius = 3"));
    Entity* bomb = ArmedBomb(Enemy(), {5.0f, 5.0f});
    Entity* bag = Spawn("Bag", {5.3f, 5.0f}, Human());
    Entity* plain = Spawn("Dummy", {6.0f, 5.0f}, Human());
    Get<LifeComponent>(bag, CT_LIFE)->TakeDamage(92);
    Touch(bomb, bag);
    EXPECT_EQ(GetEntity(bag->GetId()), nullptr) << "the contact killed it";
    EXPECT_EQ(Health(plain), 90);
    EXPECT_EQ(Count("Curse"), 1) << "one for the contact; the blast skipped the flagged bag";
    for (const auto& entry : g_entities) {
        if (entry.second->GetDef()->name == "Curse") {
            EXPECT_EQ(entry.second->GetOwner(), Enemy()) << "the exploding entity's player";
        }
    }
}

const char* kBarrels = R"(
[Blast]
type = Entity
[Barrel]
type = Entity
corpse = Blast
body = BarrelBody
life = BarrelLife
weapon = BarrelCharge
explode = BarrelExplode
[Dummy]
type = Entity
body = DummyBody
life = DummyLife
[BarrelBody]
type = Body
shape = Circle
radius = 0.3
mass = 5
[BarrelLife]
type = Life
health = 2
[BarrelCharge]
type = Weapon
weapontype = Melee
damage = 3
[BarrelExplode]
type = Explode
radius = 1.2
ignoreself = 0
ignorefriendly = 0
[DummyBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[DummyLife]
type = Life
health = 100
)";

// Barrels beside barrels: each blast kills the next while the first one's radius query is
// still being walked. Each barrel explodes once, in the same order every time, with the
// damage of its own charge; the one out of reach stays.
TEST_F(ExplodeComponentTest, ChainOfBarrels) {
    Start(kBarrels);
    std::vector<uint32_t> died;
    m_core.m_onMessage = [&died](IMessage* msg) {
        if (msg->type == MSG_ENTITY_DIED)
            died.push_back(static_cast<EntityDiedMsg*>(msg)->m_entityId);
    };
    const uint32_t first = Spawn("Barrel", {3.0f, 5.0f})->GetId();
    const uint32_t second = Spawn("Barrel", {4.0f, 5.0f})->GetId();
    const uint32_t third = Spawn("Barrel", {3.5f, 5.9f})->GetId();
    Entity* far = Spawn("Barrel", {6.0f, 5.0f});
    Entity* dummy = Spawn("Dummy", {3.5f, 5.3f});
    EXPECT_EQ(Get<ExplodeComponent>(far, CT_EXPLODE)->GetDamage(), 3);
    Get<LifeComponent>(GetEntity(first), CT_LIFE)->TakeDamage(2);
    EXPECT_EQ(died, (std::vector<uint32_t>{first, second, third}));
    EXPECT_EQ(Count("Blast"), 3);
    EXPECT_EQ(Health(dummy), 91) << "three blasts of 3";
    EXPECT_EQ(Health(far), 2);
    Step(2);
    EXPECT_EQ(Count("Barrel"), 1);
    m_core.m_onMessage = nullptr;
}

} // namespace
