// The sound set's file names and the fixed settings each file is encoded with.
#include "SoundSet.h"

#include "OggWriter.h"

namespace {

const char* const kEffectFiles[] = {
    "SFX_Hit1.ogg",           "SFX_Hit2.ogg",           "SFX_Hit3.ogg",         "SFX_Fireball.ogg",
    "SFX_EnemyDeath.ogg",     "SFX_Wall.ogg",           "SFX_PortalClose.ogg",  "SFX_Stun.ogg",
    "SFX_CoinPickup.ogg",     "SFX_Powerup.ogg",        "SFX_PowerupDown.ogg",  "SFX_Interact.ogg",
    "SFX_PlayerDeath.ogg",    "SFX_MenuChangeButton.ogg", "SFX_MenuSelectButton.ogg", "SFX_MenuOpen.ogg",
    "SFX_Gate.ogg",           "SFX_Cheer.ogg",
};
const char* const kMusicFile = "BGM_Main.ogg";

// The Ogg serial number of a file: FNV-1a of its name, so every file has its own and
// regenerating never changes it.
uint32_t SerialOf(const std::string& fileName) {
    uint32_t hash = 2166136261u;
    for (char c : fileName) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

std::vector<std::string> SoundFileNames() {
    std::vector<std::string> names(std::begin(kEffectFiles), std::end(kEffectFiles));
    names.push_back(kMusicFile);
    return names;
}

Pcm BuildSound(const std::string& fileName) {
    return fileName == kMusicFile ? BuildMusic() : BuildEffect(fileName);
}

bool EncodeSound(const std::string& fileName, std::vector<uint8_t>* bytes) {
    const Pcm pcm = BuildSound(fileName);
    if (pcm.data.empty())
        return false;
    // Music is most of the download: a lower quality keeps it near 100 kbit/s.
    const float quality = fileName == kMusicFile ? 0.3f : 0.5f;
    return EncodeOggVorbis(pcm, quality, SerialOf(fileName), bytes);
}
