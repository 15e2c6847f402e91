// The score board: rows from the players' ranking with shared ranks for equal scores, the
// icons by player id, the layout, and pictures that stay listed by their own addresses.
#include "Menus/ScoreBoardMenu.h"

#include "Game/Player.h"
#include "MenuFixture.h"

#include <memory>

namespace {

// Opens the score board over made-up players and checks which row each one gets, where the
// pictures stand and whether they are drawn. MakePlayers has to run before the board opens,
// because the rows come from the global g_players. m_players owns the players and g_players only
// points at them, so both are refilled together. The tests then read the board's icon and place
// lists, which run in step with one entry of each per row.
class ScoreBoardMenuTest : public MenuTest {
protected:
    // Human players with these scores in index order, then the enemy player.
    void MakePlayers(const std::vector<int>& scores) {
        m_players.clear();
        g_players.clear();
        for (size_t i = 0; i < scores.size(); ++i) {
            m_players.push_back(std::make_unique<Player>("P", PLAYER_KIND_HUMAN, int(i)));
            m_players.back()->m_score = scores[i];
        }
        // With 1000 points the enemy would take the top row if it were ranked, and the row count
        // would be one too high.
        m_players.push_back(std::make_unique<Player>("Enemy", PLAYER_KIND_ENEMY, PLAYER_ENEMY));
        m_players.back()->m_score = 1000;  // the enemy never ranks
        for (auto& p : m_players)
            g_players.push_back(p.get());
    }
    void TearDown() override {
        // The base teardown runs while the players still exist. They are freed later, with the
        // fixture's members.
        MenuTest::TearDown();
        g_players.clear();
    }
    std::vector<std::unique_ptr<Player>> m_players;
};

TEST_F(ScoreBoardMenuTest, RowsFollowTheRankingWithSharedPlaces) {
    struct Row {
        const char* name;
        std::vector<int> scores;
        std::vector<int> iconIds;  // player icon number by row
        std::vector<const char*> places;
    };
    // An icon number is the player's index plus 1, and among equal scores the higher index comes
    // first. Scores {9, 4, 4, 1} give the indexes 0, 2, 1, 3 and so the icons 1, 3, 2, 4. A shared
    // place uses up the one after it: two second places are followed by fourth.
    const Row rows[] = {
        {"two tied on top", {10, 10, 5, 0}, {2, 1, 3, 4}, {"firstplace", "firstplace", "thirdplace", "fourthplace"}},
        {"all tied", {3, 3, 3}, {3, 2, 1}, {"firstplace", "firstplace", "firstplace"}},
        {"reversed", {0, 5, 9, 12}, {4, 3, 2, 1}, {"firstplace", "secondplace", "thirdplace", "fourthplace"}},
        {"one player", {7}, {1}, {"firstplace"}},
        {"tie below the top", {9, 4, 4, 1}, {1, 3, 2, 4}, {"firstplace", "secondplace", "secondplace", "fourthplace"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakePlayers(row.scores);
        LaunchScoreScreenMsg launch;
        Menus().HandleMessage(&launch);
        auto* board = dynamic_cast<ScoreBoardMenu*>(Top());
        ASSERT_NE(board, nullptr);
        // Both sizes must match before the loop, which walks the two lists together and indexes
        // the expected values by row.
        ASSERT_EQ(board->m_icons.size(), row.iconIds.size());
        ASSERT_EQ(board->m_places.size(), row.places.size());
        size_t i = 0;
        auto place = board->m_places.begin();
        for (const MenuButton& icon : board->m_icons) {
            SCOPED_TRACE(i);
            EXPECT_EQ(icon.m_picturePath, "Assets\\UserInterface\\player icon " + std::to_string(row.iconIds[i]) + ".png");
            EXPECT_EQ(place->m_picturePath, std::string("Assets\\UserInterface\\") + row.places[i] + ".png");
            // Row i: 210.5 - 120 i above the middle; the medal left, the icon right.
            EXPECT_EQ(icon.m_centre, glm::vec2(572.0f, 384.0f - 210.5f + 120.0f * float(i)));
            EXPECT_EQ(place->m_centre, glm::vec2(452.0f, 384.0f - 210.5f + 120.0f * float(i)));
            ++place;
            ++i;
        }
        ExpectRegisteredPicturesAreLive();
        // A closed menu is deleted at the next tick, so one runs before the next case replaces the
        // players.
        Menus().CloseAll();
        Tick();
    }
}

TEST_F(ScoreBoardMenuTest, EveryPictureIsListedOnceRowsFirst) {
    MakePlayers({4, 8, 1, 2});
    Menus().ShowScoreBoard();
    auto* board = dynamic_cast<ScoreBoardMenu*>(Top());
    std::vector<const UIImage*> expected;
    for (const MenuButton& b : board->m_icons)
        expected.push_back(&b.m_picture);
    for (const MenuButton& b : board->m_places)
        expected.push_back(&b.m_picture);
    for (const MenuButton& b : board->m_buttons)
        expected.push_back(&b.m_picture);
    expected.push_back(&board->m_background.m_picture);
    expected.push_back(&board->m_overlay.m_picture);
    // The comparison is by address and order, so a missing, repeated or copied picture fails it.
    EXPECT_EQ(std::vector<const UIImage*>(Registered().begin(), Registered().end()), expected);
    // The buttons side by side at H / 2 + 240; the panel centred.
    EXPECT_EQ(board->m_buttons[0].m_centre, glm::vec2(512.0f - 134.5f, 624.0f));
    EXPECT_EQ(board->m_buttons[1].m_centre, glm::vec2(512.0f + 134.5f, 624.0f));
    EXPECT_EQ(board->m_background.m_halfSize, glm::vec2(297.0f, 280.0f));
    EXPECT_EQ(board->m_background.m_picturePath, "Assets\\Menu\\scoreboardbackground.png");
}

TEST_F(ScoreBoardMenuTest, RowsFollowAResizeAndHideWithTheBoard) {
    MakePlayers({1, 2});
    Menus().ShowScoreBoard();
    auto* board = dynamic_cast<ScoreBoardMenu*>(Top());
    // The message is sent with nothing filled in; the new size comes from the services. The middle
    // moves to (960, 540), with icons 60 to the right and medals 60 to the left. The second row
    // sits 210.5 - 120 = 90.5 above it.
    m_services.screen = glm::vec2(1920.0f, 1080.0f);
    ResolutionUpdateMsg update;
    Menus().HandleMessage(&update);
    EXPECT_EQ(board->m_icons.front().m_centre, glm::vec2(1020.0f, 540.0f - 210.5f));
    EXPECT_EQ(board->m_places.back().m_centre, glm::vec2(900.0f, 540.0f - 90.5f));
    // Quit to menu asks first: the board hides with its rows.
    board->m_buttons[1].Press();
    for (const MenuButton& b : board->m_icons)
        EXPECT_FALSE(IsDrawn(b));
    ExpectRegisteredPicturesAreLive();
    Menus().PopMenu();
    for (const MenuButton& b : board->m_places)
        EXPECT_TRUE(IsDrawn(b));
    // Resume closes the board.
    board->m_buttons[0].Press();
    EXPECT_FALSE(Menus().HasOpenMenu());
}

} // namespace
