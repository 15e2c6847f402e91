// The SDL device, the loading of Ogg Vorbis sounds into the device's format, and the voice
// calls under the device lock.
#include "Audio/SdlSoundLayer.h"

#include "Audio/OggDecoder.h"
#include "Audio/SoundMixer.h"
#include "Base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The device is asked for this; SDL may give another rate or channel count, which the sounds
// are then converted to when they load.
constexpr int kWantedRate = 44100;
constexpr int kWantedChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz
constexpr uint32_t kVersion = 0x00010000;

// Holds SDL's device lock, which SDL also holds while the callback mixes.
class DeviceLock {
public:
    explicit DeviceLock(uint32_t device) : m_device(device) { SDL_LockAudioDevice(m_device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(m_device); }
    // A copy would unlock the device a second time when it is destroyed.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID m_device;
};

// Refuses unknown bits and both loop bits together: 0x22 passes, 0x03 and 0x40 fail. A mode
// without a loop bit also passes, and LoopBits then reads it as play-once.
bool IsValidMode(uint32_t mode) {
    const uint32_t known = SOUND_LOOP_OFF | SOUND_LOOP_NORMAL | SOUND_SAMPLE;
    const uint32_t loop = SOUND_LOOP_OFF | SOUND_LOOP_NORMAL;
    return (mode & ~known) == 0 && (mode & loop) != loop;
}

// Reduces a mode to exactly one loop bit, the form kept in a sample: 0x22 becomes 0x02 and 0x20
// becomes 0x01.
uint32_t LoopBits(uint32_t mode) {
    return (mode & SOUND_LOOP_NORMAL) ? SOUND_LOOP_NORMAL : SOUND_LOOP_OFF;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    // A folder opens as a stream too, and then throws on the first read.
    std::error_code error;
    // The overload with an error code returns false for a missing path instead of throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Converts the decoded PCM to float frames of the given rate and channel count.
bool ConvertTo(const DecodedAudio& decoded, int rate, int channels, std::vector<float>* out) {
    if (decoded.rate == rate && decoded.channels == channels) {
        *out = decoded.data;
        return true;
    }
    // The channel count fits a Uint8 because the decoder has already limited it to 1..8.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(decoded.channels), decoded.rate, AUDIO_F32SYS,
                           static_cast<Uint8>(channels), rate);
    if (!stream)
        return false;
    bool ok = true;
    // In blocks, since SDL counts bytes in an int.
    const size_t block = size_t(65536) * static_cast<size_t>(decoded.channels);
    for (size_t at = 0; ok && at < decoded.data.size(); at += block) {
        // A block holds whole frames: 131072 floats, or 524288 bytes, in stereo. The last one may
        // be shorter.
        const size_t count = std::min(block, decoded.data.size() - at);
        ok = SDL_AudioStreamPut(stream, decoded.data.data() + at, static_cast<int>(count * sizeof(float))) == 0;
    }
    // The stream may hold back the last samples for resampling; without the flush the end of the
    // sound would be missing.
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    const int available = ok ? SDL_AudioStreamAvailable(stream) : 0;
    out->assign(static_cast<size_t>(available) / sizeof(float), 0.0f);
    // SDL returns the number of bytes it copied, or -1, so a short read counts as a failure too.
    if (ok && available > 0)
        ok = SDL_AudioStreamGet(stream, out->data(), available) == available;
    // Failures above only clear ok and do not return, so the stream is freed on those paths as
    // well.
    SDL_FreeAudioStream(stream);
    // Whole frames only.
    out->resize(out->size() - out->size() % static_cast<size_t>(channels));
    return ok;
}

} // namespace

SoundResult CreateSdlSoundLayer(std::unique_ptr<ISoundLayer>* layer) {
    if (!layer)
        return SOUND_ERR_INVALID_PARAM;
    *layer = std::make_unique<SdlSoundLayer>();
    return SOUND_OK;
}

SdlSoundLayer::SdlSoundLayer() = default;

SdlSoundLayer::~SdlSoundLayer() {
    // In the other states there is no open device and SDL's audio subsystem is not held, so
    // nothing has to be undone.
    if (m_state == STATE_OPEN)
        (void)Close();
}

SoundResult SdlSoundLayer::Usable() const {
    switch (m_state) {
    case STATE_OPEN:
        return SOUND_OK;
    case STATE_NO_DEVICE:
        return SOUND_ERR_NO_DEVICE;
    default:
        return SOUND_ERR_UNINITIALIZED;
    }
}

// Compares addresses without reading through the pointer, so a sound that was already released can
// be passed and is simply not found.
bool SdlSoundLayer::IsOurs(const SoundSample* sound) const {
    return sound && std::any_of(m_sounds.begin(), m_sounds.end(),
                                [sound](const std::unique_ptr<SoundSample>& own) { return own.get() == sound; });
}

// Needs the state check first, because the mixer exists only while the layer is open. Voices that
// have ended but still wait for Update are counted.
int SdlSoundLayer::BusyVoiceCount() {
    if (m_state != STATE_OPEN)
        return 0;
    DeviceLock lock(m_device);
    return m_mixer->BusyVoiceCount();
}

// ---------------------------------------------------------------- start and stop

SoundResult SdlSoundLayer::GetVersion(uint32_t* version) {
    if (!version)
        return SOUND_ERR_INVALID_PARAM;
    *version = kVersion;
    return SOUND_OK;
}

// Moves the layer to STATE_OPEN or STATE_NO_DEVICE, and either one blocks a second Init until
// Close. A bad argument leaves the state as it was, so the call can be repeated with other values.
SoundResult SdlSoundLayer::Init(int maxChannels, uint32_t flags) {
    if (m_state == STATE_OPEN || m_state == STATE_NO_DEVICE)
        return SOUND_ERR_INITIALIZED;
    if (flags != 0 || maxChannels < 1 || maxChannels > kMaxSoundVoices)
        return SOUND_ERR_INVALID_PARAM;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log("Audio: SDL audio could not start: %s", SDL_GetError());
        m_state = STATE_NO_DEVICE;
        return SOUND_ERR_NO_DEVICE;
    }
    m_sdlAudioStarted = true;
    SDL_AudioSpec want = {};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = kWantedChannels;
    want.samples = kBufferFrames;
    // SDL takes a plain function pointer, so the callback is static and gets the layer back
    // through userdata.
    want.callback = &SdlSoundLayer::FillBuffer;
    want.userdata = this;
    SDL_AudioSpec have = {};
    // Only the rate and the channel count may differ from the request. The sample format may not,
    // so SDL converts if it must and the callback can always write floats. The device opens
    // paused, which lets the mixer and the buffer below be built without the lock.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_device == 0 || have.channels < 1 || have.freq < 1) {
        // Logged before the cleanup, since further SDL calls could replace the error text.
        Log("Audio: no audio device could be opened: %s", SDL_GetError());
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        m_device = 0;
        // Gives back the subsystem started above, so that Close and the destructor find nothing
        // left to stop.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudioStarted = false;
        m_state = STATE_NO_DEVICE;
        return SOUND_ERR_NO_DEVICE;
    }
    // Taken from what the device really gave, not from the request; LoadSample converts every
    // sound to these two values.
    m_rate = have.freq;
    m_channels = have.channels;
    m_mixer = std::make_unique<SoundMixer>(maxChannels, m_channels);
    // Sized once here, so the callback never allocates. SDL may ask for more frames than this at a
    // time, and FillBuffer then mixes in several runs.
    m_mixBuffer.assign(size_t(kBufferFrames) * static_cast<size_t>(m_channels), 0.0f);
    m_state = STATE_OPEN;
    Log("Audio: %s driver, %d Hz, %d channels, %d voices", SDL_GetCurrentAudioDriver(), m_rate, m_channels,
        maxChannels);
    // Must come last: from here on the callback thread uses the mixer and the mix buffer.
    SDL_PauseAudioDevice(m_device, 0);
    return SOUND_OK;
}

// Tears down in order of use: the callback reads the mixer, and the mixer's voices point at the
// samples in m_sounds, so the device goes first and the sounds after the mixer. It also succeeds
// before Init or without a device, and Init may be called again afterwards.
SoundResult SdlSoundLayer::Close() {
    if (m_state == STATE_CLOSED)
        return SOUND_ERR_UNINITIALIZED;
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);  // returns once the callback has finished
    m_device = 0;
    m_mixer.reset();
    m_sounds.clear();
    if (m_sdlAudioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlAudioStarted = false;
    m_state = STATE_CLOSED;
    return SOUND_OK;
}

// Runs on SDL's audio thread with the device lock already held, so it takes none itself.
void SdlSoundLayer::FillBuffer(void* layer, uint8_t* stream, int bytes) {
    SdlSoundLayer& self = *static_cast<SdlSoundLayer*>(layer);
    // Mixed into our own float buffer and copied out, in pieces of its size: the stream is
    // only bytes to us.
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(self.m_channels);
    const size_t bufferFrames = self.m_mixBuffer.size() / static_cast<size_t>(self.m_channels);
    // In stereo a frame is 8 bytes, so a request of 16384 bytes is 2048 frames, filled in two runs
    // of 1024.
    size_t frames = static_cast<size_t>(bytes) / frameBytes;
    while (frames > 0) {
        const size_t run = std::min(frames, bufferFrames);
        self.m_mixer->Mix(self.m_mixBuffer.data(), run);
        std::memcpy(stream, self.m_mixBuffer.data(), run * frameBytes);
        stream += run * frameBytes;
        frames -= run;
    }
}

// ---------------------------------------------------------------- sounds

SoundResult SdlSoundLayer::LoadSample(const std::string& path, SoundSample* sample) {
    // Works without the device lock, because no voice can play the sample yet. Decoding a long
    // file therefore does not hold up the callback.
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes))
        return SOUND_ERR_FILE_NOTFOUND;
    DecodedAudio decoded;
    std::string why;
    const SoundResult decodedResult = DecodeOggVorbis(bytes, &decoded, &why);
    if (decodedResult != SOUND_OK) {
        Log("Audio: %s: %s", path.c_str(), why.c_str());
        return decodedResult;
    }
    if (!ConvertTo(decoded, m_rate, m_channels, &sample->data)) {
        Log("Audio: %s: conversion from %d Hz, %d channels failed: %s", path.c_str(), decoded.rate,
            decoded.channels, SDL_GetError());
        return SOUND_ERR_CONVERSION;
    }
    sample->channels = m_channels;
    return SOUND_OK;
}

SoundResult SdlSoundLayer::CreateSound(const std::string& path, uint32_t mode, SoundSample** sound) {
    if (sound)
        *sound = nullptr;
    // The state is tested before the arguments, so without a device even a bad argument reports
    // SOUND_ERR_NO_DEVICE.
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    if (!sound || !IsValidMode(mode))
        return SOUND_ERR_INVALID_PARAM;
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    // Owned locally until it has loaded, so a failed load frees it and m_sounds holds only
    // complete sounds.
    auto sample = std::make_unique<SoundSample>();
    const SoundResult loaded = LoadSample(file, sample.get());
    if (loaded != SOUND_OK)
        return loaded;
    sample->mode = LoopBits(mode);
    *sound = sample.get();
    // The list holds pointers, so when it grows the samples stay where they are and the handed-out
    // addresses remain valid.
    m_sounds.push_back(std::move(sample));
    return SOUND_OK;
}

SoundResult SdlSoundLayer::SetMode(SoundSample* sound, uint32_t mode) {
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    if (!IsOurs(sound))
        return SOUND_ERR_INVALID_HANDLE;
    if (!IsValidMode(mode))
        return SOUND_ERR_INVALID_PARAM;
    // The callback may be mixing this sound right now. A voice that is playing it follows the new
    // mode when it next reaches the end.
    DeviceLock lock(m_device);
    sound->mode = LoopBits(mode);
    return SOUND_OK;
}

SoundResult SdlSoundLayer::ReleaseSound(SoundSample* sound) {
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    if (!IsOurs(sound))
        return SOUND_ERR_INVALID_HANDLE;
    {
        // Once the voices are stopped the callback can no longer reach the sample, so the lock
        // ends with this block and the memory is freed outside it.
        DeviceLock lock(m_device);
        m_mixer->StopAllOf(sound);
    }
    m_sounds.erase(std::remove_if(m_sounds.begin(), m_sounds.end(),
                                  [sound](const std::unique_ptr<SoundSample>& own) { return own.get() == sound; }),
                   m_sounds.end());
    return SOUND_OK;
}

// ---------------------------------------------------------------- voices

SoundResult SdlSoundLayer::PlaySound(int channelIndex, SoundSample* sound, bool paused, SoundChannel* channel) {
    if (channel)
        *channel = SoundChannel();
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    if (channelIndex != SOUND_FREE_CHANNEL)
        return SOUND_ERR_INVALID_PARAM;
    // The mixer keeps the pointer for as long as the voice plays and cannot check where it came
    // from, so a foreign or released sound has to be stopped here.
    if (!IsOurs(sound))
        return SOUND_ERR_INVALID_HANDLE;
    DeviceLock lock(m_device);
    return m_mixer->Play(sound, paused, channel);
}

SoundResult SdlSoundLayer::SetVolume(SoundChannel channel, float volume) {
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    // Usable must have passed before this point, since m_mixer is null unless the layer is open.
    // The mixer itself detects a stale channel. The other voice calls follow the same pattern.
    DeviceLock lock(m_device);
    return m_mixer->SetVolume(channel, volume);
}

SoundResult SdlSoundLayer::GetVolume(SoundChannel channel, float* volume) {
    // Written before the state check, so the caller reads 0 and not an old value when there is no
    // device.
    if (volume)
        *volume = 0.0f;
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    DeviceLock lock(m_device);
    return m_mixer->GetVolume(channel, volume);
}

SoundResult SdlSoundLayer::SetPaused(SoundChannel channel, bool paused) {
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    DeviceLock lock(m_device);
    return m_mixer->SetPaused(channel, paused);
}

SoundResult SdlSoundLayer::Stop(SoundChannel channel) {
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    DeviceLock lock(m_device);
    return m_mixer->Stop(channel);
}

SoundResult SdlSoundLayer::Update() {
    const SoundResult usable = Usable();
    if (usable != SOUND_OK)
        return usable;
    DeviceLock lock(m_device);
    // Mixing only marks a finished voice as ended. Its slot is given back here, or by a Play that
    // finds no free slot.
    m_mixer->FreeEnded();
    return SOUND_OK;
}
