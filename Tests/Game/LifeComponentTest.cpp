// Health, death with its corpse and sound, god mode, the fade curves and lifetime expiry, and
// a hero that dies of its wounds and comes back at its spawn point.
#include "Game/LifeComponent.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

namespace {

const char* kDesign = R"(
[Bones]
type = Entity
[Knight]
type = Entity
life = KnightLife
corpse = Bones
deathsound = Scream
[Frail]
type = Entity
life = FrailLife
[Spark]
type = Entity
life = SparkLife
[Hero]
type = Entity
life = HeroLife
body = HeroBody
[KnightLife]
type = Life
health = 3
[FrailLife]
type = Life
health = 0
[SparkLife]
type = Life
lifetime = 0.5
fade = 1
[HeroLife]
type = Life
health = 10
[HeroBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
)";

class LifeComponentTest : public CombatWorld {
public:
    void Damage(const Entity* target, int damage, uint32_t addressee = 0) {
        DamageTargetMsg msg;
        msg.m_entityId = addressee ? addressee : target->GetId();
        msg.m_damage = damage;
        // Delivered to the target even when addressed elsewhere: its life must check.
        const_cast<Entity*>(target)->HandleMessage(&msg);
    }
};

TEST_F(LifeComponentTest, DamageTable) {
    Start(kDesign);
    struct Row {
        const char* name;
        const char* def;
        bool god;
        int damage;
        bool otherAddressee;
        int health;  // afterwards; 0 means dead
    } rows[] = {
        {"health 3 taking 5", "Knight", false, 5, false, 0},
        {"health 3 taking 2", "Knight", false, 2, false, 1},
        {"invulnerable", "Knight", true, 50, false, -1},
        {"definition health 0 taking 0", "Frail", false, 0, false, 0},
        {"negative damage heals past the maximum", "Knight", false, -4, false, 7},
        {"addressed to another entity", "Knight", false, 5, true, 3},
        {"the int range's end", "Knight", false, -2147483647 - 1, false, 2147483647},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_core.Clear();
        m_sounds.clear();
        Entity* e = Spawn(row.def, {2.0f, 2.0f}, Enemy());
        LifeComponent* life = Get<LifeComponent>(e, CT_LIFE);
        if (row.god) {
            CheatGodModeMsg god;
            e->HandleMessage(&god);
        }
        const uint32_t id = e->GetId();
        const int bones = Count("Bones");
        Damage(e, row.damage, row.otherAddressee ? id + 1000 : 0);
        if (row.health != 0) {
            EXPECT_EQ(life->GetHealth(), row.health);
            EXPECT_TRUE(m_core.OfType(MSG_ENTITY_DIED).empty());
            Kill(e);
            Step();
            continue;
        }
        ASSERT_EQ(m_core.OfType(MSG_ENTITY_DIED).size(), 1u);
        EXPECT_EQ(m_core.OfType(MSG_ENTITY_DIED)[0].first, id);
        EXPECT_EQ(GetEntity(id), nullptr);
        if (std::string(row.def) == "Knight") {
            EXPECT_EQ(Count("Bones"), bones + 1);
            EXPECT_EQ(CountSounds("Scream"), 1);
        }
        // A second hit in the same step finds it flagged and does nothing.
        Damage(e, 1);
        EXPECT_EQ(m_core.OfType(MSG_ENTITY_DIED).size(), 1u);
        Step();
    }
}

TEST_F(LifeComponentTest, GodModeTwiceRestoresTheDefinitionsHealth) {
    Start(kDesign);
    Entity* e = Spawn("Knight", {2.0f, 2.0f}, Enemy());
    Damage(e, 2);
    CheatGodModeMsg god;
    e->HandleMessage(&god);
    EXPECT_EQ(Get<LifeComponent>(e, CT_LIFE)->GetHealth(), -1);
    e->HandleMessage(&god);
    EXPECT_EQ(Get<LifeComponent>(e, CT_LIFE)->GetHealth(), 3);
}

TEST(FadeCurveTest, CheckpointsOfEachCurve) {
    const float L = 2.0f;
    const float q = 1.0f / (L * L);
    struct Row {
        float r;
        float linear, quadratic, inverse;
    } rows[] = {
        {3.0f, 1.0f, 1.0f, 0.0f},  // before the lifetime starts counting: r > L
        {2.0f, 1.0f, 1.0f, 0.0f},  // t = 0
        {1.0f, 0.5f, 0.75f, 0.5f}, // t = L / 2: (2L - r) r / L^2 = 3/4
        {0.0f, 0.0f, 0.0f, 1.0f},  // t = L
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r);
        EXPECT_FLOAT_EQ(FadeLinear(row.r, L), row.linear);
        EXPECT_FLOAT_EQ(FadeQuadratic(row.r, L, q), row.quadratic);
        EXPECT_FLOAT_EQ(FadeInverse(row.r, L), row.inverse);
    }
    // A lifetime of 0 gives the end values, not 0 / 0.
    EXPECT_EQ(FadeLinear(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(FadeInverse(0.0f, 0.0f), 1.0f);
}

// Headless worlds make no render components: a fading life still ends on time.
TEST_F(LifeComponentTest, LifetimeEndsTheEntityWithoutADeathNotice) {
    Start(kDesign);
    Entity* spark = Spawn("Spark", {2.0f, 2.0f});
    const uint32_t id = spark->GetId();
    Step(29);
    EXPECT_NE(GetEntity(id), nullptr);
    Step(2);
    EXPECT_EQ(GetEntity(id), nullptr) << "0.5 s is 30 steps, one more for the float sum";
    EXPECT_TRUE(m_core.OfType(MSG_ENTITY_DIED).empty());
}

// The done-when scene: the hero takes hits, dies, loses points, and a new hero of the same
// definition stands at the spawn point 1.5 s later.
TEST_F(LifeComponentTest, HeroTakesDamageDiesAndRespawns) {
    Start(kDesign);
    Player* player = Human();
    player->m_spawn = glm::vec2(3.0f, 4.0f);
    player->m_score = 10;
    Entity* hero = Spawn("Hero", {6.0f, 6.0f}, player);
    player->m_hero = hero;
    const uint32_t firstId = hero->GetId();
    for (int hit = 0; hit < 4; ++hit) {
        Damage(hero, 3);
        Step();
    }
    EXPECT_EQ(m_core.OfType(MSG_ENTITY_DIED).size(), 1u);
    EXPECT_EQ(GetEntity(firstId), nullptr);
    EXPECT_EQ(player->m_hero, nullptr);
    EXPECT_EQ(player->m_score, 10 - kDeathPenalty);
    Step(95);
    ASSERT_NE(player->m_hero, nullptr) << "back after 1.5 s";
    EXPECT_NE(player->m_hero->GetId(), firstId);
    EXPECT_EQ(player->m_hero->GetPosition(), glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(Get<LifeComponent>(player->m_hero, CT_LIFE)->GetHealth(), 10);
    EXPECT_EQ(m_core.OfType(MSG_CREATE_HERO).size(), 1u);
}

} // namespace
