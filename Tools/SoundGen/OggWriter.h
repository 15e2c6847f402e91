// Encodes PCM as an Ogg Vorbis file with fixed settings: the same PCM, quality and serial
// number always give the same bytes.
#pragma once

#include "Synth.h"

#include <cstdint>
#include <string>
#include <vector>

// False when the encoder refuses the layout or the quality (-0.1..1).
bool EncodeOggVorbis(const Pcm& pcm, float quality, uint32_t serial, std::vector<uint8_t>* out);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
