// The shared menu behaviour: the button column and its panel, navigation by keys,
// controller, stick and mouse with wrap-around, the frames, hiding and showing, the limit.
#include "Menus/IMenu.h"

#include "MenuFixture.h"

namespace {

// Button callbacks are plain function pointers and cannot capture a test's state, so they report
// through this variable. It keeps its value between tests, and -1 stands for no press.
int s_pressed = -1;
void PressFirst(void*) { s_pressed = 0; }
void PressOther(void*) { s_pressed = 1; }

// A plain column of buttons.
class ColumnMenu : public IMenu {
public:
    // A virtual call made in a constructor does not reach a further derived class, and the
    // qualified name makes that plain. m_count is already set by then, which Build needs for its
    // loop.
    explicit ColumnMenu(int count) : m_count(count) { ColumnMenu::Build(); }
    void Build() override {
        for (int i = 0; i < m_count; ++i)
            AddButton(i == 0 ? "Assets\\Menu\\back.png" : "Assets\\Menu\\nobutton.png", i == 0 ? PressFirst : PressOther);
    }
    int m_count;
};

class IMenuTest : public MenuTest {};

TEST_F(IMenuTest, ButtonsStackInTheCentredColumnAndThePanelFitsThem) {
    ColumnMenu* menu = OpenMenu<ColumnMenu>(3);
    ASSERT_EQ(menu->m_buttons.size(), 3u);
    // The centres are 69 apart and a button is 61 high, which leaves gaps of 8: the first button
    // ends at 179.5 and the second starts at 187.5.
    const float centres[] = {149.0f, 218.0f, 287.0f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MenuButton& b = menu->m_buttons[i];
        EXPECT_EQ(b.m_centre, glm::vec2(512.0f, centres[i]));
        EXPECT_EQ(b.m_halfSize, glm::vec2(134.5f, 30.5f));
        EXPECT_EQ(b.m_picture.m_frameX, 3);
    }
    ColumnMenu* two = OpenMenu<ColumnMenu>(2);
    two->SetBackground("Assets\\Menu\\areyousurebackground.png");
    // h = 69 * 3 + 20 = 227, centred h / 2 + 55 below the top.
    EXPECT_EQ(two->m_background.m_halfSize, glm::vec2(148.5f, 113.5f));
    // The panel therefore runs from y 55 to 282, around two buttons that reach from 118.5 to
    // 248.5.
    EXPECT_EQ(two->m_background.m_centre, glm::vec2(512.0f, 168.5f));
    // The first menu, hidden, shows only its unset background (a 2 x 2 blank in the corner);
    // the new one its blank overlay first, then the buttons, then the panel.
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Assets\\Menu\\blankbackground.png",
                                                      "Assets\\Menu\\blankimage.png", "Assets\\Menu\\back.png",
                                                      "Assets\\Menu\\nobutton.png",
                                                      "Assets\\Menu\\areyousurebackground.png"}));
    ExpectRegisteredPicturesAreLive();
}

TEST_F(IMenuTest, KeysAndControllerButtonsMoveTheSelectionWithWrapAround) {
    struct Row {
        const char* name;
        int count;
        int start;
        bool controller;
        // The controller flag decides whether this number is sent as a key or as a controller
        // button.
        int code;
        int selected;
    };
    const Row rows[] = {
        {"S next", 6, 0, false, 22, 1},          {"D next", 6, 2, false, 7, 3},
        {"DOWN wraps to first", 6, 5, false, 81, 0}, {"RIGHT next", 6, 1, false, 79, 2},
        {"W previous", 6, 3, false, 26, 2},      {"A wraps to last", 6, 0, false, 4, 5},
        {"UP previous", 6, 4, false, 82, 3},     {"LEFT previous", 6, 1, false, 80, 0},
        {"one button: next stays", 1, 0, false, 81, 0}, {"one button: previous stays", 1, 0, false, 82, 0},
        {"pad down wraps", 6, 5, true, 12, 0},   {"pad right", 6, 0, true, 14, 1},
        {"pad up wraps", 6, 0, true, 11, 5},     {"pad left", 6, 3, true, 13, 2},
        {"pad one button", 1, 0, true, 11, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ColumnMenu* menu = OpenMenu<ColumnMenu>(row.count);
        menu->m_selected = row.start;
        // Opening a menu may leave sounds in the record, so it is emptied just before the press
        // and the check below sees only what the press caused.
        m_services.Clear();
        if (row.controller)
            menu->OnControllerButton(row.code, true);
        else
            menu->OnKey(row.code, nullptr, true);
        EXPECT_EQ(menu->m_selected, row.selected);
        // Exactly one sound is expected, even in the rows with a single button, where the
        // selection wraps round to itself.
        EXPECT_EQ(m_services.sounds, std::vector<std::string>{"ChangeButton"});
        // Releases and other keys change nothing.
        m_services.Clear();
        menu->OnKey(row.code, nullptr, false);
        menu->OnControllerButton(row.code, false);
        menu->OnKey(44, nullptr, true);
        menu->OnControllerButton(9, true);
        EXPECT_EQ(menu->m_selected, row.selected);
        EXPECT_TRUE(m_services.sounds.empty());
        Menus().PopMenu();
    }
}

TEST_F(IMenuTest, ReturnAndButtonAPressTheSelectedButton) {
    ColumnMenu* menu = OpenMenu<ColumnMenu>(2);
    s_pressed = -1;
    menu->OnKey(40, nullptr, true);
    EXPECT_EQ(s_pressed, 0);
    // The selection is set directly, so the second press must reach PressOther through m_selected
    // and not through any earlier navigation.
    menu->m_selected = 1;
    menu->OnControllerButton(0, true);
    EXPECT_EQ(s_pressed, 1);
    // With the variable back at -1, a release that pressed the button would show up as 1.
    s_pressed = -1;
    menu->OnKey(40, nullptr, false);
    menu->OnControllerButton(0, false);
    EXPECT_EQ(s_pressed, -1);
}

TEST_F(IMenuTest, TheStickMovesOncePerPushPastTheThreshold) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> moves;  // axis, value
        int selected;
        size_t sounds;
    };
    // A push counts only beyond 20000 either way, and the next one only after the value has come
    // nearer to the centre than 10000. In the first row the selection wraps from 0 to 5, the held
    // value is ignored, 0 lets go, and the second push moves to 4, with two sounds. In the fifth
    // row -10000 does not let go, so even the push the opposite way is ignored.
    const Row rows[] = {
        {"up, held, centred, up", {{1, -25000}, {1, -25000}, {1, 0}, {1, -25000}}, 4, 2},
        {"exactly the threshold moves nothing", {{1, -20000}, {1, 20000}}, 0, 0},
        {"down then 15000 keeps the latch", {{1, 25000}, {1, 15000}, {1, 25000}}, 1, 1},
        {"9999 lets go", {{1, 25000}, {1, 9999}, {1, 25000}}, 2, 2},
        {"10000 keeps the latch", {{1, 25000}, {1, -10000}, {1, -25000}}, 1, 1},
        {"other axes are ignored", {{0, 30000}, {3, -30000}}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ColumnMenu* menu = OpenMenu<ColumnMenu>(6);
        m_services.Clear();
        for (const auto& [axis, value] : row.moves)
            menu->OnControllerAxis(axis, value);
        EXPECT_EQ(menu->m_selected, row.selected);
        EXPECT_EQ(m_services.CountSound("ChangeButton"), row.sounds);
        Menus().PopMenu();
    }
}

TEST_F(IMenuTest, HoveringSelectsTheButtonUnderTheMouseOnce) {
    ColumnMenu* menu = OpenMenu<ColumnMenu>(3);
    m_services.Clear();
    auto move = [&](float x, float y) {
        MouseMoveMsg msg;
        msg.m_x = x;
        msg.m_y = y;
        menu->HandleMessage(&msg);
    };
    move(512.0f, 149.0f);  // inside the selected first button
    EXPECT_TRUE(m_services.sounds.empty());
    // The second button spans x 377.5 to 646.5 and y 187.5 to 248.5, so this point lies exactly on
    // two of its edges.
    move(377.5f, 248.5f);  // the second button's bottom-left corner: edges count
    EXPECT_EQ(menu->m_selected, 1);
    move(600.0f, 230.0f);  // still the second
    move(512.0f, 183.0f);  // the gap between buttons: no change
    move(10.0f, 10.0f);    // outside every button
    EXPECT_EQ(menu->m_selected, 1);
    move(646.5f, 317.5f);  // the third button's bottom-right corner
    EXPECT_EQ(menu->m_selected, 2);
    // Six moves give two sounds, one for each change. Staying on a button, crossing a gap and
    // leaving the column are silent.
    EXPECT_EQ(m_services.sounds, (std::vector<std::string>{"ChangeButton", "ChangeButton"}));
}

TEST_F(IMenuTest, FramesShowTheSelectedButton) {
    ColumnMenu* menu = OpenMenu<ColumnMenu>(3);
    menu->m_selected = 1;
    menu->m_overlay.m_picture.m_frameY = 0;
    MenuButton& single = menu->AppendButton(1);
    // The reference to the first appended button is still read after this second append, so adding
    // a button must not move the earlier ones in memory.
    MenuButton& pair = menu->AppendButton(2);
    menu->Update(MenuSystem::kTickSeconds);
    // A selected button shows frame 1 and an unselected one its last frame: 2 of three, 1 of two,
    // 0 of one.
    EXPECT_EQ(menu->m_buttons[0].m_picture.m_frameY, 2);
    EXPECT_EQ(menu->m_buttons[1].m_picture.m_frameY, 1);
    EXPECT_EQ(menu->m_buttons[2].m_picture.m_frameY, 2);
    EXPECT_EQ(single.m_picture.m_frameY, 0);
    EXPECT_EQ(pair.m_picture.m_frameY, 1);
    // Index 3 is the appended button with a single frame. It has no separate selected look and has
    // to stay at frame 0, while button 1 returns to its unselected frame.
    menu->m_selected = 3;
    menu->Update(MenuSystem::kTickSeconds);
    EXPECT_EQ(single.m_picture.m_frameY, 0);
    EXPECT_EQ(menu->m_buttons[1].m_picture.m_frameY, 2);
}

TEST_F(IMenuTest, HidingAndShowingRelistsButtonsPanelThenOverlay) {
    ColumnMenu* menu = OpenMenu<ColumnMenu>(2);
    menu->SetBackground("Assets\\Menu\\blankbackground.png");
    OpenMenu<ColumnMenu>(1);  // hides the first
    EXPECT_FALSE(IsDrawn(menu->m_buttons[0]));
    EXPECT_FALSE(IsDrawn(menu->m_overlay));
    EXPECT_FALSE(menu->m_buttons[0].m_picture.m_shown);
    Menus().PopMenu();  // shows it again, its pictures appended in the new order
    const std::vector<UIImage*>& layer = Registered();
    // Two buttons, the panel and the overlay make the four entries compared. Pictures are drawn in
    // list order, so the overlay, first when the menu was built, now lies on top.
    const std::vector<UIImage*> tail(layer.end() - 4, layer.end());
    EXPECT_EQ(tail, (std::vector<UIImage*>{&menu->m_buttons[0].m_picture, &menu->m_buttons[1].m_picture,
                                           &menu->m_background.m_picture, &menu->m_overlay.m_picture}));
    // The names survive the hiding.
    EXPECT_EQ(menu->m_buttons[0].m_picture.m_textureName, "Assets\\Menu\\back.png");
    ExpectRegisteredPicturesAreLive();
}

TEST_F(IMenuTest, AnEleventhButtonIsRefused) {
    // In this style the child process starts the test program afresh and runs only this test up to
    // the exit, which does not depend on forking while other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ColumnMenu* menu = OpenMenu<ColumnMenu>(10);
    const MenuButton* first = &menu->m_buttons[0];
    // Only the child process runs this call, and it must end with exit code 1. The parent carries
    // on with its ten buttons as they were built.
    EXPECT_EXIT(menu->AddButton("Assets\\Menu\\back.png", PressFirst), testing::ExitedWithCode(1), "");
    EXPECT_EQ(&menu->m_buttons[0], first);
    EXPECT_EQ(menu->m_buttons.size(), 10u);
}

} // namespace
