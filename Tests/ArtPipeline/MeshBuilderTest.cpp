// The model builder's shapes: every triangle of a closed convex shape faces outwards (front
// faces are counter-clockwise and back faces are culled), and every normal points outwards.
#include "MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each row supplies a point inside its shape. In a closed convex shape that point lies behind
// every face, so the direction from it to a triangle's centroid must agree with the winding normal
// and with all three corner normals. A new row needs a convex shape and a point strictly inside
// it, or correct triangles fail.
TEST(MeshBuilderTest, ConvexShapesFaceOutwards) {
    struct Row {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        glm::vec3 inside;
    };
    const Row rows[] = {
        {"box", [](MeshBuilder& m) { m.AddBox({1, 2, 3}, {0.5f, 1, 2}); }, {1, 2, 3}},
        {"cylinder", [](MeshBuilder& m) { m.AddCylinder({0, 0, 0}, 0.3f, 0.3f, 1.0f, 9); }, {0, 0.5f, 0}},
        {"cone", [](MeshBuilder& m) { m.AddCylinder({0, 1, 0}, 0.4f, 0.0f, 0.5f, 7); }, {0, 1.1f, 0}},
        {"sphere", [](MeshBuilder& m) { m.AddSphere({0, 1, 0}, 0.5f, 5, 8); }, {0, 1, 0}},
        {"hexagonal prism",
         [](MeshBuilder& m) {
             m.AddExtrusion({{0.2f, 0}, {0.1f, 0.17f}, {-0.1f, 0.17f}, {-0.2f, 0}, {-0.1f, -0.17f}, {0.1f, -0.17f}},
                            0.0f, 0.3f);
         },
         {0, 0.15f, 0}},
        {"clockwise square prism",
         [](MeshBuilder& m) { m.AddExtrusion({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -1.0f, 1.0f); }, {0.5f, 0, 0.5f}},
        {"merged and turned box",
         [](MeshBuilder& m) {
             MeshBuilder part;
             part.AddBox({0, 0, 0}, {1, 2, 3});
             // The columns send x to -z and z to x: a quarter turn about y with determinant 1, so
             // winding is preserved. The box centre lands at (5, 0, 0).
             m.Merge(part, glm::mat4(glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0),
                                     glm::vec4(5, 0, 0, 1)));
         },
         {5, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeshBuilder m;
        row.build(m);
        const auto& v = m.Vertices();
        const auto& idx = m.Indices();
        // An empty index list would skip the loop and pass unchecked.
        ASSERT_FALSE(idx.empty());
        ASSERT_EQ(idx.size() % 3, 0u);
        for (size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
            const glm::vec3 out = (a + b + c) / 3.0f - row.inside;
            // Strictly greater than zero also fails triangles without area, such as a cap built at
            // the cone's zero top radius.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), out), 0.0f) << "triangle " << t / 3;
            for (size_t k = 0; k < 3; ++k)
                EXPECT_GT(glm::dot(v[idx[t + k]].normal, out), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshBuilderTest, PaletteCellsSampleTheMiddleOfTheirCell) {
    struct Row {
        int cell;
        glm::vec2 lo, hi;
    };
    // The bounds are the middle half of a quarter-wide cell: cell 5 spans 0.25 to 0.5 on both
    // axes, less a margin of 0.0625 on each side.
    const Row rows[] = {{0, {0.0625f, 0.0625f}, {0.1875f, 0.1875f}}, {5, {0.3125f, 0.3125f}, {0.4375f, 0.4375f}},
                        {15, {0.8125f, 0.8125f}, {0.9375f, 0.9375f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cell);
        MeshBuilder m;
        m.SetPaint(PaletteCell(row.cell));
        m.AddBox({0, 0, 0}, {1, 1, 1});
        for (const BuildVertex& v : m.Vertices()) {
            EXPECT_GE(v.uv.x, row.lo.x);
            EXPECT_LE(v.uv.x, row.hi.x);
            EXPECT_GE(v.uv.y, row.lo.y);
            EXPECT_LE(v.uv.y, row.hi.y);
        }
    }
}

} // namespace
