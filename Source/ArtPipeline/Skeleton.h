// The joint hierarchy of a skinned model with each joint's inverse bind matrix, and the pose
// evaluation that turns a clip's keys at a time into one model-space matrix per joint.
#pragma once

#include "ArtPipeline/BinAsset.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct ClipState;

struct Joint {
    std::string name;
    int32_t index = 0;
    int32_t parentIndex = -1; // -1 for a root, otherwise below index
    glm::vec3 bindOffset{0.0f};
    glm::mat4 inverseBind{1.0f}; // rigid: rotation in the upper 3x3, translation in column 3
    std::vector<Joint*> children; // in joint order; points into the owning skeleton's joints
};

class Skeleton : public BinAsset {
public:
    // Refuses a joint count of 0 or above the skinning limit, counts past the end of the file,
    // any parent that is not -1 or an earlier joint, and inverse binds whose rotation is not
    // near unit length or whose translation is out of range; near-unit rotations are normalised.
    [[nodiscard]] bool Read(ByteReader& reader) override;
    // Sets every joint's index and fills the root and children lists.
    void PostLoad() override;

    // One model-space matrix per joint for the clip of anim at time (seconds into the clip).
    // anim's key indices must hold one valid entry per joint and jointMatrices one slot per joint.
    void EvaluatePose(const ClipState& anim, std::vector<glm::mat4>& jointMatrices, float time) const;

    uint32_t numberOfJoints = 0;
    std::vector<Joint> joints;
    std::vector<Joint*> roots;
};

// The skinning matrices of a pose: pose[i] times joint i's inverse bind. The identity for
// every joint when the pose is the bind pose.
std::vector<glm::mat4> ComputeSkinning(const std::vector<glm::mat4>& pose, const Skeleton& skeleton);

// The rigid matrix of a rotation (x, y, z, w) and a translation in its last column.
glm::mat4 RigidMatrix(const float rotationXyzw[4], const glm::vec3& translation);
