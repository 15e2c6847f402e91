// The world's state hash: one changed value anywhere in what it covers changes it, equal
// worlds hash equal, and hashing changes nothing in the world.
#include "Game/StateHash.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const char* kDesign = R"(
[Knight]
type = Entity
life = KnightLife
mana = KnightMana
[Rock]
type = Entity
[Pebble]
type = Entity
[KnightLife]
type = Life
health = 10
[KnightMana]
type = Mana
mana = 100
regen = 0
)";

class StateHashTest : public CombatWorld {
public:
    void SetUp() override {
        CombatWorld::SetUp();
        Start(kDesign);
        m_knight = Spawn("Knight", {2.5f, 3.5f}, Human());
        m_rock = Spawn("Rock", {5.0f, 5.0f});
        m_otherRock = Spawn("Rock", {6.0f, 5.0f});
    }

    Entity* m_knight = nullptr;
    Entity* m_rock = nullptr;
    Entity* m_otherRock = nullptr;
};

// The next float above value: the smallest move a position can make, far below one pixel.
float Nudge(float value) {
    return std::nextafter(value, std::numeric_limits<float>::infinity());
}

TEST_F(StateHashTest, EveryCoveredValueChangesTheHash) {
    struct Row {
        const char* name;
        std::function<void(StateHashTest&)> change;
    };
    const Row rows[] = {
        {"position x by one float step",
         [](StateHashTest& t) { t.m_rock->SetPosition({Nudge(5.0f), 5.0f}); }},
        {"position y by one float step",
         [](StateHashTest& t) { t.m_knight->SetPosition({2.5f, Nudge(3.5f)}); }},
        {"facing", [](StateHashTest& t) { t.m_rock->SetRotation(Nudge(t.m_rock->GetRotation())); }},
        {"life", [](StateHashTest& t) { t.Get<LifeComponent>(t.m_knight, CT_LIFE)->TakeDamage(1); }},
        {"mana", [](StateHashTest& t) { t.Get<ManaComponent>(t.m_knight, CT_MANA)->UseMana(0.5f); }},
        {"score", [](StateHashTest&) { Human()->m_score += 1; }},
        {"two entities trade places",
         [](StateHashTest& t) {
             t.m_rock->SetPosition({6.0f, 5.0f});
             t.m_otherRock->SetPosition({5.0f, 5.0f});
         }},
        {"an entity more", [](StateHashTest& t) { t.Spawn("Pebble", {1.0f, 1.0f}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the same world, rebuilt as it was.
        m_rock->SetPosition({5.0f, 5.0f});
        m_rock->SetRotation(0.0f);
        m_otherRock->SetPosition({6.0f, 5.0f});
        m_knight->SetPosition({2.5f, 3.5f});
        const uint64_t before = HashWorldState();
        row.change(*this);
        EXPECT_NE(HashWorldState(), before);
    }
}

TEST_F(StateHashTest, EqualWorldsHashEqualAndHashingChangesNothing) {
    const uint64_t first = HashWorldState();
    const uint64_t places = WorldHash();
    EXPECT_EQ(HashWorldState(), first) << "hashing twice";
    EXPECT_EQ(WorldHash(), places) << "hashing moved nothing";

    // Moved away and back, hurt and healed, scored and paid back: the same world again.
    m_knight->SetPosition({Nudge(2.5f), 3.5f});
    m_knight->SetPosition({2.5f, 3.5f});
    LifeComponent* life = Get<LifeComponent>(m_knight, CT_LIFE);
    life->TakeDamage(3);
    life->TakeDamage(-3);
    Human()->m_score += 2;
    Human()->m_score -= 2;
    EXPECT_EQ(HashWorldState(), first);
}

} // namespace
