// Mana spending, the first and later regeneration delays, mana power-ups, hostile amounts
// from the network, and the out-of-mana indicator following its owner.
#include "Game/ManaComponent.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Spends mana directly and by message, steps the world at 60 steps a second and compares the pool
// with amounts worked out by hand. The Caster regenerates and has an indicator, while the Mute has
// neither, so its pool changes only by what a test spends and can be compared exactly. The
// indicator is an entity of its own, with an attachment to follow its owner and a short life to
// end it.
const char* kDesign = R"(
[Puff]
type = Entity
attach = PuffAttach
life = PuffLife
[Caster]
type = Entity
mana = CasterMana
[Mute]
type = Entity
mana = MuteMana
[CasterMana]
type = Mana
mana = 100
regen = 2
regendelay = 1
nomana = Puff
[MuteMana]
type = Mana
mana = 10
regen = 0
[PuffAttach]
type = Attach
[PuffLife]
type = Life
lifetime = 0.5
)";

class ManaComponentTest : public CombatWorld {};

TEST_F(ManaComponentTest, RegenerationWaitsThenRefillsToExactlyTheMaximum) {
    Start(kDesign);
    Entity* caster = Spawn("Caster", {2.0f, 2.0f});
    ManaComponent* mana = Get<ManaComponent>(caster, CT_MANA);
    mana->UseMana(50.0f);
    EXPECT_EQ(mana->GetMana(), 50.0f);
    // The spend restarted the delay at regendelay = 1 s: 60 steps of nothing.
    Step(59);
    EXPECT_EQ(mana->GetMana(), 50.0f);
    // That makes 121 steps since the spend, about 2.02 s. Less the delay of 1 s, regeneration ran
    // for about 1.02 s, and the tolerance of 0.067 is two steps' worth.
    Step(62);
    EXPECT_NEAR(mana->GetMana(), 52.0f, 2.0f / 60.0f * 2.0f) << "2 per second for about one second";
    // 30 s at 2 per second would add 60, more than the 48 or so missing, so the result is exact
    // only if the refill stops at the maximum.
    Step(60 * 30);
    EXPECT_EQ(mana->GetMana(), 100.0f);

    // A later spend waits regendelay again.
    mana->UseMana(10.0f);
    Step(59);
    EXPECT_EQ(mana->GetMana(), 90.0f);
}

TEST_F(ManaComponentTest, InfiniteManaCostsNothingAndLeavesTheDelay) {
    Start(kDesign);
    Entity* caster = Spawn("Mute", {2.0f, 2.0f});
    ManaComponent* mana = Get<ManaComponent>(caster, CT_MANA);
    PowerupInfo info;
    info.m_type = PU_MANA;
    ApplyPowerup(caster, info, true);
    // The power-up is applied twice so that one removal is not enough to end it: active power-ups
    // are counted, not held as a single flag.
    ApplyPowerup(caster, info, true);
    // 15 is more than the whole pool of 10, so a spend that was charged would be plain to see.
    mana->UseMana(15.0f);
    EXPECT_EQ(mana->GetMana(), 10.0f);
    ApplyPowerup(caster, info, false);
    mana->UseMana(15.0f);
    EXPECT_EQ(mana->GetMana(), 10.0f) << "one of two power-ups still active";
    ApplyPowerup(caster, info, false);
    mana->UseMana(15.0f);
    EXPECT_EQ(mana->GetMana(), 0.0f) << "10 using 15 leaves 0";
}

TEST_F(ManaComponentTest, NetworkAmountsAreClampedToThePool) {
    Start(kDesign);
    Entity* caster = Spawn("Mute", {2.0f, 2.0f});
    ManaComponent* mana = Get<ManaComponent>(caster, CT_MANA);
    struct Row {
        const char* name;
        float amount;
        float after;
    } rows[] = {
        {"negative", -500.0f, 10.0f},
        {"not a number", std::nanf(""), 10.0f},
        {"infinite", std::numeric_limits<float>::infinity(), 10.0f},
        {"plain", 4.0f, 6.0f},
        {"beyond the pool", 1e30f, 0.0f},
    };
    // The rows share one caster and build on each other: three refused amounts leave 10, then 4
    // leaves 6, and the last row empties the pool. Changing their order changes the expected
    // values.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UseManaMsg msg;
        msg.m_entityId = caster->GetId();
        msg.m_amount = row.amount;
        Send(msg);
        EXPECT_EQ(mana->GetMana(), row.after);
        // Subtracting a negative amount would add mana, so the upper bound is checked as well: 10
        // + 500 would be far past the maximum.
        EXPECT_LE(mana->GetMana(), mana->GetMaxMana());
    }
}

TEST_F(ManaComponentTest, OutOfManaIndicatorFollowsItsOwnerAndEndsByItself) {
    Start(kDesign);
    Entity* caster = Spawn("Caster", {2.0f, 2.0f});
    // The call answers false even though it makes the indicator: the answer is about the mana, not
    // about whether something was shown.
    EXPECT_FALSE(Get<ManaComponent>(caster, CT_MANA)->ShowOutOfMana());
    EXPECT_EQ(Count("Puff"), 1);
    Step();
    caster->SetPosition({4.0f, 3.0f});
    // The indicator takes its owner's new position during a step, not inside SetPosition.
    Step();
    const Entity* puff = nullptr;
    // ShowOutOfMana gives no pointer to what it made, so the indicator is looked up by its
    // definition's name.
    for (const auto& entry : g_entities)
        if (entry.second->GetDef()->name == "Puff")
            puff = entry.second;
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->GetPosition(), glm::vec2(4.0f, 3.0f));
    // The life of 0.5 s is 30 steps. With the two steps above, 42 have passed.
    Step(40);
    EXPECT_EQ(Count("Puff"), 0);

    // Without an indicator definition nothing is made, and the answer is still false.
    Entity* mute = Spawn("Mute", {2.0f, 2.0f});
    const size_t before = g_entities.size();
    EXPECT_FALSE(Get<ManaComponent>(mute, CT_MANA)->ShowOutOfMana());
    EXPECT_EQ(g_entities.size(), before);
}

} // namespace
