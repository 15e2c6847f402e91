// Clip cutting and pose evaluation against hand-computed keys and matrices.
#include "ArtPipeline/ArtPipeline.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>

namespace {

// glm::quat's constructor takes w first, so the default rotation (1, 0, 0, 0) is the identity: a
// key built from a time alone neither moves nor turns its joint.
JointKey Key(float time, glm::vec3 t = glm::vec3(0.0f), glm::quat q = glm::quat(1, 0, 0, 0)) {
    JointKey k;
    k.time = time;
    k.translation = t;
    k.rotation = q;
    return k;
}

// Builds a skeleton with one joint per track, chained so that joint i hangs from joint i - 1;
// joint 0 thereby gets parent -1, the root. The tracks become the whole animation, and the clip
// list is left for SplitClips to fill.
std::unique_ptr<AnimationDataSet> MakeSet(std::vector<std::vector<JointKey>> tracks, float duration) {
    auto skeleton = std::make_unique<Skeleton>();
    skeleton->numberOfJoints = uint32_t(tracks.size());
    skeleton->joints.resize(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i)
        skeleton->joints[i].parentIndex = int32_t(i) - 1;
    skeleton->PostLoad();
    auto set = std::make_unique<AnimationDataSet>(std::move(skeleton));
    set->wholeAnimation = std::make_unique<AnimationData>();
    set->wholeAnimation->duration = duration;
    set->wholeAnimation->tracks = std::move(tracks);
    return set;
}

// The translation's x repeats the key's time, so a key can still be traced to its source after a
// cut has shifted its time.
std::vector<JointKey> KeysAt(std::initializer_list<float> times) {
    std::vector<JointKey> keys;
    for (float t : times)
        keys.push_back(Key(t, glm::vec3(t, 0, 0)));
    return keys;
}

// The play time, follow-up name and animation type are fixed here, so a test can check that they
// reach the finished clip.
ClipDefinition Clip(const char* name, int32_t start, int32_t end, int32_t mode = 0) {
    ClipDefinition c;
    c.name = name;
    c.startFrame = start;
    c.endFrame = end;
    c.mode = mode;
    c.playTime = 0.5f;
    c.next = "Idle";
    c.animationType = 2;
    return c;
}

// With 10 frames over 10 seconds a frame lasts one second, so frame numbers read as seconds. A cut
// key's time is its source time minus the clip's start: frames 2..5 take the keys 2, 3, 4, 5 and
// store 0, 1, 2, 3.
TEST(AnimationTest, SplitClipsTable) {
    const std::vector<JointKey> tenKeys = KeysAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    struct Row {
        const char* name;
        std::vector<JointKey> track;
        ClipDefinition clip;
        std::vector<float> expectedTimes;
    };
    std::vector<JointKey> withNearKey = tenKeys;
    // Index 2 lies between the keys at 1 and 2, so the track stays sorted. This key is 0.0005
    // before the start and is kept with a slightly negative time; the one at 1.998 is dropped,
    // which puts the tolerance between 0.0005 and 0.002.
    withNearKey.insert(withNearKey.begin() + 2, Key(1.9995f));
    std::vector<JointKey> withFarKey = tenKeys;
    withFarKey.insert(withFarKey.begin() + 2, Key(1.998f));
    // In the row with gaps the key at 1.5 is left out, 3 becomes 1, and 6, the first key past the
    // end at 5, becomes 4. In the last row the clip starts after the track ends, so the key at 10
    // is taken as 10 - 12 = -2 and the track is not left empty.
    const Row rows[] = {
        {"clip 2..5", tenKeys, Clip("A", 2, 5), {0, 1, 2, 3}},
        {"key 0.0005 before the start is taken", withNearKey, Clip("A", 2, 5), {1.9995f - 2.0f, 0, 1, 2, 3}},
        {"key 0.002 before the start is not", withFarKey, Clip("A", 2, 5), {0, 1, 2, 3}},
        {"end between keys takes the first key after it", KeysAt({0, 1.5f, 3, 6}), Clip("A", 2, 5), {1, 4}},
        {"start after the last key takes the last key", tenKeys, Clip("A", 12, 14), {-2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two joints share the same keys, so the cut is checked on each track and not just on the
        // first.
        std::unique_ptr<AnimationDataSet> set = MakeSet({row.track, row.track}, 10.0f);
        set->SplitClips({row.clip}, 0, 10);
        const AnimationData* clip = set->FindClip("A");
        ASSERT_TRUE(clip);
        // The duration follows from the frame range and not from the keys: in the row with gaps it
        // is 3 although the last key sits at 4.
        EXPECT_FLOAT_EQ(clip->duration, float(row.clip.endFrame - row.clip.startFrame));
        ASSERT_EQ(clip->tracks.size(), 2u);
        for (const std::vector<JointKey>& track : clip->tracks) {
            ASSERT_EQ(track.size(), row.expectedTimes.size());
            for (size_t k = 0; k < track.size(); ++k)
                EXPECT_FLOAT_EQ(track[k].time, row.expectedTimes[k]) << k;
        }
    }
}

TEST(AnimationTest, SplitClipsKeepsDefinitionFieldsAndScalesFrames) {
    // 20 frames over 10 seconds: spf 0.5, so frames 4..10 are seconds 2..5.
    std::unique_ptr<AnimationDataSet> set = MakeSet({KeysAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, 10.0f);
    set->SplitClips({Clip("Attack", 4, 10, 1)}, 0, 20);
    const AnimationData* clip = set->FindClip("Attack");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->duration, 3.0f);
    ASSERT_EQ(clip->tracks[0].size(), 4u);
    // The cut shifts key times but leaves the poses alone: the first key, now at time 0, still
    // carries the x of 2 it had at second 2.
    EXPECT_FLOAT_EQ(clip->tracks[0][0].translation.x, 2.0f);
    EXPECT_EQ(clip->playMode, 1);
    EXPECT_FLOAT_EQ(clip->playTime, 0.5f);
    EXPECT_EQ(clip->followUpClipName, "Idle");
    EXPECT_EQ(clip->animationType, 2);
}

// INT32_MAX - INT32_MIN is 4294967295, which overflows a 32-bit int, so the frame differences need
// a wider type. The clip spans the same frames as the whole animation and therefore lasts its full
// 2 seconds.
TEST(AnimationTest, SplitClipsOfFramesAtTheIntLimitsStayFinite) {
    std::unique_ptr<AnimationDataSet> set = MakeSet({KeysAt({0, 1, 2})}, 2.0f);
    set->SplitClips({Clip("Wide", INT32_MIN, INT32_MAX, 0)}, INT32_MIN, INT32_MAX);
    const AnimationData* clip = set->FindClip("Wide");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->duration, 2.0f);
}

// Within one call the later definition of a name wins: 5..9 gives 4 seconds, where 0..2 would give
// 2. Across calls the clip already in the set wins.
TEST(AnimationTest, SplitClipsKeepsTheLaterNameAndMakesEachNameOnce) {
    std::unique_ptr<AnimationDataSet> set = MakeSet({KeysAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, 10.0f);
    set->SplitClips({Clip("A", 0, 2), Clip("A", 5, 9)}, 0, 10);
    ASSERT_EQ(set->clips.size(), 1u);
    EXPECT_FLOAT_EQ(set->FindClip("A")->duration, 4.0f);
    const AnimationData* first = set->FindClip("A");
    // A second definition of the same model: its own clip is added, the shared one is kept.
    set->SplitClips({Clip("A", 0, 1), Clip("B", 0, 2)}, 0, 10);
    EXPECT_EQ(set->clips.size(), 2u);
    // Comparing the pointers shows that the clip object itself survived, so pointers taken before
    // the second call stay valid; a new cut of 0..1 would last 1 second.
    EXPECT_EQ(set->FindClip("A"), first);
    EXPECT_FLOAT_EQ(set->FindClip("A")->duration, 4.0f);
    ASSERT_TRUE(set->FindClip("B"));
    EXPECT_FLOAT_EQ(set->FindClip("B")->duration, 2.0f);
}

// The range 3..3 has no frames to divide the duration by, so no clip is made, even though the
// definition's own range 0..1 is not empty.
TEST(AnimationTest, SplitClipsRefusesAnEmptyFrameRange) {
    std::unique_ptr<AnimationDataSet> set = MakeSet({KeysAt({0, 1})}, 1.0f);
    set->SplitClips({Clip("A", 0, 1)}, 3, 3);
    EXPECT_TRUE(set->clips.empty());
}

// glm matrices are indexed column first. The tolerance is absolute because many of the expected
// elements are 0, where a relative one would allow nothing.
void ExpectMatNear(const glm::mat4& a, const glm::mat4& b, float eps = 1e-5f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], eps) << "column " << c << " row " << r;
}

// The state's clip points into the set without owning it, so the two travel together. Moving a
// Posed is fine: the set stays where it is on the heap and the pointer still holds.
struct Posed {
    std::unique_ptr<AnimationDataSet> set;
    ClipState state;
};

Posed PoseOf(std::vector<std::vector<JointKey>> tracks) {
    Posed p;
    p.set = MakeSet(std::move(tracks), 1.0f);
    p.state.clip = p.set->wholeAnimation.get();
    // The state needs one key index per joint; 0 makes each joint start from its first key.
    p.state.m_currentJointPosesFrame.assign(p.set->skeleton->numberOfJoints, 0);
    return p;
}

TEST(AnimationTest, ChildIsPlacedByParentTimesLocal) {
    // A quaternion holds the cosine and sine of half the angle. Both are sqrt(0.5) at 45 degrees,
    // so (s, 0, 0, s) turns 90 degrees about z.
    const float s = std::sqrt(0.5f);
    // Joint 0 translated by (1,0,0); joint 1 rotated 90 degrees about z at (1,0,0) from it.
    Posed p = PoseOf({{Key(0, {1, 0, 0})}, {Key(0, {1, 0, 0}, glm::quat(s, 0, 0, s))}});
    std::vector<glm::mat4> m(2);
    p.set->skeleton->EvaluatePose(p.state, m, 0.0f);
    // Columns: x axis to +y, y axis to -x, origin at (2,0,0).
    const glm::mat4 expected(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1);
    ExpectMatNear(m[1], expected);

    // With the parent rotated instead, the child's offset turns with it: origin (0,1,0).
    Posed q = PoseOf({{Key(0, {0, 0, 0}, glm::quat(s, 0, 0, s))}, {Key(0, {1, 0, 0})}});
    q.set->skeleton->EvaluatePose(q.state, m, 0.0f);
    EXPECT_NEAR(m[1][3][0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1][3][1], 1.0f, 1e-6f);
}

// The blend factor is (time - key time) / (next time - key time) and is not clamped. Time 3
// between keys at 0 and 2 gives 1.5 and x = 4 * 1.5 = 6; time 0.5 between keys at 1 and 2 gives
// -0.5 and x = -2.
TEST(AnimationTest, InterpolationTable) {
    const float s = std::sqrt(0.5f);
    struct Row {
        const char* name;
        std::vector<JointKey> track;
        int32_t key;
        float time;
        glm::vec3 origin;
        float angleZDegrees; // rotation of the x axis about z
    };
    const glm::quat q90(s, 0, 0, s);
    const Row rows[] = {
        {"halfway", {Key(0, {0, 0, 0}), Key(2, {4, 0, 0}, q90)}, 0, 1.0f, {2, 0, 0}, 45.0f},
        {"at the second key", {Key(0), Key(2, {4, 0, 0}, q90)}, 0, 2.0f, {4, 0, 0}, 90.0f},
        {"extrapolated past the next key", {Key(0), Key(2, {4, 0, 0})}, 0, 3.0f, {6, 0, 0}, 0.0f},
        {"extrapolated before the key", {Key(1), Key(2, {4, 0, 0})}, 0, 0.5f, {-2, 0, 0}, 0.0f},
        {"single key holds", {Key(0, {3, 1, 0}, q90)}, 0, 5.0f, {3, 1, 0}, 90.0f},
        {"second key index uses keys 1 and 2", {Key(0), Key(1, {1, 0, 0}), Key(3, {5, 0, 0})}, 1, 2.0f, {3, 0, 0}, 0.0f},
        {"last key index holds", {Key(0), Key(1, {1, 0, 0})}, 1, 9.0f, {1, 0, 0}, 0.0f},
        // q and -q are one rotation: the short path from 0 to 90 degrees passes 45, not 225.
        {"negated quaternion takes the short path", {Key(0), Key(2, {0, 0, 0}, -q90)}, 0, 1.0f, {0, 0, 0}, 45.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Posed p = PoseOf({row.track});
        // EvaluatePose blends from the key index it is given and does not search for the one that
        // fits the time, which is what lets the rows extrapolate on either side.
        p.state.m_currentJointPosesFrame[0] = row.key;
        std::vector<glm::mat4> m(1);
        p.set->skeleton->EvaluatePose(p.state, m, row.time);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m[0][3][c], row.origin[c], 1e-5f);
        const float a = glm::radians(row.angleZDegrees);
        // Column 0 is the turned x axis, (cos a, sin a, 0) for a turn about z, and a z axis still
        // at 1 shows that nothing tilted.
        EXPECT_NEAR(m[0][0][0], std::cos(a), 1e-5f);
        EXPECT_NEAR(m[0][0][1], std::sin(a), 1e-5f);
        EXPECT_NEAR(m[0][2][2], 1.0f, 1e-5f);
    }
}

// Key pairs a file or a clip cut can hold at the edge of float precision: the pose stays a
// finite rotation with its translation.
TEST(AnimationTest, DegenerateKeyPairsGiveFiniteRotations) {
    const float s = std::sqrt(0.5f);
    const glm::quat q90(s, 0, 0, s);
    // Half of this angle is so small that its cosine rounds to 1 in a float. At a factor of 1e4
    // the straight blend gives about w = 1, z = 0.5, a length near 1.12, so the result must be
    // normalized again to be a rotation.
    const glm::quat tiny = glm::angleAxis(1e-4f, glm::vec3(0, 0, 1));
    struct Row {
        const char* name;
        std::vector<JointKey> track;
        float time;
        bool holdsFirstKey;
    };
    // One float step above 5 is 2^-21, so the second row's factor is about -10485760. In the third
    // row the gap is 0 and there is no factor to compute, so the first key is held.
    const Row rows[] = {
        // Nearly equal rotations take the slerp's straight blend, far off the unit sphere here.
        {"nearly equal rotations, far past the next key", {Key(0), Key(1, {0, 0, 0}, tiny)}, 1e4f, false},
        {"before two keys a float step apart", {Key(5, {1, 0, 0}), Key(std::nextafter(5.0f, 6.0f), {2, 0, 0}, q90)},
         0.0f, false},
        {"two keys at one time hold the first", {Key(1, {2, 0, 0}, q90), Key(1, {4, 0, 0})}, 1.5f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Posed p = PoseOf({row.track});
        std::vector<glm::mat4> m(1);
        p.set->skeleton->EvaluatePose(p.state, m, row.time);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_TRUE(std::isfinite(m[0][c][r])) << c << " " << r;
        // Columns of length 1 that are perpendicular in pairs (0-1, 1-2, 2-0) make a rotation
        // without scale or shear.
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(glm::length(glm::vec3(m[0][c])), 1.0f, 1e-5f) << "column " << c;
            EXPECT_NEAR(glm::dot(glm::vec3(m[0][c]), glm::vec3(m[0][(c + 1) % 3])), 0.0f, 1e-5f) << "column " << c;
        }
        if (row.holdsFirstKey) {
            glm::mat4 first = glm::mat4_cast(row.track[0].rotation);
            first[3] = glm::vec4(row.track[0].translation, 1.0f);
            ExpectMatNear(m[0], first);
        }
    }
}

TEST(AnimationTest, BindPoseKeysGiveIdentitySkinning) {
    // A bind pose: root at (0,1,0) turned 90 degrees about y, child 0.5 above it.
    const float s = std::sqrt(0.5f);
    const glm::quat rootRotation(s, 0, s, 0);
    const glm::mat4 rootBind = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)) * glm::mat4_cast(rootRotation);
    const glm::mat4 childBind = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.5f, 0)) * glm::mat4_cast(rootRotation);
    // The child's offset lies along y, the axis the root turns about, so it is not swung aside: 1
    // + 0.5 gives the 1.5 of childBind. A pose equal to the bind pose cancels the inverse bind,
    // leaving the identity.
    Posed p = PoseOf({{Key(0, {0, 1, 0}, rootRotation)}, {Key(0, {0, 0.5f, 0})}});
    p.set->skeleton->joints[0].inverseBind = glm::inverse(rootBind);
    p.set->skeleton->joints[1].inverseBind = glm::inverse(childBind);
    std::vector<glm::mat4> m(2);
    p.set->skeleton->EvaluatePose(p.state, m, 0.0f);
    for (const glm::mat4& skin : ComputeSkinning(m, *p.set->skeleton))
        ExpectMatNear(skin, glm::mat4(1.0f));
}

// RigidMatrix takes w last, unlike glm's constructor. Read as w first, these four numbers would be
// a half turn about another axis, so a mixed-up order cannot pass.
TEST(AnimationTest, RigidMatrixReadsQuaternionsXyzw) {
    const float s = std::sqrt(0.5f);
    const float xyzw[4] = {0, 0, s, s}; // 90 degrees about z
    const glm::mat4 m = RigidMatrix(xyzw, glm::vec3(1, 2, 3));
    ExpectMatNear(m, glm::mat4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
}

// EXPECT_EXIT runs its statement in a child process, so the exit ends that process and the test
// goes on to the second case. The empty pattern accepts any error text.
TEST(AnimationTest, WrongSizedStateIsFatal) {
    Posed p = PoseOf({{Key(0)}, {Key(0)}});
    std::vector<glm::mat4> m(2);
    p.state.m_currentJointPosesFrame.resize(1);
    EXPECT_EXIT(p.set->skeleton->EvaluatePose(p.state, m, 0.0f), ::testing::ExitedWithCode(1), "");
    // Two entries again, so the size is right and the index alone is wrong: each track has one
    // key, and index 1 is past it.
    p.state.m_currentJointPosesFrame.assign(2, 1); // past the single key
    EXPECT_EXIT(p.set->skeleton->EvaluatePose(p.state, m, 0.0f), ::testing::ExitedWithCode(1), "");
}

} // namespace
