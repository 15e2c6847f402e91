// A model assembled by the builder (mesh, optional skeleton and animation) and the writer that
// turns it into the bytes of a model file: container, mesh, skel, anim and the end marker.
#pragma once

#include "MeshBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A joint in its bind pose, relative to its parent (parents come first).
struct BuildJoint {
    std::string name;
    int32_t parent = -1;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One key of a joint: time in seconds, translation and rotation relative to the parent.
struct BuildKey {
    float time = 0.0f;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BuiltModel {
    MeshBuilder mesh;
    // Empty for a static model.
    std::vector<BuildJoint> joints;
    float duration = 0.0f;
    std::vector<std::vector<BuildKey>> tracks; // one per joint
};

// The inverse of each joint's model-space bind transform, as the rigid pair the file stores.
struct InverseBind {
    glm::vec3 translation;
    glm::quat rotation;
};
std::vector<InverseBind> ComputeInverseBinds(const std::vector<BuildJoint>& joints);

// The file bytes. The model must be consistent: every track has at least one key, every
// vertex joint is a joint of the skeleton.
std::vector<uint8_t> WriteModel(const BuiltModel& model);
// Writes the bytes to path; false when the file cannot be written.
bool WriteModelFile(const BuiltModel& model, const std::string& path);
