// The model file loader against hand-written bytes: the accepted layouts, tangents, and a table
// of hostile files that must each be refused with a log line naming the chunk and field.
#include "ArtPipeline/ArtPipeline.h"
#include "ArtPipeline/ModelFileBytes.h"
#include "ArtSet.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// A mesh body: meshType, indices, vertices given as raw records.
FileBytes StaticTriangleBody() {
    // The body is 120 bytes: type, index count, three indices and vertex count take 24, then three
    // records of 8 floats (position, normal, uv) take 96. Several tests write this 120 by hand, so
    // a change here must be carried over to them.
    FileBytes b;
    b.I32(0).U32(3).U32(0).U32(1).U32(2).U32(3);
    b.Floats({0, 0, 0, 0, 0, 1, 0, 0});
    b.Floats({1, 0, 0, 0, 0, 1, 1, 0});
    b.Floats({0, 1, 0, 0, 0, 1, 0, 1});
    return b;
}

// A skinned record is 52 bytes: the 8 floats of a static one, four weights, then four joint bytes.
// The default gives full weight to joint 1, so the file needs at least two joints; pass joint 0
// for a one-joint skeleton. The uv equals the x and y of the position.
FileBytes SkinnedTriangleBody(float w0 = 1.0f, float w1 = 0.0f, uint8_t joint = 1) {
    FileBytes b;
    b.I32(1).U32(3).U32(0).U32(1).U32(2).U32(3);
    const float positions[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& p : positions) {
        b.Floats({p[0], p[1], 0, 0, 0, 1, p[0], p[1], w0, w1, 0, 0});
        b.U8(joint).U8(0).U8(0).U8(0);
    }
    return b;
}

// One joint record: name, parent, bind offset, dropped rotation, inverse-bind t and q (x,y,z,w).
void Joint(FileBytes& b, const char* name, int32_t parent, float invTx = 0.0f) {
    // The name is stored as one length byte followed by its characters without a terminator, so a
    // fixture name can have at most 255 characters.
    b.U8(uint8_t(std::strlen(name))).Raw(name).I32(parent);
    b.Floats({0, 0, 0, 0, 0, 0, 1, invTx, 0, 0, 0, 0, 0, 1});
}

// The child's parent is a parameter so that refusal rows can make joint 1 point at itself or at
// -2. The arm's inverse-bind x of -1 gives the hierarchy test a value it can recognise.
FileBytes TwoJointSkeleton(int32_t childParent = 0) {
    FileBytes b;
    b.U32(2);
    Joint(b, "root", -1);
    Joint(b, "arm", childParent, -1.0f);
    return b;
}

// Two tracks of keyCount identity keys at times 0, 1, 2, ...
FileBytes Animation(int32_t trackCount = 2, int32_t keyCount = 2) {
    // The duration is the time of the last key: two keys give 1. A zero or negative keyCount gives
    // duration 0 and writes no keys, but the count itself still goes into each track, which is how
    // the bad key counts are produced.
    FileBytes b;
    b.F32(float(keyCount > 0 ? keyCount - 1 : 0)).I32(trackCount);
    for (int32_t t = 0; t < trackCount; ++t) {
        b.I32(keyCount);
        for (int32_t k = 0; k < keyCount; ++k)
            b.Floats({float(k), 0, 0, 0, 0, 0, 0, 1});
    }
    return b;
}

// Bytes after a short body, so that the count checks pass and the per-track checks are reached.
const char* const kPadding = "................................................................................";

FileBytes Container() {
    FileBytes b;
    // The size stays 0 because the loader is expected to ignore it. Callers append chunks to the
    // returned bytes without having to patch it.
    b.Raw("2mbk").U32(0);
    return b;
}

// The chunk order matters: an animation is checked against the skeleton before it, and a skeleton
// must be followed by an animation.
FileBytes SkinnedFile() {
    FileBytes f = Container();
    f.Chunk("hsem", SkinnedTriangleBody()).Chunk("leks", TwoJointSkeleton()).Chunk("mina", Animation());
    return f;
}

// The fixed name "test.bin" is part of what the refusal tests look for in the message. Callers
// often pass temporary bytes and go on using the model, so the model must not point into them.
std::unique_ptr<ModelData> ReadBytes(const FileBytes& f, std::string* error = nullptr) {
    return ModelData::Read(f.Data(), f.Size(), "test.bin", error);
}

bool AllFinite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

// Poses of one clip at times through it, before and on its keys, with each track's key index
// chosen as playback chooses it (the last key at or before the time, else the first), and
// their skinning matrices: all finite.
void ExpectPosesFinite(const Skeleton& skeleton, const AnimationData& clip, const std::string& what) {
    // Both ends and 15 even steps between them are sampled, then each key's own time, where the
    // interpolation interval changes. Keys outside the clip are left out, since altered files can
    // have a duration that doesn't match their keys.
    std::vector<float> times = {0.0f, clip.duration};
    for (int i = 1; i < 16; ++i)
        times.push_back(clip.duration * float(i) / 16.0f);
    for (const std::vector<JointKey>& track : clip.tracks)
        for (const JointKey& key : track)
            if (key.time >= 0.0f && key.time <= clip.duration)
                times.push_back(key.time);
    ClipState state;
    state.clip = &clip;
    state.m_currentJointPosesFrame.assign(clip.tracks.size(), 0);
    // EvaluatePose fills this buffer with one matrix per joint, and it is reused for all times.
    std::vector<glm::mat4> pose(skeleton.numberOfJoints);
    for (float time : times) {
        for (size_t j = 0; j < clip.tracks.size(); ++j) {
            // With keys at 0 and 1, time 0.5 gives index 0 and time 1 gives index 1. At the last
            // key the index therefore has no following key, a case EvaluatePose has to handle. A
            // time before the first key keeps index 0.
            int32_t k = 0;
            while (size_t(k) + 1 < clip.tracks[j].size() && clip.tracks[j][size_t(k) + 1].time <= time)
                ++k;
            state.m_currentJointPosesFrame[j] = k;
        }
        skeleton.EvaluatePose(state, pose, time);
        const std::vector<glm::mat4> skinning = ComputeSkinning(pose, skeleton);
        for (size_t j = 0; j < pose.size(); ++j) {
            // A failed assertion leaves only this helper, at the first bad joint; the calling test
            // carries on with its next file or clip.
            ASSERT_TRUE(AllFinite(pose[j]) && AllFinite(skinning[j]))
                << what << ": joint " << j << " at time " << time << " is not finite";
        }
    }
}

// Every pose of the file's whole animation, and of two clips cut from it.
void ExpectEveryPoseFinite(const ModelData& model, const std::string& what) {
    // Files without an animation are accepted layouts too and have no pose to check.
    if (!model.m_animationDataSet || !model.m_animationDataSet->wholeAnimation)
        return;
    // The model is const but what its pointer leads to is not, so the split below changes the
    // caller's model: its clips are "first" and "second" afterwards.
    AnimationDataSet& set = *model.m_animationDataSet;
    ExpectPosesFinite(*set.skeleton, *set.wholeAnimation, what + ", whole animation");
    ClipDefinition first;
    first.name = "first";
    first.endFrame = 1;
    // The copy is taken after endFrame is set, and the second clip then overrides name and both
    // frames. The two clips meet at frame 1 of the range 0 to 2, so both share the cut in the
    // middle.
    ClipDefinition second = first;
    second.name = "second";
    second.startFrame = 1;
    second.endFrame = 2;
    set.SplitClips({first, second}, 0, 2);
    for (const auto& clip : set.clips)
        ExpectPosesFinite(*set.skeleton, *clip.second, what + ", clip " + clip.first);
}

TEST(ModelFileTest, GoldenStaticTriangle) {
    FileBytes f;
    // The container size 136 counts what follows its own 8 bytes: 8 for the mesh chunk's header,
    // 120 for the body and 8 for the two closing zeros. That makes 144 bytes in total.
    f.Raw("2mbk").U32(136).Chunk("hsem", StaticTriangleBody()).U32(0).U32(0);
    // The container tag, then the mesh tag reversed, then the mesh body size 120.
    const uint8_t head[] = {0x32, 0x6D, 0x62, 0x6B, 136, 0, 0, 0, 0x68, 0x73, 0x65, 0x6D, 0x78, 0, 0, 0};
    ASSERT_EQ(f.Size(), 144u);
    EXPECT_EQ(0, std::memcmp(f.Data(), head, sizeof(head)));

    std::string error;
    std::unique_ptr<ModelData> model = ReadBytes(f, &error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->modelType, ModelData::Static);
    EXPECT_FALSE(model->m_animationDataSet);
    ASSERT_TRUE(model->mesh);
    const ModelMesh& mesh = *model->mesh;
    EXPECT_EQ(mesh.indexCount, 3u);
    EXPECT_EQ(mesh.vertexCount, 3u);
    ASSERT_EQ(mesh.staticVertices.size(), 3u);
    // In memory a vertex has 11 floats, 44 bytes, against 32 in the file: the loader adds a
    // three-float tangent.
    EXPECT_EQ(mesh.VertexStride(), 44u);
    EXPECT_FLOAT_EQ(mesh.staticVertices[1].position[0], 1.0f);
    EXPECT_FLOAT_EQ(mesh.staticVertices[2].uv[1], 1.0f);
    EXPECT_FLOAT_EQ(mesh.staticVertices[0].normal[2], 1.0f);
    // The file stores no tangents. Here u grows from 0 to 1 along x, so the computed tangent is +x
    // for all three corners.
    for (const StaticVertex& v : mesh.staticVertices) {
        EXPECT_FLOAT_EQ(v.tangent[0], 1.0f);
        EXPECT_FLOAT_EQ(v.tangent[1], 0.0f);
        EXPECT_FLOAT_EQ(v.tangent[2], 0.0f);
    }
}

TEST(ModelFileTest, AcceptedLayouts) {
    struct Row {
        const char* name;
        std::function<FileBytes()> build;
        // An assertion failing inside a check leaves only that lambda, so the row's pose check and
        // the later rows still run.
        std::function<void(const ModelData&)> check;
    };
    const Row rows[] = {
        {"container header only", [] { return Container(); },
         [](const ModelData& m) {
             EXPECT_FALSE(m.mesh);
             EXPECT_EQ(m.modelType, ModelData::Static);
         }},
        {"container size is not used",
         [] { return Container().Chunk("hsem", StaticTriangleBody()); },
         [](const ModelData& m) { ASSERT_TRUE(m.mesh); EXPECT_EQ(m.mesh->vertexCount, 3u); }},
        {"four zero bytes end the chunks before junk",
         [] { return Container().Chunk("hsem", StaticTriangleBody()).U32(0).Raw("junkjunkjunk"); },
         [](const ModelData& m) { ASSERT_TRUE(m.mesh); EXPECT_EQ(m.modelType, ModelData::Static); }},
        {"a short tail reads as the end",
         [] { return Container().Chunk("hsem", StaticTriangleBody()).Raw("xyz"); },
         [](const ModelData& m) { EXPECT_TRUE(m.mesh); }},
        {"unknown chunk between mesh and skel is skipped",
         [] {
             // The ten bytes make no sense as a chunk, so the skeleton after them is found only if
             // the loader steps over exactly the stated size.
             FileBytes unknown;
             unknown.Raw("0123456789");
             return Container()
                 .Chunk("hsem", SkinnedTriangleBody())
                 .Chunk("XXXX", unknown)
                 .Chunk("leks", TwoJointSkeleton())
                 .Chunk("mina", Animation());
         },
         [](const ModelData& m) {
             EXPECT_EQ(m.modelType, ModelData::Skinned);
             ASSERT_TRUE(m.m_animationDataSet);
             EXPECT_EQ(m.m_animationDataSet->skeleton->numberOfJoints, 2u);
         }},
        {"weights are kept unnormalised",
         [] {
             // The weights sum to 1.4. A loader that normalised them would give 0.5 each and fail
             // the check below.
             return Container()
                 .Chunk("hsem", SkinnedTriangleBody(0.7f, 0.7f))
                 .Chunk("leks", TwoJointSkeleton())
                 .Chunk("mina", Animation());
         },
         [](const ModelData& m) {
             ASSERT_TRUE(m.mesh);
             // The 44 bytes of a static vertex plus four float weights and four joint bytes make
             // 64.
             EXPECT_EQ(m.mesh->VertexStride(), 64u);
             EXPECT_FLOAT_EQ(m.mesh->skinnedVertices[2].weights[0], 0.7f);
             EXPECT_FLOAT_EQ(m.mesh->skinnedVertices[2].weights[1], 0.7f);
             EXPECT_EQ(m.mesh->skinnedVertices[2].joints[0], 1);
         }},
        {"a known chunk's wrong size is not used",
         [] {
             FileBytes f = Container();
             const FileBytes body = StaticTriangleBody();
             // The stated size 7 would end inside the index count. The mesh loads only because its
             // own counts decide where the body ends.
             return f.Raw("hsem").U32(7).Append(body);
         },
         [](const ModelData& m) { ASSERT_TRUE(m.mesh); EXPECT_EQ(m.mesh->indexCount, 3u); }},
        {"a second mesh replaces the first",
         [] {
             // The second mesh has no indices and one vertex, so a vertex count of 1 shows that
             // nothing of the first mesh's three vertices is left. It also shows that an index
             // count of zero is accepted.
             return Container().Chunk("hsem", StaticTriangleBody()).Chunk("hsem", FileBytes().I32(0).U32(0).U32(1).Floats(
                 {0, 0, 0, 0, 0, 1, 0, 0}));
         },
         [](const ModelData& m) { ASSERT_TRUE(m.mesh); EXPECT_EQ(m.mesh->vertexCount, 1u); }},
        {"skeleton hierarchy lists",
         [] { return SkinnedFile(); },
         [](const ModelData& m) {
             const Skeleton& s = *m.m_animationDataSet->skeleton;
             ASSERT_EQ(s.roots.size(), 1u);
             EXPECT_EQ(s.roots[0]->name, "root");
             ASSERT_EQ(s.joints[0].children.size(), 1u);
             EXPECT_EQ(s.joints[0].children[0]->name, "arm");
             EXPECT_EQ(s.joints[1].index, 1);
             // Inverse-bind translation lands in the last column.
             EXPECT_FLOAT_EQ(s.joints[1].inverseBind[3][0], -1.0f);
             ASSERT_TRUE(m.m_animationDataSet->wholeAnimation);
             EXPECT_FLOAT_EQ(m.m_animationDataSet->wholeAnimation->duration, 1.0f);
             // The pose buffer is already sized to one matrix per joint after loading, so callers
             // can hand it straight to EvaluatePose.
             EXPECT_EQ(m.m_animationDataSet->jointMatrixbuffer.size(), 2u);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        std::unique_ptr<ModelData> model = ReadBytes(row.build(), &error);
        ASSERT_TRUE(model) << error;
        // An accepted file must leave the error text empty, not just return a model.
        EXPECT_EQ(error, "");
        row.check(*model);
        ExpectEveryPoseFinite(*model, row.name);
    }
}

TEST(ModelFileTest, HostileFilesAreRefusedWithTheFieldNamed) {
    struct Row {
        const char* name;
        std::function<FileBytes()> build;
        const char* expected; // a part of the logged line
    };
    // The count rows show why sizes need wide arithmetic: 0x40000000 vertices of 32 bytes are 2^35
    // bytes, which wraps to 0 in 32 bits and would look as if it fitted. The two joint count rows
    // fix the order of checks: 40 is within 1..64 and fails for lack of bytes, while 65 lacks
    // bytes as well but must be reported as out of range.
    const Row rows[] = {
        {"empty file", [] { return FileBytes(); }, "chunk header: field tag"},
        {"first tag is a mesh", [] { return FileBytes().Chunk("hsem", StaticTriangleBody()); },
         "first tag \"mesh\" is not the container tag"},
        {"truncated indices",
         [] { return Container().Raw("hsem").U32(120).I32(0).U32(3).U32(0); }, "chunk mesh: field indexCount"},
        {"oversized index count",
         [] { return Container().Raw("hsem").U32(120).I32(0).U32(0xFFFFFFFFu).U32(0); },
         "field indexCount: value 4294967295"},
        {"oversized vertex count",
         [] { return Container().Raw("hsem").U32(20).I32(0).U32(0).U32(0x40000000u); }, "field vertexCount"},
        {"truncated vertices",
         [] {
             FileBytes body = StaticTriangleBody();
             FileBytes f = Container().Raw("hsem").U32(120);
             f.Append(body);
             // One byte is missing, so 95 of the 96 vertex bytes remain. The rest is copied byte
             // by byte because FileBytes can only append.
             std::vector<uint8_t> cut(f.Bytes().begin(), f.Bytes().end() - 1);
             FileBytes out;
             for (uint8_t b : cut)
                 out.U8(b);
             return out;
         },
         "field vertexCount"},
        {"index out of range",
         [] { return Container().Chunk("hsem", FileBytes().I32(0).U32(3).U32(0).U32(1).U32(1).U32(1).Floats(
                                                    {0, 0, 0, 0, 0, 1, 0, 0})); },
         "index 1 is 1, not below vertexCount 1"},
        {"unknown mesh type", [] { return Container().Chunk("hsem", FileBytes().I32(2).U32(0).U32(0)); },
         "field meshType: value 2"},
        {"unknown chunk size past the end",
         [] { return Container().Raw("XXXX").U32(1000).Raw("abcd"); }, "chunk unknown: field size: value 1000"},
        {"joint count past the end",
         [] { return Container().Chunk("leks", FileBytes().U32(40)); }, "chunk skel: field numberOfJoints: value 40"},
        {"joint count above the skinning limit",
         [] { return Container().Chunk("leks", FileBytes().U32(65)); }, "numberOfJoints: value 65 is not in 1..64"},
        {"no joints", [] { return Container().Chunk("leks", FileBytes().U32(0)); }, "numberOfJoints: value 0"},
        {"parent is the joint itself",
         [] { return Container().Chunk("leks", TwoJointSkeleton(1)); }, "joint 1 has parent 1"},
        {"parent below -1",
         [] { return Container().Chunk("leks", TwoJointSkeleton(-2)); }, "joint 1 has parent -2"},
        {"joint name past the end",
         [] { return Container().Chunk("leks", FileBytes().U32(1).U8(200).Raw("ab").Raw(std::string(60, 'x').c_str())); },
         "field name"},
        {"bone index out of range",
         [] {
             // Two joints have indices 0 and 1, so joint 2 is the first invalid one. The index can
             // only be judged once the skeleton is known, which comes after the mesh in the file.
             return Container()
                 .Chunk("hsem", SkinnedTriangleBody(1.0f, 0.0f, 2))
                 .Chunk("leks", TwoJointSkeleton())
                 .Chunk("mina", Animation());
         },
         "vertex 0 uses joint 2 of 2"},
        {"animation before skeleton", [] { return Container().Chunk("mina", Animation()); },
         "chunk anim: field tag: an animation chunk comes before any skeleton chunk"},
        {"track with zero keys",
         [] { return Container().Chunk("leks", TwoJointSkeleton()).Chunk("mina", Animation(2, 0).Raw(kPadding)); },
         "track 0 has 0 keys"},
        {"negative key count",
         [] { return Container().Chunk("leks", TwoJointSkeleton()).Chunk("mina", Animation(2, -3).Raw(kPadding)); },
         "track 0 has -3 keys"},
        {"track count differs from joints",
         [] { return Container().Chunk("leks", TwoJointSkeleton()).Chunk("mina", Animation(1, 2)); },
         "field trackCount: value 1 differs from the skeleton's 2 joints"},
        {"negative track count",
         [] { return Container().Chunk("leks", TwoJointSkeleton()).Chunk("mina", FileBytes().F32(1).I32(-1)); },
         "field trackCount: value -1 is negative"},
        {"key times not increasing",
         [] {
             // Both keys of each track have time 0. Equal times are refused like decreasing ones,
             // since the interval between two keys would have length zero.
             FileBytes anim;
             anim.F32(1).I32(2);
             for (int t = 0; t < 2; ++t)
                 anim.I32(2).Floats({0, 0, 0, 0, 0, 0, 0, 1}).Floats({0, 0, 0, 0, 0, 0, 0, 1});
             return Container().Chunk("leks", TwoJointSkeleton()).Chunk("mina", anim);
         },
         "track 0 key 1 time 0.000000 is not after the previous key"},
        {"non-finite duration",
         [] { return Container().Chunk("leks", TwoJointSkeleton()).Chunk("mina", FileBytes().F32(NAN).I32(0)); },
         "field duration"},
        {"skeleton without animation",
         [] { return Container().Chunk("hsem", SkinnedTriangleBody()).Chunk("leks", TwoJointSkeleton()); },
         "chunk skel: field anim: the skeleton has no animation chunk after it"},
        {"second skeleton after the animation",
         [] { return SkinnedFile().Chunk("leks", TwoJointSkeleton()); }, "no animation chunk after it"},
        {"skinned mesh without skeleton", [] { return Container().Chunk("hsem", SkinnedTriangleBody()); },
         "field meshType: value 1 in a file without a skeleton"},
        {"static mesh with skeleton",
         [] {
             // Each chunk is valid by itself; the mesh type has to agree with the presence of a
             // skeleton. The row before this one tests the opposite mismatch.
             return Container()
                 .Chunk("hsem", StaticTriangleBody())
                 .Chunk("leks", TwoJointSkeleton())
                 .Chunk("mina", Animation());
         },
         "field meshType: value 0 in a file with a skeleton"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(ReadBytes(row.build(), &error));
        // The message must contain both the file's name and the row's own text, so a file refused
        // for a different reason fails the row.
        EXPECT_NE(error.find("Model file test.bin: "), std::string::npos) << error;
        EXPECT_NE(error.find(row.expected), std::string::npos) << error;
    }
}

// A one-joint skinned file: the joint's inverse-bind rotation, and two keys with the same
// rotation and translation; quaternions x, y, z, w.
struct JointValues {
    // The defaults are the identity. Rows fill these fields by position, so their order must stay
    // as it is; it puts rotation before translation, the reverse of the order in the file.
    std::array<float, 4> bindRotation{0, 0, 0, 1};
    std::array<float, 3> bindTranslation{0, 0, 0};
    std::array<float, 4> keyRotation{0, 0, 0, 1};
    std::array<float, 3> keyTranslation{0, 0, 0};
};

FileBytes OneJointFile(const JointValues& v) {
    FileBytes skeleton;
    // The seven floats are the bind offset and the rotation that the loader drops. The inverse
    // bind follows, translation first.
    skeleton.U32(1).U8(4).Raw("root").I32(-1).Floats({0, 0, 0, 0, 0, 0, 1});
    for (float f : v.bindTranslation)
        skeleton.F32(f);
    for (float f : v.bindRotation)
        skeleton.F32(f);
    FileBytes animation;
    animation.F32(1).I32(1).I32(2);
    // Both keys hold the same values, so a bad one is met first at key 0, which is the key the
    // expected messages name.
    for (float time : {0.0f, 1.0f}) {
        animation.F32(time);
        for (float f : v.keyTranslation)
            animation.F32(f);
        for (float f : v.keyRotation)
            animation.F32(f);
    }
    return Container()
        .Chunk("hsem", SkinnedTriangleBody(1.0f, 0.0f, 0))
        .Chunk("leks", skeleton)
        .Chunk("mina", animation);
}

float Length(const glm::quat& q) {
    // Meant for quaternions that have been accepted, with length near 1: in float the square of
    // 1e20 would already overflow.
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

TEST(ModelFileTest, QuaternionsAreRotationsOrRefused) {
    const float half = 0.5f;
    const float nan = std::nanf("");
    struct Row {
        const char* name;
        JointValues values;
        const char* refusal;  // null: accepted
    };
    // The rows bracket the tolerance: a length of 1.0005 is accepted and then normalised, 1.01 is
    // refused. Four components of 3e38 have length 6e38, above the largest float, so the expected
    // text needs a length computed in a wider type. The NaN row needs a test that also fails when
    // comparisons with NaN are false. Translations are limited by absolute value, as -2e6 shows.
    // The first row must stay first, because it is loaded again after the loop.
    const Row rows[] = {
        {"exactly unit", {{half, half, half, half}, {1, 2, 3}, {0, 0, 0, 1}, {0, 1, 0}}, nullptr},
        {"slightly off unit", {{0, 0, 0, 1.0005f}, {0, 0, 0}, {half, half, half, 0.5003f}, {0, 0, 0}}, nullptr},
        {"zero inverse bind", {{0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
         "chunk skel: field inverse bind: joint 0 rotation (0, 0, 0, 0) has length 0, not 1"},
        {"1e20 in the inverse bind", {{1e20f, 0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
         "joint 0 rotation (1e+20, 0, 0, 1) has length 1e+20, not 1"},
        {"largest floats in the inverse bind", {{3e38f, 3e38f, 3e38f, 3e38f}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
         "has length 6e+38, not 1"},
        {"one percent off", {{0, 0, 0, 1.01f}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}}, "has length 1.01, not 1"},
        {"zero key", {{0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}},
         "chunk anim: field key: track 0 key 0 rotation (0, 0, 0, 0) has length 0, not 1"},
        {"1e20 in a key", {{0, 0, 0, 1}, {0, 0, 0}, {0, 1e20f, 0, 1}, {0, 0, 0}},
         "track 0 key 0 rotation (0, 1e+20, 0, 1) has length 1e+20, not 1"},
        {"not a number in a key", {{0, 0, 0, 1}, {0, 0, 0}, {nan, 0, 0, 1}, {0, 0, 0}}, "has length nan, not 1"},
        // Finite, but a chain of such offsets, or one extrapolated, leaves the float range.
        {"huge inverse bind translation", {{0, 0, 0, 1}, {3e38f, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
         "field inverse bind: joint 0 translation (3e+38, 0, 0) is not finite or beyond 1e+06 in size"},
        {"huge key translation", {{0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, -2e6f}},
         "field key: track 0 key 0 translation (0, 0, -2e+06) is not finite or beyond 1e+06 in size"},
        {"infinite key translation", {{0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, INFINITY, 0}}, "(0, inf, 0)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        std::unique_ptr<ModelData> model = ReadBytes(OneJointFile(row.values), &error);
        if (row.refusal) {
            EXPECT_FALSE(model);
            EXPECT_NE(error.find("Model file test.bin: "), std::string::npos) << error;
            EXPECT_NE(error.find(row.refusal), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(model) << error;
        // The leading :: is needed: inside this namespace the plain name Joint means the helper
        // function that writes a joint record.
        const ::Joint& joint = model->m_animationDataSet->skeleton->joints[0];
        const JointKey& key = model->m_animationDataSet->wholeAnimation->tracks[0][0];
        // A rotation matrix has unit columns; the inverse bind's translation stays as stored.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(glm::length(glm::vec3(joint.inverseBind[c])), 1.0f, 1e-6f) << c;
        // Exact comparison is right here, as normalising the rotation must not touch the
        // translation.
        EXPECT_EQ(glm::vec3(joint.inverseBind[3]), glm::vec3(row.values.bindTranslation[0],
                                                             row.values.bindTranslation[1],
                                                             row.values.bindTranslation[2]));
        EXPECT_NEAR(Length(key.rotation), 1.0f, 1e-6f);
        ExpectEveryPoseFinite(*model, row.name);
    }
    // A unit quaternion is kept bit for bit: (0.5, 0.5, 0.5, 0.5) turns x to y, y to z, z to x.
    std::unique_ptr<ModelData> unit = ReadBytes(OneJointFile(rows[0].values));
    ASSERT_TRUE(unit);
    const glm::quat& q = unit->m_animationDataSet->wholeAnimation->tracks[0][0].rotation;
    // The first row's keys hold the identity rotation, so any rounding in a needless normalisation
    // would show as a difference.
    EXPECT_TRUE(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
    const glm::mat4& bind = unit->m_animationDataSet->skeleton->joints[0].inverseBind;
    // Halves make the matrix exact in float: for instance 1 - 2 * (0.25 + 0.25) is 0 and 2 * (0.25
    // + 0.25) is 1, so no tolerance is needed.
    EXPECT_EQ(glm::vec3(bind[0]), glm::vec3(0, 1, 0));
    EXPECT_EQ(glm::vec3(bind[1]), glm::vec3(0, 0, 1));
    EXPECT_EQ(glm::vec3(bind[2]), glm::vec3(1, 0, 0));
}

TEST(ModelFileTest, EveryTruncationAndByteFlipIsSafe) {
    const FileBytes full = SkinnedFile();
    // The uncut file has to load, otherwise the loops below could pass on refusals alone.
    ASSERT_TRUE(ReadBytes(full));
    for (size_t length = 0; length < full.Size(); ++length) {
        std::unique_ptr<ModelData> model = ModelData::Read(full.Data(), length, "cut.bin");
        // Cuts inside a chunk are refused; cuts on a chunk boundary drop the chunks after it.
        if (model && model->modelType == ModelData::Skinned) {
            EXPECT_TRUE(model->m_animationDataSet->wholeAnimation) << length;
        }
    }
    // Every byte replaced by values that make counts and indices large or negative.
    for (size_t at = 0; at < full.Size(); ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
            // A fresh copy for each value keeps the damage to a single byte.
            std::vector<uint8_t> bytes = full.Bytes();
            bytes[at] = value;
            std::unique_ptr<ModelData> model = ModelData::Read(bytes.data(), bytes.size(), "flip.bin");
            // Either outcome is allowed; only an accepted model has to be usable. Byte 24, for
            // example, is the low byte of the first index: 0x7F makes it 127, which must be
            // refused with three vertices, while 0x00 leaves it unchanged.
            if (!model)
                continue;
            ExpectEveryPoseFinite(*model, "byte " + std::to_string(at) + " = " + std::to_string(value));
            if (!model->mesh)
                continue;
            // Drawing would use these indices to reach into the vertices, so each must stay below
            // the vertex count whatever byte was changed.
            for (uint32_t index : model->mesh->indices)
                EXPECT_LT(index, model->mesh->vertexCount);
        }
    }
}

TEST(ModelFileTest, ComputeTangentsTable) {
    struct Row {
        const char* name;
        float uvs[3][2];
        float expected[3];
    };
    const float r3 = 1.0f / std::sqrt(3.0f);
    // The positions are fixed, with edges +x and +y from vertex 0, so the uvs alone decide the
    // tangent. For "u along y" the uv edges are (0, 1) and (1, 0): u grows only towards the third
    // vertex, hence +y. Equal uvs give no direction at all, and the expected result is then the
    // unit diagonal rather than a division by zero.
    const Row rows[] = {
        {"u along x", {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0}},
        {"u flipped", {{1, 0}, {0, 0}, {1, 1}}, {-1, 0, 0}},
        {"degenerate uvs", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {r3, r3, r3}},
        {"u along y", {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Normals stay zero, so the expected tangents have to come from positions and uvs alone.
        StaticVertex v[3] = {};
        const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        for (int i = 0; i < 3; ++i) {
            std::memcpy(v[i].position, positions[i], sizeof(positions[i]));
            std::memcpy(v[i].uv, row.uvs[i], sizeof(row.uvs[i]));
        }
        // The fourth index takes part in no triangle.
        const uint32_t indices[4] = {0, 1, 2, 0};
        ComputeTangents(v, 3, indices, 4);
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(v[i].tangent[c], row.expected[c], 1e-6f) << i << " " << c;
    }
}

TEST(ModelFileTest, SharedVertexGetsTheNormalisedSum) {
    // Two triangles share vertex 0; their tangents are +x and +y, so vertex 0 gets (1,1,0)/sqrt 2.
    SkinnedVertex v[5] = {};
    // Each row is x, y, z, u, v. In the second triangle u grows towards vertex 3 at (0, 1, 0),
    // which gives +y.
    const float data[5][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {0, 1, 0, 1, 0}, {1, 0, 0, 0, 1}};
    for (int i = 0; i < 5; ++i) {
        std::memcpy(v[i].position, data[i], 12);
        std::memcpy(v[i].uv, data[i] + 3, 8);
    }
    const uint32_t indices[6] = {0, 1, 2, 0, 3, 4};
    ComputeTangents(v, 5, indices, 6);
    const float h = 1.0f / std::sqrt(2.0f);
    // About 0.707 in both components tells the normalised sum apart from a plain average, 0.5
    // each, and from the last triangle overwriting the first, (0, 1, 0).
    EXPECT_NEAR(v[0].tangent[0], h, 1e-6f);
    EXPECT_NEAR(v[0].tangent[1], h, 1e-6f);
    // Vertex 3 belongs to the second triangle only and keeps that triangle's tangent.
    EXPECT_NEAR(v[3].tangent[1], 1.0f, 1e-6f);
}

TEST(ModelFileTest, LoadReadsFilesAndNormalisesBackslashes) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_model_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "Model");
    const FileBytes f = SkinnedFile();
    {
        // The inner block closes the stream, so the bytes are on disk before Load opens the file.
        std::ofstream out(dir / "Model" / "Tri.bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.Data()), std::streamsize(f.Size()));
    }
    std::string error;
    // On Linux a backslash is an ordinary character in a file name, so this path is found only if
    // Load turns it into a slash.
    std::unique_ptr<ModelData> model = ModelData::Load(dir.string() + "\\Model\\Tri.bin", &error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->modelType, ModelData::Skinned);
    EXPECT_FALSE(ModelData::Load((dir / "Missing.bin").string(), &error));
    EXPECT_NE(error.find("Missing.bin: cannot be opened"), std::string::npos) << error;
    // A folder opens on Linux but cannot be read as a model.
    EXPECT_FALSE(ModelData::Load((dir / "Model").string(), &error));
    // The error string is reused, but the previous message names Missing.bin and can't match this
    // path.
    EXPECT_NE(error.find("Model file " + (dir / "Model").string()), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace

// ------------------------------------------------------------------------ [model builder output]

namespace {

std::unique_ptr<ModelData> ReadBuilt(const BuiltModel& built, std::string* error) {
    // The bytes are gone when this returns while the tests go on using the model, so the model has
    // to own its data.
    const std::vector<uint8_t> bytes = WriteModel(built);
    return ModelData::Read(bytes.data(), bytes.size(), "built.bin", error);
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    // Binary mode and stream buffer iterators keep every byte, including line ends and spaces. A
    // file that can't be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ModelFileTest, StaticRoundTrip) {
    const BuiltModel built = BuildArtModel("Crate.bin");
    ASSERT_FALSE(built.mesh.Indices().empty());
    std::string error;
    std::unique_ptr<ModelData> model = ReadBuilt(built, &error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->modelType, ModelData::Static);
    ASSERT_TRUE(model->mesh);
    EXPECT_EQ(model->mesh->indexCount, built.mesh.Indices().size());
    EXPECT_EQ(model->mesh->indices, built.mesh.Indices());
    ASSERT_EQ(model->mesh->vertexCount, built.mesh.Vertices().size());
    for (size_t i = 0; i < built.mesh.Vertices().size(); ++i) {
        const BuildVertex& b = built.mesh.Vertices()[i];
        const StaticVertex& v = model->mesh->staticVertices[i];
        // Floats are stored as their bits, so the round trip is compared exactly. The tangent is
        // computed on loading and gets a tolerance.
        EXPECT_EQ(v.position[1], b.position.y);
        EXPECT_EQ(v.uv[0], b.uv.x);
        const float length = std::sqrt(v.tangent[0] * v.tangent[0] + v.tangent[1] * v.tangent[1] +
                                       v.tangent[2] * v.tangent[2]);
        EXPECT_NEAR(length, 1.0f, 1e-5f) << i;
    }
}

TEST(ModelFileTest, WriterGivesTheDocumentedSizes) {
    BuiltModel built;
    built.mesh.AddBox({0, 0, 0}, {1, 1, 1});
    const std::vector<uint8_t> bytes = WriteModel(built);
    // 24 vertices and 36 indices: container, mesh header, body, end marker.
    const size_t body = 12 + 4 * 36 + 32 * 24;
    ASSERT_EQ(bytes.size(), 8 + 8 + body + 8);
    // The low two bytes are enough for sizes under 65536. The container counts everything after
    // its own header, 940 here, and the chunk size at byte 12 counts the body alone, 924.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, int(8 + body + 8));
    EXPECT_EQ(bytes[12] | bytes[13] << 8, int(body));
}

TEST(ModelFileTest, SkinnedRoundTripKeepsHierarchyAndClips) {
    const BuiltModel built = BuildArtModel("Hero.bin");
    std::string error;
    std::unique_ptr<ModelData> model = ReadBuilt(built, &error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->modelType, ModelData::Skinned);
    EXPECT_EQ(model->mesh->vertexCount, built.mesh.Vertices().size());
    EXPECT_EQ(model->mesh->indexCount, built.mesh.Indices().size());
    AnimationDataSet& set = *model->m_animationDataSet;
    const Skeleton& skeleton = *set.skeleton;
    ASSERT_EQ(skeleton.numberOfJoints, built.joints.size());
    for (size_t i = 0; i < built.joints.size(); ++i) {
        // Joints must keep their order as well as their names, because parents and vertices refer
        // to them by index.
        EXPECT_EQ(skeleton.joints[i].name, built.joints[i].name);
        EXPECT_EQ(skeleton.joints[i].parentIndex, built.joints[i].parent);
    }
    ASSERT_EQ(skeleton.roots.size(), 1u);
    EXPECT_EQ(skeleton.roots[0]->name, "Hips");

    std::vector<ClipDefinition> defs;
    for (const CharacterClip& c : CharacterClips()) {
        ClipDefinition f;
        f.name = c.name;
        f.startFrame = c.startFrame;
        f.endFrame = c.endFrame;
        // Mode 0 loops and 1 plays once.
        f.mode = c.loops ? 0 : 1;
        f.playTime = c.playTime;
        f.next = c.next;
        defs.push_back(f);
    }
    // The clips are cut from the single animation in the file, with the first and last frame
    // telling which frame range it covers.
    set.SplitClips(defs, CharacterFirstFrame(), CharacterLastFrame());
    for (const char* name : {"Idle", "Move", "Attack", "Special", "Stun", "Death", "Action"}) {
        SCOPED_TRACE(name);
        const AnimationData* clip = set.FindClip(name);
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->duration, 20.0f);
        for (const std::vector<JointKey>& track : clip->tracks) {
            ASSERT_EQ(track.size(), 5u);
            // Every clip starts at time 0 again, wherever it lies in the whole animation.
            EXPECT_FLOAT_EQ(track.front().time, 0.0f);
            EXPECT_FLOAT_EQ(track.back().time, 20.0f);
        }
    }
    // Looping clips end in the pose they start with.
    for (const char* name : {"Idle", "Move", "Stun"}) {
        // The loop above has already asserted that these names exist, so the pointer is used
        // unchecked.
        const AnimationData* clip = set.FindClip(name);
        for (const std::vector<JointKey>& track : clip->tracks) {
            EXPECT_NEAR(glm::length(track.front().translation - track.back().translation), 0.0f, 1e-6f) << name;
            // The absolute value is needed because q and -q are the same rotation, with a dot
            // product of -1.
            EXPECT_NEAR(std::fabs(glm::dot(track.front().rotation, track.back().rotation)), 1.0f, 1e-6f) << name;
        }
    }
    // The first Idle key is the bind pose: every skinning matrix is the identity.
    ClipState state;
    state.clip = set.FindClip("Idle");
    // One key index per joint, all at the first key, which is the right one for time 0. The joint
    // count serves as the track count since the loader refuses files where they differ.
    state.m_currentJointPosesFrame.assign(skeleton.numberOfJoints, 0);
    skeleton.EvaluatePose(state, set.jointMatrixbuffer, 0.0f);
    for (const glm::mat4& skin : ComputeSkinning(set.jointMatrixbuffer, skeleton))
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(skin[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
}

TEST(ModelFileTest, CommittedArtSetMatchesTheBuilder) {
    const std::filesystem::path folder = std::filesystem::path(QUILL_DATA_ROOT) / "Assets" / "Model";
    for (const std::string& name : ArtModelNames()) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> committed = ReadWholeFile(folder / name);
        // The comparison covers whole files, so the builder has to give the same bytes on every
        // run. A missing file reads as empty and fails here.
        EXPECT_TRUE(committed == WriteModel(BuildArtModel(name))) << "regenerate with ModelBuilder Data/Assets/Model";
        std::string error;
        // The committed bytes are loaded, not the freshly built ones, so the files in the data
        // folder are themselves shown to load and to give finite poses.
        std::unique_ptr<ModelData> model = ModelData::Read(committed.data(), committed.size(), name, &error);
        ASSERT_TRUE(model) << error;
        ASSERT_TRUE(model->mesh);
        ExpectEveryPoseFinite(*model, name);
    }
}

} // namespace
