// The sound layer over SDL's audio device: Init starts SDL's audio subsystem and opens a
// float device whose callback thread pulls the mix; every call that touches the voices or
// the sounds holds the device lock, so the callback never sees a half-made change or a freed
// sound. Without a device every call is a no-op that reports SOUND_ERR_NO_DEVICE.
#pragma once

#include "Audio/SoundLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundMixer;

class SdlSoundLayer : public ISoundLayer {
public:
    SdlSoundLayer();
    // Closes first when still open.
    ~SdlSoundLayer() override;
    SdlSoundLayer(const SdlSoundLayer&) = delete;
    SdlSoundLayer& operator=(const SdlSoundLayer&) = delete;

    SoundResult GetVersion(uint32_t* version) override;
    SoundResult Init(int maxChannels, uint32_t flags) override;
    SoundResult CreateSound(const std::string& path, uint32_t mode, SoundSample** sound) override;
    SoundResult SetMode(SoundSample* sound, uint32_t mode) override;
    SoundResult PlaySound(int channelIndex, SoundSample* sound, bool paused, SoundChannel* channel) override;
    SoundResult SetVolume(SoundChannel channel, float volume) override;
    SoundResult GetVolume(SoundChannel channel, float* volume) override;
    SoundResult SetPaused(SoundChannel channel, bool paused) override;
    SoundResult Stop(SoundChannel channel) override;
    SoundResult Update() override;
    SoundResult ReleaseSound(SoundSample* sound) override;
    SoundResult Close() override;

    // The output the device opened with: frames per second and channels (0 before Init).
    int GetOutputRate() const { return m_rate; }
    int GetOutputChannels() const { return m_channels; }
    // Voices started and not yet freed.
    int BusyVoiceCount();

private:
    enum State { STATE_CREATED, STATE_OPEN, STATE_NO_DEVICE, STATE_CLOSED };

    // SOUND_OK while open, else the code every call reports in this state.
    SoundResult Usable() const;
    bool IsOurs(const SoundSample* sound) const;
    // Decodes and converts; the sample is in the output's rate and channel count.
    SoundResult LoadSample(const std::string& path, SoundSample* sample);
    static void FillBuffer(void* layer, uint8_t* stream, int bytes);

    State m_state = STATE_CREATED;
    bool m_sdlAudioStarted = false;
    uint32_t m_device = 0;  // SDL_AudioDeviceID
    int m_rate = 0;
    int m_channels = 0;
    std::unique_ptr<SoundMixer> m_mixer;  // shared with the callback: under the device lock
    std::vector<float> m_mixBuffer;       // the callback's alone
    std::vector<std::unique_ptr<SoundSample>> m_sounds;
};
