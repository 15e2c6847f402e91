// Geometry and GL upload of the built-in shapes.
#include "Graphics/PrimitiveShapes.h"

#include "Graphics/VertexAttributes.h"

#include <GL/glew.h>

#include <cmath>
#include <cstddef>

namespace {

// The attribute helpers write into whatever vertex array and array buffer are bound, so they must
// run straight after UploadVertices, which leaves both bound.
void ColourAttributes() {
    FloatAttribute(0, 3, sizeof(ColourVertex), offsetof(ColourVertex, position));
    FloatAttribute(1, 3, sizeof(ColourVertex), offsetof(ColourVertex, colour));
}

void LitAttributes() {
    FloatAttribute(0, 3, sizeof(LitVertex), offsetof(LitVertex, position));
    FloatAttribute(1, 3, sizeof(LitVertex), offsetof(LitVertex, colour));
    FloatAttribute(2, 3, sizeof(LitVertex), offsetof(LitVertex, normal));
}

void TexturedAttributes() {
    FloatAttribute(0, 3, sizeof(TexturedVertex), offsetof(TexturedVertex, position));
    FloatAttribute(1, 2, sizeof(TexturedVertex), offsetof(TexturedVertex, uv));
}

// The vertex array goes first. An element buffer binding belongs to the vertex array, so UVSphere
// keeps its index buffer through this, while the array buffer binding is separate state and needs
// its own reset.
void Unbind() {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

template <typename Vertex>
long SizeBytes(const std::vector<Vertex>& v) {
    return static_cast<long>(v.size() * sizeof(Vertex));
}

const double s_pi = 3.14159265358979323846;

} // namespace

// ---- Vertex generation ---------------------------------------------------------------------

std::vector<ColourVertex> BuildAxisVertices() {
    const glm::vec3 o(0.0f);
    const glm::vec3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    // Three start and end pairs for GL_LINES; the 6 vertices must match the count in Axis::Draw.
    return {{o, red},   {glm::vec3(5, 0, 0), red},   {o, green},
            {glm::vec3(0, 5, 0), green}, {o, blue}, {glm::vec3(0, 0, 5), blue}};
}

std::vector<LitVertex> BuildCubeVertices(const glm::vec3& colour) {
    // Corners 0 to 3 go round the base at z = 0 and 4 to 7 repeat them at z = 2, so corner i + 4
    // lies directly above corner i.
    const glm::vec3 corners[8] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                  {-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}};
    // The order must match the faces in the triangle table, six indices to a face: -x, +x, +y, -y,
    // +z, -z.
    const glm::vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Two triangles per face, counter-clockwise seen from outside.
    const int triangles[36] = {7, 3, 4, 3, 0, 4,  2, 6, 1, 6, 5, 1,  7, 6, 3, 6, 2, 3,
                               0, 1, 4, 1, 5, 4,  6, 4, 5, 6, 7, 4,  0, 2, 1, 0, 3, 2};
    std::vector<LitVertex> vertices;
    vertices.reserve(36);
    // Corners are repeated for each face because the flat normals differ. For example, i = 13
    // takes corner 6, (1, 1, 2), and normal 13 / 6 = 2, which is +y.
    for (int i = 0; i < 36; ++i)
        vertices.push_back({corners[triangles[i]], colour, normals[i / 6]});
    return vertices;
}

std::vector<LitVertex> BuildSphereVertices() {
    const int rings = 10;
    const int sectors = 10;
    // Dividing by one less than the count puts the first and last rows exactly on the ends of the
    // range. Ring 0 is one pole and ring 9 the other, and sector 9 falls on sector 0 again after a
    // full turn, giving the seam its own vertices.
    const double r = static_cast<double>(1.0f / static_cast<float>(rings - 1));
    const double s = static_cast<double>(1.0f / static_cast<float>(sectors - 1));
    std::vector<LitVertex> vertices;
    vertices.reserve(rings * sectors);
    for (int ring = 0; ring < rings; ++ring) {
        for (int sector = 0; sector < sectors; ++sector) {
            // The poles lie along y and the centre is raised to z = 1. Ring 3, sector 0 gives y =
            // sin(-30 degrees) = -0.5 and a ring radius of sin(60 degrees), about 0.866, so the
            // vertex is near (0.866, -0.5, 1). At ring 0 all ten sectors meet at (0, -1, 1).
            const double y = std::sin(-s_pi / 2.0 + s_pi * ring * r);
            const double x = std::cos(2.0 * s_pi * sector * s) * std::sin(s_pi * ring * r);
            const double z = std::sin(2.0 * s_pi * sector * s) * std::sin(s_pi * ring * r) + 1.0;
            const glm::vec3 position(static_cast<float>(x), static_cast<float>(y),
                                     static_cast<float>(z));
            // The normal points away from the shape's origin, not from the sphere's centre,
            // which tilts the shading towards +z.
            const double length = std::sqrt(x * x + y * y + z * z);
            // With 10 rings no row lies on the equator, so no vertex reaches the origin and length
            // stays above 0. A grid with a vertex at the sphere's lowest point, which is the
            // origin, would divide by zero or nearly so.
            const glm::vec3 normal(static_cast<float>(x / length), static_cast<float>(y / length),
                                   static_cast<float>(z / length));
            vertices.push_back({position, glm::vec3(1, 1, 0), normal});
        }
    }
    return vertices;
}

std::vector<uint32_t> BuildSphereIndices() {
    // Both counts must equal those in BuildSphereVertices, or the indices address the wrong
    // vertices.
    const uint32_t rings = 10;
    const uint32_t sectors = 10;
    std::vector<uint32_t> indices;
    indices.reserve((rings - 1) * (sectors - 1) * 6);
    // Both loops stop one short because each cell reaches to the next row and column. That makes 9
    // * 9 cells of 6 indices, 486 in all; the duplicate last column closes the seam without
    // wrapping.
    for (uint32_t ring = 0; ring + 1 < rings; ++ring) {
        for (uint32_t sector = 0; sector + 1 < sectors; ++sector) {
            const uint32_t a = ring * sectors + sector;
            const uint32_t b = (ring + 1) * sectors + sector;
            const uint32_t c = b + 1;
            const uint32_t d = a + 1;
            // Ring 2, sector 3 gives a = 23, b = 33, c = 34, d = 24, hence triangles 23, 33, 34
            // and 23, 34, 24, counter-clockwise from outside. In the rows at the poles one
            // triangle of each cell collapses to no area.
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
    return indices;
}

std::vector<TexturedVertex> BuildCylinderVertices() {
    const int segments = 24;
    // One 24th of a full turn in radians; it has to change together with segments.
    const float step = 0.2617994f;
    const float radius = 0.5f;
    const float top = 0.5f;
    std::vector<TexturedVertex> vertices;
    vertices.reserve(segments * 6);
    // The angle is summed in single precision; the trigonometry runs in double.
    float angle = 0.0f;
    for (int i = 0; i < segments; ++i) {
        // The end angle is carried over as the next start, so neighbouring segments compute
        // identical edge positions and leave no crack between them.
        const float next = angle + step;
        const glm::vec2 p0(static_cast<float>(radius * std::cos(static_cast<double>(angle))),
                           static_cast<float>(radius * std::sin(static_cast<double>(angle))));
        const glm::vec2 p1(static_cast<float>(radius * std::cos(static_cast<double>(next))),
                           static_cast<float>(radius * std::sin(static_cast<double>(next))));
        // Each segment spans the whole texture, so it repeats 24 times round the tube, with v = 1
        // at the bottom and 0 at the top.
        vertices.push_back({glm::vec3(p0, 0.0f), glm::vec2(0, 1)});
        vertices.push_back({glm::vec3(p1, 0.0f), glm::vec2(1, 1)});
        vertices.push_back({glm::vec3(p0, top), glm::vec2(0, 0)});
        vertices.push_back({glm::vec3(p1, 0.0f), glm::vec2(1, 1)});
        vertices.push_back({glm::vec3(p1, top), glm::vec2(1, 0)});
        vertices.push_back({glm::vec3(p0, top), glm::vec2(0, 0)});
        angle = next;
    }
    return vertices;
}

std::vector<TexturedVertex> BuildQuadVertices() {
    // Counter-clockwise seen from +z, with v = 0 along the y = +0.5 edge.
    return {{{-0.5f, 0.5f, 0}, {0, 0}}, {{0.5f, -0.5f, 0}, {1, 1}}, {{0.5f, 0.5f, 0}, {1, 0}},
            {{0.5f, -0.5f, 0}, {1, 1}}, {{-0.5f, 0.5f, 0}, {0, 0}}, {{-0.5f, -0.5f, 0}, {0, 1}}};
}

std::vector<TexturedVertex> BuildUIQuadVertices() {
    // Here v = 1 lies on the y = +0.5 edge and the winding is clockwise from +z, both the reverse
    // of Quad. A y-down projection mirrors the square, which makes it counter-clockwise on screen.
    return {{{-0.5f, 0.5f, 0}, {0, 1}}, {{0.5f, 0.5f, 0}, {1, 1}},  {{0.5f, -0.5f, 0}, {1, 0}},
            {{0.5f, -0.5f, 0}, {1, 0}}, {{-0.5f, -0.5f, 0}, {0, 0}}, {{-0.5f, 0.5f, 0}, {0, 1}}};
}

// ---- Axis ------------------------------------------------------------------------------------

void Axis::Init() {
    const std::vector<ColourVertex> v = BuildAxisVertices();
    UploadVertices(v.data(), SizeBytes(v), GL_DYNAMIC_DRAW);
    SetupAttributes();
}

void Axis::SetupAttributes() { ColourAttributes(); }

void Axis::Draw() {
    // Nothing is bound here, so this shape's vertex array must already be bound, as BindGeometry
    // does; the same holds for the other shapes' Draw.
    glDrawArrays(GL_LINES, 0, 6);
    Unbind();
}

// ---- Cube ------------------------------------------------------------------------------------

void Cube::Init() {
    // The colour is copied into every vertex, so changing m_colour later does not recolour the
    // uploaded cube.
    const std::vector<LitVertex> v = BuildCubeVertices(m_colour);
    UploadVertices(v.data(), SizeBytes(v), GL_STATIC_DRAW);
    SetupAttributes();
}

void Cube::SetupAttributes() { LitAttributes(); }

void Cube::Draw() {
    glDrawArrays(GL_TRIANGLES, 0, 36);
    Unbind();
}

// ---- UVSphere --------------------------------------------------------------------------------

UVSphere::~UVSphere() {
    if (m_ebo != 0)
        glDeleteBuffers(1, &m_ebo);
}

void UVSphere::Init() {
    const std::vector<LitVertex> v = BuildSphereVertices();
    const std::vector<uint32_t> indices = BuildSphereIndices();
    UploadVertices(v.data(), SizeBytes(v), GL_STATIC_DRAW);
    glGenBuffers(1, &m_ebo);
    // The vertex array from UploadVertices is still bound and records this binding, so binding the
    // array again is enough to bring the indices back for Draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, SizeBytes(indices), indices.data(), GL_STATIC_DRAW);
    m_indexCount = static_cast<int32_t>(indices.size());
    SetupAttributes();
}

void UVSphere::SetupAttributes() { LitAttributes(); }

void UVSphere::Draw() {
    // The last argument is a byte offset into the bound index buffer, not a memory address. Before
    // Init the count is 0 and nothing is drawn.
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, AttributeOffset(0));
    Unbind();
}

// ---- Cylinder --------------------------------------------------------------------------------

void Cylinder::Init() {
    const std::vector<TexturedVertex> v = BuildCylinderVertices();
    UploadVertices(v.data(), SizeBytes(v), GL_STATIC_DRAW);
    SetupAttributes();
}

void Cylinder::SetupAttributes() { TexturedAttributes(); }

void Cylinder::Draw() {
    // Both sides of the open tube show, and it does not hide what is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // 24 segments of 6 vertices, as BuildCylinderVertices makes them.
    glDrawArrays(GL_TRIANGLES, 0, 144);
    Unbind();
    // Culling and depth writes are switched on whatever they were before, so a caller that had
    // either off must set it again.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// ---- Quad and UIQuad -------------------------------------------------------------------------

void Quad::Init() {
    const std::vector<TexturedVertex> v = BuildQuadVertices();
    UploadVertices(v.data(), SizeBytes(v), GL_STATIC_DRAW);
    SetupAttributes();
}

void Quad::SetupAttributes() { TexturedAttributes(); }

void Quad::Draw() {
    glDrawArrays(GL_TRIANGLES, 0, 6);
    Unbind();
}

void UIQuad::Init() {
    const std::vector<TexturedVertex> v = BuildUIQuadVertices();
    UploadVertices(v.data(), SizeBytes(v), GL_STATIC_DRAW);
    SetupAttributes();
}

void UIQuad::SetupAttributes() { TexturedAttributes(); }

void UIQuad::Draw() { glDrawArrays(GL_TRIANGLES, 0, 6); }
