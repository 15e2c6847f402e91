// Coins: which toucher collects, by the coin's flags and the toucher's player, once only.
#include "Game/CollectableComponent.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

namespace {

// Puts a walker on top of a coin in a fresh world for each row and checks who collects it. The
// row's keys are appended to the design text, so they land in the Value block at its end. One step
// then handles the overlap together with a collision message sent by hand. The result is read from
// whether the coin still exists, the owner's score and the recorded sounds.
std::string Design(const std::string& flags) {
    return R"(
[Coin]
type = Entity
triggerbody = Pad
collectable = Value
[Walker]
type = Entity
body = WalkerBody
[Pad]
type = TriggerBody
shape = Circle
radius = 0.4
[WalkerBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[Value]
type = Collectable
value = 5
)" + flags + "\n";
}

class CollectableComponentTest : public CombatWorld {};

TEST_F(CollectableComponentTest, WhoCollects) {
    enum Toucher { HERO, MINION, ENEMY, WALL };
    struct Row {
        const char* flags;
        Toucher toucher;
        bool collected;
    } rows[] = {
        {"byplayer = 1", HERO, true},          {"byplayer = 1", MINION, false},
        {"byplayer = 1", ENEMY, false},        {"byplayer = 1", WALL, false},
        {"byplayer = 0\nbyenemy = 1", HERO, false}, {"byplayer = 0\nbyenemy = 1", ENEMY, true},
        {"byplayer = 0\nbyneutral = 1", WALL, true}, {"byplayer = 0\nbyneutral = 1", MINION, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.flags) + ", toucher " + std::to_string(row.toucher));
        Start(Design(row.flags));
        Player* owner = row.toucher == ENEMY ? Enemy() : row.toucher == WALL ? g_neutralPlayer : Human();
        Entity* walker = Spawn("Walker", {5.0f, 5.0f}, owner);
        // Hero and minion have the same owner, so only m_hero tells the two rows apart.
        if (row.toucher == HERO)
            Human()->m_hero = walker;
        Entity* coin = Spawn("Coin", {5.1f, 5.0f});
        // The id is kept because the coin may be gone after the step, when its pointer must not be
        // used.
        const uint32_t coinId = coin->GetId();
        // A contact and a trigger touch in the same step count once.
        CollideMsg collide;
        collide.m_entityA = walker->GetId();
        collide.m_entityB = coinId;
        Send(collide);
        Step();
        EXPECT_EQ(GetEntity(coinId) == nullptr, row.collected);
        EXPECT_EQ(owner->m_score, row.collected ? 5 : 0);
        EXPECT_EQ(CountSounds("Coin"), row.collected ? 1 : 0);
        // The player must not keep a pointer to a walker of the ended world.
        Human()->m_hero = nullptr;
        m_sounds.clear();
        Stop();
    }
}

} // namespace
