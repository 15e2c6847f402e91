// Shape containment tests and outlines.
#include "Physics/Shape.h"

#include "Base/Assert.h"
#include "Physics/DebugLines.h"
#include "Physics/RigidBody.h"

#include <cmath>

namespace {

// Shapes carry extents but no position, so each containment test and outline takes its centre from
// the caller. Outlines go to the line sink as separate segments in the z = 0 plane. Drawing a body
// centres its shape on the owner's position and adds a line for its velocity.
constexpr int kCircleSegments = 32;
constexpr float kTwoPi = 6.2831855f;
const glm::vec3 kCircleBodyColour(1.0f, 0.5f, 0.5f);
const glm::vec3 kBoxBodyColour(1.0f, 0.0f, 0.0f);
const glm::vec3 kVelocityColour(1.0f, 0.0f, 0.0f);

glm::vec3 Lift(const glm::vec2& p) {
    return glm::vec3(p.x, p.y, 0.0f);
}

// One second of travel from the owner's position.
void DrawVelocity(IDebugLines& lines, const RigidBody& body) {
    const glm::vec2 from = body.GetOwnerPosition();
    lines.AddLine(Lift(from), Lift(from + body.m_velocity), kVelocityColour);
}

} // namespace

void ShapeCircle::Draw(IDebugLines& lines, const glm::vec2& centre, const glm::vec3& colour) const {
    // Starts at angle 0, so the loop runs from 1 through 32: each segment spans 11.25 degrees and
    // the last one ends back at the start, closing the circle.
    glm::vec2 prev = centre + glm::vec2(m_radius, 0.0f);
    for (int i = 1; i <= kCircleSegments; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kCircleSegments);
        const glm::vec2 next = centre + glm::vec2(std::cos(angle) * m_radius, std::sin(angle) * m_radius);
        lines.AddLine(Lift(prev), Lift(next), colour);
        prev = next;
    }
}

void ShapeCircle::DrawBody(IDebugLines& lines, const RigidBody& body) const {
    Draw(lines, body.GetOwnerPosition(), kCircleBodyColour);
    DrawVelocity(lines, body);
}

bool ShapeCircle::Contains(const glm::vec2& centre, const glm::vec2& point) const {
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Comparing squares avoids a root. The rim is outside: with radius 2, a point 2 away gives 4 >
    // 4, which is false.
    return m_radius * m_radius > dx * dx + dy * dy;
}

void ShapeAAB::Draw(IDebugLines& lines, const glm::vec2& centre, const glm::vec3& colour) const {
    const glm::vec2 corners[4] = {
        centre + glm::vec2(-m_halfWidth, -m_halfHeight), centre + glm::vec2(m_halfWidth, -m_halfHeight),
        centre + glm::vec2(m_halfWidth, m_halfHeight), centre + glm::vec2(-m_halfWidth, m_halfHeight)};
    // The modulo joins corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        lines.AddLine(Lift(corners[i]), Lift(corners[(i + 1) % 4]), colour);
}

void ShapeAAB::DrawBody(IDebugLines& lines, const RigidBody& body) const {
    Draw(lines, body.GetOwnerPosition(), kBoxBodyColour);
    DrawVelocity(lines, body);
}

bool ShapeAAB::Contains(const glm::vec2& centre, const glm::vec2& point) const {
    // Strict on both axes, so edges are outside and a box with a zero half extent contains
    // nothing.
    return std::fabs(point.x - centre.x) < m_halfWidth && std::fabs(point.y - centre.y) < m_halfHeight;
}

// The caller owns the returned shape. The casts rely on GetType alone, so a further shape type
// needs its own branch ahead of the box case.
Shape* CopyShape(const Shape& shape) {
    if (shape.GetType() == SHAPE_CIRCLE)
        return new ShapeCircle(static_cast<const ShapeCircle&>(shape).m_radius);
    QASSERT(shape.GetType() == SHAPE_AAB);
    const ShapeAAB& box = static_cast<const ShapeAAB&>(shape);
    return new ShapeAAB(box.m_halfWidth, box.m_halfHeight);
}
