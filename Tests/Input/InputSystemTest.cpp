// The input system: handler switching by message, mouse routing through menus and HUD,
// the release of held input when a menu opens or focus is lost, and SDL events routed by
// the window system's router through this system to the messages they give.
#include "Input/InputSystem.h"

#include "FakeInputServices.h"
#include "InputTestEvents.h"
#include "Main/EventRouter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace InputCode;

// A menu stack that is open or not and takes clicks or not.
class FakeMenu : public IMenuInput {
public:
    // One flag answers for the open state, the keys and the controller buttons, so an open
    // FakeMenu swallows each key and button press it is offered.
    bool IsMenuOpen() override { return m_open; }
    bool OnKeyDown(int) override { return m_open; }
    bool OnControllerButtonDown(int) override { return m_open; }
    bool OnMouseDown(int, const glm::vec2&) override {
        ++m_clicks;
        // Kept apart from m_open, so a test can have a click taken while IsMenuOpen still returns
        // false, as the mouse press test does.
        return m_takesClicks;
    }
    void TopMenuOnKey(int, bool) override {}
    void TopMenuOnControllerButton(int, bool) override {}
    void TopMenuOnControllerAxis(int, int) override {}

    bool m_open = false;
    bool m_takesClicks = false;
    int m_clicks = 0;
};

class InputSystemTest : public ::testing::Test {
protected:
    // Leaves the system initialized with the dummy handler current. A test that needs the game
    // handler calls StartGame first.
    void SetUp() override {
        m_system.Initialize();
        m_system.SetMenuInput(&m_menu);
        m_router.SetInputTargets(&m_system);
    }
    // GameLoadedMsg makes m_gameInput the current handler. The recorded messages are then dropped,
    // so a test sees just what it causes itself.
    void StartGame() {
        GameLoadedMsg loaded;
        m_system.HandleMessage(&loaded);
        m_services.m_sent.clear();
    }
    std::vector<SentMessage>& Sent() { return m_services.m_sent; }

    // Declaration order matters: m_system is built from m_services and m_router from m_window, so
    // each must come after what it refers to, and is destroyed before it.
    FakeInputServices m_services;
    InputSystem m_system{m_services};
    FakeMenu m_menu;
    NoWindowTargets m_window;
    EventRouter m_router{m_window};
};

TEST_F(InputSystemTest, HandlerFollowsTheGameState) {
    class EditorInput : public IGameInput {
        void Reset() override {}
        void Update(float) override {}
        void StopActions(IMessage*) override {}
    } editorInput;
    EXPECT_EQ(m_system.CurrentHandler(), &m_system.m_dummyInput);

    GameLoadedMsg loaded;
    RestartMsg restart;
    SimpleMsg<MSG_LOAD_NEXT_LEVEL> nextLevel;
    MessageQuit quit;
    ExitGameMsg exitGame;
    LevelEditorCreated editor;
    editor.m_input = &editorInput;
    LevelEditorCreated editorWithoutInput;
    struct Row { IMessage* msg; IGameInput* expected; };
    // The rows run in order on one system. Loading the game before each of the first four dummy
    // rows makes the fall back a real change, and the last row follows the editor's, so a message
    // with no m_input set has to replace editorInput.
    const Row rows[] = {
        {&loaded, &m_system.m_gameInput},  {&restart, &m_system.m_dummyInput},
        {&loaded, &m_system.m_gameInput},  {&nextLevel, &m_system.m_dummyInput},
        {&loaded, &m_system.m_gameInput},  {&quit, &m_system.m_dummyInput},
        {&loaded, &m_system.m_gameInput},  {&exitGame, &m_system.m_dummyInput},
        {&editor, &editorInput},           {&editorWithoutInput, &m_system.m_dummyInput},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg->GetName());
        m_system.HandleMessage(row.msg);
        EXPECT_EQ(m_system.CurrentHandler(), row.expected);
    }
}

TEST_F(InputSystemTest, DummyInputOnlyReportsTheCursor) {
    m_router.Route(KeyEvent(SDL_KEYDOWN, KEY_W), false);
    m_router.Route(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, MOUSE_LEFT, 3, 4), false);
    m_system.Update(1.0f);
    // With the dummy handler a key, a click and an Update leave no message, so the motion below
    // accounts for the single one expected.
    EXPECT_TRUE(Sent().empty());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    m_router.Route(motion, false);
    // ASSERT ends the test on a mismatch, so Sent()[0] is not read from an empty list.
    ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_MOUSE_MOVE}));
    EXPECT_FLOAT_EQ(Sent()[0].x, 30.0f);
}

TEST_F(InputSystemTest, PushedEventsBecomeGameMessages) {
    StartGame();
    // The fake key state shows left Alt down for the whole table, the F4 row that expects MSG_QUIT
    // included.
    m_services.m_keys[KEY_LALT] = 1;
    struct Row { SDL_Event event; std::vector<MSG_TYPE> expected; };
    // Held state carries from row to row, so order counts: the trigger at 32000 starts the attack
    // that the next row, back at 0, stops.
    const Row rows[] = {
        {KeyEvent(SDL_KEYDOWN, KEY_TAB), {MSG_CHANGE_REPLAY_CAM, MSG_BUTTON_PRESS}},
        {KeyEvent(SDL_KEYDOWN, KEY_F4), {MSG_QUIT, MSG_BUTTON_PRESS}},
        {KeyEvent(SDL_KEYUP, KEY_TAB), {MSG_BUTTON_RELEASE}},
        {MouseButtonEvent(SDL_MOUSEBUTTONDOWN, MOUSE_LEFT, 100, 50), {MSG_USE_ATTACK}},
        {MouseButtonEvent(SDL_MOUSEBUTTONUP, MOUSE_LEFT, 100, 50), {MSG_STOP_ATTACK}},
        {AxisEvent(AXIS_TRIGGERRIGHT, 32000), {MSG_USE_ATTACK}},
        {AxisEvent(AXIS_TRIGGERRIGHT, 0), {MSG_STOP_ATTACK}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event.type);
        Sent().clear();
        m_router.Route(row.event, false);
        EXPECT_EQ(Types(Sent()), row.expected);
    }
    Sent().clear();
    m_router.Route(KeyEvent(SDL_KEYDOWN, KEY_D), false);
    m_system.Update(0.02f);
    ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_BUTTON_PRESS, MSG_MOVE_IN_DIRECTION}));
    // Index 1 is the move, after the button press at index 0.
    EXPECT_EQ(Sent()[1].route, Route::Send);
}

TEST_F(InputSystemTest, MousePressGoesToMenusThenHudThenHandler) {
    StartGame();
    struct Row { bool menuTakes; bool hudTakes; bool reachesHandler; };
    // The press stops at the first taker. With the menu and the HUD both refusing, as in the third
    // row, it reaches the handler and leaves a message.
    const Row rows[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menuTakes ? "menu" : row.hudTakes ? "hud" : "handler");
        m_menu.m_takesClicks = row.menuTakes;
        m_services.m_hudTakesClicks = row.hudTakes;
        Sent().clear();
        m_system.OnMouseButtonDown(MOUSE_RIGHT, glm::vec2(5.0f, 5.0f));
        EXPECT_EQ(!Sent().empty(), row.reachesHandler);
    }
}

TEST_F(InputSystemTest, MouseReleaseGoesNowhereWhileAMenuIsOpen) {
    StartGame();
    // The same release is sent twice, with the menu open and then closed, so the flag alone
    // explains the different result.
    m_menu.m_open = true;
    m_system.OnMouseButtonUp(MOUSE_LEFT, glm::vec2(0.0f, 0.0f));
    EXPECT_TRUE(Sent().empty());
    m_menu.m_open = false;
    m_system.OnMouseButtonUp(MOUSE_LEFT, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_ATTACK}));
}

TEST_F(InputSystemTest, NothingStaysHeldWhenAMenuOpensOrFocusIsLost) {
    LaunchGameMenuMsg menu;
    WindowFocusLostMsg focus;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (IMessage* opener : {static_cast<IMessage*>(&menu), static_cast<IMessage*>(&focus)}) {
        SCOPED_TRACE(opener->GetName());
        StartGame();
        m_router.Route(KeyEvent(SDL_KEYDOWN, KEY_W), false);
        m_router.Route(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, MOUSE_LEFT, 10, 10), false);
        // Drops what the two presses sent, so the exact list below holds just the opener's own
        // stops.
        Sent().clear();
        m_system.HandleMessage(opener);
        EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING, MSG_STOP_ATTACK}));
        // The menu is open while the key and the button come up: the button's release
        // reaches nobody. After the menu closes nothing walks or attacks.
        m_menu.m_open = true;
        m_router.Route(MouseButtonEvent(SDL_MOUSEBUTTONUP, MOUSE_LEFT, 10, 10), false);
        m_menu.m_open = false;
        Sent().clear();
        // W's release has not been routed yet, so these frames stay still only if the opener's
        // message itself made the handler forget the key.
        for (int frame = 0; frame < 5; ++frame)
            m_system.Update(0.02f);
        // Other messages may come from the frames; just walking and turning the attack are ruled
        // out.
        for (const SentMessage& s : Sent()) {
            EXPECT_NE(s.type, MSG_MOVE_IN_DIRECTION);
            EXPECT_NE(s.type, MSG_CHANGE_ATTACK_DIRECTION);
        }
        // Lets W go, so the second opener starts with the key up.
        m_router.Route(KeyEvent(SDL_KEYUP, KEY_W), false);
    }
}

TEST_F(InputSystemTest, EscapeWhileWalkingStopsTheHeroBeforeTheMenuTakesOver) {
    StartGame();
    m_router.Route(KeyEvent(SDL_KEYDOWN, KEY_W), false);
    m_system.Update(0.02f);
    Sent().clear();
    // FakeMenu does not open by itself, so the flag is set before Escape is routed.
    m_menu.m_open = true;  // the menu system takes Escape and opens the in-game menu
    m_router.Route(KeyEvent(SDL_KEYDOWN, KEY_ESCAPE), false);
    m_system.Update(0.02f);
    // The exact list fixes the order: the hero is stopped before the Escape press is reported, and
    // a stop comes last.
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING, MSG_BUTTON_PRESS, MSG_STOP_MOVING}));
}

TEST_F(InputSystemTest, KeysHeldWhenALevelEndsDoNotWalkTheNextOne) {
    StartGame();
    m_router.Route(KeyEvent(SDL_KEYDOWN, KEY_W), false);
    m_router.Route(AxisEvent(AXIS_TRIGGERRIGHT, 30000), false);
    SimpleMsg<MSG_LOAD_NEXT_LEVEL> nextLevel;
    m_system.HandleMessage(&nextLevel);
    // The game handler never sees this release, so a W it still remembered would walk the hero in
    // the next level.
    m_router.Route(KeyEvent(SDL_KEYUP, KEY_W), false);  // reaches the dummy handler
    StartGame();
    m_system.Update(0.02f);
    // One Update with nothing held gives a single MSG_STOP_MOVING; a remembered W would give a
    // move instead.
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING}));
    // The trigger was never let go, so the count is 0 only if it was cleared between the two
    // levels.
    EXPECT_EQ(m_system.m_gameInput.m_attackHeld, 0);
}

TEST_F(InputSystemTest, ScoreScreenStopsTheCurrentHandlersActions) {
    StartGame();
    // With one hero, 7, in the list, one MSG_CANCEL_ACTION is expected after the stop.
    m_services.m_playerHeroes = {7};
    LaunchScoreScreenMsg score;
    m_system.HandleMessage(&score);
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING, MSG_CANCEL_ACTION}));
}

// A plain TEST, since the fixture would build a second InputSystem of its own. Create takes over
// the services and sets g_inputSystem; the caller deletes the system, which sets the pointer back
// to null.
TEST(InputSystemLifetimeTest, GlobalPointerFollowsCreateAndDestroy) {
    InputSystem* system = InputSystem::Create(std::make_unique<FakeInputServices>());
    EXPECT_EQ(g_inputSystem, system);
    EXPECT_EQ(system->GetName(), "InputSystem");
    system->Initialize();
    // No menu input was set here, so Initialize and Update must also run without one.
    system->Update(0.1f);
    delete system;
    EXPECT_EQ(g_inputSystem, nullptr);
}

} // namespace
