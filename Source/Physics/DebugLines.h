// The sink for debug line drawing. Physics draws its shapes through it, so the physics builds
// and tests without a GL context; the graphics system supplies the real one-frame line list.
#pragma once

#include <glm/vec3.hpp>

class IDebugLines {
public:
    virtual ~IDebugLines() = default;
    // One line segment in world units, drawn in an RGB colour of 0..1 components.
    virtual void AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) = 0;
};
