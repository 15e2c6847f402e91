// What one light has put on the level's tile light counts: the radius and place it was
// marked with. Taking the coverage off always undoes exactly what was put on, once, so the
// one-byte counts never underflow or wrap whatever order enable, disable, move, power-ups
// and destruction come in.
#pragma once

#include <glm/vec2.hpp>

class LightCoverage {
public:
    // The grid operation: takes the disc of radius off the old tile and puts it on the new
    // one. Level::MoveLight on g_level in the game; tests pass their own.
    using MoveFn = void (*)(float radius, const glm::vec2& oldPos, const glm::vec2& newPos);

    LightCoverage();
    explicit LightCoverage(MoveFn move) : m_move(move) {}

    // Puts the disc on at position; a coverage already on is taken off first.
    void Mark(float radius, const glm::vec2& position);
    // Takes the disc off where it was put; nothing when it is not on.
    void Unmark();
    // Moves a coverage that is on to the new place; nothing when it is not on.
    void Move(const glm::vec2& position);

    [[nodiscard]] bool IsMarked() const { return m_marked; }
    [[nodiscard]] float GetMarkedRadius() const { return m_radius; }

private:
    MoveFn m_move;
    bool m_marked = false;
    float m_radius = 0.0f;  // world units, as marked
    glm::vec2 m_position{-1.0f, -1.0f};
};
