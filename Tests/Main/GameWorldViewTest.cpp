// The renderer's view of a running game: entity positions by id, the level grid and its
// light counts, the clock and the HUD players, and the empty answers without a world.
#include "Main/GameWorldView.h"

#include "Game/WorldFixture.h"
#include "Physics/Physics.h"

#include <gtest/gtest.h>

namespace {

// Checks the view's answers in three settings: with nothing running, with a fixture world, and
// with a physics system holding one fake body and one fake trigger. The views are built without
// arguments, and the physics test builds its view before Physics::Create, so an answer has to
// reflect what is running when the call is made.
TEST(GameWorldViewEmptyTest, NoWorldGivesEmptyAnswers) {
    GameWorldView view;
    glm::vec2 position(7.0f);
    EXPECT_FALSE(view.GetEntityPosition(1, position));
    // A failed lookup must leave the caller's value as it was, hence the start value of 7 instead
    // of a plain zero.
    EXPECT_EQ(position, glm::vec2(7.0f));
    int size = -1, x = -1, y = -1;
    EXPECT_FALSE(view.GetLevelGrid(size, x, y));
    EXPECT_EQ(view.GetTileLightCount(0, 0), 0);
    int local = -1;
    EXPECT_TRUE(view.GetHudPlayers(local).empty());
    EXPECT_FALSE(view.IsLocalPlayer(nullptr));
}

class GameWorldViewTest : public WorldFixture {};

TEST_F(GameWorldViewTest, AnswersFromTheRunningGame) {
    StartWorld(kWorldDesign, kWorldLevel);
    GameWorldView view;
    ASSERT_FALSE(g_entities.empty());
    for (const auto& [id, entity] : g_entities) {
        glm::vec2 position(0.0f);
        ASSERT_TRUE(view.GetEntityPosition(id, position));
        EXPECT_EQ(position, entity->GetPosition());
    }
    glm::vec2 position(0.0f);
    // The map is ordered by id, so one past its last key is an id that no entity has.
    EXPECT_FALSE(view.GetEntityPosition(g_entities.rbegin()->first + 1, position));

    int size = 0, x = 0, y = 0;
    ASSERT_TRUE(view.GetLevelGrid(size, x, y));
    EXPECT_EQ(size, 2);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(view.GetTileLightCount(3, 3), 0);
    // With tiles 2 units wide, (7, 7) falls in tile (3, 3), since 7 / 2 rounds down to 3. The
    // light comes in from outside the grid, so the tile's count rises from the 0 checked above.
    Level::MoveLight(1.0f, glm::vec2(-1.0f, -1.0f), glm::vec2(7.0f, 7.0f));
    EXPECT_GT(view.GetTileLightCount(3, 3), 0);
    EXPECT_EQ(view.GetTileLightCount(10, 0), 0);  // off the grid
    EXPECT_EQ(view.GetTileLightCount(-1, 3), 0);
    // The reverse move takes the light out again, so its counts are not left behind.
    Level::MoveLight(1.0f, glm::vec2(7.0f, 7.0f), glm::vec2(-1.0f, -1.0f));

    Step(3);
    EXPECT_FLOAT_EQ(view.GetGameTime(), 3.0f / 60.0f);
    int local = -1;
    const std::vector<HudPlayer> players = view.GetHudPlayers(local);
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(local, g_localPlayer->m_id);
    for (const HudPlayer& p : players)
        EXPECT_GE(p.id, 0);  // the enemy player never shows a score
    EXPECT_TRUE(view.IsLocalPlayer(g_localPlayer));
}

// A body and a trigger owned by distinct fake entities (compared, never used).
class OwnedBody : public RigidBody {
public:
    explicit OwnedBody(Shape* shape) { m_pBodyShape = shape; }
    Entity* GetOwnerEntity() const override { return reinterpret_cast<Entity*>(const_cast<OwnedBody*>(this)); }
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(2.0f, 2.0f); }
};

class OwnedTrigger : public TriggerVolume {
public:
    explicit OwnedTrigger(Shape* shape) { m_pTriggerBodyShape = shape; }
    Entity* GetOwnerEntity() const override { return reinterpret_cast<Entity*>(const_cast<OwnedTrigger*>(this)); }
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(6.0f, 2.0f); }
};

TEST(GameWorldViewPhysicsTest, BodiesAndTriggersComeFromThePhysicsSystem) {
    GameWorldView view;
    EXPECT_EQ(view.GetBodyOwnerAt(glm::vec2(2.0f)), nullptr);  // no physics system
    std::unique_ptr<Physics> physics(Physics::Create());
    // Both owners share this radius 1 circle, centred at (2, 2) for the body and (6, 2) for the
    // trigger. The centres are 4 apart, so the circles do not overlap and each query point lies in
    // one of them at most.
    ShapeCircle circle(1.0f);
    OwnedBody body(&circle);
    OwnedTrigger trigger(&circle);
    physics->AddBody(&body);
    physics->AddTrigger(&trigger);
    EXPECT_EQ(view.GetBodyOwnerAt(glm::vec2(2.5f, 2.0f)), body.GetOwnerEntity());
    EXPECT_EQ(view.GetBodyOwnerAt(glm::vec2(6.0f, 2.0f)), nullptr);
    EXPECT_EQ(view.GetTriggerOwnerAt(glm::vec2(6.0f, 2.5f)), trigger.GetOwnerEntity());
    EXPECT_EQ(view.GetTriggerOwnerAt(glm::vec2(2.0f, 2.0f)), nullptr);
    // The physics object is declared first and so destroyed last; unregistering here keeps it from
    // holding pointers to a body and trigger that are already gone.
    physics->RemoveBody(&body);
    physics->RemoveTrigger(&trigger);
}

} // namespace
