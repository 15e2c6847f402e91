// SDL events through the window system's router and the input system to the menus: escape
// and start open the pause menu in a game, the mouse points and clicks at menu buttons and
// not at the game, the wheel and stick stay with the menu, and a deleted menu system leaves
// the routing.
#include "Menus/MenuSystem.h"

#include "Input/FakeInputServices.h"
#include "Input/InputSystem.h"
#include "Input/InputTestEvents.h"
#include "MenuFixture.h"
#include "Menus/InGameMenu.h"

namespace {

// Broadcasts reach every system at once, the menu system among them.
class ForwardingInputServices : public FakeInputServices {
public:
    void Broadcast(IMessage& msg) override {
        FakeInputServices::Broadcast(msg);
        if (g_menuSystem != nullptr)
            g_menuSystem->HandleMessage(&msg);
    }
};

class MenuRoutingTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        m_services.state = CORE_GAME;
        g_inputSystem = &m_input;
        m_input.Initialize();
        Menus().Initialize();
        m_router.SetInputTargets(&m_input);
        GameLoadedMsg loaded;  // the game's handler takes the input
        m_input.HandleMessage(&loaded);
    }
    void TearDown() override {
        MenuTest::TearDown();
        g_inputSystem = nullptr;
    }
    void Route(const SDL_Event& event) { m_router.Route(event, false); }
    size_t Sent(MSG_TYPE type) {
        size_t n = 0;
        for (const SentMessage& s : m_inputServices.m_sent)
            n += s.type == type ? 1 : 0;
        return n;
    }

    ForwardingInputServices m_inputServices;
    InputSystem m_input{m_inputServices};
    NoWindowTargets m_window;
    EventRouter m_router{m_window};
};

TEST_F(MenuRoutingTest, EscapeOpensThePauseMenuAndTheMouseWorksIt) {
    Route(KeyEvent(SDL_KEYDOWN, 41));
    auto* pause = dynamic_cast<InGameMenu*>(Top());
    ASSERT_NE(pause, nullptr);
    // Hover: the third button (how to play) at y 287.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 512;
    motion.motion.y = 287;
    Route(motion);
    EXPECT_EQ(pause->m_selected, 2);
    // The click presses the first button (resume) and never reaches the game.
    m_inputServices.m_sent.clear();
    Route(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 512, 149));
    Route(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 512, 149));
    EXPECT_FALSE(Menus().HasOpenMenu());
    EXPECT_EQ(Sent(MSG_USE_ATTACK), 0u);
    // With the menu gone the next click attacks.
    Route(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 512, 149));
    EXPECT_EQ(Sent(MSG_USE_ATTACK), 1u);
}

TEST_F(MenuRoutingTest, StartOpensThePauseMenuAndTheStickAndWheelStayWithIt) {
    Route(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, 6));
    IMenu* pause = Top();
    ASSERT_NE(pause, nullptr);
    Route(AxisEvent(1, 30000));
    Route(AxisEvent(1, 0));
    Route(AxisEvent(1, 30000));
    EXPECT_EQ(pause->m_selected, 2);
    m_inputServices.m_sent.clear();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    Route(wheel);
    EXPECT_EQ(Sent(MSG_MOUSE_WHEEL), 0u);
    Route(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, 1));  // B closes it
    EXPECT_FALSE(Menus().HasOpenMenu());
    Route(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, 1));  // and without a menu B is the game's
    EXPECT_FALSE(Menus().HasOpenMenu());
}

TEST_F(MenuRoutingTest, ADeletedMenuSystemLeavesTheRouting) {
    Route(KeyEvent(SDL_KEYDOWN, 41));
    ASSERT_TRUE(m_input.IsMenuOpen());
    delete g_menuSystem;
    EXPECT_EQ(g_menuSystem, nullptr);
    EXPECT_FALSE(m_input.IsMenuOpen());
    m_inputServices.m_sent.clear();
    Route(KeyEvent(SDL_KEYDOWN, 41));
    Route(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 512, 149));
    EXPECT_EQ(Sent(MSG_USE_ATTACK), 1u);
}

} // namespace
