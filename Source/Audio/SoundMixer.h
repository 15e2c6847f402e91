// The sound layer's voices and mix, with no device: sounds already in the output's format,
// a fixed set of voice slots behind generation-checked handles, and the mix of every playing
// voice into interleaved float frames. Not thread-safe: the owner serialises every call with
// the thread that mixes.
#pragma once

#include "Audio/SoundLayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decoded PCM in the output's channel count and rate, with its loop mode.
struct SoundSample {
    std::vector<float> data;  // interleaved frames
    int channels = 0;
    uint32_t mode = SOUND_LOOP_OFF;

    size_t FrameCount() const { return channels > 0 ? data.size() / static_cast<size_t>(channels) : 0; }
    bool IsLooping() const { return (mode & SOUND_LOOP_NORMAL) != 0; }
};

class SoundMixer {
public:
    // voiceCount 1..kMaxSoundVoices; channels of every sound and of the mix.
    SoundMixer(int voiceCount, int channels);

    // Starts the sample from frame 0 at volume 1 on a free voice; with none free, frees the
    // voices that ended, then takes over the oldest play-once voice. Looping voices are
    // never taken over.
    SoundResult Play(const SoundSample* sample, bool paused, SoundChannel* channel);
    SoundResult SetVolume(SoundChannel channel, float volume);
    SoundResult GetVolume(SoundChannel channel, float* volume) const;
    SoundResult SetPaused(SoundChannel channel, bool paused);
    SoundResult GetPaused(SoundChannel channel, bool* paused) const;
    SoundResult Stop(SoundChannel channel);
    // The sample the voice plays, or null for a null, stale or ended channel.
    const SoundSample* GetSample(SoundChannel channel) const;
    // Frames the voice has played, or 0 for a null, stale or ended channel.
    size_t GetPosition(SoundChannel channel) const;

    // Stops every voice that plays the sample; the sample may be freed afterwards.
    void StopAllOf(const SoundSample* sample);
    void StopAll();
    // Frees the voices of play-once sounds that reached their end; how many were freed.
    int FreeEnded();
    // Voices started and not yet freed (playing, paused or ended).
    int BusyVoiceCount() const;

    // Writes frames interleaved frames of the sum of the playing voices, each times its
    // volume, clipped to -1..1. A play-once voice that reaches its end stops there and is
    // reported ended until FreeEnded.
    void Mix(float* out, size_t frames);

    int GetChannels() const { return m_channels; }

private:
    struct Voice {
        const SoundSample* sample = nullptr;  // null: the slot is free
        size_t position = 0;                  // frames
        float volume = 1.0f;
        bool paused = false;
        bool ended = false;
        uint32_t generation = 1;  // 1..2^24-1, moves on whenever the slot is freed
        uint64_t startSerial = 0; // order of starting, for taking over the oldest
    };

    // The voice of a handle that is still playing or paused, or null.
    Voice* Find(SoundChannel channel);
    const Voice* Find(SoundChannel channel) const;
    void Free(Voice& voice);
    int FindFreeSlot() const;
    int FindOldestOneShot() const;
    void MixVoice(Voice& voice, float* out, size_t frames) const;

    std::vector<Voice> m_voices;
    int m_channels;
    uint64_t m_serial = 0;
};
