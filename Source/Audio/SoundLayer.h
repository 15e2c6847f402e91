// The sound layer the audio system plays through: result codes with their texts, the sound
// modes, generation-checked channel handles and the interface of the layer itself. The real
// layer (over the SDL audio device and Ogg Vorbis files) is made by CreateSdlSoundLayer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

enum SoundResult : int {
    SOUND_OK = 0,
    SOUND_ERR_INVALID_HANDLE = 1,   // a null or stale sound or channel
    SOUND_ERR_INVALID_PARAM = 2,
    SOUND_ERR_UNINITIALIZED = 3,    // called before Init or after Close
    SOUND_ERR_INITIALIZED = 4,      // Init called twice
    SOUND_ERR_NO_DEVICE = 5,        // no audio device could be opened: the layer stays silent
    SOUND_ERR_FILE_NOTFOUND = 6,
    SOUND_ERR_FILE_BAD = 7,         // unreadable, truncated or corrupt data
    SOUND_ERR_FORMAT = 8,           // not Ogg Vorbis, or a layout the layer does not play
    SOUND_ERR_CHANNEL_ALLOC = 9,    // every voice is busy with a looping sound
    SOUND_ERR_CONVERSION = 10,      // the conversion to the device's format failed
    SOUND_RESULT_COUNT = 11,
};

// The text of a result code; "Unknown error." for a value outside the list.
const char* SoundErrorString(int result);

// Mode bits of CreateSound and SetMode.
enum SoundMode : uint32_t {
    SOUND_LOOP_OFF = 0x01,     // plays once, then its voice is freed
    SOUND_LOOP_NORMAL = 0x02,  // loops from the end back to the start until stopped
    SOUND_SAMPLE = 0x20,       // decoded whole into memory when created (the only kind made)
};

// The most voices a layer mixes: a handle keeps the slot in 8 bits.
constexpr int kMaxSoundVoices = 255;

// Channel index for PlaySound: any free voice.
constexpr int SOUND_FREE_CHANNEL = -1;

// A voice handle: the voice's slot and the generation the slot had when the voice started.
// Once the voice stops or ends the slot's generation moves on, so an old handle never
// reaches the sound that plays in the slot next. Id 0 is no channel.
struct SoundChannel {
    uint32_t id = 0;
    bool IsNull() const { return id == 0; }
};

// A sound held by the layer; opaque to callers, freed only by ReleaseSound or Close.
struct SoundSample;

// The calls the audio system makes. Every call is safe with a null or stale sound or channel
// and reports it in its result; GetVolume then reports 0. Volumes are clamped to 0..1. Only
// the main thread calls the layer; the layer guards what its mixing thread shares.
class ISoundLayer {
public:
    virtual ~ISoundLayer() = default;
    // Any number; callers do not compare it.
    virtual SoundResult GetVersion(uint32_t* version) = 0;
    // Opens the output with that many voices (1..kMaxSoundVoices); flags must be 0.
    virtual SoundResult Init(int maxChannels, uint32_t flags) = 0;
    // Decodes the file ('\' is read as '/') into a sound in the output's format. On failure
    // *sound is null.
    virtual SoundResult CreateSound(const std::string& path, uint32_t mode, SoundSample** sound) = 0;
    // SOUND_LOOP_OFF or SOUND_LOOP_NORMAL, possibly with SOUND_SAMPLE.
    virtual SoundResult SetMode(SoundSample* sound, uint32_t mode) = 0;
    // Starts the sound from its beginning on a free voice (channelIndex must be
    // SOUND_FREE_CHANNEL) at volume 1. With every voice busy, the oldest play-once voice is
    // taken over. On failure *channel is null.
    virtual SoundResult PlaySound(int channelIndex, SoundSample* sound, bool paused, SoundChannel* channel) = 0;
    virtual SoundResult SetVolume(SoundChannel channel, float volume) = 0;
    virtual SoundResult GetVolume(SoundChannel channel, float* volume) = 0;
    virtual SoundResult SetPaused(SoundChannel channel, bool paused) = 0;
    // Frees the voice; its handle goes stale.
    virtual SoundResult Stop(SoundChannel channel) = 0;
    // Once per frame: frees the voices of play-once sounds that reached their end.
    virtual SoundResult Update() = 0;
    // Stops every voice that plays the sound, then frees it.
    virtual SoundResult ReleaseSound(SoundSample* sound) = 0;
    // Stops the output and frees every sound; later calls report SOUND_ERR_UNINITIALIZED.
    virtual SoundResult Close() = 0;
};

// Makes the layer over SDL's audio device; nothing is opened before Init. SDL's audio
// subsystem is started by Init and stopped by Close (or the destructor).
SoundResult CreateSdlSoundLayer(std::unique_ptr<ISoundLayer>* layer);
