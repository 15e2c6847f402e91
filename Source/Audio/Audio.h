// Audio: the persistent system that plays the game's sound effects and its music. It is
// driven only by messages (PlaySoundMsg, PlayMusicMsg, the sound toggles, the focus messages
// and the game starts and ends) and sends none. Every sound loads once, at Initialize, from a
// fixed table under "Assets/Audio/". A music change fades the old track out over 5 s, then
// the new one in over 5 s. The menus read m_effectsMuted and m_musicPaused for their boxes.
#pragma once

#include "Audio/SoundLayer.h"
#include "Main/ISystem.h"

#include <glm/vec2.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

class PlaySoundMsg;

// Makes the sound layer the system plays through (CreateSdlSoundLayer in the program).
using SoundLayerFactory = std::function<SoundResult(std::unique_ptr<ISoundLayer>* layer)>;

class Audio : public ISystem {
public:
    // Allocates the system over SDL's audio device and sets g_audio.
    static Audio* Create();
    // The same over another sound layer (tests pass a fake).
    static Audio* Create(SoundLayerFactory makeLayer);
    // Releases every sound, closes the layer and clears g_audio.
    ~Audio() override;

    // Makes the layer, opens it with 32 voices, then loads the effects and the music. A
    // failing step prints its error and the system plays on (silent without a device).
    void Initialize() override;
    std::string GetName() override { return "Audio"; }
    // dt in seconds of real time: the layer's frame update and the music fades.
    void Update(float dt) override;
    void HandleMessage(IMessage* msg) override;

    // Loads "Assets/Audio/" + file once as a play-once effect (LoadMusic: a looping track);
    // a name already loaded keeps its first sound.
    void LoadSound(const std::string& name, const std::string& file);
    void LoadMusic(const std::string& name, const std::string& file);
    // Plays the effect unless effects are muted or the name is unknown; a volume outside
    // 0..1 plays at 1.
    void PlaySound(const std::string& name, float volume);
    // Starts the track, or the change to it (ignored during the fade-out of a change).
    void PlayMusic(const std::string& name);
    // Switches effects and music together: both end opposite to the effects' state before.
    void ToggleSound();
    void ToggleMusic();
    // 1 within 4 world units, 0 from 11, linear in between; 1 for the very same point.
    static float GetAttenuation(const glm::vec2& source, const glm::vec2& listener);

    std::unique_ptr<ISoundLayer> m_system;  // null until Initialize makes it
    std::map<std::string, SoundSample*> m_effects;  // sounds owned by the layer
    std::map<std::string, SoundSample*> m_music;
    bool m_effectsMuted = false;
    bool m_musicPaused = false;
    bool m_pausedByFocusLoss = false;
    bool m_mutedByFocusLoss = false;
    SoundChannel m_musicChannel;       // the current (or next) track; may be stale after a stop
    SoundChannel m_fadingOutChannel;   // the old track in the first half of a change
    bool m_fading = false;
    float m_fadeTimeLeft = 0.0f;       // seconds left in the current half of the change
    float m_fadeDuration = 5.0f;       // seconds of each half
    float m_fadeRate = 1.0f / 5.0f;    // volume per second
    glm::vec2 m_listener{0.0f, 0.0f};  // the local hero's last known position, world units

private:
    explicit Audio(SoundLayerFactory makeLayer);
    // Prints "FMOD error! (code) text" for a failed call; a missing device is told once.
    void CheckResult(SoundResult result);
    void Load(std::map<std::string, SoundSample*>& sounds, const std::string& name, const std::string& file,
              uint32_t loopMode);
    // The positional rules of a PlaySoundMsg.
    void PlayMessageSound(const PlaySoundMsg& msg);
    void UpdateFade(float dt);
    void ApplyMusicPause();
    void OnFocusLost();
    void OnFocusGained();

    SoundLayerFactory m_makeLayer;
    bool m_toldNoDevice = false;
};

// The one Audio system; set by Create, cleared by the destructor.
extern Audio* g_audio;
