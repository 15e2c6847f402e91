// The six built-in shapes generated in code (z up, model space). The vertex generation is
// pure (Build* functions) so it can be checked without a GL context; Init uploads it.
#pragma once

#include "Graphics/RenderableObject.h"

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Attribute 0 position, 1 colour; 24 bytes.
struct ColourVertex {
    glm::vec3 position;
    glm::vec3 colour;
};
static_assert(sizeof(ColourVertex) == 24, "position + colour record is 24 bytes");

// Attribute 0 position, 1 colour, 2 normal; 36 bytes.
struct LitVertex {
    glm::vec3 position;
    glm::vec3 colour;
    glm::vec3 normal;
};
static_assert(sizeof(LitVertex) == 36, "position + colour + normal record is 36 bytes");

// Attribute 0 position, 1 texture coordinate; 20 bytes.
struct TexturedVertex {
    glm::vec3 position;
    glm::vec2 uv;
};
static_assert(sizeof(TexturedVertex) == 20, "position + uv record is 20 bytes");

std::vector<ColourVertex> BuildAxisVertices();
std::vector<LitVertex> BuildCubeVertices(const glm::vec3& colour);
std::vector<LitVertex> BuildSphereVertices();
std::vector<uint32_t> BuildSphereIndices();
std::vector<TexturedVertex> BuildCylinderVertices();
std::vector<TexturedVertex> BuildQuadVertices();
std::vector<TexturedVertex> BuildUIQuadVertices();

// Three 5-unit lines from the origin: x red, y green, z blue.
class Axis : public RenderableObject {
public:
    void Draw() override;
    void Init() override;
    void SetupAttributes() override;
};

// A box from (-1, -1, 0) to (1, 1, 2) with flat face normals, in one colour.
class Cube : public RenderableObject {
public:
    void Draw() override;
    void Init() override;
    void SetupAttributes() override;

    glm::vec3 m_colour = glm::vec3(0.0f);  // set before Init
};

// Radius 1 around (0, 0, 1), 10 rings by 10 sectors, indexed.
class UVSphere : public RenderableObject {
public:
    ~UVSphere() override;
    void Draw() override;
    void Init() override;
    void SetupAttributes() override;

    unsigned int m_ebo = 0;
    int32_t m_indexCount = 0;
};

// An open tube of radius 0.5 from z = 0 to 0.5; drawn two-sided without depth writes.
class Cylinder : public RenderableObject {
public:
    void Draw() override;
    void Init() override;
    void SetupAttributes() override;
};

// A unit square at z = 0 for world drawing.
class Quad : public RenderableObject {
public:
    void Draw() override;
    void Init() override;
    void SetupAttributes() override;
};

// The unit square of the 2D layer: v runs downwards with the y-down projection. Drawing
// leaves its geometry bound, since the UI draws it many times in a row.
class UIQuad : public RenderableObject {
public:
    void Draw() override;
    void Init() override;
    void SetupAttributes() override;
};
