// The input services over a loaded world: the local player's hero with its place and facing,
// the level's tile size, the heroes of the human players, and the hero lost when it dies.
#include "Main/EngineInputServices.h"

#include "Game/WorldFixture.h"
#include "Input/GameInput.h"

#include <gtest/gtest.h>

namespace {

class EngineInputWorldTest : public WorldFixture {};

TEST_F(EngineInputWorldTest, HeroTileSizeAndPlayersComeFromTheWorld) {
    EngineInputServices services;
    HeroInfo hero;
    EXPECT_FALSE(services.FindHero(hero)) << "no world yet";
    EXPECT_EQ(services.TileSize(), 0);
    EXPECT_TRUE(services.PlayerHeroIds().empty());

    m_session.playerCount = 2;
    StartWorld(kWorldDesign, kWorldLevel);
    ASSERT_TRUE(services.FindHero(hero));
    ASSERT_NE(g_localPlayer->m_hero, nullptr);
    EXPECT_EQ(hero.id, g_localPlayer->m_hero->GetId());
    EXPECT_EQ(hero.position, glm::vec2(6.0f, 8.0f));  // Knight(3|4) on tiles of 2
    EXPECT_EQ(services.TileSize(), 2);
    // Two human players (the second without a hero); the enemy player is left out.
    EXPECT_EQ(services.PlayerHeroIds(), (std::vector<uint32_t>{hero.id, 0u}));

    // The score screen stops every human hero straight through the Core.
    GameInput input(services);
    input.Reset();
    m_recorder.types.clear();
    LaunchScoreScreenMsg score;
    input.StopActions(&score);
    EXPECT_EQ(m_recorder.Count(MSG_STOP_MOVING), 2);
    EXPECT_EQ(m_recorder.Count(MSG_CANCEL_ACTION), 2);
}

} // namespace
