// The sound tool's output: the committed sounds are what it makes now, they decode to sane
// levels (no clipping, no silence, no offset), the effects differ from one another in sound,
// and the music is long enough and loops without a seam.
#include "Audio/OggDecoder.h"

#include "SoundSet.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>

namespace {

// Built from a root fixed at compile time.
const std::filesystem::path s_folder = std::filesystem::path(QUILL_DATA_ROOT) / "Assets" / "Audio";

std::vector<uint8_t> ReadBytes(const std::string& name) {
    const std::string text = ReadWholeFile(s_folder / name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

DecodedAudio DecodeCommitted(const std::string& name) {
    DecodedAudio decoded;
    std::string why;
    // A failed decode is only recorded here, so a caller that divides by the size or indexes the
    // data has to check it first.
    EXPECT_EQ(DecodeOggVorbis(ReadBytes(name), &decoded, &why), SOUND_OK) << name << ": " << why;
    return decoded;
}

bool IsMusic(const std::string& name) {
    // Searching backwards from position 0 can match only at the start of the name.
    return name.rfind("BGM_", 0) == 0;
}

double Decibels(double power) {
    // The factor is 10 because the input is a power, not an amplitude. The floor makes silence
    // -200 dB, where the logarithm of zero would be minus infinity.
    return 10.0 * std::log10(std::max(power, 1e-20));
}

// The share of the sound's power in each octave from 43 Hz up (the last band holds the rest),
// in dB, from the spectra of Hann-windowed blocks of the channels' mean.
std::vector<double> OctaveProfile(const DecodedAudio& audio) {
    // Must be a power of two for the transform below. At 44100 Hz one bin is about 21.5 Hz wide.
    constexpr size_t kBlock = 2048;
    const size_t channels = static_cast<size_t>(audio.channels);
    const size_t frames = audio.data.size() / channels;
    std::vector<double> bands(9, 0.0);
    for (size_t start = 0; start < frames; start += kBlock) {
        // Starts as zeros, so a last block that is not full is padded with silence.
        std::vector<std::complex<double>> x(kBlock);
        for (size_t n = 0; n < kBlock && start + n < frames; ++n) {
            double sum = 0.0;
            for (size_t c = 0; c < channels; ++c)
                sum += audio.data[(start + n) * channels + c];
            // The window fades both ends of the block to zero. Without it the hard cuts would
            // spread power into octaves where the sound has none.
            x[n] = sum / static_cast<double>(channels) * (0.5 - 0.5 * std::cos(2.0 * M_PI * n / (kBlock - 1)));
        }
        // A plain radix-2 transform.
        for (size_t i = 1, j = 0; i < kBlock; ++i) {
            // Puts the samples in bit-reversed order, which the in-place passes below need. j
            // counts with its bits mirrored, the carry running downwards: for i = 1, 2, 3 it is
            // 1024, 512, 1536.
            size_t bit = kBlock >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            // Swaps each pair once; without the test the second visit would undo the first.
            if (i < j)
                std::swap(x[i], x[j]);
        }
        for (size_t length = 2; length <= kBlock; length <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
            for (size_t i = 0; i < kBlock; i += length) {
                std::complex<double> w = 1.0;
                for (size_t k = 0; k < length / 2; ++k) {
                    // Both values are taken before either slot is overwritten, since the pass
                    // works in place.
                    const std::complex<double> u = x[i + k];
                    const std::complex<double> v = x[i + k + length / 2] * w;
                    x[i + k] = u + v;
                    x[i + k + length / 2] = u - v;
                    w *= step;
                }
            }
        }
        // Bin 0 is the constant offset and has no octave. The upper half only mirrors the lower
        // one, as the input is real.
        for (size_t k = 1; k < kBlock / 2; ++k) {
            const double hz = static_cast<double>(k) * audio.rate / kBlock;
            // 1000 Hz is 4.5 octaves above 43 Hz and goes to band 4. Bin 1, at 21.5 Hz, would give
            // -1 and is clamped to band 0.
            const int band = std::clamp(static_cast<int>(std::floor(std::log2(hz / 43.0))), 0, 8);
            bands[static_cast<size_t>(band)] += std::norm(x[k]);
        }
    }
    // Dividing by the total takes loudness out, so a quieter copy of a sound gets the same profile
    // and doesn't pass as a different one.
    double total = 0.0;
    for (double b : bands)
        total += b;
    for (double& b : bands)
        b = Decibels(b / total);
    return bands;
}

TEST(SoundSetTest, CommittedSoundsAreWhatTheToolMakes) {
    // The loop checks only the names it is given, so a sound dropped from the list would go
    // unnoticed without this count.
    ASSERT_EQ(SoundFileNames().size(), 19u);
    for (const std::string& name : SoundFileNames()) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> made;
        ASSERT_TRUE(EncodeSound(name, &made));
        // Compared byte for byte, inside EXPECT_TRUE so that a mismatch doesn't print the files'
        // contents.
        EXPECT_TRUE(made == ReadBytes(name)) << "regenerate with SoundGen and commit";
    }
    std::vector<uint8_t> none;
    EXPECT_FALSE(EncodeSound("SFX_Nothing.ogg", &none));
}

TEST(SoundSetTest, EverySoundHasSaneLevels) {
    for (const std::string& name : SoundFileNames()) {
        SCOPED_TRACE(name);
        const DecodedAudio audio = DecodeCommitted(name);
        // Stops here if the decode failed, before the averages below divide by the sample count.
        ASSERT_FALSE(audio.data.empty());
        const double seconds = static_cast<double>(audio.data.size() / static_cast<size_t>(audio.channels)) / audio.rate;
        EXPECT_EQ(audio.rate, 44100);
        if (IsMusic(name)) {
            EXPECT_EQ(audio.channels, 2);
            EXPECT_GE(seconds, 30.0);
        } else {
            EXPECT_EQ(audio.channels, 1);
            EXPECT_GE(seconds, 0.04);
            EXPECT_LE(seconds, 2.0) << "an effect must be short";
        }
        double peak = 0.0;
        double power = 0.0;
        double sum = 0.0;
        size_t clipped = 0;
        for (float v : audio.data) {
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
            power += static_cast<double>(v) * v;
            sum += v;
            clipped += std::fabs(v) >= 0.999f ? 1 : 0;
        }
        const double count = static_cast<double>(audio.data.size());
        EXPECT_EQ(clipped, 0u);
        EXPECT_GT(peak, 0.3);
        EXPECT_LT(peak, 0.95);
        // The mean square at -25 dB is an RMS level of about 0.056.
        EXPECT_GT(Decibels(power / count), -25.0) << "too quiet";
        EXPECT_LT(std::fabs(sum / count), 0.01) << "a DC offset";
    }
}

TEST(SoundSetTest, EveryEffectSoundsDifferentFromEveryOther) {
    std::map<std::string, std::vector<double>> features;
    for (const std::string& name : SoundFileNames()) {
        if (IsMusic(name))
            continue;
        const DecodedAudio audio = DecodeCommitted(name);
        std::vector<double> f = OctaveProfile(audio);
        // Effects are mono, so size over rate is the length in seconds. In decibels, twice the
        // length counts as 3 dB, on a scale that can be mixed with the bands.
        f.push_back(10.0 * std::log10(static_cast<double>(audio.data.size()) / audio.rate));
        features[name] = f;
    }
    // Octave profiles (and length, in dB) at least 8 dB apart: two effects that close would be
    // the same sound to a player.
    for (auto a = features.begin(); a != features.end(); ++a) {
        // Starts after a, so each pair is compared once and no effect with itself.
        for (auto b = std::next(a); b != features.end(); ++b) {
            double distance = 0.0;
            // Levels under -60 dB count as equal, so bands that are practically empty can't make
            // two sounds differ: -70 against -200 adds nothing.
            for (size_t i = 0; i < a->second.size(); ++i)
                distance += std::pow(std::max(a->second[i], -60.0) - std::max(b->second[i], -60.0), 2.0);
            // The differences add up over the features: 6 dB in two bands gives about 8.5 and
            // passes, while 6 dB in one band alone does not.
            EXPECT_GT(std::sqrt(distance), 8.0) << a->first << " and " << b->first;
        }
    }
}

TEST(SoundSetTest, TheMusicLoopsWithoutASeamOrASilentStretch) {
    const DecodedAudio audio = DecodeCommitted("BGM_Main.ogg");
    ASSERT_EQ(audio.channels, 2);
    const size_t frames = audio.data.size() / 2;
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        std::vector<float> steps;
        for (size_t f = 0; f + 1 < frames; ++f)
            steps.push_back(std::fabs(audio.data[2 * (f + 1) + c] - audio.data[2 * f + c]));
        std::sort(steps.begin(), steps.end());
        // The step that 99.9% of all steps don't exceed. The jump from the last frame back to the
        // first may be no larger, so the join is measured against the music's own movement and not
        // a fixed limit.
        const float usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(audio.data[c] - audio.data[2 * (frames - 1) + c]), usual) << "a click where the loop joins";
    }
    // Windows of one second that start every half second, so a quiet stretch across the edge of
    // one window falls inside the next.
    for (size_t start = 0; start + 44100 <= frames; start += 22050) {
        double power = 0.0;
        for (size_t i = 2 * start; i < 2 * (start + 44100); ++i)
            power += static_cast<double>(audio.data[i]) * audio.data[i];
        EXPECT_GT(Decibels(power / (2 * 44100)), -30.0) << "a quiet second at " << start / 44100.0 << " s";
    }
}

} // namespace
