// The menu system: the stack rules for escape, B and start (the root menu stays), clicks,
// the menu tick with its deferred deletion, the messages that open and close menus, and
// menus closed from their own callbacks and destructors.
#include "Menus/MenuSystem.h"

#include "MenuFixture.h"
#include "Menus/InGameMenu.h"
#include "Menus/LostConnectionMenu.h"
#include "Menus/MainMenu.h"
#include "Menus/MenuCallbacks.h"
#include "Menus/NetworkGameMenu.h"
#include "Menus/ScoreBoardMenu.h"
#include "Menus/SplashMenu.h"

#include <typeinfo>

namespace {

// The tests drive the menu system directly with keys, pad buttons, clicks, messages and time
// steps, and compare its two lists, the stack of open menus and the pending ones closed but not
// yet deleted. Small menu classes defined here close themselves, count updates or count resizes.
// Input and messages move menus from the stack to the pending list, and a whole tick of Update
// then deletes them. Tests that look at pictures after a close must therefore tick first.
class MenuSystemTest : public MenuTest {};

// One button that closes its own menu.
class SelfClosingMenu : public IMenu {
public:
    // Named with its class because a virtual call made in a constructor does not reach a derived
    // class's override.
    SelfClosingMenu() { SelfClosingMenu::Build(); }
    void Build() override { AddButton("Assets\\Menu\\back.png", ClosePanel); }
};

// Each row opens a number of identical menus, sends one input and compares the stack size. In the
// main menu and splash states the last menu stays, while in a game it closes too. Escape (41) and
// start (6) open the pause menu when nothing is open, whereas B (1) does not.
TEST_F(MenuSystemTest, EscapeBAndStartNeverCloseTheRootMenu) {
    struct Row {
        const char* name;
        CoreState state;
        int menus;      // open before the input
        bool pad;
        int code;
        // The expected return value; false means the menus leave the input to others.
        bool consumed;
        int menusAfter;
    };
    const Row rows[] = {
        {"escape, main menu root", CORE_MAIN_MENU, 1, false, 41, true, 1},
        {"escape, splash root", CORE_SPLASH, 1, false, 41, true, 1},
        {"escape, main menu with a panel", CORE_MAIN_MENU, 2, false, 41, true, 1},
        {"escape, game with one menu", CORE_GAME, 1, false, 41, true, 0},
        {"escape, game without menus opens the pause menu", CORE_GAME, 0, false, 41, true, 1},
        {"escape, editor without menus opens the pause menu", CORE_LEVEL_EDITOR, 0, false, 41, true, 1},
        {"other key without menus", CORE_GAME, 0, false, 22, false, 0},
        {"other key with a menu", CORE_GAME, 1, false, 22, true, 1},
        {"B, main menu root", CORE_MAIN_MENU, 1, true, 1, true, 1},
        {"B, main menu with a panel", CORE_MAIN_MENU, 2, true, 1, true, 1},
        {"B without menus", CORE_GAME, 0, true, 1, false, 0},
        {"start, splash root", CORE_SPLASH, 1, true, 6, true, 1},
        {"start, game with two menus", CORE_GAME, 2, true, 6, true, 1},
        {"start without menus opens the pause menu", CORE_GAME, 0, true, 6, true, 1},
        {"other button without menus", CORE_GAME, 0, true, 3, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_services.state = row.state;
        for (int i = 0; i < row.menus; ++i)
            OpenMenu<SelfClosingMenu>();
        const bool consumed = row.pad ? Menus().OnControllerButtonDown(row.code) : Menus().OnKeyDown(row.code, nullptr);
        EXPECT_EQ(consumed, row.consumed);
        EXPECT_EQ(int(Menus().Stack().size()), row.menusAfter);
        // Going from no menu to one means the input opened it, and that has to be the pause menu.
        if (row.menus == 0 && row.menusAfter == 1) {
            EXPECT_TRUE(dynamic_cast<InGameMenu*>(Top()));
        }
        // Rows share one menu system, so each must end with an empty stack and, after the tick, no
        // pictures; otherwise the next row's count would include leftovers.
        Menus().CloseAll();
        Tick();
        EXPECT_TRUE(Registered().empty());
    }
}

TEST_F(MenuSystemTest, ClicksPressTheFirstButtonHitAndAreAlwaysConsumed) {
    // With no menu open a click is not consumed.
    EXPECT_FALSE(Menus().OnMouseDown(glm::vec2(512.0f, 149.0f)));
    OpenMenu<SelfClosingMenu>();
    OpenMenu<SelfClosingMenu>();
    EXPECT_TRUE(Menus().OnMouseDown(glm::vec2(5.0f, 5.0f)));  // outside every button
    EXPECT_EQ(Menus().Stack().size(), 2u);
    // Both menus have their button in the same place, but only the top one is pressed: the stack
    // goes from 2 to 1.
    EXPECT_TRUE(Menus().OnMouseDown(2, glm::vec2(600.0f, 170.0f)));  // any mouse button
    EXPECT_EQ(Menus().Stack().size(), 1u);
}

TEST_F(MenuSystemTest, AMenuClosedByItsOwnButtonStaysDrawnUntilTheNextTick) {
    IMenu* menu = OpenMenu<SelfClosingMenu>();
    // Stays valid after the close below, because the menu is only pending until a whole tick has
    // passed.
    const MenuButton* button = &menu->m_buttons[0];
    Menus().OnKeyDown(40, nullptr);  // RETURN presses the closing button
    EXPECT_FALSE(Menus().HasOpenMenu());
    ASSERT_EQ(Menus().Pending().size(), 1u);
    EXPECT_TRUE(IsDrawn(*button));
    ExpectRegisteredPicturesAreLive();
    Menus().Update(MenuSystem::kTickSeconds * 0.5f);  // not a whole tick yet
    EXPECT_EQ(Menus().Pending().size(), 1u);
    // The two halves add up to one tick, and with it the pending menu and its picture go.
    Menus().Update(MenuSystem::kTickSeconds * 0.5f);
    EXPECT_TRUE(Menus().Pending().empty());
    EXPECT_TRUE(Registered().empty());
}

// Counts its updates.
class CountingMenu : public SelfClosingMenu {
public:
    // Counts and keeps the time step, then lets the base class do the normal update.
    void Update(float dt) override {
        ++m_updates;
        m_lastDt = dt;
        IMenu::Update(dt);
    }
    int m_updates = 0;
    float m_lastDt = 0.0f;
};

// Five frames of 0.1 s bring about 30 ticks' worth of time, but each call to Update runs at most
// one tick: 5 are done and about 25 remain. Only the top menu is updated, and it is handed the
// tick length instead of the frame's 0.1 s.
TEST_F(MenuSystemTest, OneTopMenuUpdatePerFrameAtTheTickLength) {
    CountingMenu* below = OpenMenu<CountingMenu>();
    CountingMenu* top = OpenMenu<CountingMenu>();
    for (int frame = 0; frame < 5; ++frame)
        Menus().Update(0.1f);  // six ticks' worth each
    EXPECT_EQ(top->m_updates, 5);
    EXPECT_EQ(top->m_lastDt, MenuSystem::kTickSeconds);
    EXPECT_EQ(below->m_updates, 0);
    // The backlog (about 25 ticks) drains one tick per frame, then stops.
    for (int frame = 0; frame < 20; ++frame) {
        Menus().Update(0.0f);
        // Frames without new time still use up the backlog one by one: 6 after the first, 25 after
        // the last.
        EXPECT_EQ(top->m_updates, 6 + frame);
    }
    // More frames than there are ticks left, so the backlog is surely used up.
    for (int frame = 0; frame < 40; ++frame)
        Menus().Update(0.0f);
    const int drained = top->m_updates;
    // About 30 ticks were fed in; the limit leaves one more for rounding in the sums.
    EXPECT_LE(drained, 31);
    Menus().Update(0.0f);
    EXPECT_EQ(top->m_updates, drained);
}

// Follows one menu system through the messages in turn, each step starting from the stack the
// previous one left. The launch message toggles the pause menu, while losing the focus only ever
// opens it.
TEST_F(MenuSystemTest, MessagesOpenAndCloseMenus) {
    m_services.state = CORE_GAME;
    LaunchGameMenuMsg launch;
    Menus().HandleMessage(&launch);
    EXPECT_TRUE(dynamic_cast<InGameMenu*>(Top()));
    Menus().HandleMessage(&launch);  // a second one closes it
    EXPECT_FALSE(Menus().HasOpenMenu());

    WindowFocusLostMsg focus;
    Menus().HandleMessage(&focus);
    EXPECT_TRUE(dynamic_cast<InGameMenu*>(Top()));
    Menus().HandleMessage(&focus);  // already open: nothing more
    EXPECT_EQ(Menus().Stack().size(), 1u);

    LostConnectionMsg lost;
    // Goes on top of the pause menu rather than replacing it.
    Menus().HandleMessage(&lost);
    EXPECT_TRUE(dynamic_cast<LostConnectionMenu*>(Top()));
    EXPECT_EQ(Menus().Stack().size(), 2u);

    NewGameMsg newGame;
    // Closes both menus at once, where escape would take only the top one.
    Menus().HandleMessage(&newGame);
    EXPECT_FALSE(Menus().HasOpenMenu());
    // Gives the editor message something to close, as the stack is empty by now.
    OpenMenu<SelfClosingMenu>();
    LevelEditorMsg editor;
    Menus().HandleMessage(&editor);
    EXPECT_FALSE(Menus().HasOpenMenu());

    LaunchScoreScreenMsg score;
    Menus().HandleMessage(&score);
    EXPECT_TRUE(dynamic_cast<ScoreBoardMenu*>(Top()));
    // The first tick of this test: it deletes all the menus closed above, after which only
    // pictures of the score board may be listed.
    Tick();
    ExpectRegisteredPicturesAreLive();
}

// Records the resizes it sees.
class ResizeCountingMenu : public SelfClosingMenu {
public:
    // Counts both kinds of message, then passes them on so that the base class still places the
    // buttons.
    void HandleMessage(IMessage* msg) override {
        if (msg->type == MSG_WINDOW_RESIZE || msg->type == MSG_RESOLUTION_UPDATE)
            ++m_resizes;
        IMenu::HandleMessage(msg);
    }
    int m_resizes = 0;
};

TEST_F(MenuSystemTest, EveryOpenMenuIsLaidOutAgainOnAResize) {
    ResizeCountingMenu* below = OpenMenu<ResizeCountingMenu>();
    ResizeCountingMenu* top = OpenMenu<ResizeCountingMenu>();
    // Changed before the messages go out, because the layout takes its size from the services. The
    // buttons' centre then lies at x = 1920 / 2 = 960.
    m_services.screen = glm::vec2(1920.0f, 1080.0f);
    WindowResizeMsg resize;
    Menus().HandleMessage(&resize);
    ResolutionUpdateMsg resolution;
    Menus().HandleMessage(&resolution);
    // Two messages, each seen once by the lower menu.
    EXPECT_EQ(below->m_resizes, 2);
    EXPECT_EQ(top->m_resizes, 4);  // the top menu sees each twice
    EXPECT_EQ(below->m_buttons[0].m_centre, glm::vec2(960.0f, 149.0f));
    EXPECT_EQ(top->m_buttons[0].m_centre, glm::vec2(960.0f, 149.0f));
}

// Three pops give a single sound: the first is silent in the splash state, the second sounds, and
// the third finds no menu.
TEST_F(MenuSystemTest, PoppingSoundsExceptInTheSplashState) {
    OpenMenu<SelfClosingMenu>();
    OpenMenu<SelfClosingMenu>();
    m_services.state = CORE_SPLASH;
    Menus().PopMenu();
    EXPECT_TRUE(m_services.sounds.empty());
    m_services.state = CORE_GAME;
    Menus().PopMenu();
    Menus().PopMenu();  // empty: nothing
    EXPECT_EQ(m_services.sounds, std::vector<std::string>{"SelectButton"});
}

// CloseAll makes all three menus pending and the tick deletes them. Each of the two network menus
// sends its cancel while being deleted, and the hook answers each with a lost connection, so two
// new menus are on the stack when the tick ends. They must survive the deletion that is still
// under way.
TEST_F(MenuSystemTest, ADestructorThatOpensAMenuDuringDeletionIsSafe) {
    // The waiting menu's cancel reaches a connected network, which reports the lost
    // connection: a new menu opens while the closed ones are being deleted.
    m_services.onSend = [&](IMessage& msg) {
        // Also ends the recursion: the lost-connection message sent below comes through this hook
        // again and returns here.
        if (msg.type != MSG_CANCEL_WAITING_SERVER)
            return;
        LostConnectionMsg lost;
        m_services.SendMessage(lost);
    };
    OpenMenu<SelfClosingMenu>();
    OpenMenu<NetworkGameMenu>();
    OpenMenu<NetworkGameMenu>();
    Menus().CloseAll();
    Tick();
    EXPECT_EQ(m_services.Count(MSG_CANCEL_WAITING_SERVER), 2u);
    ASSERT_EQ(Menus().Stack().size(), 2u);
    EXPECT_TRUE(dynamic_cast<LostConnectionMenu*>(Menus().Stack()[0]));
    ExpectRegisteredPicturesAreLive();
    // The second lost-connection menu hid the first.
    EXPECT_FALSE(IsDrawn(Menus().Stack()[0]->m_buttons[0]));
    EXPECT_TRUE(IsDrawn(Menus().Stack()[1]->m_buttons[0]));
}

// Leaves the system with two open menus and one that is closed but never ticked, so tear-down has
// to clear both lists.
TEST_F(MenuSystemTest, DestructionDeletesOpenAndClosedMenusAndTheirPictures) {
    OpenMenu<InGameMenu>();
    OpenMenu<SelfClosingMenu>();
    Menus().PopMenu();
    OpenMenu<ScoreBoardMenu>();
    // Makes sure there is something to remove; otherwise the check in tear-down would pass without
    // proving anything.
    EXPECT_FALSE(Registered().empty());
    // The fixture's tear-down deletes the system and finds the renderer empty.
}

} // namespace
