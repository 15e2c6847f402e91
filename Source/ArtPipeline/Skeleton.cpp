// Skeleton chunk reader, hierarchy lists and pose evaluation.
#include "ArtPipeline/Skeleton.h"

#include "ArtPipeline/AnimationData.h"
#include "ArtPipeline/ByteReader.h"
#include "ArtPipeline/ModelFormat.h"
#include "Base/Assert.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// Reads a joint hierarchy, links it, and turns animation keys into matrices for skinning. Read
// accepts only parents that come earlier in the list, and EvaluatePose relies on that to finish
// the hierarchy in one forward pass. PostLoad runs after Read, as it builds the pointer lists from
// the parent indices. ComputeSkinning then joins an evaluated pose with the inverse binds stored
// by Read.
glm::quat QuatFromXyzw(const float q[4]) {
    // glm's constructor takes w first; the file and JointKey store x, y, z, w.
    return glm::quat(q[3], q[0], q[1], q[2]);
}

// glm matrices are indexed by column, so m[3] is the translation column. A point p becomes
// rotation * p + translation: it is turned first, then moved.
glm::mat4 RigidMatrix(const glm::quat& rotation, const glm::vec3& translation) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[3] = glm::vec4(translation, 1.0f);
    return m;
}

bool AllFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

} // namespace

// The rotation must have unit length, because the conversion to a matrix does not normalise it.
glm::mat4 RigidMatrix(const float rotationXyzw[4], const glm::vec3& translation) {
    return RigidMatrix(QuatFromXyzw(rotationXyzw), translation);
}

bool Skeleton::Read(ByteReader& reader) {
    if (!reader.ReadU32(numberOfJoints, "numberOfJoints"))
        return false;
    if (numberOfJoints == 0 || numberOfJoints > kMaxSkinningJoints)
        return reader.Fail("numberOfJoints", "value " + std::to_string(numberOfJoints) + " is not in 1.." +
                                                 std::to_string(kMaxSkinningJoints));
    // This is a lower bound that counts each name as empty: 61 bytes a joint, so 64 joints need at
    // least 3904.
    if (!reader.CheckCount(numberOfJoints, kJointFixedBytes, "numberOfJoints"))
        return false;
    joints.assign(numberOfJoints, Joint{});
    for (uint32_t i = 0; i < numberOfJoints; ++i) {
        Joint& joint = joints[i];
        uint8_t nameLength = 0;
        if (!reader.ReadU8(nameLength, "nameLength"))
            return false;
        // Sized first because the name bytes are read straight into the string. The length is one
        // byte, so a name has 0 to 255 characters.
        joint.name.assign(nameLength, '\0');
        if (!reader.ReadBytes(joint.name.data(), nameLength, "name") ||
            !reader.ReadI32(joint.parentIndex, "parentIndex"))
            return false;
        // Rules out cycles and self-parenting. Joint 0 can only be a root, while joint 3 may have
        // -1, 0, 1 or 2.
        if (joint.parentIndex < -1 || joint.parentIndex >= int32_t(i))
            return reader.Fail("parentIndex", "joint " + std::to_string(i) + " has parent " +
                                                  std::to_string(joint.parentIndex) +
                                                  ", not -1 or an earlier joint");
        // The bind offset and the rotation dropped after it.
        float bind[3 + 4];
        if (!reader.ReadFloats(bind, 7, "joint transform"))
            return false;
        // Covers the dropped rotation too: only the first three values are kept, yet a non-finite
        // one among the other four still refuses the file.
        if (!AllFinite(bind, 7))
            return reader.Fail("joint transform", "joint " + std::to_string(i) + " holds a value that is not finite");
        const std::string where = "joint " + std::to_string(i);
        float translation[3];
        float rotation[4];
        if (!reader.ReadTranslation(translation, "inverse bind", where) ||
            !reader.ReadRotation(rotation, "inverse bind", where))
            return false;
        joint.bindOffset = glm::vec3(bind[0], bind[1], bind[2]);
        joint.inverseBind = RigidMatrix(rotation, glm::vec3(translation[0], translation[1], translation[2]));
    }
    return true;
}

// The lists hold pointers into joints, so resizing that vector afterwards leaves them dangling
// until this runs again. Clearing them first keeps a repeated run from adding duplicates.
void Skeleton::PostLoad() {
    roots.clear();
    for (size_t i = 0; i < joints.size(); ++i) {
        joints[i].index = int32_t(i);
        joints[i].children.clear();
    }
    for (Joint& joint : joints) {
        if (joint.parentIndex < 0) {
            roots.push_back(&joint);
            continue;
        }
        joints[size_t(joint.parentIndex)].children.push_back(&joint);
    }
}

void Skeleton::EvaluatePose(const ClipState& anim, std::vector<glm::mat4>& jointMatrices, float time) const {
    QASSERT(anim.m_currentJointPosesFrame.size() == numberOfJoints);
    QASSERT(anim.clip != nullptr && anim.clip->tracks.size() == numberOfJoints);
    QASSERT(jointMatrices.size() == numberOfJoints);
    for (uint32_t i = 0; i < numberOfJoints; ++i) {
        const std::vector<JointKey>& track = anim.clip->tracks[i];
        // The key index is taken as given, not searched for by time; it names the key that opens
        // the interval.
        const int32_t k = anim.m_currentJointPosesFrame[i];
        QASSERT(k >= 0 && size_t(k) < track.size());
        const JointKey& key0 = track[size_t(k)];
        // These values stand when the track has no later key or the next one is not later in time.
        glm::quat rotation = key0.rotation;
        glm::vec3 translation = key0.translation;
        // Cutting a clip can round two key times into one; such a pair holds its first key.
        if (size_t(k) + 1 < track.size() && track[size_t(k) + 1].time > key0.time) {
            // With keys at 1.0 and 1.5 s, a time of 1.25 gives a = 0.5, and 1.75 gives a = 1.5.
            const JointKey& key1 = track[size_t(k) + 1];
            // Not clamped: a time outside the two keys extrapolates. For keys a hair apart the
            // slerp is a straight blend, which leaves the unit sphere when extrapolated: the
            // rotation is normalised, so the matrix stays a rotation.
            const float a = (time - key0.time) / (key1.time - key0.time);
            rotation = glm::normalize(glm::slerp(key0.rotation, key1.rotation, a));
            // At a = 1.5 a coordinate going from 2 to 4 reaches 5.
            translation = key0.translation * (1.0f - a) + key1.translation * a;
        }
        // The key translation is the whole offset from the parent; bindOffset is not added.
        const glm::mat4 local = RigidMatrix(rotation, translation);
        const int32_t parent = joints[i].parentIndex;
        if (parent == -1) {
            jointMatrices[i] = local;
            continue;
        }
        QASSERT(parent >= 0 && parent < int32_t(jointMatrices.size()));
        // The parent's matrix was finished in an earlier pass of this loop. In a chain 0, 1, 2,
        // joint 2 gets local0 * local1 * local2.
        jointMatrices[i] = jointMatrices[size_t(parent)] * local;
    }
}

std::vector<glm::mat4> ComputeSkinning(const std::vector<glm::mat4>& pose, const Skeleton& skeleton) {
    QASSERT(pose.size() == skeleton.joints.size());
    std::vector<glm::mat4> skinning(pose.size());
    // The right factor acts first: the inverse bind takes a vertex from the bind pose into the
    // joint's own space, and the pose matrix carries it to its posed place. Swapping the factors
    // would give a different result.
    for (size_t i = 0; i < pose.size(); ++i)
        skinning[i] = pose[i] * skeleton.joints[i].inverseBind;
    return skinning;
}
