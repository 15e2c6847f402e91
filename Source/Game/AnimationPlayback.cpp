// Clip playback: time advance scaled so a clip lasts its play time, wrap or finish at the end,
// key indices following the time, and the chain to the follow-up clip.
#include "Game/AnimationPlayback.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <cmath>

// Runs one current clip through time: MakeCurrent selects and rewinds it, Advance scales frame
// time and handles the end, and FollowKeys brings the key indices along. A finished clip chains
// through PlayFollowUpClip to PlayClip, which also sets the type that picks the speed factor.
// SetClips has to come first, since names are looked up only in what it stored, and the clips
// passed in must outlive their use here because only pointers are kept.
void AnimationPlayback::SetClips(const std::unordered_map<std::string, std::unique_ptr<AnimationData>>& clips) {
    m_animations.clear();
    m_current = nullptr;
    m_currentName.clear();
    m_animations.reserve(clips.size());
    for (const auto& entry : clips) {
        const AnimationData* clip = entry.second.get();
        if (!(clip->playTime > 0.0f))
            Log("Animation clip %s: play time %f is not positive, the clip jumps to its end", entry.first.c_str(),
                double(clip->playTime));
        ClipState state;
        state.clip = clip;
        state.m_currentJointPosesFrame.assign(clip->tracks.size(), 0);
        m_animations.emplace(entry.first, std::move(state));
    }
}

bool AnimationPlayback::HasClip(const std::string& name) const {
    return m_animations.find(name) != m_animations.end();
}

void AnimationPlayback::MakeCurrent(const std::string& name) {
    auto it = m_animations.find(name);
    QASSERT(it != m_animations.end());
    if (it == m_animations.end())
        return;
    // Element addresses in an unordered_map survive rehashing, so this pointer holds until
    // SetClips clears the map, where it is reset.
    m_current = &it->second;
    m_currentName = name;
    m_time = 0.0f;
    m_finished = false;
    for (int32_t& index : m_current->m_currentJointPosesFrame)
        index = 0;
}

void AnimationPlayback::StartClip(const std::string& name) {
    MakeCurrent(name);
}

void AnimationPlayback::PlayClip(const std::string& name) {
    // A finished play-once clip still counts as current, so asking for it again does not restart
    // it.
    if (m_current && name == m_currentName)
        return;
    MakeCurrent(name);
    if (m_current)
        m_currentType = m_current->clip->animationType;
}

void AnimationPlayback::PlayFollowUpClip() {
    if (!m_current || m_current->clip->followUpClipName.empty())
        return;
    PlayClip(m_current->clip->followUpClipName);
}

void AnimationPlayback::FollowKeys() {
    const AnimationData* clip = m_current->clip;
    std::vector<int32_t>& indices = m_current->m_currentJointPosesFrame;
    for (size_t i = 0; i < indices.size() && i < clip->tracks.size(); ++i) {
        const std::vector<JointKey>& track = clip->tracks[i];
        int32_t k = indices[i];
        // With keys at 0, 0.5 and 1.0, time 0.7 moves index 0 to 1, while exactly 0.5 leaves it at
        // 0. An empty track fails both loop conditions and is never read.
        while (size_t(k) + 1 < track.size() && track[size_t(k) + 1].time < m_time)
            ++k;
        while (k > 0 && track[size_t(k)].time > m_time)
            --k;
        indices[i] = k;
    }
}

bool AnimationPlayback::Advance(float dt) {
    if (!m_current || m_finished)
        return false;
    const AnimationData* clip = m_current->clip;
    const float duration = clip->duration;
    const bool once = clip->playMode == 1;
    // A loop without length has nothing to play; a play-once clip without length ends at once.
    if (!(duration > 0.0f) && !once)
        return false;
    if (duration > 0.0f && clip->playTime > 0.0f) {
        QASSERT(m_currentType >= 0 && m_currentType < kTypeCount);
        // A clip of duration 2 with play time 4 moves 0.25 for a dt of 0.5 at factor 1, so it
        // lasts 4 seconds; factor 2 halves that.
        m_time += m_speedFactors[m_currentType] * duration / clip->playTime * dt;
    } else {
        m_time = duration;
    }
    if (m_time >= duration) {
        if (once) {
            m_time = duration;
            m_finished = true;
        } else {
            // The overshoot is kept: time 2.3 in a clip of duration 2 continues at 0.3, even after
            // several lengths in one step.
            m_time = std::fmod(m_time, duration);
            for (int32_t& index : m_current->m_currentJointPosesFrame)
                index = 0;
        }
    }
    FollowKeys();
    if (!m_finished)
        return false;
    // A follow-up clears m_finished through MakeCurrent. Without one the flag stays set and later
    // calls return early, so the end is reported once.
    PlayFollowUpClip();
    return true;
}
