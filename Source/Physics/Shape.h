// Collision shapes of bodies and trigger volumes: circles and axis-aligned boxes. A shape is
// owned by the definition that made it and shared by every body or trigger of that definition.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class IDebugLines;
class RigidBody;

// The type code; the contact and trigger tables index by firstType * 2 + secondType.
enum ShapeType {
    SHAPE_CIRCLE = 0,
    SHAPE_AAB = 1,
};

class Shape {
public:
    explicit Shape(ShapeType type) : m_type(type) {}
    // Definitions delete their shape through this base.
    virtual ~Shape() = default;
    // Outline in colour, centred on centre (the owner entity's position), lifted to z = 0.
    virtual void Draw(IDebugLines& lines, const glm::vec2& centre, const glm::vec3& colour) const = 0;
    // Outline in the body colour of the shape, centred on the body's owner, and the velocity line.
    virtual void DrawBody(IDebugLines& lines, const RigidBody& body) const = 0;
    // Whether the shape placed at centre holds point strictly inside (the rim does not count).
    virtual bool Contains(const glm::vec2& centre, const glm::vec2& point) const = 0;

    ShapeType GetType() const { return m_type; }

private:
    ShapeType m_type;
};

class ShapeCircle : public Shape {
public:
    explicit ShapeCircle(float radius) : Shape(SHAPE_CIRCLE), m_radius(radius) {}
    void Draw(IDebugLines& lines, const glm::vec2& centre, const glm::vec3& colour) const override;
    void DrawBody(IDebugLines& lines, const RigidBody& body) const override;
    bool Contains(const glm::vec2& centre, const glm::vec2& point) const override;

    float m_radius;  // world units
};

class ShapeAAB : public Shape {
public:
    ShapeAAB(float halfWidth, float halfHeight)
        : Shape(SHAPE_AAB), m_halfWidth(halfWidth), m_halfHeight(halfHeight) {}
    void Draw(IDebugLines& lines, const glm::vec2& centre, const glm::vec3& colour) const override;
    void DrawBody(IDebugLines& lines, const RigidBody& body) const override;
    bool Contains(const glm::vec2& centre, const glm::vec2& point) const override;

    // Half extents in world units: the box spans centre +- (m_halfWidth, m_halfHeight).
    float m_halfWidth;
    float m_halfHeight;
};

// A new shape equal to shape (same kind and size), owned by the caller.
[[nodiscard]] Shape* CopyShape(const Shape& shape);
