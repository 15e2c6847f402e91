// Ogg Vorbis decoding of small files that the test encodes itself: the exact frame count,
// rate, channels and shape of the sound, and clean refusals of hostile bytes.
#include "Audio/OggDecoder.h"

#include "OggWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A 440 Hz sine at amplitude 0.5; the right channel (if any) is in opposite phase.
Pcm MakeTone(int rate, int channels, size_t frames) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.data.resize(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        // The phase comes from the frame number, so the first frame is exactly zero in every
        // channel. A one-frame tone is therefore pure silence.
        const double v = 0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(f) / rate);
        for (int c = 0; c < channels; ++c)
            pcm.data[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<float>(c == 0 ? v : -v);
    }
    return pcm;
}

std::vector<uint8_t> Encode(const Pcm& pcm) {
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
    // After a failed encode the test goes on with whatever bytes there are.
    EXPECT_TRUE(EncodeOggVorbis(pcm, 0.4f, 1234u, &bytes));
    return bytes;
}

TEST(OggDecoderTest, DecodesToTheEncodedFrameCountRateAndShape) {
    struct Row {
        int rate, channels;
        size_t frames;
    } rows[] = {{22050, 1, 1000}, {44100, 2, 3001}, {48000, 1, 1}, {8000, 6, 4096}};
    // Vorbis works in blocks whose sizes are powers of two, so counts such as 3001 or 1 come out
    // exact only if the decoder trims the padding of the last block.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rate << " Hz, " << row.channels << " ch, " << row.frames);
        const Pcm tone = MakeTone(row.rate, row.channels, row.frames);
        DecodedAudio decoded;
        std::string why;
        ASSERT_EQ(DecodeOggVorbis(Encode(tone), &decoded, &why), SOUND_OK) << why;
        EXPECT_EQ(decoded.rate, row.rate);
        EXPECT_EQ(decoded.channels, row.channels);
        // This has to stop the test on a mismatch, since the loop below indexes the decoded data
        // by the tone's size.
        ASSERT_EQ(decoded.data.size(), tone.data.size());
        double error = 0.0;
        double signal = 0.0;
        for (size_t i = 0; i < tone.data.size(); ++i) {
            error += std::pow(decoded.data[i] - tone.data[i], 2.0);
            signal += std::pow(tone.data[i], 2.0);
        }
        // The one-frame row has a signal of zero, and no error is less than 0.01 * 0. Its count,
        // rate and channels are still checked above.
        if (row.frames > 100) {
            EXPECT_LT(error, 0.01 * signal) << "the decoded sound is not the encoded tone";
        }
    }
}

TEST(OggDecoderTest, RefusesHostileBytesCleanly) {
    const std::vector<uint8_t> good = Encode(MakeTone(44100, 1, 20000));
    // 58 bytes are exactly the first Ogg page: a 27-byte page header, one segment length and the
    // 30-byte identification packet. The cut leaves a well-formed start with no set-up headers
    // behind it.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 58);
    std::vector<uint8_t> noVorbis = good;
    // The packet starts at byte 28 with its type byte, and the codec's name follows in bytes 29 to
    // 34.
    for (size_t i = 28; i < 36; ++i)
        noVorbis[i] = 'x';  // the first packet no longer says "vorbis"
    const std::string text = "RIFF....WAVEfmt not an ogg file at all";
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        SoundResult expected;
    } rows[] = {
        {"empty", {}, SOUND_ERR_FORMAT},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), SOUND_ERR_FORMAT},
        {"first page only", headerOnly, SOUND_ERR_FORMAT},
        {"not vorbis", noVorbis, SOUND_ERR_FORMAT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DecodedAudio decoded;
        // Filled beforehand, so the check for empty data proves that a refusal clears old output.
        decoded.data.assign(3, 1.0f);
        std::string why;
        EXPECT_EQ(DecodeOggVorbis(row.bytes, &decoded, &why), row.expected) << why;
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(decoded.data.empty());
    }
}

TEST(OggDecoderTest, DamagedOrCutAudioDecodesWhatIsLeftWithinBounds) {
    // Long enough that most of the file is audio, not the codec's set-up header.
    const Pcm tone = MakeTone(44100, 2, 441000);
    const std::vector<uint8_t> good = Encode(tone);
    // The second cut drops a single byte. That leaves the last Ogg page incomplete, so even this
    // cut must give fewer samples than the tone had.
    for (size_t cut : {good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
        DecodedAudio decoded;
        std::string why;
        const SoundResult result = DecodeOggVorbis(bytes, &decoded, &why);
        EXPECT_EQ(result, SOUND_OK) << why;
        // A quarter, and not a half, because the headers take part of the bytes and the bits are
        // not spread evenly over the sound.
        EXPECT_GT(decoded.data.size(), tone.data.size() / 4) << "the sound before the cut is lost";
        EXPECT_LT(decoded.data.size(), tone.data.size());
    }
    std::vector<uint8_t> damaged = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 64; ++i)
        damaged[i] ^= 0x5A;
    DecodedAudio decoded;
    std::string why;
    const SoundResult result = DecodeOggVorbis(damaged, &decoded, &why);
    // Both outcomes are allowed: the decoder may pick up again after the damage or give up. The
    // bounds on the size and the values hold in either case.
    EXPECT_TRUE(result == SOUND_OK || result == SOUND_ERR_FILE_BAD) << result << " " << why;
    EXPECT_LE(decoded.data.size(), tone.data.size());
    for (float v : decoded.data)
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f);
}

} // namespace
