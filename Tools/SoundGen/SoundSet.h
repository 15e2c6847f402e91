// The game's sound set: the eighteen effects and the music loop, by file name, as PCM and as
// the Ogg Vorbis bytes committed under Data/Assets/Audio.
#pragma once

#include "Synth.h"

#include <cstdint>
#include <string>
#include <vector>

// The effects in the engine's load order, then "BGM_Main.ogg".
std::vector<std::string> SoundFileNames();
// The PCM of a file name: mono effects, a stereo music loop; empty for an unknown name.
Pcm BuildSound(const std::string& fileName);
// The file's bytes with its fixed encoder settings and serial number; false for an unknown name.
bool EncodeSound(const std::string& fileName, std::vector<uint8_t>* bytes);

// Each effect and the music, built by SoundEffects.cpp and Music.cpp.
Pcm BuildEffect(const std::string& fileName);
Pcm BuildMusic();
