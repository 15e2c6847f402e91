// Routes one SDL event to where it belongs: the editor's panels, the menus, the current input
// handler or an engine message. The window system owns one router; the targets are behind an
// interface so the routing order can be checked with recorded fakes and no window.
#pragma once

#include <cstdint>

union SDL_Event;

// Everything an event can reach. The window system implements it over the Core, the menu
// system, the input system and SDL's controller calls.
class IEventTargets {
public:
    virtual ~IEventTargets() = default;

    // Engine messages.
    virtual void SendQuit() = 0;
    virtual void SendFocus(bool gained) = 0;
    virtual void SendControllerActive(int active) = 0;

    // The menu system: a menu is open while its stack is not empty; the top menu is the last.
    virtual bool IsMenuOpen() = 0;
    virtual bool MenuOnKeyDown(int scancode) = 0;             // true when consumed
    virtual bool MenuOnControllerButtonDown(int button) = 0;  // true when consumed
    virtual void TopMenuOnKey(int scancode, bool down) = 0;
    virtual void TopMenuOnControllerButton(int button, bool down) = 0;
    virtual void TopMenuOnControllerAxis(int axis, int value) = 0;

    // The input system and its current handler, read afresh for every call.
    virtual void InputOnMouseButtonDown(int button, float x, float y) = 0;
    virtual void InputOnMouseButtonUp(int button, float x, float y) = 0;
    virtual void HandlerOnKeyDown(int scancode) = 0;
    virtual void HandlerOnKeyUp(int scancode) = 0;
    virtual void HandlerOnMouseMove(float x, float y) = 0;
    virtual void HandlerOnMouseWheel(int x, int y) = 0;
    virtual void HandlerOnControllerButtonDown(int button) = 0;
    virtual void HandlerOnControllerButtonUp(int button) = 0;
    virtual void HandlerOnControllerAxis(int axis, int value) = 0;
    virtual void HandlerOnControllerRemoved() = 0;

    virtual void ShowCursor(bool shown) = 0;

    // The game controller: at most one is open.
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
    explicit EventRouter(IEventTargets& targets) : m_targets(targets) {}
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
};
