// What the input handlers need from the rest of the engine: the message routes, the local
// hero, picking, the level's tile size and the camera. Tests give recording fakes.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class IMessage;

struct HeroInfo {
    uint32_t id = 0;
    glm::vec2 position{0.0f, 0.0f};  // world units
    float rotation = 0.0f;           // degrees
};

class IInputServices {
public:
    virtual ~IInputServices() = default;
    // Straight to every system (Core::SendMessage).
    virtual void Broadcast(IMessage& msg) = 0;
    // Game-affecting messages: recorded or relayed (Network::SendGameMessage).
    virtual void SendGameMessage(IMessage& msg) = 0;
    virtual void RequestRestart() = 0;
    // True in a local game or replay playback started with the option -cheat.
    virtual bool CheatsAllowed() = 0;
    // The local player's hero; false when it has none (dead, or no game).
    virtual bool FindHero(HeroInfo& hero) = 0;
    // The ground point under a window pixel.
    virtual glm::vec2 PickWorldPoint(const glm::vec2& windowPixel) = 0;
    // The level's tile size in world units; 0 when there is no level.
    virtual int TileSize() = 0;
    // The hero id of every player but the last (the enemies), 0 for a player without one.
    virtual std::vector<uint32_t> PlayerHeroIds() = 0;
    // The right-hand vector of the camera in use.
    virtual glm::vec3 CameraRight() = 0;
    // SDL's key-state array, or null while there is no window.
    virtual const uint8_t* KeyboardState() = 0;
    // The HUD's click test; true when an element took the click.
    virtual bool HudHandleClick(int button, const glm::vec2& position) = 0;
};

// The menu system's side of the input routing, installed by the menu system.
class IMenuInput {
public:
    virtual ~IMenuInput() = default;
    virtual bool IsMenuOpen() = 0;
    virtual bool OnKeyDown(int scancode) = 0;             // true when consumed
    virtual bool OnControllerButtonDown(int button) = 0;  // true when consumed
    virtual bool OnMouseDown(int button, const glm::vec2& position) = 0;  // true when taken
    virtual void TopMenuOnKey(int scancode, bool down) = 0;
    virtual void TopMenuOnControllerButton(int button, bool down) = 0;
    virtual void TopMenuOnControllerAxis(int axis, int value) = 0;
};
