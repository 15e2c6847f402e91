// The world's session over the network system: hostile player counts and indexes from a
// server or a replay header, the level file and restart, and the replay camera's player.
#include "Main/NetworkGameSession.h"

#include "Game/WorldFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs a world whose session reads from a real Network object. A test fills in g_network's fields
// first and then calls StartFromNetwork, which builds the game logic from them.
class GameSessionTest : public WorldFixture {
public:
    void SetUp() override {
        WorldFixture::SetUp();
        m_network.reset(Network::Create(*m_core));
    }
    void TearDown() override {
        // The base takes the world down first, while the network its session uses still exists.
        WorldFixture::TearDown();
        m_network.reset();
    }
    void StartFromNetwork() {
        Write("design.txt", kWorldDesign);
        // There is deliberately no player3 line: the third player, index 2, joins without a hero.
        Write("Levels/Test.txt", "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 2\n[ENTITIES]\n"
                                 "player1 = Marker(1|1)\nplayer2 = Marker(2|2)\nplayer4 = Marker(4|4)\n");
        g_network->m_levelFileName = "Levels/Test.txt";
        GameLogicServices services;
        services.session = &m_netSession;
        m_logic = GameLogic::Create(services);
        m_core->m_stateSystems.push_back(m_logic);
        m_logic->Initialize();
    }

    std::unique_ptr<Network> m_network;
    NetworkGameSession m_netSession;
};

// The count is held to 1 to 4, and the local index is then checked against that held count. An
// index outside it becomes 0, not the nearest valid one: with 4 players, index 4 gives player 0,
// not 3.
TEST_F(GameSessionTest, HostileCountsAndIndexesFromTheNetworkAreHeldInRange) {
    struct Row {
        int32_t count;
        int32_t local;
        size_t humans;
        size_t localIndex;
    } rows[] = {{4, 3, 4, 3}, {9, 2, 4, 2}, {-1, 0, 1, 0}, {4, 4, 4, 0}, {2, -5, 2, 0}, {1000000000, 1, 4, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " " << row.local);
        g_network->m_playerCnt = row.count;
        g_network->m_localPlayerIndex = row.local;
        for (int i = 0; i < kMaxNetworkPlayers; ++i)
            g_network->m_playerNames[i] = "N" + std::to_string(i);
        StartFromNetwork();
        // One more than the humans, for the last player, who owns the level's own entities.
        ASSERT_EQ(g_players.size(), row.humans + 1);
        EXPECT_EQ(g_localPlayer, g_players[row.localIndex]);
        EXPECT_EQ(g_players[0]->m_name, "N0");
        // The same network serves the next row, so only the world is ended.
        EndWorld();
    }
}

TEST_F(GameSessionTest, TheNextLevelGoesToTheNetworkAndTheReplayCameraFollowsHumansOnly) {
    g_network->m_playerCnt = 4;
    StartFromNetwork();
    m_netSession.SetLevelFile("Levels/Next.txt");
    EXPECT_EQ(g_network->m_levelFileName, "Levels/Next.txt");
    EXPECT_EQ(m_netSession.GetPlayerName(7), "");
    EXPECT_EQ(m_netSession.GetPlayerName(-1), "");
    Player* player = nullptr;
    uint32_t hero = 99;
    m_netSession.FollowPlayer(1, player, hero);
    EXPECT_EQ(player, g_players[1]);
    EXPECT_EQ(g_localPlayer, g_players[1]);
    EXPECT_EQ(hero, g_players[1]->m_hero->GetId());
    // This player has no hero, so the id is written as 0.
    m_netSession.FollowPlayer(2, player, hero);
    EXPECT_EQ(player, g_players[2]);
    EXPECT_EQ(hero, 0u);
    // Index 4 exists in g_players but is not a human, so the call is refused and player keeps its
    // earlier value.
    m_netSession.FollowPlayer(4, player, hero);
    EXPECT_EQ(player, g_players[2]);
    m_netSession.FollowPlayer(-3, player, hero);
    EXPECT_EQ(player, g_players[2]);
}

} // namespace
