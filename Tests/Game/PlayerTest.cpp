// Players and scores: ranking and ranks, the death penalty and the respawn of a hero after
// 1.5 s of steps, the closest hero, and the players of a local game.
#include "Game/Player.h"

#include "Game/WorldFixture.h"

#include <gtest/gtest.h>

namespace {

// These tests start a small world through WorldFixture, change g_players directly and read back
// ranks, scores, the queued respawn and the closest hero. StartPlayers has to run before a test
// touches g_players or a hero. Kill plays a hero's death, which takes points and queues a process,
// and Step then runs that process down until the hero returns. Tests that use several worlds call
// EndWorld between them, so each one starts with fresh scores and an empty queue.
class PlayerTest : public WorldFixture {
public:
    // The level text places an entity for player1 only, whatever the count is. The closest-hero
    // test therefore gives the other players their heroes by hand.
    void StartPlayers(int count) {
        m_session.playerCount = count;
        StartWorld(kWorldDesign, "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 2\n"
                                 "[ENTITIES]\nplayer1 = Knight(2|2)\n");
    }
    // There is no bounds check, so the list must not be longer than g_players. The enemy behind
    // the scored players keeps its own score.
    void SetScores(const std::vector<int>& scores) {
        for (size_t i = 0; i < scores.size(); ++i)
            g_players[i]->m_score = scores[i];
    }
    // The flag is set before OnDestroy runs, so whatever reacts to the death already sees a
    // flagged entity.
    static void Kill(Entity* entity) {
        entity->FlagForDeletion();
        entity->OnDestroy(false);
    }
};

// Ranks depend on the score alone, while the order also breaks ties by index. Scores 7, 5, 5, 3
// give the order 0, 2, 1, 3 but the ranks 1, 2, 2, 4: equal scores share a rank and the next rank
// is skipped.
TEST_F(PlayerTest, RankingPutsHigherScoresFirstAndTheHigherIndexFirstOnATie) {
    struct Row {
        std::vector<int> scores;
        std::vector<int> order;  // player ids, best first
        std::vector<int> ranks;  // by player index
    } rows[] = {
        {{5, 5}, {1, 0}, {1, 1}},
        {{3, 7, 5}, {1, 2, 0}, {3, 1, 2}},
        {{7, 5, 5, 3}, {0, 2, 1, 3}, {1, 2, 2, 4}},
        {{0, 0, 0, 0}, {3, 2, 1, 0}, {1, 1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scores.size());
        StartPlayers(static_cast<int>(row.scores.size()));
        SetScores(row.scores);
        std::list<Player*> ranked;
        // A leftover entry shows that GetRankedPlayers empties the list first; otherwise the order
        // would be one id too long.
        ranked.push_back(g_neutralPlayer);
        GetRankedPlayers(ranked);
        std::vector<int> order;
        for (const Player* p : ranked)
            order.push_back(p->m_id);
        EXPECT_EQ(order, row.order);
        std::vector<int> ranks;
        // The last entry is the enemy, which has no expected rank.
        for (size_t i = 0; i + 1 < g_players.size(); ++i)
            ranks.push_back(g_players[i]->GetRank());
        EXPECT_EQ(ranks, row.ranks);
        EndWorld();
    }
}

TEST_F(PlayerTest, ALocalGameHasOnePlayerThenTheEnemy) {
    StartPlayers(1);
    ASSERT_EQ(g_players.size(), 2u);
    EXPECT_EQ(g_players[0]->m_kind, PLAYER_KIND_HUMAN);
    EXPECT_EQ(g_players[1]->m_id, PLAYER_ENEMY);
    EXPECT_EQ(g_neutralPlayer->m_id, PLAYER_NEUTRAL);
    EXPECT_EQ(g_localPlayer, g_players[0]);
    std::list<Player*> ranked;
    GetRankedPlayers(ranked);
    EXPECT_EQ(ranked.size(), 1u);
}

TEST_F(PlayerTest, AHerosDeathCostsSixPointsButNeverBelowZero) {
    struct Row {
        int before;
        int after;
    } rows[] = {{4, 0}, {10, 4}, {6, 0}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        StartPlayers(1);
        g_players[0]->m_score = row.before;
        Kill(g_players[0]->m_hero);
        EXPECT_EQ(g_players[0]->m_score, row.after);
        EXPECT_EQ(g_players[0]->m_hero, nullptr);
        // The respawn is queued even when there were no points to lose.
        EXPECT_EQ(m_logic->m_processes->GetPendingCount(), 1u);
        EndWorld();
    }
}

TEST_F(PlayerTest, NoRespawnOrPenaltyWhileTheWorldIsNotRunningOrInTheEditor) {
    StartPlayers(1);
    g_players[0]->m_score = 10;
    m_logic->m_running = false;
    Kill(g_players[0]->m_hero);
    m_logic->m_running = true;
    EXPECT_EQ(g_players[0]->m_score, 10);
    EXPECT_EQ(m_logic->m_processes->GetPendingCount(), 0u);
    EndWorld();
    // StartPlayers cannot pass the editor flag, so the count is set and the world started by hand.
    m_session.playerCount = 1;
    StartWorld(kWorldDesign, "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 2\n[ENTITIES]\nplayer1 = Knight(2|2)\n",
               true);
    g_players[0]->m_score = 10;
    Kill(g_players[0]->m_hero);
    EXPECT_EQ(g_players[0]->m_score, 10);
    EXPECT_EQ(m_logic->m_processes->GetPendingCount(), 0u);
}

TEST_F(PlayerTest, TheHeroComesBackAtItsSpawnAfterOnePointFiveSecondsOfSteps) {
    StartPlayers(1);
    Player* player = g_players[0];
    const glm::vec2 spawn = player->m_spawn;
    Entity* hero = player->m_hero;
    // Moved off its spawn, so a return to the spawn point can be told from staying in place.
    hero->SetPosition(glm::vec2(9.0f, 9.0f));
    Kill(hero);
    m_recorder.heroes.clear();
    // 1.5 minus ninety float steps of 1/60 stays just above 0: the 91st step brings it back.
    Step(90);
    EXPECT_EQ(player->m_hero, nullptr);
    Step();
    ASSERT_NE(player->m_hero, nullptr);
    EXPECT_EQ(player->m_hero->GetDef()->name, "Knight");
    EXPECT_EQ(player->m_hero->GetPosition(), spawn);
    EXPECT_EQ(player->m_hero->GetOwner(), player);
    ASSERT_EQ(m_recorder.heroes.size(), 1u);
    EXPECT_EQ(m_recorder.heroes[0], std::make_pair(player, player->m_hero->GetId()));
}

TEST_F(PlayerTest, TheClosestLiveHeroWinsAndTheFirstPlayerWinsATie) {
    StartPlayers(3);
    Entity* a = Entity::Create(g_design->GetEntityDef("Marker"), g_players[1], glm::vec2(4.0f, 0.0f));
    Entity* b = Entity::Create(g_design->GetEntityDef("Marker"), g_players[2], glm::vec2(0.0f, 4.0f));
    g_players[1]->m_hero = a;
    g_players[2]->m_hero = b;
    g_players[0]->m_hero->SetPosition(glm::vec2(10.0f, 10.0f));
    // Both markers are 4 away, so player 1 wins the tie. From (0, 3) marker b is 1 away and marker
    // a 5.
    EXPECT_EQ(FindClosestHero(glm::vec2(0.0f, 0.0f)), a->GetId());
    EXPECT_EQ(FindClosestHero(glm::vec2(0.0f, 3.0f)), b->GetId());
    EXPECT_EQ(FindClosestHero(glm::vec2(9.0f, 9.0f)), g_players[0]->m_hero->GetId());
    // A hero that is no longer in the entity map is skipped.
    g_entities.erase(a->GetId());
    EXPECT_EQ(FindClosestHero(glm::vec2(0.0f, 0.0f)), b->GetId());
    // Put back, so that the map is complete again when the world ends.
    g_entities[a->GetId()] = a;
    for (Player* p : g_players)
        p->m_hero = nullptr;
    EXPECT_EQ(FindClosestHero(glm::vec2(0.0f, 0.0f)), 0u);
}

TEST_F(PlayerTest, DestroyingAllEntitiesIsSilentAndLeavesThePlayerEmpty) {
    StartPlayers(1);
    Entity::Create(g_design->GetEntityDef("Knight"), g_players[0], glm::vec2(1.0f, 1.0f));
    const size_t before = g_entities.size();
    g_players[0]->DestroyAllEntities();
    EXPECT_TRUE(g_players[0]->m_entities.empty());
    // The two are the hero from the level and the Knight created above.
    EXPECT_EQ(g_entities.size(), before - 2);
    EXPECT_TRUE(m_recorder.sounds.empty());
}

} // namespace
