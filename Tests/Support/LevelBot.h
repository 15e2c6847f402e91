// Test helper: a player for the shipped levels. It reads the world (the local hero, the enemies,
// the tile grid, the exit portal) and answers each frame with the SDL events a player would
// make: W A S D to walk a grid path, and the right stick and trigger of a game controller, or
// the mouse, to aim and shoot. It never calls game code; the caller routes or pushes the events
// it returns.
#pragma once

#include <SDL.h>
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class Entity;

class LevelBot {
public:
    // The events for this frame: what changes in the keys, the stick and the trigger held.
    std::vector<SDL_Event> Decide();
    // The events that let go of everything held; afterwards nothing is held.
    std::vector<SDL_Event> ReleaseAll();
    // Aims and shoots with the mouse's left button, as a keyboard player does, instead of the
    // controller: project gives the window pixel a ground point is drawn at.
    void AimWithMouse(std::function<glm::vec2(const glm::vec2&)> project);

    // The exit portal of the level, or null while it is shut.
    static Entity* FindExitPortal();
    // True when no tile between a and b holds an obstacle.
    static bool IsClearLine(const glm::vec2& a, const glm::vec2& b);

    int m_shots = 0;  // trigger presses so far

private:
    struct Aim {
        bool shoot = false;
        glm::vec2 direction{0.0f, 0.0f};
    };
    // The world point to walk towards next and whether to shoot, from the hero at hero.
    bool Plan(const glm::vec2& hero, glm::vec2& walkTo, Aim& aim);
    // The next point of the shortest 8-way tile path from from to goal; false when none exists.
    static bool NextWaypoint(const glm::vec2& from, const glm::vec2& goal, glm::vec2& waypoint);
    // A free tile centre next to the hero that is furthest from threat.
    static glm::vec2 RetreatPoint(const glm::vec2& hero, const glm::vec2& threat);
    // An enemy's speed since the last frame, world units per game second; 0 when unknown.
    glm::vec2 VelocityOf(const Entity& enemy) const;
    void RememberPositions();
    void SetKeys(uint8_t wanted, std::vector<SDL_Event>& events);
    void SetStick(int axis, int value, std::vector<SDL_Event>& events);

    uint8_t m_keys = 0;       // the W A S D bits held
    int m_axes[6] = {};       // the controller axes as last sent
    std::map<uint32_t, glm::vec2> m_seen;  // the enemies' positions at m_seenAt, by id
    float m_seenAt = -1.0f;
    std::function<glm::vec2(const glm::vec2&)> m_project;  // set: aim with the mouse
    glm::vec2 m_cursor{0.0f, 0.0f};                        // window pixels, as last sent
    bool m_triggerHeld = false;  // the trigger or the left button
    float m_triggerDownAt = -1.0f;  // game seconds of the last press
};
