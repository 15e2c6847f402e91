// The pause menu: it pauses a local game or a replay while it exists and leaves a network
// game running; its buttons and the confirmations it opens.
#include "Menus/InGameMenu.h"

#include "MenuFixture.h"
#include "Menus/ConfirmMenus.h"

namespace {

// The tests open the pause menu through the menu system's own key and controller entry points,
// then press buttons on the objects themselves. Results are read back from the messages m_services
// recorded, from the top of the menu stack and from the list of registered pictures. Closing only
// takes a menu off the stack, so a Tick has to follow before anything its deletion sends can be
// counted.
class InGameMenuTest : public MenuTest {};

// Each row opens and closes the menu once under a given network state. In a pausing row the count
// of MSG_PAUSE goes 1 on opening, still 1 on closing, then 2 once the Tick has deleted the menu;
// in the other rows it stays 0 throughout.
TEST_F(InGameMenuTest, PausesOnlyLocalGamesAndReplays) {
    struct Row {
        NW_STATE network;
        bool pauses;
    };
    const Row rows[] = {{NWS_NONE, false},          {NWS_LOCAL_GAME, true},         {NWS_REPLAY_GAME, true},
                        {NWS_SEARCHING_SERVER, false}, {NWS_WAITING_FOR_PLAYERS, false}, {NWS_RUNNING_GAME, false}};
    m_services.state = CORE_GAME;
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.network));
        m_services.network = row.network;
        // Drops what the previous row recorded, so the counts below start at zero.
        m_services.Clear();
        EXPECT_TRUE(Menus().OnKeyDown(41, nullptr));
        ASSERT_TRUE(dynamic_cast<InGameMenu*>(Top()));
        EXPECT_EQ(m_services.CountSound("OpenMenu"), row.pauses ? 1u : 0u);
        EXPECT_EQ(m_services.Count(MSG_PAUSE), row.pauses ? 1u : 0u);
        if (row.pauses) {  // the sound, then the pause
            // The whole list is compared, so opening the menu may send nothing besides these two
            // messages.
            EXPECT_EQ(m_services.types, (std::vector<MSG_TYPE>{MSG_PLAYSOUND, MSG_PAUSE}));
        }
        EXPECT_TRUE(Menus().OnKeyDown(41, nullptr));  // closes it
        EXPECT_EQ(m_services.Count(MSG_PAUSE), row.pauses ? 1u : 0u);  // not yet: at deletion
        Tick();
        EXPECT_EQ(m_services.Count(MSG_PAUSE), row.pauses ? 2u : 0u);
    }
}

TEST_F(InGameMenuTest, SixButtonsOverTheBlankPanel) {
    m_services.state = CORE_GAME;
    Menus().OnControllerButtonDown(6);
    IMenu* menu = Top();
    std::vector<std::string> paths;
    // The order matters beyond this test: the confirmations below address buttons by index, 4 for
    // quitting to the menu and 5 for quitting the game.
    for (const MenuButton& b : menu->m_buttons)
        paths.push_back(b.m_picturePath);
    EXPECT_EQ(paths, (std::vector<std::string>{"Assets\\Menu\\resumegame.png", "Assets\\Menu\\optionsbutton.png",
                                                "Assets\\Menu\\howtoplaybutton.png", "Assets\\Menu\\creditsbutton.png",
                                                "Assets\\Menu\\quittomenubutton.png", "Assets\\Menu\\quitgamebutton.png"}));
    // h = 69 * 7 + 20 = 503.
    EXPECT_EQ(menu->m_background.m_halfSize, glm::vec2(148.5f, 251.5f));
    EXPECT_EQ(menu->m_background.m_picturePath, "Assets\\Menu\\blankbackground.png");
    EXPECT_EQ(DrawnNames().back(), "Assets\\Menu\\blankbackground.png");
}

TEST_F(InGameMenuTest, ConfirmationsQuitOrReturnOrCloseBack) {
    struct Row {
        int button;  // of the pause menu
        int choice;  // 0 yes, 1 no
        MSG_TYPE sent;
    };
    m_services.state = CORE_GAME;
    // Messages are recorded but not handed back to the menu system, so a "yes" cannot change the
    // stack while the row is still looking at it.
    m_services.deliver = false;
    const Row rows[] = {{4, 0, MSG_EXITGAME}, {4, 1, MSG_NONE}, {5, 0, MSG_QUIT}, {5, 1, MSG_NONE}};
    for (const Row& row : rows) {
        // Button and choice as two digits: 41 is button 4 answered with no.
        SCOPED_TRACE(row.button * 10 + row.choice);
        Menus().OnKeyDown(41, nullptr);
        IMenu* pause = Top();
        pause->m_buttons[size_t(row.button)].Press();
        IMenu* confirm = Top();
        ASSERT_NE(confirm, pause);
        EXPECT_EQ(confirm->m_background.m_picturePath, "Assets\\Menu\\areyousurebackground.png");
        EXPECT_EQ(confirm->m_buttons[0].m_picturePath, "Assets\\Menu\\yesbutton.png");
        EXPECT_EQ(confirm->m_buttons[1].m_picturePath, "Assets\\Menu\\nobutton.png");
        m_services.Clear();
        confirm->m_buttons[size_t(row.choice)].Press();
        if (row.sent != MSG_NONE) {
            EXPECT_EQ(m_services.Count(row.sent), 1u);
        } else {
            EXPECT_EQ(Top(), pause);
        }
        // After a "no" the pause menu is still open, and the next row's escape would close it
        // instead of opening a new one.
        Menus().CloseAll();
        Tick();
    }
}

} // namespace
