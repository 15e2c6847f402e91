// Animation keys, the whole animation of a model file and the named clips cut out of it, and
// the per-model set that owns skeleton, animation and clips.
#pragma once

#include "ArtPipeline/BinAsset.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Skeleton;

// One key of a joint track: time in seconds, translation and rotation relative to the parent.
// The rotation is stored x, y, z, w as in the file.
struct JointKey {
    float time = 0.0f;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(JointKey) == 32, "a key is 32 bytes in the file and in memory");

class AnimationData : public BinAsset {
public:
    // Reads the animation body; refuses a negative track count, a track without keys, counts
    // past the end of the file, key times that are not finite and strictly increasing, and
    // keys whose rotation is not near unit length (near-unit ones are normalised) or whose
    // translation is out of range.
    [[nodiscard]] bool Read(ByteReader& reader) override;

    float duration = 0.0f;
    std::vector<std::vector<JointKey>> tracks; // one per joint, in joint order
    int32_t playMode = 0;                      // clips: 0 loops, 1 plays once
    float playTime = 0.0f;                     // clips: seconds of one pass at speed factor 1
    std::string followUpClipName;              // clips: played after a play-once clip
    int32_t animationType = 0;                 // clips: the AnimationType whose list names it
};

// One clip of an animation definition: absolute frame numbers into the whole animation.
struct ClipDefinition {
    std::string name;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    int32_t mode = 0; // 0 loop, 1 once
    float playTime = 1.0f;
    std::string next;
    int32_t animationType = 0;
};

// A clip's playback position: the clip and, per joint, the index of the current key.
struct ClipState {
    const AnimationData* clip = nullptr;
    std::vector<int32_t> m_currentJointPosesFrame;
};

class AnimationDataSet {
public:
    // Takes ownership of the skeleton and sizes the joint matrices to its joints.
    explicit AnimationDataSet(std::unique_ptr<Skeleton> skeleton);
    ~AnimationDataSet();
    AnimationDataSet(const AnimationDataSet&) = delete;
    AnimationDataSet& operator=(const AnimationDataSet&) = delete;

    // Cuts the named clips out of the whole animation. Clips are made once per model and
    // shared: a later call (another definition of the same model) adds only the names not made
    // yet, so every definition finds its own clips. Within one call a later name replaces an
    // earlier one. firstFrame and lastFrame are the frames the whole animation spans; an empty
    // or reversed range makes no clips and logs why.
    void SplitClips(const std::vector<ClipDefinition>& definitions, int32_t firstFrame, int32_t lastFrame);

    // Null when no clip of that name was made.
    const AnimationData* FindClip(const std::string& name) const;

    std::unique_ptr<Skeleton> skeleton;
    std::vector<glm::mat4> jointMatrixbuffer;
    std::unique_ptr<AnimationData> wholeAnimation; // the file's animation chunk
    std::unordered_map<std::string, std::unique_ptr<AnimationData>> clips;
};
