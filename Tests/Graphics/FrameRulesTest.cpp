// The frame's pure rules: render list order, visibility on lit tiles, the HUD countdown and
// score slots, the frame-rate average, picking through the camera shown, draw matrices,
// debug line shapes and light gathering.
#include "Graphics/DebugLineRenderer.h"
#include "Graphics/FollowCamera.h"
#include "Graphics/FrameRules.h"
#include "Graphics/LightCollector.h"
#include "FakeGraphicsWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// Feeds small hand-built inputs to the frame's helper functions and classes and compares the
// results with worked-out values; no test here uses the GL fixture. Most tests walk a table of
// rows, each traced by name or value so that a failure tells its row. Picking is checked as a
// round trip: PixelOf projects a known ground point to a pixel and PickGround has to bring it
// back. The tests keep their objects on the stack, but the light test also fills the global
// g_lightList with pointers to its locals and has to empty it again.
FakeRenderComponent WithOrder(int order) {
    FakeRenderComponent c;
    c.settings.order = order;
    return c;
}

TEST(FrameRulesTest, RenderListKeepsOrderThenRegistration) {
    // a and b share order 2, so a, inserted first, must stay ahead of b. e (3) goes in before d
    // (1), so d has to be placed in the middle of the list, not at its end.
    FakeRenderComponent a = WithOrder(2), b = WithOrder(2), c = WithOrder(0), d = WithOrder(1), e = WithOrder(3);
    std::vector<IRenderComponent*> list;
    for (IRenderComponent* x : {static_cast<IRenderComponent*>(&a), static_cast<IRenderComponent*>(&b),
                                static_cast<IRenderComponent*>(&c), static_cast<IRenderComponent*>(&e),
                                static_cast<IRenderComponent*>(&d)})
        InsertByOrder(list, x);
    const std::vector<IRenderComponent*> expected = {&c, &d, &a, &b, &e};
    EXPECT_EQ(list, expected);
    // Now a is in the list twice, and EraseAll has to take out both entries while the others keep
    // their order.
    list.push_back(&a);
    EraseAll(list, static_cast<const IRenderComponent*>(&a));
    const std::vector<IRenderComponent*> without = {&c, &d, &b, &e};
    EXPECT_EQ(list, without);
}

TEST(FrameRulesTest, VisibilityTable) {
    FakeGraphicsWorld world;
    world.tileSize = 2;
    world.mapSizeX = 5;
    world.mapSizeY = 4;
    // With tiles 2 units wide, the point (2.5, 3.9) falls in tile (1, 1) and (9.9, 7.9) in tile
    // (4, 3), the last of a 5 x 4 map. The values 1 and 2 both have to count as lit. An x of 10.0
    // gives column 5 and a y of 8.0 gives row 4, each one past the end.
    world.litTiles[{1, 1}] = 1;
    world.litTiles[{4, 3}] = 2;
    const LitGrid grid{2, 5, 4};
    struct Row {
        const char* name;
        glm::vec2 position;
        bool visible;
    };
    const Row rows[] = {
        {"lit tile", {2.5f, 3.9f}, true},
        {"unlit tile", {0.5f, 0.5f}, false},
        {"last lit tile", {9.9f, 7.9f}, true},
        {"x at the map's width", {10.0f, 7.0f}, false},
        {"y at the map's height", {9.0f, 8.0f}, false},
        {"negative x", {-0.5f, 3.0f}, false},
        {"negative y truncating to tile 0", {3.0f, -0.1f}, false},
        {"far outside the int range", {3.0e9f, 3.0f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsOnLitTile(row.position, grid, world), row.visible);
    }
    // The point is on the lit tile (1, 1) when tiles are 2 wide, so the false comes from the tile
    // size of 0, by which no position can be divided.
    EXPECT_FALSE(IsOnLitTile({2.5f, 3.0f}, LitGrid{0, 5, 4}, world));
}

TEST(FrameRulesTest, CountdownTable) {
    struct Row {
        float gameTime;
        const char* text;
        bool red;
    };
    // The clock runs down from 180 seconds and a started second still counts: at 149.9 there are
    // 30.1 s left, shown as 31. Red begins when 30 is shown, at 150.0. Past 180 the text stays at
    // 00:00 instead of going negative.
    const Row rows[] = {{0.0f, "03:00", false},  {149.9f, "00:31", false}, {150.0f, "00:30", true},
                        {150.9f, "00:30", true}, {179.5f, "00:01", true},  {180.0f, "00:00", true},
                        {200.0f, "00:00", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gameTime);
        const Countdown c = MakeCountdown(row.gameTime);
        EXPECT_EQ(c.text, row.text);
        EXPECT_EQ(c.red, row.red);
    }
}

TEST(FrameRulesTest, ScoreSlotsStartWithTheLocalPlayer) {
    const int w = 1024, h = 768;
    const std::vector<ScoreSlot> four = MakeScoreSlots(4, 2, w, h);
    ASSERT_EQ(four.size(), 4u);
    // Player ids go round from the local one: 2, 3, then 4 and 5 wrap to 0 and 1. The places
    // belong to the slots, not to the players, so the local player has the first place whatever
    // his id.
    const int order[4] = {2, 3, 0, 1};
    const glm::vec2 places[4] = {{270, h - 210}, {w - 120, 50}, {w - 120, h - 135}, {120, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four[size_t(i)].playerIndex, order[i]);
        EXPECT_EQ(four[size_t(i)].position, places[i]);
    }
    const std::vector<ScoreSlot> one = MakeScoreSlots(1, 0, w, h);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].position, glm::vec2(270, h - 210));
    EXPECT_TRUE(MakeScoreSlots(0, 0, w, h).empty());
    // 5 modulo 2 players is 1.
    EXPECT_EQ(MakeScoreSlots(2, 5, w, h)[0].playerIndex, 1);  // an id past the count wraps
}

TEST(FrameRulesTest, FrameRateNeedsAHundredFramesAndHalfASecond) {
    // The counter reports 1000 until it has both 100 frames and half a second. 99 frames fail on
    // the count and 100 frames in 0.39 s on the time. 128 frames in exactly 0.5 s pass, so the
    // limit is inclusive, and give 128 / 0.5 = 256.
    struct Row {
        const char* name;
        int frames;
        float seconds;
        float expected;
    };
    // Frame times that are binary fractions, so the sums are exact.
    const Row rows[] = {{"99 frames over 1.55 s", 99, 99.0f / 64.0f, 1000.0f},
                        {"100 frames over 0.39 s", 100, 100.0f / 256.0f, 1000.0f},
                        {"128 frames over exactly 0.5 s", 128, 0.5f, 256.0f},
                        {"100 frames over 0.78 s", 100, 100.0f / 128.0f, 128.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameRateCounter counter;
        for (int i = 0; i < row.frames; ++i)
            counter.AddFrame(row.seconds / float(row.frames));
        EXPECT_NEAR(counter.GetFramesPerSecond(), row.expected, 0.5f);
    }
}

// The window pixel where a world point is drawn (origin top-left, y down).
glm::vec2 PixelOf(const glm::vec3& p, const glm::mat4& viewProjection, int w, int h) {
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Normalised y points up and window y down, hence the subtraction: with h = 768, y = 1 gives
    // row 0 and y = -1 gives 768.
    return {(ndc.x + 1.0f) * 0.5f * float(w), float(h) - (ndc.y + 1.0f) * 0.5f * float(h)};
}

TEST(FrameRulesTest, PickingFindsTheGroundPointDrawnUnderThePixel) {
    const int w = 1024, h = 768;
    FakeGraphicsWorld world;
    world.entities[1] = glm::vec2(20.0f, 12.0f);
    FollowCamera camera;
    camera.SetWorld(&world);
    camera.SetPerspective(45.0f, float(w) / float(h), 0.1f, 1000.0f);
    camera.FollowEntity(1);
    struct Row {
        const char* name;
        glm::vec2 heroMovesTo;  // the hero walks there and the camera glides one step
        glm::vec3 target;
    };
    const Row rows[] = {
        {"at rest, the hero's ground point", {20.0f, 12.0f}, {20.0f, 12.0f, 0.0f}},
        {"at rest, beside the hero", {20.0f, 12.0f}, {23.0f, 9.5f, 0.0f}},
        {"gliding behind a moving hero", {26.0f, 12.0f}, {25.0f, 13.0f, 0.0f}},
    };
    // The rows share one camera, so their order matters: the first two keep the hero at (20, 12),
    // and the third moves him 6 units away from a camera at rest.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.entities[1] = row.heroMovesTo;
        // Update has to come before PixelOf, and the pick must use the matrices of that same step.
        // Matrices from another step would send the ray to a different ground point while the
        // camera glides.
        camera.Update(0.05f);
        const glm::vec2 pixel = PixelOf(row.target, camera.m_viewProjection, w, h);
        glm::vec3 hit(-1.0f);
        ASSERT_TRUE(PickGround(pixel, camera.m_projection, camera.m_view, w, h, hit));
        EXPECT_NEAR(hit.x, row.target.x, 1e-3f);
        EXPECT_NEAR(hit.y, row.target.y, 1e-3f);
        EXPECT_NEAR(hit.z, 0.0f, 1e-4f);
    }
    // The camera looks along +x+y: the top pixel row shows ground further away than the bottom.
    glm::vec3 top(0.0f), bottom(0.0f);
    ASSERT_TRUE(PickGround({512.0f, 300.0f}, camera.m_projection, camera.m_view, w, h, top));
    ASSERT_TRUE(PickGround({512.0f, 700.0f}, camera.m_projection, camera.m_view, w, h, bottom));
    EXPECT_GT(top.x + top.y, bottom.x + bottom.y);
}

TEST(FrameRulesTest, GroundParallelRaysAndFramebufferPixels) {
    // The ray starts at height 5 and runs level, so it never meets z = 0. The starting value 7
    // shows that a miss leaves the output alone.
    glm::vec3 world(7.0f);
    EXPECT_FALSE(HitGround(glm::vec3(0, 0, 5), glm::vec3(1, 0, 0), world));
    EXPECT_EQ(world, glm::vec3(7.0f));
    struct Row {
        glm::vec2 point;
        glm::ivec2 pixel;
    };
    // The result is a pixel index with row 0 at the bottom: y = 100 becomes 767 - 100 = 667.
    // Points outside are clamped to the edge, so x = 2000 gives 1023 and y = 768 gives row 0.
    const Row rows[] = {{{0.0f, 0.0f}, {0, 767}}, {{10.0f, 767.0f}, {10, 0}}, {{1023.9f, 768.0f}, {1023, 0}},
                        {{-5.0f, -3.0f}, {0, 767}}, {{2000.0f, 100.0f}, {1023, 667}}};
    for (const Row& row : rows)
        EXPECT_EQ(FramebufferPixel(row.point, 1024, 768), row.pixel);
}

TEST(FrameRulesTest, SeeThroughOrdersKeepScaleOutOfTheNormalMatrix) {
    const glm::mat4 view = glm::lookAt(glm::vec3(-8, -8, 17), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(3, 4, 0));
    const glm::mat4 r = glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1));
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4));
    for (int order : {0, 1, 2, 3}) {
        SCOPED_TRACE(order);
        const DrawMatrices m = MakeDrawMatrices(view, t, r, s, order);
        EXPECT_EQ(m.model, t * r * s);
        // Orders 0 and 1 leave the scale out of the normal matrix, while 2 and 3 keep it; the
        // model matrix has it in every case. The scale (2, 3, 4) is uneven, so the two bases give
        // clearly different matrices.
        const glm::mat4 basis = order <= 1 ? view * (t * r) : view * (t * r * s);
        const glm::mat4 expected = glm::transpose(glm::inverse(basis));
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(m.normal[c][k], expected[c][k], 1e-5f) << c << "," << k;
    }
}

TEST(FrameRulesTest, DebugShapesAddTheirSegments) {
    DebugLineRenderer lines;
    lines.AddCircle(glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(1, 0, 0), 1.0f);
    const std::vector<DebugVertex>& v = lines.GetVertices();
    // 16 segments of two vertices each, every one spanning pi/8. The first ends at x = cos(pi/8),
    // about 0.924, and the last comes back to the start within rounding.
    ASSERT_EQ(v.size(), 32u);
    EXPECT_EQ(v.front().position, glm::vec3(1.0f, 0.0f, 0.5f));
    EXPECT_NEAR(v.back().position.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.back().position.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v[1].position.x, std::cos(3.14159265f / 8.0f), 1e-6f);
    for (size_t i = 2; i < v.size(); i += 2)
        EXPECT_EQ(v[i].position, v[i - 1].position) << "segments join at vertex " << i;

    DebugLineRenderer segment;
    segment.AddLine(glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), glm::vec3(0, 0, 1));
    ASSERT_EQ(segment.GetVertices().size(), 2u);
    EXPECT_EQ(segment.GetVertices()[1].position, glm::vec3(4, 5, 6));
    EXPECT_EQ(segment.GetVertices()[0].colour, glm::vec3(0, 0, 1));

    DebugLineRenderer rect;
    rect.AddRect(4.0f, 2.0f, glm::vec3(10.0f, 20.0f, 1.0f), glm::vec3(0, 1, 0));
    // The position is the rectangle's centre: 10 plus or minus half of 4 gives x 8 and 12, 20 plus
    // or minus half of 2 gives y 19 and 21. Each corner appears twice, as the end of one side and
    // the start of the next.
    const glm::vec3 p1(8, 19, 1), p2(12, 19, 1), p3(12, 21, 1), p4(8, 21, 1);
    const std::vector<glm::vec3> expected = {p1, p2, p2, p3, p3, p4, p4, p1};
    ASSERT_EQ(rect.GetVertices().size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(rect.GetVertices()[i].position, expected[i]) << i;
}

class FakeLight : public ILightSource {
public:
    glm::vec2 GetOwnerPosition() const override { return position; }
    float GetOwnerHeight() const override { return ownerHeight; }
    float GetLightHeight() const override { return lightHeight; }
    glm::vec3 GetColour() const override { return colour; }
    float GetRadius() const override { return radius; }

    glm::vec2 position{0.0f};
    float ownerHeight = 0.0f;
    float lightHeight = 0.0f;
    glm::vec3 colour{1.0f};
    float radius = 1.0f;
};

TEST(FrameRulesTest, LightsAreGatheredInListOrderAndRemovedEverywhere) {
    FakeLight a, b;
    a.position = glm::vec2(3, 4);
    a.ownerHeight = 2.0f;
    a.lightHeight = 3.0f;
    a.colour = glm::vec3(1.0f, 0.5f, 0.25f);
    a.radius = 7.0f;
    b.position = glm::vec2(-1, 1);
    // a is listed twice and is gathered twice, so Collect doesn't merge duplicates.
    g_lightList = {&a, &b, &a};
    LightCollector collector;
    collector.Collect();
    ASSERT_EQ(collector.m_positions.size(), 3u);
    // The z is the owner's height plus the light's own, 2 + 3 = 5. The radius travels as the
    // fourth part of the colour, 7 here.
    EXPECT_EQ(collector.m_positions[0], glm::vec3(3, 4, 5));
    EXPECT_EQ(collector.m_colours[0], glm::vec4(1.0f, 0.5f, 0.25f, 7.0f));
    EXPECT_EQ(collector.m_positions[1], glm::vec3(-1, 1, 0));
    LightCollector::RemoveLight(&a);
    ASSERT_EQ(g_lightList.size(), 1u);
    // Collect replaces the earlier result instead of adding to it: three entries become one.
    collector.Collect();
    EXPECT_EQ(collector.m_positions.size(), 1u);
    // a and b end with this test, so pointers to them must not stay in the global list.
    g_lightList.clear();
    collector.Collect();
    EXPECT_TRUE(collector.m_colours.empty());
}

} // namespace
