// The exchangeable input handler: the event pump and the input system hand it the keys,
// mouse and controller events that the menus do not take.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

class IMessage;

class IGameInput {
public:
    virtual ~IGameInput() = default;
    virtual void Reset() = 0;
    // dt: the frame time in seconds.
    virtual void Update(float dt) = 0;
    // Ends every action of the players, for the message that caused it.
    virtual void StopActions(IMessage* msg) = 0;
    // keys: SDL's key-state array indexed by scancode, or null when there is none.
    virtual void OnKeyDown(int scancode, const uint8_t* keys) { (void)scancode, (void)keys; }
    virtual void OnKeyUp(int scancode, const uint8_t* keys) { (void)scancode, (void)keys; }
    // Positions are window pixels.
    virtual void OnMouseMove(const glm::vec2& position) { (void)position; }
    virtual void OnMouseDown(int button, const glm::vec2& position) { (void)button, (void)position; }
    virtual void OnMouseUp(int button, const glm::vec2& position) { (void)button, (void)position; }
    virtual void OnMouseWheel(int x, int y) { (void)x, (void)y; }
    virtual void OnControllerButtonDown(int button) { (void)button; }
    virtual void OnControllerButtonUp(int button) { (void)button; }
    // value: -32768..32767.
    virtual void OnControllerAxis(int axis, int value) { (void)axis, (void)value; }
    virtual void OnControllerRemoved() {}
    // Lets go of everything held, sending the stop messages, when a menu opens or the window
    // loses focus: the releases that follow go to the menu, not here.
    virtual void ReleaseHeldInput() {}
};
