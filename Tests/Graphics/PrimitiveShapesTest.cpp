// Geometry of the built-in shapes, checked without GL: counts, bounds, winding against the
// normals, colours and texture coordinates.
#include "Graphics/PrimitiveShapes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {

// The triangle's face direction from its corner order (counter-clockwise = front).
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::cross(b - a, c - a);
}

TEST(PrimitiveShapesTest, AxisIsThreeColouredFiveUnitLines) {
    const std::vector<ColourVertex> v = BuildAxisVertices();
    ASSERT_EQ(v.size(), 6u);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        glm::vec3 unit(0.0f);
        unit[line] = 1.0f;
        EXPECT_EQ(v[line * 2].position, glm::vec3(0.0f));
        EXPECT_EQ(v[line * 2 + 1].position, unit * 5.0f);
        EXPECT_EQ(v[line * 2].colour, unit);
        EXPECT_EQ(v[line * 2 + 1].colour, unit);
    }
}

TEST(PrimitiveShapesTest, CubeTrianglesFaceAlongTheirFlatNormals) {
    const glm::vec3 green(0, 1, 0);
    const std::vector<LitVertex> v = BuildCubeVertices(green);
    ASSERT_EQ(v.size(), 36u);
    for (size_t i = 0; i < v.size(); i += 3) {
        SCOPED_TRACE(i / 3);
        const glm::vec3 n = v[i].normal;
        EXPECT_EQ(v[i + 1].normal, n);
        EXPECT_EQ(v[i + 2].normal, n);
        EXPECT_FLOAT_EQ(glm::length(n), 1.0f);
        const glm::vec3 f = FaceNormal(v[i].position, v[i + 1].position, v[i + 2].position);
        EXPECT_GT(glm::dot(f, n), 0.0f);
        // Each corner lies on the face the normal names: the box spans -1..1, -1..1, 0..2.
        const glm::vec3 centre(0, 0, 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(glm::dot(v[i + k].position - centre, n), 1.0f);
    }
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].colour, green);
        EXPECT_EQ(v[i].normal, v[(i / 6) * 6].normal);
    }
}

TEST(PrimitiveShapesTest, SphereHasItsGridPolesAndTiltedNormals) {
    const std::vector<LitVertex> v = BuildSphereVertices();
    const std::vector<uint32_t> idx = BuildSphereIndices();
    ASSERT_EQ(v.size(), 100u);
    ASSERT_EQ(idx.size(), 486u);
    for (uint32_t i : idx)
        EXPECT_LT(i, 100u);
    const glm::vec3 centre(0, 0, 1);
    for (const LitVertex& p : v) {
        EXPECT_NEAR(glm::length(p.position - centre), 1.0f, 1e-5f);
        EXPECT_EQ(p.colour, glm::vec3(1, 1, 0));
    }
    // Ring 0 is the pole (0, -1, 1); its normal is the direction from the origin.
    EXPECT_NEAR(v[0].position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v[0].position.y, -1.0f, 1e-6f);
    EXPECT_NEAR(v[0].position.z, 1.0f, 1e-6f);
    EXPECT_NEAR(v[0].normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v[0].normal.y, -0.70710678f, 1e-5f);
    EXPECT_NEAR(v[0].normal.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(v[95].position.y, 1.0f, 1e-6f);
    // Every triangle that is not collapsed at a pole faces outwards.
    int checked = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        const glm::vec3 f = FaceNormal(a, b, c);
        if (glm::length(f) < 1e-6f)
            continue;
        ++checked;
        EXPECT_GT(glm::dot(f, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << i / 3;
    }
    EXPECT_GT(checked, 140);
}

TEST(PrimitiveShapesTest, CylinderIsAnOpenTubeOfRadiusHalf) {
    const std::vector<TexturedVertex> v = BuildCylinderVertices();
    ASSERT_EQ(v.size(), 144u);
    for (const TexturedVertex& p : v) {
        EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 0.5f, 1e-6f);
        EXPECT_TRUE(p.position.z == 0.0f || p.position.z == 0.5f);
        // v is 1 at the bottom, 0 at the top.
        EXPECT_EQ(p.uv.y, p.position.z == 0.0f ? 1.0f : 0.0f);
    }
    EXPECT_EQ(v[0].position, glm::vec3(0.5f, 0.0f, 0.0f));
    // The last segment ends where the first began (the angle reaches 2 pi).
    EXPECT_NEAR(v[142].position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v[142].position.y, 0.0f, 1e-5f);
}

TEST(PrimitiveShapesTest, QuadAndUIQuadTables) {
    struct Row { glm::vec3 pos; glm::vec2 uv; };
    const Row quad[6] = {{{-0.5f, 0.5f, 0}, {0, 0}}, {{0.5f, -0.5f, 0}, {1, 1}},
                         {{0.5f, 0.5f, 0}, {1, 0}},  {{0.5f, -0.5f, 0}, {1, 1}},
                         {{-0.5f, 0.5f, 0}, {0, 0}}, {{-0.5f, -0.5f, 0}, {0, 1}}};
    const Row ui[6] = {{{-0.5f, 0.5f, 0}, {0, 1}},  {{0.5f, 0.5f, 0}, {1, 1}},
                       {{0.5f, -0.5f, 0}, {1, 0}},  {{0.5f, -0.5f, 0}, {1, 0}},
                       {{-0.5f, -0.5f, 0}, {0, 0}}, {{-0.5f, 0.5f, 0}, {0, 1}}};
    const std::vector<TexturedVertex> q = BuildQuadVertices();
    const std::vector<TexturedVertex> u = BuildUIQuadVertices();
    ASSERT_EQ(q.size(), 6u);
    ASSERT_EQ(u.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].position, quad[i].pos);
        EXPECT_EQ(q[i].uv, quad[i].uv);
        EXPECT_EQ(u[i].position, ui[i].pos);
        EXPECT_EQ(u[i].uv, ui[i].uv);
    }
    // The world quad faces +z; the UI quad is wound the other way, which the y-down
    // projection turns back to front-facing.
    for (int t = 0; t < 2; ++t) {
        EXPECT_GT(FaceNormal(q[t * 3].position, q[t * 3 + 1].position, q[t * 3 + 2].position).z, 0.0f);
        EXPECT_LT(FaceNormal(u[t * 3].position, u[t * 3 + 1].position, u[t * 3 + 2].position).z, 0.0f);
    }
}

} // namespace
