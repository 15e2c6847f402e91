// Meshes built from code: boxes, cylinders and cones, spheres, extrusions and merged parts.
// Each part is painted with a texture-coordinate rectangle (a palette cell for flat colour, or
// the whole texture) and bound to one joint for skinned models.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct BuildVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    uint8_t joint = 0;
};

// The texture area a part samples: face coordinates (0..1, 0..1) map onto [uv0, uv1], with
// v = 0 the top row of the picture.
struct Paint {
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
};

// Palette pictures hold 4 x 4 cells of flat colour; a part painted with a cell samples the
// middle half of it, so filtering never reaches the neighbours and the tangents stay defined.
Paint PaletteCell(int cell);
// The whole picture, repeated count times across each face.
Paint Textured(float repeat = 1.0f);

class MeshBuilder {
public:
    void SetPaint(const Paint& paint) { m_paint = paint; }
    void SetJoint(uint8_t joint) { m_joint = joint; }

    // An axis-aligned box around centre.
    void AddBox(const glm::vec3& centre, const glm::vec3& size);
    // A cylinder (or cone, or frustum) standing on baseCentre along +y.
    void AddCylinder(const glm::vec3& baseCentre, float bottomRadius, float topRadius, float height, int segments);
    // A sphere from rings x segments quads (triangles at the poles).
    void AddSphere(const glm::vec3& centre, float radius, int rings, int segments);
    // A prism: the outline in the x-z plane (star-shaped around its centroid, any winding)
    // from y0 up to y1, with flat sides and fan caps.
    void AddExtrusion(const std::vector<glm::vec2>& outlineXz, float y0, float y1);
    // Appends another mesh moved by transform (normals by its inverse transpose).
    void Merge(const MeshBuilder& other, const glm::mat4& transform);

    const std::vector<BuildVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }

private:
    // The index of an equal vertex already in the mesh, or of this one appended: shared
    // corners are stored once.
    uint32_t Intern(const BuildVertex& vertex);
    uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& faceCoord);
    // A triangle wound counter-clockwise around outward; zero-area triangles are dropped.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward);
    void AddQuad(const glm::vec3 corners[4], const glm::vec3& normal);

    std::vector<BuildVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::map<std::array<uint32_t, 9>, uint32_t> m_vertexIndex;
    Paint m_paint;
    uint8_t m_joint = 0;
};
