// The playback of a skinned model's clips for one entity: the current clip, its time and key
// indices, looping, chaining a play-once clip to its follow-up, and the per-type speed
// factors. Cosmetic state: it advances per rendered frame and no game rule may read it.
#pragma once

#include "ArtPipeline/AnimationData.h"

#include <string>
#include <unordered_map>

class AnimationPlayback {
public:
    static constexpr int kTypeCount = 7;  // the animation types, IDLE .. ACTION

    // One playback state per clip of the model, all key indices 0. A clip with a play time
    // that is not positive is logged: it jumps to its end instead of running forever.
    void SetClips(const std::unordered_map<std::string, std::unique_ptr<AnimationData>>& clips);
    [[nodiscard]] bool HasClip(const std::string& name) const;
    // The first clip: current at time 0 while the current type stays as it was.
    void StartClip(const std::string& name);

    // Nothing when name is the current clip (it is not rewound). Otherwise the clip becomes
    // current at time 0 with all key indices 0 and its type becomes the current type.
    // Asserts that the clip exists.
    void PlayClip(const std::string& name);
    // The current clip's follow-up, when it names one.
    void PlayFollowUpClip();

    // Advances the current clip by dt seconds of frame time at the current type's speed factor.
    // True when a play-once clip finished in this call; its follow-up (if any) is then current.
    [[nodiscard]] bool Advance(float dt);

    float GetTime() const { return m_time; }
    int GetCurrentType() const { return m_currentType; }
    const std::string& GetCurrentName() const { return m_currentName; }
    // Null before the first clip.
    const ClipState* GetCurrentState() const { return m_current; }
    bool IsFinished() const { return m_finished; }

    // Power-ups scale and unscale these, by type.
    float m_speedFactors[kTypeCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

private:
    void MakeCurrent(const std::string& name);
    // Each track's key index moves to the key at or before the time.
    void FollowKeys();

    std::unordered_map<std::string, ClipState> m_animations;
    ClipState* m_current = nullptr;  // points into m_animations
    std::string m_currentName;
    float m_time = 0.0f;  // seconds into the current clip
    int m_currentType = 0;
    bool m_finished = false;  // a play-once clip without follow-up holds its last pose
};
