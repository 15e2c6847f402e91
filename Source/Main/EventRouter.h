// Routes one SDL event to where it belongs: the editor's panels, the menus, the current input
// handler or an engine message. The window system owns one router; the targets are behind an
// interface so the routing order can be checked with recorded fakes and no window.
#pragma once

#include <cstdint>

union SDL_Event;

// The menus and the input system as the event pump sees them. The menu and input systems
// install their side when they are created; until then no menu is open and input events
// reach nobody (NoInputTargets).
class IInputTargets {
public:
    virtual ~IInputTargets() = default;
    // A menu is open while the menu stack is not empty; the top menu is its last element.
    virtual bool IsMenuOpen() = 0;
    virtual bool MenuOnKeyDown(int scancode) = 0;             // true when consumed
    virtual bool MenuOnControllerButtonDown(int button) = 0;  // true when consumed
    virtual void TopMenuOnKey(int scancode, bool down) = 0;
    virtual void TopMenuOnControllerButton(int button, bool down) = 0;
    virtual void TopMenuOnControllerAxis(int axis, int value) = 0;
    virtual void InputOnMouseButtonDown(int button, float x, float y) = 0;
    virtual void InputOnMouseButtonUp(int button, float x, float y) = 0;
    // The input system's current handler, read afresh for every call.
    virtual void HandlerOnKeyDown(int scancode) = 0;
    virtual void HandlerOnKeyUp(int scancode) = 0;
    virtual void HandlerOnMouseMove(float x, float y) = 0;
    virtual void HandlerOnMouseWheel(int x, int y) = 0;
    virtual void HandlerOnControllerButtonDown(int button) = 0;
    virtual void HandlerOnControllerButtonUp(int button) = 0;
    virtual void HandlerOnControllerAxis(int axis, int value) = 0;
    virtual void HandlerOnControllerRemoved() = 0;
};

// No menu and no handler: every input event is dropped.
class NoInputTargets : public IInputTargets {
public:
    bool IsMenuOpen() override { return false; }
    bool MenuOnKeyDown(int) override { return false; }
    bool MenuOnControllerButtonDown(int) override { return false; }
    void TopMenuOnKey(int, bool) override {}
    void TopMenuOnControllerButton(int, bool) override {}
    void TopMenuOnControllerAxis(int, int) override {}
    void InputOnMouseButtonDown(int, float, float) override {}
    void InputOnMouseButtonUp(int, float, float) override {}
    void HandlerOnKeyDown(int) override {}
    void HandlerOnKeyUp(int) override {}
    void HandlerOnMouseMove(float, float) override {}
    void HandlerOnMouseWheel(int, int) override {}
    void HandlerOnControllerButtonDown(int) override {}
    void HandlerOnControllerButtonUp(int) override {}
    void HandlerOnControllerAxis(int, int) override {}
    void HandlerOnControllerRemoved() override {}
};

// The window system's own side: engine messages, the cursor and the game controller.
class IEventTargets {
public:
    virtual ~IEventTargets() = default;
    virtual void SendQuit() = 0;
    virtual void SendFocus(bool gained) = 0;
    virtual void SendControllerActive(int active) = 0;
    virtual void ShowCursor(bool shown) = 0;
    // At most one game controller is open.
    virtual bool HasController() = 0;
    virtual bool IsGameController(int deviceIndex) = 0;
    virtual void OpenController(int deviceIndex) = 0;  // sets the open controller
    virtual bool IsControllerAttached() = 0;           // of the open one
    virtual void ForgetController() = 0;               // the open one is gone
};

// The level editor's panels see every event first while the editor runs; true means the
// panel used the event and nothing else sees it. Installed by the level editor.
using EditorEventHook = bool (*)(const SDL_Event& event);
void SetEditorEventHook(EditorEventHook hook);
EditorEventHook GetEditorEventHook();

// Scancode of Escape and the controller's Start button, which also reach the handler before
// the menus see them (to open the in-game menu).
constexpr int ESCAPE_SCANCODE = 41;
constexpr int START_BUTTON = 6;

class EventRouter {
public:
    explicit EventRouter(IEventTargets& targets) : m_targets(targets), m_input(&m_noInput) {}
    EventRouter(const EventRouter&) = delete;
    EventRouter& operator=(const EventRouter&) = delete;
    // The menus' and input's side; null detaches it. Not owned.
    void SetInputTargets(IInputTargets* input) { m_input = input != nullptr ? input : &m_noInput; }
    // Routes one event; inEditor gives the editor hook the first look.
    void Route(const SDL_Event& event, bool inEditor);
    // The last mouse position in window pixels, from motion and button events.
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;

private:
    void RouteKeyDown(const SDL_Event& event);
    void RouteKeyUp(const SDL_Event& event);
    void RouteMouse(const SDL_Event& event);
    void RouteController(const SDL_Event& event);
    void RouteDevice(const SDL_Event& event);

    IEventTargets& m_targets;
    NoInputTargets m_noInput;
    IInputTargets* m_input;
};
