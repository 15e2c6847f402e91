// The window system's routing table against a recorded call log: order of the menu and the
// handler, dropped repeats, the editor hook, controllers coming and going, and the same
// events pushed through SDL's queue on the dummy video driver.
#include "Main/EventRouter.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// Stands in for both sides the router talks to, the engine targets and the input targets, and
// writes their calls as text into one shared log. Because there is a single log, comparing it
// whole checks the order of calls across both interfaces, not just that they happened. Each test
// builds synthetic SDL events with the helpers below, sends them through an EventRouter and
// compares the log. The public flags are the answers the router gets when it asks about menus and
// controllers, so a test sets them before routing.
class RecordingTargets : public IEventTargets, public IInputTargets {
public:
    std::vector<std::string> calls;
    bool menuOpen = false;
    bool menuConsumes = false;
    bool hasController = false;
    // Defaults describe a healthy pad: attached and a real game controller. Tests turn these off
    // to reach the removal and refusal paths.
    bool attached = true;
    bool isGameController = true;

    void Note(const std::string& s) { calls.push_back(s); }
    static std::string N(int v) { return std::to_string(v); }

    void SendQuit() override { Note("MSG_QUIT"); }
    void SendFocus(bool gained) override { Note(gained ? "FocusGained" : "FocusLost"); }
    void SendControllerActive(int active) override { Note("ControllerActive " + N(active)); }
    // The state queries answer without logging, so an expected list holds actions and says nothing
    // of how often the router asked.
    bool IsMenuOpen() override { return menuOpen; }
    // Noted before the answer is returned, so a press the menu consumes still shows in the log.
    bool MenuOnKeyDown(int s) override { Note("Menu.KeyDown " + N(s)); return menuConsumes; }
    bool MenuOnControllerButtonDown(int b) override {
        Note("Menu.ButtonDown " + N(b));
        return menuConsumes;
    }
    void TopMenuOnKey(int s, bool down) override { Note("Top.Key " + N(s) + (down ? " down" : " up")); }
    void TopMenuOnControllerButton(int b, bool down) override {
        Note("Top.Button " + N(b) + (down ? " down" : " up"));
    }
    void TopMenuOnControllerAxis(int a, int v) override { Note("Top.Axis " + N(a) + " " + N(v)); }
    void InputOnMouseButtonDown(int b, float x, float y) override {
        // Coordinates are cut to whole numbers to keep the log text simple: 3.0f is logged as "3".
        // Fractions would be lost here, so exact positions are checked on the router's own fields
        // instead.
        Note("Input.MouseDown " + N(b) + " " + N(int(x)) + "," + N(int(y)));
    }
    void InputOnMouseButtonUp(int b, float x, float y) override {
        Note("Input.MouseUp " + N(b) + " " + N(int(x)) + "," + N(int(y)));
    }
    void HandlerOnKeyDown(int s) override { Note("Handler.KeyDown " + N(s)); }
    void HandlerOnKeyUp(int s) override { Note("Handler.KeyUp " + N(s)); }
    void HandlerOnMouseMove(float x, float y) override {
        Note("Handler.MouseMove " + N(int(x)) + "," + N(int(y)));
    }
    void HandlerOnMouseWheel(int x, int y) override { Note("Handler.Wheel " + N(x) + "," + N(y)); }
    void HandlerOnControllerButtonDown(int b) override { Note("Handler.ButtonDown " + N(b)); }
    void HandlerOnControllerButtonUp(int b) override { Note("Handler.ButtonUp " + N(b)); }
    void HandlerOnControllerAxis(int a, int v) override { Note("Handler.Axis " + N(a) + " " + N(v)); }
    void HandlerOnControllerRemoved() override { Note("Handler.ControllerRemoved"); }
    void ShowCursor(bool shown) override { Note(shown ? "Cursor on" : "Cursor off"); }
    bool HasController() override { return hasController; }
    bool IsGameController(int) override { return isGameController; }
    // Changes the state that HasController reports, so a second added device in the same test
    // meets an open controller. ForgetController is the counterpart that clears it.
    void OpenController(int i) override { hasController = true; Note("Open " + N(i)); }
    bool IsControllerAttached() override { return attached; }
    void ForgetController() override { hasController = false; Note("Forget"); }
};

// The event is zeroed first, so fields not set here are 0. A repeat of 0 is a first press; 1 marks
// the auto-repeat of a held key.
SDL_Event Key(Uint32 type, int scancode, int repeat = 0) {
    SDL_Event e = {};
    e.type = type;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

// A game controller button, not a mouse button; those come from Mouse.
SDL_Event Button(Uint32 type, int button) {
    SDL_Event e = {};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event Axis(int axis, int value) {
    SDL_Event e = {};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    // The value must fit 16 signed bits, -32768 to 32767; the -20000 used in the table does.
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// SDL_Event is a union, so the member filled has to match the type the router will read. For the
// wheel, x and y are scroll steps rather than a position. Buttons are always the left one, which
// is 1 in SDL and gives "Input.MouseDown 1 3,4".
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e = {};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else if (type == SDL_MOUSEWHEEL) {
        e.wheel.x = x;
        e.wheel.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives this field two meanings: a device index when a controller is added, an instance id
// when one is removed.
SDL_Event Device(Uint32 type, int which) {
    SDL_Event e = {};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

SDL_Event Quit() {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    return e;
}

// One event, the menu's state and the exact calls it must cause. An empty list means the event is
// dropped.
struct Row {
    const char* name;
    SDL_Event event;
    bool menuOpen;
    bool menuConsumes;
    std::vector<std::string> expected;
};

// Escape (41) and controller button 6 reach the handler before the menu, and again after it if the
// menu passes, so an unconsumed press logs three calls and a consumed one two. With a menu open,
// releases go to the menu and to the handler too, and an axis at -20000 reaches the handler as 0,
// so nothing held when the menu opened stays held in the game.
TEST(EventRouterTest, RoutingTable) {
    const int w = 26;  // scancode of W
    const Row rows[] = {
        {"quit", Quit(), false, false, {"MSG_QUIT"}},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), false, false, {"FocusGained"}},
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), false, false, {"FocusLost"}},
        {"other window event", Window(SDL_WINDOWEVENT_MOVED), false, false, {}},
        {"key repeat dropped", Key(SDL_KEYDOWN, w, 1), false, false, {}},
        {"key down, menu passes", Key(SDL_KEYDOWN, w), false, false,
         {"Menu.KeyDown 26", "Handler.KeyDown 26"}},
        {"key down, menu consumes", Key(SDL_KEYDOWN, w), true, true, {"Menu.KeyDown 26"}},
        {"escape, menu passes", Key(SDL_KEYDOWN, 41), false, false,
         {"Handler.KeyDown 41", "Menu.KeyDown 41", "Handler.KeyDown 41"}},
        {"escape, menu consumes", Key(SDL_KEYDOWN, 41), true, true,
         {"Handler.KeyDown 41", "Menu.KeyDown 41"}},
        {"key up, no menu", Key(SDL_KEYUP, w), false, false, {"Handler.KeyUp 26"}},
        {"key up, menu open: menu, and the handler releases", Key(SDL_KEYUP, w), true, false,
         {"Top.Key 26 up", "Handler.KeyUp 26"}},
        {"mouse move", Mouse(SDL_MOUSEMOTION, 5, 7), true, false,
         {"Cursor on", "Handler.MouseMove 5,7"}},
        {"mouse down", Mouse(SDL_MOUSEBUTTONDOWN, 3, 4), false, false,
         {"Cursor on", "Input.MouseDown 1 3,4"}},
        {"mouse up", Mouse(SDL_MOUSEBUTTONUP, 3, 4), true, false,
         {"Cursor on", "Input.MouseUp 1 3,4"}},
        {"wheel, no menu", Mouse(SDL_MOUSEWHEEL, 0, -1), false, false,
         {"Cursor on", "Handler.Wheel 0,-1"}},
        {"wheel, menu open", Mouse(SDL_MOUSEWHEEL, 0, -1), true, false, {"Cursor on"}},
        {"axis, no menu", Axis(1, -20000), false, false, {"Cursor off", "Handler.Axis 1 -20000"}},
        {"axis, menu open: centred for the game", Axis(1, -20000), true, false,
         {"Cursor off", "Top.Axis 1 -20000", "Handler.Axis 1 0"}},
        {"start, menu passes", Button(SDL_CONTROLLERBUTTONDOWN, 6), false, false,
         {"Cursor off", "Handler.ButtonDown 6", "Menu.ButtonDown 6", "Handler.ButtonDown 6"}},
        {"button A, menu consumes", Button(SDL_CONTROLLERBUTTONDOWN, 0), true, true,
         {"Cursor off", "Menu.ButtonDown 0"}},
        {"button up, no menu", Button(SDL_CONTROLLERBUTTONUP, 0), false, false,
         {"Cursor off", "Handler.ButtonUp 0"}},
        {"button up, menu open", Button(SDL_CONTROLLERBUTTONUP, 0), true, false,
         {"Cursor off", "Top.Button 0 up", "Handler.ButtonUp 0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh log and router for each row, so no row depends on the ones before it.
        RecordingTargets t;
        t.menuOpen = r.menuOpen;
        t.menuConsumes = r.menuConsumes;
        EventRouter router(t);
        router.SetInputTargets(&t);
        router.Route(r.event, false);
        // Compares the whole list: an extra, missing or reordered call fails the row.
        EXPECT_EQ(t.calls, r.expected);
    }
}

TEST(EventRouterTest, MousePositionFollowsMotionAndButtons) {
    RecordingTargets t;
    EventRouter router(t);
    router.SetInputTargets(&t);
    router.Route(Mouse(SDL_MOUSEMOTION, 100, 200), false);
    EXPECT_EQ(router.m_mouseX, 100.0f);
    EXPECT_EQ(router.m_mouseY, 200.0f);
    router.Route(Mouse(SDL_MOUSEBUTTONDOWN, 11, 12), false);
    EXPECT_EQ(router.m_mouseX, 11.0f);
    EXPECT_EQ(router.m_mouseY, 12.0f);
    // The wheel carries no position.
    router.Route(Mouse(SDL_MOUSEWHEEL, 0, 1), false);
    // The wheel event has x 0, so taking it for a position would have changed 11 to 0.
    EXPECT_EQ(router.m_mouseX, 11.0f);
}

// The hook is a free function without a context argument, so its answer and its count live at file
// scope and are reset for each row.
bool s_hookConsumes = false;
int s_hookCalls = 0;
bool RecordingHook(const SDL_Event&) {
    ++s_hookCalls;
    return s_hookConsumes;
}

TEST(EventRouterTest, EditorHookSeesEventsFirstOnlyInTheEditor) {
    SetEditorEventHook(RecordingHook);
    struct HookRow { bool inEditor; bool consumes; int hookCalls; size_t calls; };
    // In the editor a consuming hook leaves 0 calls; one that passes leaves 2, the menu's and the
    // handler's key down. Outside the editor the hook is not called, so its consuming answer has
    // no effect and the 2 calls remain.
    const HookRow rows[] = {{true, true, 1, 0}, {true, false, 1, 2}, {false, true, 0, 2}};
    for (const HookRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.inEditor << r.consumes);
        s_hookCalls = 0;
        s_hookConsumes = r.consumes;
        RecordingTargets t;
        EventRouter router(t);
        router.SetInputTargets(&t);
        router.Route(Key(SDL_KEYDOWN, 26), r.inEditor);
        EXPECT_EQ(s_hookCalls, r.hookCalls);
        EXPECT_EQ(t.calls.size(), r.calls);
    }
    // The hook is set through a free function and outlives the routers above, so it is cleared for
    // the tests that follow. The quit then shows that editor mode without a hook still routes
    // events.
    SetEditorEventHook(nullptr);
    RecordingTargets t;
    EventRouter router(t);
    router.SetInputTargets(&t);
    router.Route(Quit(), true);
    EXPECT_EQ(t.calls, std::vector<std::string>{"MSG_QUIT"});
}

TEST(EventRouterTest, ControllerComesAndGoes) {
    RecordingTargets t;
    EventRouter router(t);
    router.SetInputTargets(&t);
    router.Route(Device(SDL_CONTROLLERDEVICEADDED, 0), false);
    // A second controller while one is open changes nothing.
    router.Route(Device(SDL_CONTROLLERDEVICEADDED, 1), false);
    // A removal while the open one is still attached (another device went) changes nothing.
    router.Route(Device(SDL_CONTROLLERDEVICEREMOVED, 1), false);
    // From here the open controller counts as gone, so the next removal forgets it, tells the
    // handler and then reports it inactive.
    t.attached = false;
    router.Route(Device(SDL_CONTROLLERDEVICEREMOVED, 0), false);
    // Nothing open: a removal is ignored; a device that is no game controller is not opened.
    router.Route(Device(SDL_CONTROLLERDEVICEREMOVED, 0), false);
    t.isGameController = false;
    router.Route(Device(SDL_CONTROLLERDEVICEADDED, 2), false);
    const std::vector<std::string> expected = {"Open 0", "ControllerActive 1", "Forget",
                                               "Handler.ControllerRemoved", "ControllerActive 0"};
    // Six device events leave five calls: two from the first arrival and three from the real
    // removal.
    EXPECT_EQ(t.calls, expected);
}

// With no input targets, the escape press reaches neither menu nor handler, and the wheel still
// turns the cursor on but scrolls nothing.
TEST(EventRouterTest, WithoutInputTargetsOnlyEngineMessagesGo) {
    RecordingTargets t;
    t.menuConsumes = true;
    EventRouter router(t);
    router.Route(Key(SDL_KEYDOWN, 41), false);
    router.Route(Mouse(SDL_MOUSEWHEEL, 0, 1), false);
    router.Route(Quit(), false);
    // Detaching again after an install drops input once more.
    router.SetInputTargets(&t);
    router.SetInputTargets(nullptr);
    router.Route(Key(SDL_KEYUP, 41), false);
    const std::vector<std::string> expected = {"Cursor on", "MSG_QUIT"};
    EXPECT_EQ(t.calls, expected);
}

TEST(EventRouterTest, PushedEventsThroughTheDummyDriver) {
    // The hint has to be set before the video subsystem starts, since the driver is chosen then.
    // The dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // A press, its auto-repeat and a quit. The repeat is dropped, so the log holds three calls for
    // the press and one for the quit.
    SDL_Event pushed[] = {Key(SDL_KEYDOWN, 41), Key(SDL_KEYDOWN, 41, 1), Quit()};
    for (SDL_Event& e : pushed)
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    RecordingTargets t;
    EventRouter router(t);
    router.SetInputTargets(&t);
    SDL_Event e;
    // SDL_PollEvent returns 0 once the queue is empty, which ends the loop.
    while (SDL_PollEvent(&e) != 0)
        router.Route(e, false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Hints belong to the whole process, so this one is cleared to let later tests choose their
    // own driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    const std::vector<std::string> expected = {"Handler.KeyDown 41", "Menu.KeyDown 41",
                                               "Handler.KeyDown 41", "MSG_QUIT"};
    EXPECT_EQ(t.calls, expected);
}

} // namespace
