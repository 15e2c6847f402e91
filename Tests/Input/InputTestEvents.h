// SDL events built by hand for the input tests, and a window side of the event router that
// has no window, so events can be routed without SDL running.
#pragma once

#include "Main/EventRouter.h"

#include <SDL.h>

#include <cstdint>

class NoWindowTargets : public IEventTargets {
public:
    void SendQuit() override {}
    void SendFocus(bool) override {}
    void SendControllerActive(int) override {}
    void ShowCursor(bool) override {}
    bool HasController() override { return false; }
    bool IsGameController(int) override { return false; }
    void OpenController(int) override {}
    bool IsControllerAttached() override { return false; }
    void ForgetController() override {}
};

inline SDL_Event KeyEvent(uint32_t type, int scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    return e;
}

inline SDL_Event MouseButtonEvent(uint32_t type, int button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = static_cast<uint8_t>(button);
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event PadButtonEvent(uint32_t type, int button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<uint8_t>(button);
    return e;
}

inline SDL_Event AxisEvent(int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<uint8_t>(axis);
    e.caxis.value = static_cast<int16_t>(value);
    return e;
}
