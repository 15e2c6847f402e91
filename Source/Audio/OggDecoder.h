// Decodes a whole Ogg Vorbis file held in memory into interleaved float PCM. The bytes are
// outside input: every layout and length is checked, and a bad file is refused, never read
// past its end.
#pragma once

#include "Audio/SoundLayer.h"

#include <cstdint>
#include <string>
#include <vector>

struct DecodedAudio {
    std::vector<float> data;  // interleaved frames, -1..1
    int channels = 0;         // 1..kMaxDecodedChannels
    int rate = 0;             // frames per second
};

constexpr int kMaxDecodedChannels = 8;
// Longer sounds are refused rather than held in memory (ten minutes at 48 kHz).
constexpr size_t kMaxDecodedFrames = size_t(48000) * 600;

// SOUND_OK and the PCM, or SOUND_ERR_FORMAT (not Vorbis, or a channel count or rate out of
// range, or links of different layouts) or SOUND_ERR_FILE_BAD (corrupt, truncated, too long).
// why gets a short reason for the log.
[[nodiscard]] SoundResult DecodeOggVorbis(const std::vector<uint8_t>& bytes, DecodedAudio* out, std::string* why);
