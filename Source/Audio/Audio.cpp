// The audio system: the sound table, positional effects, the music change with its two fades,
// the toggles and the focus rules.
#include "Audio/Audio.h"

#include "Game/Game.h"
#include "Main/Messages.h"

#include <cmath>
#include <cstdio>

Audio* g_audio = nullptr;

namespace {

const char* const kAudioFolder = "Assets/Audio/";
constexpr int kVoiceCount = 32;

struct SoundFile {
    const char* name;
    const char* file;
};

// Loaded in this order. Menus and pick-ups send some names themselves; the design data and
// the scripts name the rest.
const SoundFile kEffects[] = {
    {"Hit1", "SFX_Hit1.ogg"},
    {"Hit2", "SFX_Hit2.ogg"},
    {"Hit3", "SFX_Hit3.ogg"},
    {"Fireball", "SFX_Fireball.ogg"},
    {"EnemyDeath", "SFX_EnemyDeath.ogg"},
    {"Wall", "SFX_Wall.ogg"},
    {"PortalClose", "SFX_PortalClose.ogg"},
    {"Stun", "SFX_Stun.ogg"},
    {"Coin", "SFX_CoinPickup.ogg"},
    {"Powerup", "SFX_Powerup.ogg"},
    {"PowerupDown", "SFX_PowerupDown.ogg"},
    {"Interact", "SFX_Interact.ogg"},
    {"PlayerDeath", "SFX_PlayerDeath.ogg"},
    {"ChangeButton", "SFX_MenuChangeButton.ogg"},
    {"SelectButton", "SFX_MenuSelectButton.ogg"},
    {"OpenMenu", "SFX_MenuOpen.ogg"},
    {"Gate", "SFX_Gate.ogg"},
    {"Cheer", "SFX_Cheer.ogg"},
};

} // namespace

// ---------------------------------------------------------------- life cycle

Audio* Audio::Create() {
    return Create(&CreateSdlSoundLayer);
}

Audio* Audio::Create(SoundLayerFactory makeLayer) {
    g_audio = new Audio(std::move(makeLayer));
    return g_audio;
}

Audio::Audio(SoundLayerFactory makeLayer) : m_makeLayer(std::move(makeLayer)) {
    m_fadeRate = 1.0f / m_fadeDuration;
}

Audio::~Audio() {
    if (m_system) {
        for (const auto& effect : m_effects)
            CheckResult(m_system->ReleaseSound(effect.second));
        for (const auto& track : m_music)
            CheckResult(m_system->ReleaseSound(track.second));
        CheckResult(m_system->Close());
        m_system.reset();
    }
    if (g_audio == this)
        g_audio = nullptr;
}

void Audio::Initialize() {
    CheckResult(m_makeLayer ? m_makeLayer(&m_system) : SOUND_ERR_INVALID_PARAM);
    if (!m_system)
        return;
    uint32_t version = 0;
    CheckResult(m_system->GetVersion(&version));
    CheckResult(m_system->Init(kVoiceCount, 0));
    for (const SoundFile& effect : kEffects)
        LoadSound(effect.name, effect.file);
    LoadMusic("Main", "BGM_Main.ogg");
}

void Audio::CheckResult(SoundResult result) {
    if (result == SOUND_OK)
        return;
    // Without a device every call reports the same; once is enough.
    if (result == SOUND_ERR_NO_DEVICE) {
        if (m_toldNoDevice)
            return;
        m_toldNoDevice = true;
    }
    std::printf("FMOD error! (%d) %s\n", static_cast<int>(result), SoundErrorString(result));
}

// ---------------------------------------------------------------- loading

void Audio::LoadSound(const std::string& name, const std::string& file) {
    Load(m_effects, name, file, SOUND_LOOP_OFF);
}

void Audio::LoadMusic(const std::string& name, const std::string& file) {
    Load(m_music, name, file, SOUND_LOOP_NORMAL);
}

void Audio::Load(std::map<std::string, SoundSample*>& sounds, const std::string& name, const std::string& file,
                 uint32_t loopMode) {
    if (!m_system)
        return;
    SoundSample* sound = nullptr;
    CheckResult(m_system->CreateSound(kAudioFolder + file, SOUND_SAMPLE, &sound));
    // Also without a sound, so a missing file reports twice, as the sound table's readers expect.
    CheckResult(m_system->SetMode(sound, loopMode));
    if (!sound)
        return;
    // The first sound of a name stays; a second one is not kept.
    if (!sounds.emplace(name, sound).second)
        CheckResult(m_system->ReleaseSound(sound));
}

// ---------------------------------------------------------------- effects

void Audio::PlaySound(const std::string& name, float volume) {
    const auto it = m_effects.find(name);
    if (it == m_effects.end() || m_effectsMuted || !m_system)
        return;
    // Started paused and let go once its volume is set: the mixing thread could otherwise
    // play the start of a distant sound at full volume.
    SoundChannel channel;
    const SoundResult played = m_system->PlaySound(SOUND_FREE_CHANNEL, it->second, true, &channel);
    // Written so that NaN plays at full volume as well.
    const bool inRange = volume >= 0.0f && volume <= 1.0f;
    (void)m_system->SetVolume(channel, inRange ? volume : 1.0f);
    (void)m_system->SetPaused(channel, false);
    CheckResult(played);
}

void Audio::PlayMessageSound(const PlaySoundMsg& msg) {
    if (!msg.m_source) {
        PlaySound(msg.m_name, msg.m_volume);
        return;
    }
    // Other players' sounds and the monsters' own are not heard on this machine.
    if (msg.m_source != g_localPlayer && msg.m_source != g_neutralPlayer)
        return;
    // Outside a game, early in a level and while the hero is dead, the last place stays.
    if (g_localPlayer && g_localPlayer->m_hero) {
        const Entity* hero = GetEntity(g_localPlayer->m_hero->GetId());
        if (hero)
            m_listener = hero->GetPosition();
    }
    const float volume = GetAttenuation(msg.m_position, m_listener);
    if (volume > 0.0f)
        PlaySound(msg.m_name, volume);
}

float Audio::GetAttenuation(const glm::vec2& source, const glm::vec2& listener) {
    if (source.x == listener.x && source.y == listener.y)
        return 1.0f;
    const float dx = source.x - listener.x;
    const float dy = source.y - listener.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 >= 121.0f)
        return 0.0f;
    if (d2 <= 16.0f)
        return 1.0f;
    return 1.0f - (std::sqrt(d2) - 4.0f) / 7.0f;
}

// ---------------------------------------------------------------- music

void Audio::PlayMusic(const std::string& name) {
    const auto it = m_music.find(name);
    if (it == m_music.end() || !m_system)
        return;
    SoundSample* track = it->second;
    if (m_musicPaused) {
        if (!m_fadingOutChannel.IsNull())
            (void)m_system->Stop(m_fadingOutChannel);
        if (!m_musicChannel.IsNull())
            (void)m_system->Stop(m_musicChannel);
        m_fadingOutChannel = SoundChannel();
        CheckResult(m_system->PlaySound(SOUND_FREE_CHANNEL, track, true, &m_musicChannel));
        return;
    }
    if (m_musicChannel.IsNull()) {
        CheckResult(m_system->PlaySound(SOUND_FREE_CHANNEL, track, false, &m_musicChannel));
        return;
    }
    // The old track is still fading out: this change is not over yet.
    if (!m_fadingOutChannel.IsNull())
        return;
    // Also for the track already playing, and in the fade-in of an earlier change, which
    // then starts over from the track fading in.
    m_fadingOutChannel = m_musicChannel;
    CheckResult(m_system->PlaySound(SOUND_FREE_CHANNEL, track, true, &m_musicChannel));
    (void)m_system->SetVolume(m_musicChannel, 0.0f);
    m_fading = true;
    m_fadeTimeLeft = m_fadeDuration;
}

void Audio::Update(float dt) {
    if (!m_system)
        return;
    CheckResult(m_system->Update());
    if (m_fading)
        UpdateFade(dt);
}

void Audio::UpdateFade(float dt) {
    m_fadeTimeLeft -= dt;
    const float step = m_fadeRate * dt;
    float volume = 0.0f;
    if (!m_fadingOutChannel.IsNull()) {
        // A stopped old track (after a game ended) reports 0 and takes no volume: the first
        // half is then 5 s of silence.
        (void)m_system->GetVolume(m_fadingOutChannel, &volume);
        (void)m_system->SetVolume(m_fadingOutChannel, volume - step);
        if (m_fadeTimeLeft > 0.0f)
            return;
        (void)m_system->Stop(m_fadingOutChannel);
        m_fadingOutChannel = SoundChannel();
        m_fadeTimeLeft = m_fadeDuration;
        (void)m_system->SetPaused(m_musicChannel, m_musicPaused);
        return;
    }
    (void)m_system->GetVolume(m_musicChannel, &volume);
    (void)m_system->SetVolume(m_musicChannel, volume + step);
    if (m_fadeTimeLeft > 0.0f)
        return;
    m_fading = false;
    (void)m_system->SetVolume(m_musicChannel, 1.0f);
}

// ---------------------------------------------------------------- toggles and focus

void Audio::ApplyMusicPause() {
    if (!m_system)
        return;
    // In the fade-out of a change the next track waits, paused, for its start from the
    // beginning; only the old track follows the switch.
    if (!m_fadingOutChannel.IsNull()) {
        (void)m_system->SetPaused(m_fadingOutChannel, m_musicPaused);
        return;
    }
    if (!m_musicChannel.IsNull())
        (void)m_system->SetPaused(m_musicChannel, m_musicPaused);
}

void Audio::ToggleMusic() {
    m_musicPaused = !m_musicPaused;
    ApplyMusicPause();
}

void Audio::ToggleSound() {
    // The music first follows the effects, then both switch.
    if (m_musicPaused != m_effectsMuted)
        ToggleMusic();
    m_effectsMuted = !m_effectsMuted;
    ToggleMusic();
}

void Audio::OnFocusLost() {
    if (!m_effectsMuted) {
        m_effectsMuted = true;
        m_mutedByFocusLoss = true;
    }
    if (!m_musicPaused) {
        m_pausedByFocusLoss = true;
        ToggleMusic();
    }
}

void Audio::OnFocusGained() {
    // Only what the focus loss switched off comes back on.
    if (m_mutedByFocusLoss) {
        m_mutedByFocusLoss = false;
        m_effectsMuted = !m_effectsMuted;
    }
    if (m_pausedByFocusLoss) {
        m_pausedByFocusLoss = false;
        ToggleMusic();
    }
}

// ---------------------------------------------------------------- messages

void Audio::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_NEWGAME:
    case MSG_EXITGAME:
    case MSG_RESTART:
        // The handle stays: the next track then fades in after 5 silent seconds.
        if (m_system && !m_musicChannel.IsNull())
            (void)m_system->Stop(m_musicChannel);
        break;
    case MSG_PLAYSOUND:
        PlayMessageSound(*static_cast<PlaySoundMsg*>(msg));
        break;
    case MSG_PLAYMUSIC:
        PlayMusic(static_cast<PlayMusicMsg*>(msg)->m_name);
        break;
    case MSG_TOGGLESOUND:
        ToggleSound();
        break;
    case MSG_TOGGLEMUSIC:
        ToggleMusic();
        break;
    case MSG_TOGGLESOUNDEFFECTS:
        m_effectsMuted = !m_effectsMuted;
        break;
    case MSG_WINDOW_FOCUS_LOST:
        OnFocusLost();
        break;
    case MSG_WINDOW_FOCUS_GAINED:
        OnFocusGained();
        break;
    default:
        break;
    }
}
