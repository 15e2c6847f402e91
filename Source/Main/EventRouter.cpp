// The routing table of the window system's event pump.
#include "Main/EventRouter.h"

#include <SDL.h>

namespace {

// The only hook slot; the level editor sets it on entry and clears it on exit.
EditorEventHook s_editorHook = nullptr;

} // namespace

void SetEditorEventHook(EditorEventHook hook) { s_editorHook = hook; }
EditorEventHook GetEditorEventHook() { return s_editorHook; }

void EventRouter::Route(const SDL_Event& event, bool inEditor) {
    if (inEditor && s_editorHook != nullptr && s_editorHook(event))
        return;
    switch (event.type) {
    case SDL_QUIT:
        m_targets.SendQuit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            m_targets.SendFocus(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            m_targets.SendFocus(false);
        break;
    case SDL_KEYDOWN:
        RouteKeyDown(event);
        break;
    case SDL_KEYUP:
        RouteKeyUp(event);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        RouteMouse(event);
        break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        RouteController(event);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        RouteDevice(event);
        break;
    default:
        break;
    }
}

void EventRouter::RouteKeyDown(const SDL_Event& event) {
    if (event.key.repeat != 0)
        return;
    const int scancode = static_cast<int>(event.key.keysym.scancode);
    // Escape reaches the handler before the menus, and again when no menu takes it.
    if (scancode == ESCAPE_SCANCODE)
        m_input->HandlerOnKeyDown(scancode);
    if (!m_input->MenuOnKeyDown(scancode))
        m_input->HandlerOnKeyDown(scancode);
}

void EventRouter::RouteKeyUp(const SDL_Event& event) {
    const int scancode = static_cast<int>(event.key.keysym.scancode);
    // The handler hears every release, menu or not: a key held when a menu opened would
    // otherwise stay held in the game after the menu closes.
    if (m_input->IsMenuOpen())
        m_input->TopMenuOnKey(scancode, false);
    m_input->HandlerOnKeyUp(scancode);
}

void EventRouter::RouteMouse(const SDL_Event& event) {
    m_targets.ShowCursor(true);
    switch (event.type) {
    case SDL_MOUSEMOTION:
        m_mouseX = static_cast<float>(event.motion.x);
        m_mouseY = static_cast<float>(event.motion.y);
        m_input->HandlerOnMouseMove(m_mouseX, m_mouseY);
        break;
    case SDL_MOUSEBUTTONDOWN:
        m_mouseX = static_cast<float>(event.button.x);
        m_mouseY = static_cast<float>(event.button.y);
        m_input->InputOnMouseButtonDown(event.button.button, m_mouseX, m_mouseY);
        break;
    case SDL_MOUSEBUTTONUP:
        m_mouseX = static_cast<float>(event.button.x);
        m_mouseY = static_cast<float>(event.button.y);
        m_input->InputOnMouseButtonUp(event.button.button, m_mouseX, m_mouseY);
        break;
    default:
        if (!m_input->IsMenuOpen())
            m_input->HandlerOnMouseWheel(event.wheel.x, event.wheel.y);
        break;
    }
}

void EventRouter::RouteController(const SDL_Event& event) {
    m_targets.ShowCursor(false);
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        const int axis = event.caxis.axis;
        if (!m_input->IsMenuOpen()) {
            m_input->HandlerOnControllerAxis(axis, event.caxis.value);
            return;
        }
        // The stick counts as centred for the game while a menu has it, so no walk is left
        // running behind the menu.
        m_input->TopMenuOnControllerAxis(axis, event.caxis.value);
        m_input->HandlerOnControllerAxis(axis, 0);
        return;
    }
    const int button = event.cbutton.button;
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        if (button == START_BUTTON)
            m_input->HandlerOnControllerButtonDown(button);
        if (!m_input->MenuOnControllerButtonDown(button))
            m_input->HandlerOnControllerButtonDown(button);
        return;
    }
    if (m_input->IsMenuOpen())
        m_input->TopMenuOnControllerButton(button, false);
    m_input->HandlerOnControllerButtonUp(button);
}

void EventRouter::RouteDevice(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        const int deviceIndex = event.cdevice.which;
        if (m_targets.HasController() || !m_targets.IsGameController(deviceIndex))
            return;
        m_targets.OpenController(deviceIndex);
        m_targets.SendControllerActive(1);
        return;
    }
    if (!m_targets.HasController() || m_targets.IsControllerAttached())
        return;
    m_targets.ForgetController();
    m_input->HandlerOnControllerRemoved();
    m_targets.SendControllerActive(0);
}
