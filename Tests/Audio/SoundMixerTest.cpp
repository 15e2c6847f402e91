// The sound layer's voices without a device: stale and null handles, clamped volumes, a
// play-once voice ending and being freed while a looping one goes on, the mix itself and the
// voice taken over when all are busy.
#include "Audio/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A constant sample, so a mixed frame shows which voices and volumes went into it.
SoundSample MakeSample(size_t frames, float value, uint32_t mode, int channels = 1) {
    SoundSample sample;
    sample.channels = channels;
    sample.mode = mode;
    sample.data.assign(frames * static_cast<size_t>(channels), value);
    return sample;
}

TEST(SoundMixerTest, AStaleOrNullHandleNeverReachesTheVoiceNowInItsSlot) {
    // With a single voice, the second Play has to use the slot that the first one left.
    SoundMixer mixer(1, 1);
    const SoundSample first = MakeSample(100, 0.1f, SOUND_LOOP_NORMAL);
    const SoundSample second = MakeSample(100, 0.2f, SOUND_LOOP_NORMAL);
    SoundChannel old;
    ASSERT_EQ(mixer.Play(&first, false, &old), SOUND_OK);
    ASSERT_EQ(mixer.Stop(old), SOUND_OK);
    SoundChannel now;
    ASSERT_EQ(mixer.Play(&second, false, &now), SOUND_OK);
    // The slot is the same, so the ids can differ only if each start gives the handle something
    // new. That is what makes the old handle recognizable as stale.
    ASSERT_NE(now.id, old.id);

    SoundChannel outOfRange;
    // Keeps all of the live id but its low byte, which becomes 0x80 and names no voice of a
    // one-voice mixer. A lookup without a range check would read past the slots.
    outOfRange.id = (now.id & ~0xFFu) | 0x80u;
    for (SoundChannel bad : {old, SoundChannel(), outOfRange}) {
        SCOPED_TRACE(bad.id);
        EXPECT_EQ(mixer.SetVolume(bad, 0.3f), SOUND_ERR_INVALID_HANDLE);
        // Starts at 0.7 so that the 0 below proves the output is written even when the handle is
        // refused.
        float volume = 0.7f;
        EXPECT_EQ(mixer.GetVolume(bad, &volume), SOUND_ERR_INVALID_HANDLE);
        EXPECT_EQ(volume, 0.0f);
        EXPECT_EQ(mixer.SetPaused(bad, true), SOUND_ERR_INVALID_HANDLE);
        EXPECT_EQ(mixer.Stop(bad), SOUND_ERR_INVALID_HANDLE);
        EXPECT_EQ(mixer.GetSample(bad), nullptr);
    }
    float volume = 0.0f;
    // The live voice still has its starting volume of 1, not the 0.3 tried through the bad
    // handles, and is not paused.
    EXPECT_EQ(mixer.GetVolume(now, &volume), SOUND_OK);
    EXPECT_EQ(volume, 1.0f);
    bool paused = true;
    EXPECT_EQ(mixer.GetPaused(now, &paused), SOUND_OK);
    EXPECT_FALSE(paused);
    float out[4];
    mixer.Mix(out, 4);
    EXPECT_EQ(out[3], 0.2f);
    SoundChannel none;
    // A null sound is refused before it takes a voice, and the caller's handle stays null.
    EXPECT_EQ(mixer.Play(nullptr, false, &none), SOUND_ERR_INVALID_HANDLE);
    EXPECT_TRUE(none.IsNull());
}

TEST(SoundMixerTest, VolumesAreClampedToZeroToOne) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float set, stored;
    } rows[] = {
        {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.004f, 0.0f}, {1.5f, 1.0f},
        {-inf, 0.0f},   {inf, 1.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    const SoundSample sample = MakeSample(16, 0.5f, SOUND_LOOP_NORMAL);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.set);
        // A new mixer for each row, so no earlier voice adds to the output.
        SoundMixer mixer(2, 1);
        SoundChannel channel;
        ASSERT_EQ(mixer.Play(&sample, false, &channel), SOUND_OK);
        EXPECT_EQ(mixer.SetVolume(channel, row.set), SOUND_OK);
        // Outside the allowed range, so no row can pass on a value that was never written.
        float volume = -1.0f;
        EXPECT_EQ(mixer.GetVolume(channel, &volume), SOUND_OK);
        // NaN must become 0. Every comparison with NaN is false, so a plain pair of range checks
        // could let it through, and it would then spoil the whole mix.
        EXPECT_EQ(volume, row.stored);
        float out[2];
        mixer.Mix(out, 2);
        EXPECT_EQ(out[1], 0.5f * row.stored);
    }
}

TEST(SoundMixerTest, APlayOnceVoiceEndsAfterItsLengthAndALoopGoesOn) {
    SoundMixer mixer(4, 2);
    const SoundSample once = MakeSample(100, 0.25f, SOUND_LOOP_OFF, 2);
    SoundSample loop = MakeSample(30, 0.5f, SOUND_LOOP_NORMAL, 2);
    for (size_t f = 0; f < 30; ++f)
        loop.data[2 * f] = static_cast<float>(f) / 100.0f;  // left: a ramp, so the wrap shows
    SoundChannel oneShot;
    SoundChannel looping;
    ASSERT_EQ(mixer.Play(&once, false, &oneShot), SOUND_OK);
    ASSERT_EQ(mixer.Play(&loop, false, &looping), SOUND_OK);

    // Frames are interleaved: frame f has its left sample at 2 * f and its right one at 2 * f + 1.
    std::vector<float> out(2 * 80);
    mixer.Mix(out.data(), 80);
    EXPECT_EQ(mixer.GetPosition(oneShot), 80u);
    // The right channel of both sounds is constant, so 0.25 + 0.5 shows that both voices play.
    EXPECT_EQ(out[2 * 79 + 1], 0.75f);
    // Writes frames 80 to 159 over the same buffer, so the one-shot's last 20 frames land at 0 to
    // 19.
    mixer.Mix(out.data(), 80);
    // Frames 80..99 of the one-shot, then the loop alone.
    EXPECT_EQ(out[2 * 19 + 1], 0.75f);
    EXPECT_EQ(out[2 * 20 + 1], 0.5f);
    // The loop went on from its frame 80 % 30 = 20 over the one-shot's last frames, and is at
    // its frame 10 once the one-shot ended.
    EXPECT_FLOAT_EQ(out[2 * 0], 0.25f + 20.0f / 100.0f);
    EXPECT_EQ(out[2 * 20], 10.0f / 100.0f);
    EXPECT_EQ(mixer.GetSample(oneShot), nullptr) << "an ended voice answers as stopped";
    EXPECT_EQ(mixer.SetVolume(oneShot, 0.5f), SOUND_ERR_INVALID_HANDLE);
    // The ended voice still counts as busy although its handle is already refused. The slot comes
    // back only with FreeEnded, which returns how many it freed.
    EXPECT_EQ(mixer.BusyVoiceCount(), 2);
    EXPECT_EQ(mixer.FreeEnded(), 1);
    EXPECT_EQ(mixer.BusyVoiceCount(), 1);
    EXPECT_EQ(mixer.GetSample(looping), &loop);
    // 160 frames were mixed in all. The position wraps with the loop, so it is 10 and not 160.
    EXPECT_EQ(mixer.GetPosition(looping), 160u % 30u);
}

TEST(SoundMixerTest, APlayOnceVoiceEndingOnTheBufferEdgeIsFreedAtOnce) {
    SoundMixer mixer(1, 1);
    const SoundSample once = MakeSample(64, 0.25f, SOUND_LOOP_OFF);
    SoundChannel channel;
    ASSERT_EQ(mixer.Play(&once, false, &channel), SOUND_OK);
    float out[64];
    // The buffer is exactly as long as the sound. The voice must end in the mix that plays its
    // last frame; if it ended only when a later mix found nothing left, FreeEnded would return 0
    // here.
    mixer.Mix(out, 64);
    EXPECT_EQ(out[63], 0.25f);
    EXPECT_EQ(mixer.FreeEnded(), 1);
}

TEST(SoundMixerTest, TheMixSumsPlayingVoicesClipsAndSkipsPausedOnes) {
    SoundMixer mixer(3, 1);
    const SoundSample loud = MakeSample(10, 0.7f, SOUND_LOOP_NORMAL);
    const SoundSample quiet = MakeSample(10, -0.2f, SOUND_LOOP_NORMAL);
    SoundChannel a;
    SoundChannel b;
    SoundChannel c;
    ASSERT_EQ(mixer.Play(&loud, false, &a), SOUND_OK);
    ASSERT_EQ(mixer.Play(&loud, false, &b), SOUND_OK);
    ASSERT_EQ(mixer.Play(&quiet, true, &c), SOUND_OK);
    float out[4];
    mixer.Mix(out, 4);
    // The sum is limited, not each voice: 1.4 becomes 1.
    EXPECT_EQ(out[0], 1.0f) << "0.7 + 0.7 clips";
    EXPECT_EQ(mixer.GetPosition(c), 0u) << "a paused voice keeps its place";
    ASSERT_EQ(mixer.SetPaused(c, false), SOUND_OK);
    ASSERT_EQ(mixer.SetVolume(b, 0.5f), SOUND_OK);
    mixer.Mix(out, 4);
    // Voice b now adds 0.7 * 0.5 and c has joined, which gives 0.85. Compared with a tolerance
    // because the rounding depends on the order of the additions.
    EXPECT_FLOAT_EQ(out[0], 0.7f + 0.35f - 0.2f);
    ASSERT_EQ(mixer.Stop(a), SOUND_OK);
    ASSERT_EQ(mixer.Stop(b), SOUND_OK);
    // Takes the sound and not a handle, so it reaches every voice that plays it. This must come
    // before a sound is freed.
    mixer.StopAllOf(&quiet);
    mixer.Mix(out, 4);
    // The buffer still held the last mix, so a zero shows that Mix writes silence when no voice
    // plays.
    EXPECT_EQ(out[0], 0.0f);
    // Stopped voices are free at once, without FreeEnded.
    EXPECT_EQ(mixer.BusyVoiceCount(), 0);
}

TEST(SoundMixerTest, WithEveryVoiceBusyTheOldestPlayOnceVoiceIsTakenOver) {
    SoundMixer mixer(3, 1);
    const SoundSample music = MakeSample(10, 0.1f, SOUND_LOOP_NORMAL);
    const SoundSample effect = MakeSample(10, 0.1f, SOUND_LOOP_OFF);
    SoundChannel track;
    SoundChannel first;
    SoundChannel second;
    ASSERT_EQ(mixer.Play(&effect, false, &first), SOUND_OK);
    // The loop starts between the two effects, so a takeover that went by age alone would pick it
    // second.
    ASSERT_EQ(mixer.Play(&music, false, &track), SOUND_OK);
    ASSERT_EQ(mixer.Play(&effect, false, &second), SOUND_OK);
    SoundChannel third;
    // Nothing has been mixed, so no voice has ended and all three are busy. The start order alone
    // decides, and the first effect goes.
    ASSERT_EQ(mixer.Play(&effect, false, &third), SOUND_OK);
    EXPECT_EQ(mixer.GetSample(first), nullptr);
    EXPECT_EQ(mixer.GetSample(second), &effect);
    EXPECT_EQ(mixer.GetSample(track), &music);
    SoundChannel fourth;
    // The second effect is now older than the third, so it is the next to go.
    ASSERT_EQ(mixer.Play(&effect, false, &fourth), SOUND_OK);
    EXPECT_EQ(mixer.GetSample(second), nullptr);
    EXPECT_EQ(mixer.GetSample(track), &music) << "a looping voice is never taken over";

    SoundMixer loops(2, 1);
    SoundChannel x;
    ASSERT_EQ(loops.Play(&music, false, &x), SOUND_OK);
    ASSERT_EQ(loops.Play(&music, false, &x), SOUND_OK);
    // With only loops playing there is nothing to take over, so Play fails. The handle held the
    // second loop's id before the call, so the null below was written by the failed Play.
    EXPECT_EQ(loops.Play(&effect, false, &x), SOUND_ERR_CHANNEL_ALLOC);
    EXPECT_TRUE(x.IsNull());
}

} // namespace
