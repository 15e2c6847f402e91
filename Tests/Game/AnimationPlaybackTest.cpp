// Clip playback as a table: playing, looping, chaining to the follow-up clip and the key
// indices that follow the time, on clips built in memory.
#include "Game/AnimationPlayback.h"

#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ClipMap = std::unordered_map<std::string, std::unique_ptr<AnimationData>>;

// One track with keys every quarter of the duration, and a second with a single key.
void AddClip(ClipMap& clips, const std::string& name, float duration, int mode, float playTime,
             const std::string& next, int type) {
    // The play time is how long one pass takes, so the pace is duration / playTime: Attack has 2.0
    // over 0.5 and advances four seconds of animation in each second.
    auto clip = std::make_unique<AnimationData>();
    clip->duration = duration;
    clip->playMode = mode;
    clip->playTime = playTime;
    clip->followUpClipName = next;
    clip->animationType = type;
    std::vector<JointKey> quarterKeys;
    // A duration of 1 gives keys at 0, 0.25, 0.5, 0.75 and 1, indices 0 to 4.
    for (int k = 0; k <= 4; ++k) {
        JointKey key;
        key.time = duration * float(k) / 4.0f;
        quarterKeys.push_back(key);
    }
    // The single-key track has no next key to move on to, so its index must stay 0 at any time.
    clip->tracks = {quarterKeys, {JointKey{}}};
    clips[name] = std::move(clip);
}

// The last argument is the animation type, which also selects the entry of m_speedFactors that
// scales the clip. Follow-ups are looked up by name in this same map.
ClipMap MakeClips() {
    ClipMap clips;
    AddClip(clips, "Idle", 1.0f, 0, 2.0f, "", 0);      // loops at half pace
    AddClip(clips, "Walk", 0.5f, 0, 0.5f, "", 1);      // loops at normal pace
    AddClip(clips, "Attack", 2.0f, 1, 0.5f, "Idle", 2);  // once, four times as fast
    AddClip(clips, "Die", 1.0f, 1, 1.0f, "", 5);       // once, holds its last pose
    AddClip(clips, "Flash", 0.0f, 1, 1.0f, "Walk", 6); // once, no length
    AddClip(clips, "Stuck", 1.0f, 0, 0.0f, "", 4);     // a play time of 0
    return clips;
}

} // namespace

// Each row plays one clip for a number of equal frames, then checks the clip, time, type,
// completions and key index reached.
TEST(AnimationPlaybackTest, Table) {
    struct Row {
        const char* name;
        const char* clip;
        float moveFactor;
        float dt;
        int frames;
        const char* expectClip;
        float expectTime;
        int expectType;
        int expectCompletions;
        int expectKey;  // current key index of the first track
    };
    // Walk at 0.35 twice makes 0.7, which wraps to 0.2 and lies past its key at 0.125, so the
    // index is 1. A key counts only once the time is past it: Idle at exactly 0.25 is still on
    // index 0, and Die holds at 1.0 on index 3 of 4.
    const Row rows[] = {
        {"idle at half pace, exactly on a key", "Idle", 1.0f, 0.5f, 1, "Idle", 0.25f, 0, 0, 0},
        {"idle between keys", "Idle", 1.0f, 0.6f, 2, "Idle", 0.6f, 0, 0, 2},
        {"loop wraps with fmod", "Walk", 1.0f, 0.3f, 2, "Walk", 0.1f, 1, 0, 0},
        {"loop wraps and keys follow", "Walk", 1.0f, 0.35f, 2, "Walk", 0.2f, 1, 0, 1},
        {"move factor doubles the pace", "Walk", 2.0f, 0.1f, 1, "Walk", 0.2f, 1, 0, 1},
        {"play once chains to its follow-up", "Attack", 1.0f, 0.125f, 4, "Idle", 0.0f, 0, 1, 0},
        {"follow-up advances after the chain", "Attack", 1.0f, 0.125f, 5, "Idle", 0.0625f, 0, 1, 0},
        {"play once without follow-up holds", "Die", 1.0f, 0.4f, 5, "Die", 1.0f, 5, 1, 3},
        {"zero-length once ends at once", "Flash", 1.0f, 0.01f, 1, "Walk", 0.0f, 1, 1, 0},
        {"zero play time does not run away", "Stuck", 1.0f, 0.1f, 3, "Stuck", 0.0f, 4, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // The clips are declared before the playback that uses them, so they outlive it.
        ClipMap clips = MakeClips();
        AnimationPlayback playback;
        playback.SetClips(clips);
        // Index 1 is Walk's type. A factor of 2 turns 0.1 s into 0.2 s of animation, and the other
        // rows pass 1.
        playback.m_speedFactors[1] = row.moveFactor;
        playback.PlayClip(row.clip);
        // Advance returns true only in the frame where a clip finishes. Die takes steps of 0.4, is
        // cut off at 1.0 in the third frame and reports nothing in the fourth and fifth.
        int completions = 0;
        for (int f = 0; f < row.frames; ++f)
            completions += playback.Advance(row.dt) ? 1 : 0;
        EXPECT_EQ(playback.GetCurrentName(), row.expectClip);
        EXPECT_NEAR(playback.GetTime(), row.expectTime, 1e-5f);
        EXPECT_EQ(playback.GetCurrentType(), row.expectType);
        EXPECT_EQ(completions, row.expectCompletions);
        ASSERT_TRUE(playback.GetCurrentState());
        EXPECT_EQ(playback.GetCurrentState()->m_currentJointPosesFrame[0], row.expectKey);
        EXPECT_EQ(playback.GetCurrentState()->m_currentJointPosesFrame[1], 0);
    }
}

TEST(AnimationPlaybackTest, PlayOnceFinishesAfterItsPlayTimeThenStartsTheFollowUp) {
    ClipMap clips = MakeClips();
    AnimationPlayback playback;
    playback.SetClips(clips);
    playback.PlayClip("Attack");
    // Duration 2 over a play time of 0.5 s: 4/60 per frame of 1/60 s reaches 2 at frame 30.
    int finishedAt = 0;
    // The loop stops at the first completion, so the checks below see the playback just as it
    // switched.
    for (int f = 1; f <= 40 && finishedAt == 0; ++f)
        if (playback.Advance(1.0f / 60.0f))
            finishedAt = f;
    EXPECT_EQ(finishedAt, 30);
    EXPECT_EQ(playback.GetCurrentName(), "Idle");
    // Time beyond the end of the old clip is dropped: the follow-up starts at exactly 0.
    EXPECT_EQ(playback.GetTime(), 0.0f);
    EXPECT_EQ(playback.GetCurrentType(), 0);  // the follow-up's type, which the complete message carries
}

TEST(AnimationPlaybackTest, PlayingTheCurrentClipDoesNotRewind) {
    ClipMap clips = MakeClips();
    AnimationPlayback playback;
    playback.SetClips(clips);
    playback.PlayClip("Walk");
    (void)playback.Advance(0.2f);
    // A caller may ask for the same clip every frame, and restarting it would freeze the animation
    // on its first pose. A different clip does start from 0.
    playback.PlayClip("Walk");
    EXPECT_NEAR(playback.GetTime(), 0.2f, 1e-6f);
    playback.PlayClip("Idle");
    EXPECT_EQ(playback.GetTime(), 0.0f);
    EXPECT_EQ(playback.GetCurrentType(), 0);
}

TEST(AnimationPlaybackTest, StartClipKeepsTheTypeAndFollowUpNeedsAName) {
    ClipMap clips = MakeClips();
    AnimationPlayback playback;
    playback.SetClips(clips);
    playback.PlayFollowUpClip();  // no current clip: nothing
    EXPECT_EQ(playback.GetCurrentState(), nullptr);
    EXPECT_FALSE(playback.Advance(0.1f));
    // Walk has type 1, but StartClip leaves the type at 0; PlayClip is what takes the type over
    // from the clip.
    playback.StartClip("Walk");
    EXPECT_EQ(playback.GetCurrentType(), 0);  // stays IDLE until the first PlayClip
    playback.PlayFollowUpClip();              // Walk names none
    EXPECT_EQ(playback.GetCurrentName(), "Walk");
    playback.PlayClip("Attack");
    // Asking for the follow-up does not wait for the clip to finish: Attack has not advanced at
    // all here.
    playback.PlayFollowUpClip();
    EXPECT_EQ(playback.GetCurrentName(), "Idle");
}

TEST(AnimationPlaybackTest, KeysStayMonotonicWithinALoop) {
    ClipMap clips = MakeClips();
    AnimationPlayback playback;
    playback.SetClips(clips);
    playback.PlayClip("Idle");
    int last = 0;
    float lastTime = 0.0f;
    // 200 steps of 0.013 at half pace make 1.3 s of animation, so the one-second clip wraps once
    // within the loop.
    for (int f = 0; f < 200; ++f) {
        (void)playback.Advance(0.013f);
        const int key = playback.GetCurrentState()->m_currentJointPosesFrame[0];
        const float time = playback.GetTime();
        // When the time falls back the clip has wrapped and the index starts again from the front,
        // so the order is compared only within one pass.
        if (time >= lastTime) {
            EXPECT_GE(key, last) << "frame " << f;
        }
        // The current key is the last one at or before the time.
        EXPECT_LE(clips["Idle"]->tracks[0][size_t(key)].time, time + 1e-6f);
        // The last key has no successor to compare with.
        if (size_t(key) + 1 < clips["Idle"]->tracks[0].size()) {
            EXPECT_GE(clips["Idle"]->tracks[0][size_t(key) + 1].time, time);
        }
        last = key;
        lastTime = time;
    }
}

TEST(AnimationPlaybackTest, AFactorAppliedAndRemovedIsExactlyOne) {
    AnimationPlayback playback;
    // A value divided by itself is exactly 1 in floating point, whereas multiplying by a rounded 1
    // / value could leave a small error that builds up with each power-up.
    for (float value : {2.0f, 1.3f, 0.7f, 3.0f}) {
        SCOPED_TRACE(value);
        playback.m_speedFactors[1] *= value;
        playback.m_speedFactors[1] /= value;
        EXPECT_EQ(playback.m_speedFactors[1], 1.0f);
    }
}

TEST(AnimationPlaybackTest, PlayingAMissingClipAsserts) {
    // The assertion ends the process, so this runs in a child process and expects exit code 1.
    EXPECT_EXIT(
        {
            ClipMap clips = MakeClips();
            AnimationPlayback playback;
            playback.SetClips(clips);
            playback.PlayClip("Nope");
        },
        testing::ExitedWithCode(1), "");
}
