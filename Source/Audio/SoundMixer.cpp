// Voice slots with generation-checked handles, and the mix of the playing voices.
#include "Audio/SoundMixer.h"

#include "Base/Assert.h"

#include <algorithm>
#include <cstring>

namespace {

// A handle keeps the slot + 1 in its low 8 bits and the slot's generation above them.
constexpr uint32_t kSlotBits = 8;
// The generation gets the 24 bits that the slot leaves free.
constexpr uint32_t kGenerationMask = 0xFFFFFFu;

// Adding 1 to the slot keeps an id from ever being 0, the null channel. Slot 2 with generation 5
// gives (5 << 8) | 3, which is 0x503.
SoundChannel MakeHandle(int slot, uint32_t generation) {
    SoundChannel channel;
    channel.id = (generation << kSlotBits) | static_cast<uint32_t>(slot + 1);
    return channel;
}

float Clamp01(float value) {
    // NaN fails both comparisons and ends as 0, never reaching the mix.
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

} // namespace

SoundMixer::SoundMixer(int voiceCount, int channels) : m_channels(channels) {
    // With more voices than this, slot + 1 would no longer fit in 8 bits and would run into the
    // generation.
    QASSERT(voiceCount >= 1 && voiceCount <= kMaxSoundVoices);
    QASSERT(channels >= 1);
    m_voices.resize(static_cast<size_t>(voiceCount));
}

// ---------------------------------------------------------------- handles

SoundMixer::Voice* SoundMixer::Find(SoundChannel channel) {
    return const_cast<Voice*>(static_cast<const SoundMixer*>(this)->Find(channel));
}

// Undoes MakeHandle: 0x503 means m_voices[2], which must still have generation 5. An ended voice
// counts as gone even before its slot is freed.
const SoundMixer::Voice* SoundMixer::Find(SoundChannel channel) const {
    const uint32_t slot = (channel.id & ((1u << kSlotBits) - 1u));
    if (slot == 0 || slot > m_voices.size())
        return nullptr;
    const Voice& voice = m_voices[slot - 1];
    if (!voice.sample || voice.ended || voice.generation != (channel.id >> kSlotBits))
        return nullptr;
    return &voice;
}

void SoundMixer::Free(Voice& voice) {
    voice.sample = nullptr;
    voice.ended = false;
    // Moving the generation on is what makes every old handle to this slot stale. After 0xFFFFFF
    // it wraps to 0 and is set to 1.
    voice.generation = (voice.generation + 1) & kGenerationMask;
    if (voice.generation == 0)
        voice.generation = 1;
}

int SoundMixer::FindFreeSlot() const {
    for (size_t i = 0; i < m_voices.size(); ++i) {
        if (!m_voices[i].sample)
            return static_cast<int>(i);
    }
    return -1;
}

// Call it only when every slot is taken, since it reads each voice's sample without a null check.
// Returns -1 when all of them loop.
int SoundMixer::FindOldestOneShot() const {
    int oldest = -1;
    for (size_t i = 0; i < m_voices.size(); ++i) {
        const Voice& voice = m_voices[i];
        if (voice.sample->IsLooping())
            continue;
        if (oldest < 0 || voice.startSerial < m_voices[static_cast<size_t>(oldest)].startSerial)
            oldest = static_cast<int>(i);
    }
    return oldest;
}

// ---------------------------------------------------------------- voice calls

SoundResult SoundMixer::Play(const SoundSample* sample, bool paused, SoundChannel* channel) {
    if (channel)
        *channel = SoundChannel();
    if (!sample)
        return SOUND_ERR_INVALID_HANDLE;
    // MixVoice steps through the sample and the output with one channel count, so a mismatch would
    // read the wrong samples.
    QASSERT(sample->channels == m_channels);
    int slot = FindFreeSlot();
    // Ended voices are reclaimed first, so that no audible sound is cut off while a finished one
    // still holds a slot.
    if (slot < 0 && FreeEnded() > 0)
        slot = FindFreeSlot();
    if (slot < 0) {
        slot = FindOldestOneShot();
        if (slot < 0)
            return SOUND_ERR_CHANNEL_ALLOC;
        // Makes the handle of the interrupted sound stale before the slot is used again.
        Free(m_voices[static_cast<size_t>(slot)]);
    }
    Voice& voice = m_voices[static_cast<size_t>(slot)];
    voice.sample = sample;
    voice.position = 0;
    voice.volume = 1.0f;
    voice.paused = paused;
    voice.ended = false;
    // Grows with each start, so the lowest serial marks the oldest voice for FindOldestOneShot.
    voice.startSerial = ++m_serial;
    if (channel)
        *channel = MakeHandle(slot, voice.generation);
    return SOUND_OK;
}

SoundResult SoundMixer::SetVolume(SoundChannel channel, float volume) {
    Voice* voice = Find(channel);
    if (!voice)
        return SOUND_ERR_INVALID_HANDLE;
    voice->volume = Clamp01(volume);
    return SOUND_OK;
}

// A stale channel is reported ahead of a null volume pointer, and still writes 0 when there is a
// pointer.
SoundResult SoundMixer::GetVolume(SoundChannel channel, float* volume) const {
    const Voice* voice = Find(channel);
    if (volume)
        *volume = voice ? voice->volume : 0.0f;
    if (!voice)
        return SOUND_ERR_INVALID_HANDLE;
    return volume ? SOUND_OK : SOUND_ERR_INVALID_PARAM;
}

SoundResult SoundMixer::SetPaused(SoundChannel channel, bool paused) {
    Voice* voice = Find(channel);
    if (!voice)
        return SOUND_ERR_INVALID_HANDLE;
    voice->paused = paused;
    return SOUND_OK;
}

SoundResult SoundMixer::GetPaused(SoundChannel channel, bool* paused) const {
    const Voice* voice = Find(channel);
    if (paused)
        *paused = voice ? voice->paused : false;
    if (!voice)
        return SOUND_ERR_INVALID_HANDLE;
    return paused ? SOUND_OK : SOUND_ERR_INVALID_PARAM;
}

SoundResult SoundMixer::Stop(SoundChannel channel) {
    Voice* voice = Find(channel);
    if (!voice)
        return SOUND_ERR_INVALID_HANDLE;
    Free(*voice);
    return SOUND_OK;
}

const SoundSample* SoundMixer::GetSample(SoundChannel channel) const {
    const Voice* voice = Find(channel);
    return voice ? voice->sample : nullptr;
}

size_t SoundMixer::GetPosition(SoundChannel channel) const {
    const Voice* voice = Find(channel);
    return voice ? voice->position : 0;
}

void SoundMixer::StopAllOf(const SoundSample* sample) {
    for (Voice& voice : m_voices) {
        // The first test keeps a null argument from matching the free slots, whose sample is null
        // as well.
        if (voice.sample && voice.sample == sample)
            Free(voice);
    }
}

void SoundMixer::StopAll() {
    for (Voice& voice : m_voices) {
        if (voice.sample)
            Free(voice);
    }
}

int SoundMixer::FreeEnded() {
    int freed = 0;
    for (Voice& voice : m_voices) {
        if (voice.sample && voice.ended) {
            Free(voice);
            ++freed;
        }
    }
    return freed;
}

int SoundMixer::BusyVoiceCount() const {
    return static_cast<int>(std::count_if(m_voices.begin(), m_voices.end(),
                                          [](const Voice& voice) { return voice.sample != nullptr; }));
}

// ---------------------------------------------------------------- mixing

void SoundMixer::MixVoice(Voice& voice, float* out, size_t frames) const {
    // Adds one voice to the buffer in runs that stop at the sound's end. A loop of 100 frames at
    // position 90, asked for 30, adds 10 frames, wraps to 0, adds 20 and stays at position 20.
    const SoundSample& sample = *voice.sample;
    const size_t length = sample.FrameCount();
    const size_t channels = static_cast<size_t>(m_channels);
    size_t done = 0;
    while (done < frames) {
        if (voice.position >= length) {
            // An empty sound ends even when it loops; otherwise the loop would never advance.
            if (!sample.IsLooping() || length == 0) {
                voice.ended = true;
                return;
            }
            voice.position = 0;
        }
        const size_t run = std::min(frames - done, length - voice.position);
        const float* in = sample.data.data() + voice.position * channels;
        float* to = out + done * channels;
        for (size_t i = 0; i < run * channels; ++i)
            to[i] += in[i] * voice.volume;
        voice.position += run;
        done += run;
    }
    // A play-once sound that ended exactly at the buffer's end is freed at once, not one
    // buffer later.
    if (voice.position >= length && !sample.IsLooping())
        voice.ended = true;
}

// Clears the buffer once, since every voice adds to it. Paused voices are skipped and keep their
// position, so they resume where they stopped.
void SoundMixer::Mix(float* out, size_t frames) {
    const size_t samples = frames * static_cast<size_t>(m_channels);
    std::memset(out, 0, samples * sizeof(float));
    for (Voice& voice : m_voices) {
        if (voice.sample && !voice.paused && !voice.ended)
            MixVoice(voice, out, frames);
    }
    // Clamped after the sum, not per voice: 0.8 and 0.7 add up to 1.5 and leave as 1, while 0.8
    // and -0.7 leave as 0.1.
    for (size_t i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
