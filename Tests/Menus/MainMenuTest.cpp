// The main menu's buttons with and without developer mode, its title screen listed after
// the buttons, and the two picture screens it opens (credits, how to play).
#include "Menus/MainMenu.h"

#include "MenuFixture.h"
#include "Menus/InfoMenus.h"

namespace {

// Each test sets the services' flags, calls ShowMainMenu and then works on the top menu's button
// list by index. Those indexes depend on developer mode, because the level editor button is
// inserted in the middle of the list. Screens opened from the main menu are stacked above it, so
// going back uncovers the same menu object.
class MainMenuTest : public MenuTest {};

TEST_F(MainMenuTest, SixButtonsOrSevenWithTheEditorInDeveloperMode) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        // Set before the menu is shown, since the buttons are chosen when it is built.
        m_services.developer = developer;
        Menus().ShowMainMenu();
        Tick();  // the last test's menu goes
        IMenu* menu = Top();
        std::vector<std::string> paths;
        for (const MenuButton& b : menu->m_buttons)
            paths.push_back(b.m_picturePath);
        std::vector<std::string> expected = {"Assets\\Menu\\singleplayerbutton.png", "Assets\\Menu\\multiplayerbutton.png",
                                             "Assets\\Menu\\optionsbutton.png", "Assets\\Menu\\howtoplaybutton.png",
                                             "Assets\\Menu\\creditsbutton.png", "Assets\\Menu\\quitgamebutton.png"};
        // The editor goes in at index 2, after multiplayer, and moves the later buttons down by
        // one: options from 2 to 3, credits from 4 to 5.
        if (developer)
            expected.insert(expected.begin() + 2, "Assets\\Menu\\leveleditorbutton.png");
        EXPECT_EQ(paths, expected);
        // The title screen is listed once, last, over the buttons.
        const std::vector<std::string> names = DrawnNames();
        EXPECT_EQ(names.back(), "Assets\\Menu\\mainmenutitlescreen.png");
        // Every refresh of a button appends its picture again, so a title screen refreshed twice
        // without being taken out would count 2 here.
        EXPECT_EQ(std::count(names.begin(), names.end(), names.back()), 1);
        // Half sizes: 512 by 384 around the same centre covers the whole 1024 by 768 screen of the
        // fake services.
        EXPECT_EQ(menu->m_overlay.m_halfSize, glm::vec2(512.0f, 384.0f));
        EXPECT_EQ(menu->m_overlay.m_centre, glm::vec2(512.0f, 384.0f));
        ExpectRegisteredPicturesAreLive();
    }
}

TEST_F(MainMenuTest, TheButtonsSendTheirMessages) {
    struct Row {
        int button;
        MSG_TYPE sent;
    };
    // Without developer mode index 2 would be the options button and not the level editor.
    m_services.developer = true;
    // A delivered MSG_NEWGAME or MSG_LEVEL_EDITOR would close the open menus; here only the
    // sending is tested.
    m_services.deliver = false;
    for (const Row& row : {Row{0, MSG_NEWGAME}, Row{2, MSG_LEVEL_EDITOR}}) {
        Menus().ShowMainMenu();
        // Leaves only the messages of the press to be counted.
        m_services.Clear();
        Top()->m_buttons[size_t(row.button)].Press();
        EXPECT_EQ(m_services.Count(row.sent), 1u) << row.button;
    }
}

TEST_F(MainMenuTest, CreditsAndHowToPlayShowTheirPictureOverTheBackButton) {
    struct Row {
        const char* name;
        bool controller;
        // Counted without developer mode, which is off by default: 3 is how to play, 4 is credits.
        int button;  // of the main menu
        const char* picture;
        glm::vec2 half;
    };
    const Row rows[] = {
        {"credits", false, 4, "Assets\\Menu\\credits.png", {512, 384}},
        {"how to play, keyboard", false, 3, "Assets\\Menu\\howtoplaykb.png", {400, 300}},
        {"how to play, controller", true, 3, "Assets\\Menu\\howtoplay.png", {400, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The controller flag picks between the two how-to-play pictures, so it is set before the
        // screen opens.
        m_services.controller = row.controller;
        Menus().ShowMainMenu();
        IMenu* main = Top();
        main->m_buttons[size_t(row.button)].Press();
        IMenu* screen = Top();
        ASSERT_NE(screen, main);
        ASSERT_EQ(screen->m_buttons.size(), 1u);
        const MenuButton& back = screen->m_buttons[0];
        EXPECT_EQ(back.m_picturePath, "Assets\\Menu\\back.png");
        // Its edges touch the window's left and bottom edges.
        EXPECT_FLOAT_EQ(back.m_rect[0], 0.0f);
        // m_rect holds left, top, right, bottom, so index 3 is the bottom edge, at the full screen
        // height of 768.
        EXPECT_FLOAT_EQ(back.m_rect[3], 768.0f);
        EXPECT_EQ(screen->m_overlay.m_picturePath, row.picture);
        EXPECT_EQ(screen->m_overlay.m_halfSize, row.half);
        // Drawn: the back button, then the picture; no blank overlay.
        const std::vector<std::string> names = DrawnNames();
        // Must stop the test here: with fewer than two names the unsigned index below would wrap
        // round to a huge value.
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "Assets\\Menu\\back.png");
        EXPECT_EQ(names.back(), row.picture);
        // Runs the callback directly rather than through Press, so no select sound is involved.
        // The screen leaves the stack and the main menu below it is on top again.
        back.m_callback(back.m_argument);
        EXPECT_EQ(Top(), main);
    }
}

} // namespace
