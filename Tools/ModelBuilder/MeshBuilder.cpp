// Mesh construction for the model builder.
#include "MeshBuilder.h"

#include <cmath>
#include <cstring>

namespace {

// Turns simple solids into one indexed triangle list, with the current paint and joint stamped on
// new vertices as they are made. The shape methods compute corners, normals and face coordinates;
// AddVertex maps these into the paint rectangle and Intern stores or reuses the vertex.
// AddTriangle then fixes the winding and appends the indices. Paint and joint must therefore be
// set before a shape is added, and changing them later leaves earlier parts alone. Merge skips
// that stage and keeps the other mesh's own coordinates and joints.
constexpr float kPi = 3.14159265358979f;

} // namespace

// Cells count along the rows from the top left. Cell 5 is column 1, row 1, so its corner is (0.25,
// 0.25) and the paint runs from 0.3125 to 0.4375 both ways.
Paint PaletteCell(int cell) {
    const float size = 0.25f;
    const glm::vec2 corner(float(cell % 4) * size, float(cell / 4) * size);
    Paint p;
    p.uv0 = corner + glm::vec2(size * 0.25f);
    p.uv1 = corner + glm::vec2(size * 0.75f);
    return p;
}

Paint Textured(float repeat) {
    Paint p;
    p.uv0 = glm::vec2(0.0f);
    p.uv1 = glm::vec2(repeat);
    return p;
}

uint32_t MeshBuilder::Intern(const BuildVertex& vertex) {
    const float fields[8] = {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
                             vertex.normal.y,   vertex.normal.z,   vertex.uv.x,       vertex.uv.y};
    // The key is the bit pattern of the eight floats plus the joint, so only exact matches are
    // shared. Corners that differ in normal or texture coordinate stay separate, which keeps box
    // edges hard and texture seams intact.
    std::array<uint32_t, 9> key{};
    std::memcpy(key.data(), fields, sizeof(fields));
    key[8] = vertex.joint;
    auto found = m_vertexIndex.find(key);
    if (found != m_vertexIndex.end())
        return found->second;
    m_vertices.push_back(vertex);
    const uint32_t index = uint32_t(m_vertices.size() - 1);
    m_vertexIndex.emplace(key, index);
    return index;
}

uint32_t MeshBuilder::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& faceCoord) {
    BuildVertex v;
    v.position = position;
    // Callers may pass a normal of any length except zero.
    v.normal = glm::normalize(normal);
    v.uv = m_paint.uv0 + (m_paint.uv1 - m_paint.uv0) * faceCoord;
    v.joint = m_joint;
    return Intern(v);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
    const glm::vec3 n = glm::cross(m_vertices[b].position - m_vertices[a].position,
                                   m_vertices[c].position - m_vertices[a].position);
    // The squared cross product is four times the squared area. This drops the collapsed triangles
    // that cone tips and sphere poles produce; their vertices stay in the list.
    if (glm::dot(n, n) < 1e-14f)
        return;
    // Only the side that outward points to matters, not its length, so callers can list corners in
    // either direction.
    if (glm::dot(n, outward) < 0.0f)
        std::swap(b, c);
    m_indices.insert(m_indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(const glm::vec3 corners[4], const glm::vec3& normal) {
    // Corners run lower left, lower right, upper right, upper left. The lower ones get v = 1
    // because v = 0 is the top of the picture.
    const glm::vec2 coords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint32_t ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = AddVertex(corners[i], normal, coords[i]);
    AddTriangle(ids[0], ids[1], ids[2], normal);
    AddTriangle(ids[0], ids[2], ids[3], normal);
}

void MeshBuilder::AddBox(const glm::vec3& centre, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    // Per face: normal, then the face's right and up axes (right x up = normal), so the
    // picture appears upright on the side faces.
    const glm::vec3 faces[6][3] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& f : faces) {
        // Multiplying by the half size per component scales each unit axis to the box. For size
        // (2, 4, 6) the +x face has n = (1, 0, 0), r = (0, 0, -3) and u = (0, 2, 0).
        const glm::vec3 n = f[0] * h, r = f[1] * h, u = f[2] * h;
        const glm::vec3 corners[4] = {centre + n - r - u, centre + n + r - u, centre + n + r + u,
                                      centre + n - r + u};
        AddQuad(corners, f[0]);
    }
}

void MeshBuilder::AddCylinder(const glm::vec3& base, float bottomRadius, float topRadius, float height, int segments) {
    // Tilts the side normals to match the taper, so height must not be zero. A cone of radius 1
    // and height 2 gets slope 0.5, and (1, 0.5) is perpendicular to its side (-1, 2).
    const float slope = (bottomRadius - topRadius) / height;
    const glm::vec3 top = base + glm::vec3(0, height, 0);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * kPi * float(s) / float(segments);
        const float a1 = 2.0f * kPi * float(s + 1) / float(segments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // The last segment ends at u = 1 rather than returning to 0, so the seam has its own
        // vertices and the picture does not run backwards across it.
        const float f0 = float(s) / float(segments), f1 = float(s + 1) / float(segments);
        const uint32_t b0 = AddVertex(base + d0 * bottomRadius, d0 + glm::vec3(0, slope, 0), {f0, 1});
        const uint32_t b1 = AddVertex(base + d1 * bottomRadius, d1 + glm::vec3(0, slope, 0), {f1, 1});
        const uint32_t t1 = AddVertex(top + d1 * topRadius, d1 + glm::vec3(0, slope, 0), {f1, 0});
        const uint32_t t0 = AddVertex(top + d0 * topRadius, d0 + glm::vec3(0, slope, 0), {f0, 0});
        // The middle direction of the segment serves as outward. It needs at least three segments,
        // since with two the directions cancel.
        const glm::vec3 mid = (d0 + d1) * 0.5f;
        AddTriangle(b0, b1, t1, mid);
        // With a top radius of zero, t0 and t1 coincide and this triangle is dropped, leaving one
        // per segment.
        AddTriangle(b0, t1, t0, mid);
    }
    // Caps as fans around their centres.
    for (int cap = 0; cap < 2; ++cap) {
        const float radius = cap == 0 ? bottomRadius : topRadius;
        if (radius <= 0.0f)
            continue;
        const glm::vec3 centre = cap == 0 ? base : top;
        const glm::vec3 n(0, cap == 0 ? -1.0f : 1.0f, 0);
        // Caps need their own vertices because their normals point straight up or down. Their
        // texture coordinates form a circle inside the paint rectangle.
        const uint32_t c = AddVertex(centre, n, {0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * float(s) / float(segments);
            const float a1 = 2.0f * kPi * float(s + 1) / float(segments);
            const uint32_t p0 = AddVertex(centre + glm::vec3(std::cos(a0), 0, std::sin(a0)) * radius, n,
                                          {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
            const uint32_t p1 = AddVertex(centre + glm::vec3(std::cos(a1), 0, std::sin(a1)) * radius, n,
                                          {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
            AddTriangle(c, p0, p1, n);
        }
    }
}

void MeshBuilder::AddSphere(const glm::vec3& centre, float radius, int rings, int segments) {
    auto point = [&](int ring, int seg) {
        // Ring 0 is the +y pole and the last ring the -y pole, so v runs down the picture from top
        // to bottom.
        const float theta = kPi * float(ring) / float(rings);
        const float phi = 2.0f * kPi * float(seg) / float(segments);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 d[4] = {point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s)};
            const glm::vec2 f[4] = {{float(s) / float(segments), float(r) / float(rings)},
                                    {float(s + 1) / float(segments), float(r) / float(rings)},
                                    {float(s + 1) / float(segments), float(r + 1) / float(rings)},
                                    {float(s) / float(segments), float(r + 1) / float(rings)}};
            uint32_t ids[4];
            for (int i = 0; i < 4; ++i)
                ids[i] = AddVertex(centre + d[i] * radius, d[i], f[i]);
            // The sum of the four directions points away from the centre even where two corners
            // meet at a pole.
            const glm::vec3 outward = d[0] + d[1] + d[2] + d[3];
            AddTriangle(ids[0], ids[1], ids[2], outward);
            AddTriangle(ids[0], ids[2], ids[3], outward);
        }
    }
}

void MeshBuilder::AddExtrusion(const std::vector<glm::vec2>& outline, float y0, float y1) {
    glm::vec2 centroid(0.0f), lo(1e30f), hi(-1e30f);
    for (const glm::vec2& p : outline) {
        // This is the average of the outline points, not the centre of area, and the outline must
        // be star-shaped around it for the cap fans to work.
        centroid += p / float(outline.size());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The lower limit avoids dividing by zero in the cap coordinates when the outline has no width
    // in one direction.
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-6f));
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % n];
        const glm::vec2 edgeMid = (a + b) * 0.5f - centroid;
        // A perpendicular to the edge, flipped if it faces the centroid, so either winding works.
        // The edge (1, -1) to (1, 1) around the origin gives (2, 0, 0); reversed it gives (-2, 0,
        // 0), which is flipped. Neighbouring points must differ, or the normal has no length.
        glm::vec3 normal(b.y - a.y, 0, -(b.x - a.x));
        if (glm::dot(glm::vec2(normal.x, normal.z), edgeMid) < 0.0f)
            normal = -normal;
        const glm::vec3 corners[4] = {{a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}};
        AddQuad(corners, normal);
    }
    for (int cap = 0; cap < 2; ++cap) {
        // The cap at y0 faces down and the one at y1 faces up, so y0 must be the lower height.
        const float y = cap == 0 ? y0 : y1;
        const glm::vec3 normal(0, cap == 0 ? -1.0f : 1.0f, 0);
        auto coord = [&](const glm::vec2& p) { return (p - lo) / extent; };
        const uint32_t c = AddVertex({centroid.x, y, centroid.y}, normal, coord(centroid));
        for (size_t i = 0; i < n; ++i) {
            const glm::vec2 a = outline[i], b = outline[(i + 1) % n];
            const uint32_t ia = AddVertex({a.x, y, a.y}, normal, coord(a));
            const uint32_t ib = AddVertex({b.x, y, b.y}, normal, coord(b));
            AddTriangle(c, ia, ib, normal);
        }
    }
}

void MeshBuilder::Merge(const MeshBuilder& other, const glm::mat4& transform) {
    // Keeps normals perpendicular to surfaces under uneven scaling. The transform must be
    // invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    std::vector<uint32_t> remap;
    remap.reserve(other.m_vertices.size());
    for (BuildVertex v : other.m_vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        // Intern may return a vertex this mesh already has, so a fixed offset would not do and
        // each old index needs its own entry. The other mesh must not be this one, because Intern
        // can grow the list being read.
        remap.push_back(Intern(v));
    }
    // Triangles keep their index order without passing through AddTriangle, so the transform must
    // not mirror if the winding is to stay outward.
    for (uint32_t index : other.m_indices)
        m_indices.push_back(remap[index]);
}
