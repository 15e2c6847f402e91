// The follow camera's snapping, gliding, freezing and zoom steps, and the free camera's axes
// and moves, against hand-computed values.
#include "Graphics/FollowCamera.h"
#include "Graphics/FreeCamera.h"
#include "FakeGraphicsWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

namespace {

// Drives both cameras with hand-set positions and time steps and compares their public vectors and
// matrices with worked values. The follow camera reads its target through a FakeGraphicsWorld, so
// a test moves or destroys an entity by editing the map and then calls Update. Vectors are
// compared within a tolerance, matrices bit for bit.
void ExpectVec3(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Bitwise equality is stricter than a tolerance: it holds only if the matrix was left alone or
// rebuilt by the same float operations.
bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0; }

TEST(CameraTest, ZoomStepsStopAtTheirLimits) {
    FollowCamera camera;
    const glm::mat4 view = camera.m_view;
    struct Row {
        bool out;
        float expected;
    };
    // Zoom starts at 1.0 and moves by 0.2 between 0.8 and 1.4. The repeated 1.4 and 0.8 rows are
    // steps asked for at a limit, which must change nothing.
    const Row rows[] = {{true, 1.2f}, {true, 1.4f}, {true, 1.4f}, {false, 1.2f},
                        {false, 1.0f}, {false, 0.8f}, {false, 0.8f}, {true, 1.0f}};
    for (const Row& row : rows) {
        camera.Zoom(row.out);
        EXPECT_NEAR(camera.m_zoom, row.expected, 1e-6f);
    }
    // Nothing followed: the view never moved.
    EXPECT_TRUE(SameBits(camera.m_view, view));
}

TEST(CameraTest, FollowSnapsThenGlidesAndRestsWithinOneUnit) {
    FakeGraphicsWorld world;
    world.entities[7] = glm::vec2(0.0f, 0.0f);
    FollowCamera camera;
    camera.SetWorld(&world);
    camera.SetPerspective(45.0f, 4.0f / 3.0f, 0.1f, 1000.0f);
    camera.FollowEntity(7);
    ASSERT_EQ(camera.m_followedId, 7u);
    EXPECT_EQ(camera.m_eye, glm::vec3(-8.0f, -8.0f, 17.0f));
    EXPECT_TRUE(SameBits(camera.m_view, glm::lookAt(glm::vec3(-8, -8, 17), glm::vec3(0.0f), glm::vec3(0, 0, 1))));

    // The target eye jumps to x = 2 while the eye is still at -8, a gap of 10, so a step of 0.1
    // covers 2 and leaves the eye at -6.
    world.entities[7] = glm::vec2(10.0f, 0.0f);
    camera.Update(0.1f);
    ExpectVec3(camera.m_eye, glm::vec3(-6.0f, -8.0f, 17.0f));  // 10 * 0.1 * 2.0 of the way
    ExpectVec3(camera.m_lookAt, glm::vec3(2.0f, 0.0f, 0.0f));
    ExpectVec3(camera.m_desiredEye, glm::vec3(2.0f, -8.0f, 17.0f));

    float lastDistance = 1e9f;
    // Each step leaves 0.8 of the gap, so it shrinks 8, 6.4, 5.12 and so on to about 0.86, where
    // gliding stops.
    for (int i = 0; i < 200; ++i) {
        camera.Update(0.1f);
        const float distance = glm::length(camera.m_desiredEye - camera.m_eye);
        EXPECT_LE(distance, lastDistance);
        EXPECT_LE(camera.m_eye.x, camera.m_desiredEye.x);  // never overshoots
        lastDistance = distance;
    }
    EXPECT_LE(lastDistance, 1.0f);
    EXPECT_GT(lastDistance, 0.5f);  // it stops gliding just inside one unit
}

TEST(CameraTest, ZoomRetargetsAndADestroyedEntityFreezesTheView) {
    FakeGraphicsWorld world;
    world.entities[3] = glm::vec2(4.0f, 2.0f);
    FollowCamera camera;
    camera.SetWorld(&world);
    camera.FollowEntity(3);
    camera.Zoom(true);
    ExpectVec3(camera.m_desiredEye, glm::vec3(4.0f, 2.0f, 0.0f) + glm::vec3(-8.0f, -8.0f, 17.0f) * 1.2f);
    // Zooming moved the target about 4.1 units and this step covers half, so the glide is
    // unfinished when the entity goes. The unchanged view below therefore proves a freeze, not a
    // camera already at rest.
    camera.Update(0.25f);
    const glm::mat4 view = camera.m_view;
    world.entities.erase(3);
    camera.Update(0.25f);
    EXPECT_EQ(camera.m_followedId, 0u);
    EXPECT_TRUE(SameBits(camera.m_view, view));
    camera.FollowEntity(99);  // not live
    EXPECT_EQ(camera.m_followedId, 0u);
}

TEST(CameraTest, FreeCameraMovesAlongItsUnnormalisedRightVector) {
    CFreeCamera camera;
    camera.SetPerspective(45.0f, 1.0f, 0.1f, 1000.0f);
    camera.m_position = glm::vec3(10.0f, -10.0f, 25.0f);
    camera.Update();
    ExpectVec3(camera.m_right, glm::vec3(20.0f, 0.0f, 0.0f));
    ExpectVec3(camera.m_forward, glm::vec3(0.0f, 20.0f, -25.0f));
    camera.Move(1.0f, 0.0f);
    // One unit of input moves 100, five times the right vector's length of 20, and against its
    // direction.
    ExpectVec3(camera.m_position, glm::vec3(-90.0f, -10.0f, 25.0f));
    camera.Move(0.0f, 1.0f);
    ExpectVec3(camera.m_position, glm::vec3(-90.0f, 90.0f, 25.0f));
    // No Update follows the moves, so Move itself must have refreshed the combined matrix.
    const glm::mat4 expected = camera.m_projection *
                               glm::lookAt(camera.m_position, camera.m_position + camera.m_forward, camera.m_up);
    EXPECT_TRUE(SameBits(camera.m_viewProjection, expected));
}

} // namespace
