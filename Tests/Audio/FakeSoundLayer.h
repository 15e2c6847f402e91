// A sound layer for tests of the audio system: the real voice slots and handles of the mixer,
// no device and no files. Every path loads as a short mono sound unless it is listed as
// missing, and the layer keeps which sound each channel plays so a test can ask.
#pragma once

#include "Audio/SoundLayer.h"
#include "Audio/SoundMixer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeSoundLayer : public ISoundLayer {
public:
    // Frames of every fake sound; played only when a test mixes.
    static constexpr size_t kSoundFrames = 4410;

    // What the layer saw at the end, kept past its deletion by the system that owns it.
    struct Ending {
        std::vector<std::string> released;  // every ReleaseSound, in order
        bool closed = false;
        size_t soundsLeft = 0;  // sounds still held when the layer was deleted
    };

    ~FakeSoundLayer() override { ending->soundsLeft = sounds.size(); }

    SoundResult GetVersion(uint32_t* version) override {
        *version = 1;
        return SOUND_OK;
    }
    SoundResult Init(int maxChannels, uint32_t flags) override {
        initChannels = maxChannels;
        if (flags != 0 || maxChannels < 1 || maxChannels > kMaxSoundVoices)
            return SOUND_ERR_INVALID_PARAM;
        mixer = std::make_unique<SoundMixer>(maxChannels, 1);
        return SOUND_OK;
    }
    SoundResult CreateSound(const std::string& path, uint32_t mode, SoundSample** sound) override {
        *sound = nullptr;
        createdPaths.push_back(path);
        if (missing.count(path) != 0)
            return SOUND_ERR_FILE_NOTFOUND;
        auto sample = std::make_unique<SoundSample>();
        sample->channels = 1;
        sample->mode = mode & SOUND_LOOP_NORMAL ? SOUND_LOOP_NORMAL : SOUND_LOOP_OFF;
        sample->data.assign(kSoundFrames, 0.25f);
        *sound = sample.get();
        paths[sample.get()] = path;
        sounds.push_back(std::move(sample));
        return SOUND_OK;
    }
    SoundResult SetMode(SoundSample* sound, uint32_t mode) override {
        if (!IsOurs(sound))
            return SOUND_ERR_INVALID_HANDLE;
        sound->mode = mode & SOUND_LOOP_NORMAL ? SOUND_LOOP_NORMAL : SOUND_LOOP_OFF;
        return SOUND_OK;
    }
    SoundResult PlaySound(int channelIndex, SoundSample* sound, bool paused, SoundChannel* channel) override {
        *channel = SoundChannel();
        if (channelIndex != SOUND_FREE_CHANNEL)
            return SOUND_ERR_INVALID_PARAM;
        if (!IsOurs(sound))
            return SOUND_ERR_INVALID_HANDLE;
        const SoundResult result = mixer->Play(sound, paused, channel);
        if (result == SOUND_OK)
            played.push_back(*channel);
        if (result == SOUND_OK && !paused)
            BecomesAudible(*channel);
        return result;
    }
    SoundResult SetVolume(SoundChannel channel, float volume) override { return mixer->SetVolume(channel, volume); }
    SoundResult GetVolume(SoundChannel channel, float* volume) override { return mixer->GetVolume(channel, volume); }
    SoundResult SetPaused(SoundChannel channel, bool paused) override {
        const SoundResult result = mixer->SetPaused(channel, paused);
        if (result == SOUND_OK && !paused)
            BecomesAudible(channel);
        return result;
    }
    SoundResult Stop(SoundChannel channel) override { return mixer->Stop(channel); }
    SoundResult Update() override {
        mixer->FreeEnded();
        return SOUND_OK;
    }
    SoundResult ReleaseSound(SoundSample* sound) override {
        if (!IsOurs(sound))
            return SOUND_ERR_INVALID_HANDLE;
        mixer->StopAllOf(sound);
        ending->released.push_back(paths[sound]);
        sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                    [sound](const std::unique_ptr<SoundSample>& s) { return s.get() == sound; }),
                     sounds.end());
        return SOUND_OK;
    }
    SoundResult Close() override {
        ending->closed = true;
        return SOUND_OK;
    }

    // The file a live channel plays ("" for a null, stale or ended one).
    std::string PathOf(SoundChannel channel) const {
        const SoundSample* sample = mixer->GetSample(channel);
        const auto it = paths.find(sample);
        return sample && it != paths.end() ? it->second : std::string();
    }
    float VolumeOf(SoundChannel channel) const {
        float volume = 0.0f;
        (void)mixer->GetVolume(channel, &volume);
        return volume;
    }
    bool IsPaused(SoundChannel channel) const {
        bool paused = false;
        (void)mixer->GetPaused(channel, &paused);
        return paused;
    }
    bool IsPlaying(SoundChannel channel) const { return mixer->GetSample(channel) != nullptr; }

    std::unique_ptr<SoundMixer> mixer;
    std::vector<std::unique_ptr<SoundSample>> sounds;
    std::map<const SoundSample*, std::string> paths;
    std::set<std::string> missing;         // paths that fail to load
    std::vector<std::string> createdPaths;  // every CreateSound, in order
    std::vector<SoundChannel> played;       // every channel started, in order
    // The volume each channel had when it first played unpaused, in that order: what the
    // mixing thread may play of its start.
    std::vector<float> firstHeardVolumes;
    int initChannels = 0;
    std::shared_ptr<Ending> ending = std::make_shared<Ending>();

private:
    void BecomesAudible(SoundChannel channel) {
        if (m_heard.insert(channel.id).second)
            firstHeardVolumes.push_back(VolumeOf(channel));
    }
    std::set<uint32_t> m_heard;

    bool IsOurs(const SoundSample* sound) const {
        return std::any_of(sounds.begin(), sounds.end(),
                           [sound](const std::unique_ptr<SoundSample>& s) { return sound && s.get() == sound; });
    }
};
