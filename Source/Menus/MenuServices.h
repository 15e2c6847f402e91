// What the menus need from the rest of the engine: the message bus, the Core's state, the
// screen and window sizes, the text pass, the network state, the window's full-screen flag
// and game controller, developer mode, the audio flags and the keyboard. The program uses
// EngineMenuServices; tests give recording fakes.
#pragma once

#include "Main/Core.h"
#include "Network/Network.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

class IMessage;

class IMenuServices {
public:
    virtual ~IMenuServices() = default;
    // Core::SendMessage: delivered at once, before the call returns.
    virtual void SendMessage(IMessage& msg) = 0;
    virtual CoreState GetCoreState() = 0;
    // The graphics system's width and height in pixels (W, H), read afresh by every layout.
    virtual glm::vec2 GetScreenSize() = 0;
    // Queues one line of white, left-aligned text at scale 1 for this frame; position is the
    // text's top-left corner in window pixels.
    virtual void QueueText(const std::string& text, const glm::vec2& position) = 0;
    virtual NW_STATE GetNetworkState() = 0;
    // The window system's current size and full-screen flag.
    virtual glm::vec2 GetWindowSize() = 0;
    virtual bool IsFullscreen() = 0;
    // True while the window system has a game controller open.
    virtual bool HasController() = 0;
    // A debugger is attached, or developer mode is on: the main menu offers the editor.
    virtual bool IsDeveloperMode() = 0;
    // The audio system's music is not paused; its effects are not muted.
    virtual bool IsMusicOn() = 0;
    virtual bool AreSoundEffectsOn() = 0;
    // SDL's key-state array indexed by scancode, or null while there is no window.
    virtual const uint8_t* GetKeyboardState() = 0;
};

// The running engine's systems; each question has the empty answer while its system is gone.
class EngineMenuServices : public IMenuServices {
public:
    void SendMessage(IMessage& msg) override;
    CoreState GetCoreState() override;
    glm::vec2 GetScreenSize() override;
    void QueueText(const std::string& text, const glm::vec2& position) override;
    NW_STATE GetNetworkState() override;
    glm::vec2 GetWindowSize() override;
    bool IsFullscreen() override;
    bool HasController() override;
    bool IsDeveloperMode() override;
    bool IsMusicOn() override;
    bool AreSoundEffectsOn() override;
    const uint8_t* GetKeyboardState() override;
};
