// Animation chunk reader, the per-model animation set and the cutting of named clips.
#include "ArtPipeline/AnimationData.h"

#include "ArtPipeline/ByteReader.h"
#include "ArtPipeline/ModelFormat.h"
#include "ArtPipeline/Skeleton.h"
#include "Base/Assert.h"
#include "Base/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns an animation chunk into one key track per joint and cuts named clips out of the result.
// Reading runs from AnimationData::Read through ReadTrack to ReadKey, and the first false return
// ends it with the reason already in the reader. An AnimationDataSet starts with its skeleton
// alone; wholeAnimation has to be set before SplitClips fills the map that FindClip searches.
// Clips hold their own copies of the keys, with times counted from the clip's start.
bool ReadKey(ByteReader& reader, JointKey& key, const std::string& where) {
    float t[3];
    float q[4];
    if (!reader.ReadF32(key.time, "key time") || !reader.ReadTranslation(t, "key", where) ||
        !reader.ReadRotation(q, "key", where))
        return false;
    // ReadF32 accepts any bit pattern, so the time is checked here. ReadTrack compares times only
    // from the second key on and would let a NaN in the first one through.
    if (!std::isfinite(key.time))
        return reader.Fail("key time", where + " time is not finite");
    key.translation = glm::vec3(t[0], t[1], t[2]);
    // Set by name because the glm::quat constructor takes w first, while q holds x, y, z, w.
    key.rotation.x = q[0];
    key.rotation.y = q[1];
    key.rotation.z = q[2];
    key.rotation.w = q[3];
    return true;
}

bool ReadTrack(ByteReader& reader, std::vector<JointKey>& track, int32_t trackIndex) {
    int32_t keyCount = 0;
    if (!reader.ReadI32(keyCount, "keyCount"))
        return false;
    if (keyCount < 1)
        return reader.Fail("keyCount", "track " + std::to_string(trackIndex) + " has " + std::to_string(keyCount) +
                                           " keys, needs at least 1");
    // Must come before the assign below: a damaged count such as 2000000000 would otherwise ask
    // for gigabytes of memory.
    if (!reader.CheckCount(uint32_t(keyCount), kJointKeyBytes, "keyCount"))
        return false;
    track.assign(size_t(keyCount), JointKey{});
    for (int32_t k = 0; k < keyCount; ++k) {
        JointKey& key = track[size_t(k)];
        if (!ReadKey(reader, key, "track " + std::to_string(trackIndex) + " key " + std::to_string(k)))
            return false;
        // Equal or falling times would divide by zero or run backwards in the pose evaluation.
        if (k > 0 && !(key.time > track[size_t(k) - 1].time))
            return reader.Fail("key time", "track " + std::to_string(trackIndex) + " key " + std::to_string(k) +
                                               " time " + std::to_string(key.time) + " is not after the previous key");
    }
    return true;
}

// The keys of one track that a clip from start to start + length takes, rebased to the clip.
std::vector<JointKey> CutTrack(const std::vector<JointKey>& track, float start, float length) {
    std::vector<JointKey> out;
    for (const JointKey& key : track) {
        // A key a hair before the clip's start still belongs to it.
        if (double(key.time) - double(start) < -0.001)
            continue;
        // With start 1.0 and length 0.5, keys at 0.9, 1.0, 1.2, 1.6 and 2.0 give 0, 0.2 and 0.6.
        // The first key at or past the end is still taken, so the pose has a key to move towards
        // until the clip ends.
        JointKey rebased = key;
        rebased.time = key.time - start;
        out.push_back(rebased);
        if (rebased.time >= length)
            break;
    }
    // The whole track ends before the clip starts. Its last key stands in, so a track with keys
    // never gives an empty one; the rebased time is negative, as in 0.8 - 1.0 = -0.2.
    if (out.empty() && !track.empty()) {
        JointKey last = track.back();
        last.time = last.time - start;
        out.push_back(last);
    }
    return out;
}

} // namespace

bool AnimationData::Read(ByteReader& reader) {
    int32_t trackCount = 0;
    if (!reader.ReadF32(duration, "duration"))
        return false;
    if (!std::isfinite(duration) || duration < 0.0f)
        return reader.Fail("duration", "value " + std::to_string(duration) + " is not a finite length");
    if (!reader.ReadI32(trackCount, "trackCount"))
        return false;
    if (trackCount < 0)
        return reader.Fail("trackCount", "value " + std::to_string(trackCount) + " is negative");
    // Every track holds at least its key count and one key.
    if (!reader.CheckCount(uint32_t(trackCount), 4 + kJointKeyBytes, "trackCount"))
        return false;
    tracks.assign(size_t(trackCount), {});
    for (int32_t t = 0; t < trackCount; ++t)
        if (!ReadTrack(reader, tracks[size_t(t)], t))
            return false;
    return true;
}

AnimationDataSet::AnimationDataSet(std::unique_ptr<Skeleton> skel) : skeleton(std::move(skel)) {
    QASSERT(skeleton != nullptr);
    jointMatrixbuffer.assign(skeleton->numberOfJoints, glm::mat4(1.0f));
}

// Defined here because the header only forward-declares Skeleton, and unique_ptr needs the
// complete type to delete it.
AnimationDataSet::~AnimationDataSet() = default;

void AnimationDataSet::SplitClips(const std::vector<ClipDefinition>& definitions, int32_t firstFrame, int32_t lastFrame) {
    // The loader refuses a skeleton without an animation chunk.
    QASSERT(wholeAnimation != nullptr);
    if (lastFrame <= firstFrame) {
        Log("Animation film clip range (%d|%d) is empty: no clips made", firstFrame, lastFrame);
        return;
    }
    // Frame differences in 64 bits: design values near the int range must not overflow.
    const float spf = wholeAnimation->duration / float(int64_t(lastFrame) - int64_t(firstFrame));
    // Taken before the loop adds anything. Looking in clips itself would also skip a name repeated
    // within this call, where the later definition has to win.
    std::vector<std::string> earlierNames;
    earlierNames.reserve(clips.size());
    for (const auto& entry : clips)
        earlierNames.push_back(entry.first);
    for (const ClipDefinition& def : definitions) {
        if (std::find(earlierNames.begin(), earlierNames.end(), def.name) != earlierNames.end())
            continue;
        // For a whole animation of 2 seconds over frames 0 to 60, spf is 1/30, so a clip of frames
        // 30 to 45 starts at 1.0 and lasts 0.5 seconds.
        const float start = float(def.startFrame) * spf;
        const float length = float(int64_t(def.endFrame) - int64_t(def.startFrame)) * spf;
        auto clip = std::make_unique<AnimationData>();
        clip->duration = length;
        clip->playMode = def.mode;
        clip->playTime = def.playTime;
        clip->followUpClipName = def.next;
        clip->animationType = def.animationType;
        clip->tracks.reserve(wholeAnimation->tracks.size());
        for (const std::vector<JointKey>& track : wholeAnimation->tracks)
            clip->tracks.push_back(CutTrack(track, start, length));
        // A clip replaced here can only come from this same call, so pointers FindClip returned
        // before the call stay valid.
        clips[def.name] = std::move(clip);
    }
}

const AnimationData* AnimationDataSet::FindClip(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.get();
}
