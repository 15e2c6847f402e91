// The sound layer over SDL: its calls before Init and after Close, missing and bad files,
// the conversion to the device's format, sounds released while the callback plays them, no
// device at all, and real mixing through SDL's disk driver.
#include "Audio/SdlSoundLayer.h"

#include "OggWriter.h"
#include "Platform/Platform.h"
#include "Support/EnvironmentGuard.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A mono sine of the given length and amplitude, as an Ogg file in the folder.
std::string WriteTone(const std::filesystem::path& folder, const std::string& name, int rate, double seconds,
                      double amplitude) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = 1;
    // The length is cut to whole frames: 0.25 s at 44100 Hz gives 11025.
    pcm.data.resize(static_cast<size_t>(seconds * rate));
    for (size_t f = 0; f < pcm.data.size(); ++f)
        pcm.data[f] = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979 * 330.0 * f / rate));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeOggVorbis(pcm, 0.4f, 77u, &bytes));
    const std::filesystem::path path = folder / name;
    EXPECT_TRUE(WriteBytes(path.string(), bytes));
    return path.string();
}

class SdlSoundLayerTest : public ::testing::Test {
protected:
    // SDL reads the driver's name when audio is opened, so it must be set before a test calls
    // Init. The dummy driver needs no sound hardware.
    void SetUp() override { m_env.Set("SDL_AUDIODRIVER", "dummy"); }

    // Members are destroyed in reverse order, so the layer goes first, while the folder and the
    // driver setting it was used with are still in place.
    EnvironmentGuard m_env;
    TempFolder m_folder;
    SdlSoundLayer m_layer;
};

TEST_F(SdlSoundLayerTest, CallsOutsideInitAndCloseReportAndDoNothing) {
    SoundSample* sound = nullptr;
    SoundChannel channel;
    // Starts at 1 so that the 0 expected below must have been written by the failing GetVolume.
    float volume = 1.0f;
    // The file is a good one, so the refusal can come only from the missing Init.
    EXPECT_EQ(m_layer.CreateSound(WriteTone(m_folder.Path(), "a.ogg", 44100, 0.1, 0.5), SOUND_SAMPLE, &sound),
              SOUND_ERR_UNINITIALIZED);
    EXPECT_EQ(m_layer.PlaySound(SOUND_FREE_CHANNEL, sound, false, &channel), SOUND_ERR_UNINITIALIZED);
    EXPECT_EQ(m_layer.GetVolume(channel, &volume), SOUND_ERR_UNINITIALIZED);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(m_layer.Update(), SOUND_ERR_UNINITIALIZED);
    EXPECT_EQ(m_layer.Init(0, 0), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(m_layer.Init(32, 1), SOUND_ERR_INVALID_PARAM);
    // Succeeds right after two refused calls, which shows that an Init with bad parameters leaves
    // the layer uninitialized and free to try again.
    ASSERT_EQ(m_layer.Init(32, 0), SOUND_OK);
    EXPECT_EQ(m_layer.Init(32, 0), SOUND_ERR_INITIALIZED);
    EXPECT_EQ(m_layer.Close(), SOUND_OK);
    EXPECT_EQ(m_layer.Close(), SOUND_ERR_UNINITIALIZED);
    EXPECT_EQ(m_layer.SetVolume(channel, 0.5f), SOUND_ERR_UNINITIALIZED);
}

TEST_F(SdlSoundLayerTest, MissingAndBadFilesGiveAnErrorAndNoSound) {
    ASSERT_EQ(m_layer.Init(32, 0), SOUND_OK);
    const std::filesystem::path text = m_folder.Path() / "text.ogg";
    WriteWholeFile(text, "this is not a sound");
    struct Row {
        std::string path;
        SoundResult expected;
    } rows[] = {
        {(m_folder.Path() / "missing.ogg").string(), SOUND_ERR_FILE_NOTFOUND},
        {m_folder.Path().string(), SOUND_ERR_FILE_NOTFOUND},
        {text.string(), SOUND_ERR_FORMAT},
    };
    // A folder counts as not found, while a file that opens but holds no Ogg data is a format
    // error.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // A non-null pointer that is no sound. The null expected after the call proves that a
        // failed CreateSound overwrites it, so a caller never keeps an old pointer.
        SoundSample* sound = reinterpret_cast<SoundSample*>(&m_layer);
        EXPECT_EQ(m_layer.CreateSound(row.path, SOUND_SAMPLE, &sound), row.expected);
        EXPECT_EQ(sound, nullptr);
        // The sound is null from here on. With the layer running, that is reported as a bad handle
        // and not as a missing Init.
        EXPECT_EQ(m_layer.SetMode(sound, SOUND_LOOP_OFF), SOUND_ERR_INVALID_HANDLE);
        SoundChannel channel;
        EXPECT_EQ(m_layer.PlaySound(SOUND_FREE_CHANNEL, sound, false, &channel), SOUND_ERR_INVALID_HANDLE);
        EXPECT_TRUE(channel.IsNull());
        EXPECT_EQ(m_layer.ReleaseSound(sound), SOUND_ERR_INVALID_HANDLE);
    }
    SoundSample* sound = nullptr;
    const std::string good = WriteTone(m_folder.Path(), "good.ogg", 44100, 0.1, 0.5);
    // The file is good, so these two refusals are about the mode alone: first two loop flags that
    // contradict each other, then a bit the layer doesn't accept. Neither is quietly ignored.
    EXPECT_EQ(m_layer.CreateSound(good, SOUND_LOOP_OFF | SOUND_LOOP_NORMAL, &sound), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(m_layer.CreateSound(good, 0x1000, &sound), SOUND_ERR_INVALID_PARAM);
}

TEST_F(SdlSoundLayerTest, SoundsAreConvertedToTheDeviceFormatAndBackslashesAreFolders) {
    ASSERT_EQ(m_layer.Init(32, 0), SOUND_OK);
    ASSERT_GT(m_layer.GetOutputRate(), 0);
    std::filesystem::create_directories(m_folder.Path() / "Audio");
    WriteTone(m_folder.Path() / "Audio", "low.ogg", 22050, 0.5, 0.5);
    SoundSample* sound = nullptr;
    // Where backslash is not a separator, the unconverted text would name one odd file in the
    // parent folder, and the load would fail.
    ASSERT_EQ(m_layer.CreateSound(m_folder.Path().string() + "\\Audio\\low.ogg", SOUND_SAMPLE, &sound), SOUND_OK);
    ASSERT_NE(sound, nullptr);
    SoundChannel channel;
    // Started paused, so the half-second sound can't run out on its own before the voices are
    // counted.
    ASSERT_EQ(m_layer.PlaySound(SOUND_FREE_CHANNEL, sound, true, &channel), SOUND_OK);
    EXPECT_EQ(m_layer.BusyVoiceCount(), 1);
    EXPECT_EQ(m_layer.ReleaseSound(sound), SOUND_OK);
    EXPECT_EQ(m_layer.BusyVoiceCount(), 0) << "released while its voice played";
    // The release ended the voice, so the handle kept from before is stale and must not wake
    // anything in that slot.
    EXPECT_EQ(m_layer.SetPaused(channel, false), SOUND_ERR_INVALID_HANDLE);
}

TEST_F(SdlSoundLayerTest, SoundsReleasedWhileTheCallbackMixesThemAreNeverReadAfterwards) {
    ASSERT_EQ(m_layer.Init(32, 0), SOUND_OK);
    const std::string path = WriteTone(m_folder.Path(), "loop.ogg", 44100, 0.2, 0.1);
    // ASan reports any read of a freed sound by the callback thread.
    for (int round = 0; round < 40; ++round) {
        SoundSample* sound = nullptr;
        ASSERT_EQ(m_layer.CreateSound(path, SOUND_SAMPLE, &sound), SOUND_OK);
        // A looping voice never ends by itself, so all the voices are still reading the sound when
        // it is released.
        ASSERT_EQ(m_layer.SetMode(sound, SOUND_LOOP_NORMAL), SOUND_OK);
        // Takes every voice that Init asked for. Each Play must succeed, so a voice left over from
        // the round before would show here as a failure.
        for (int v = 0; v < 32; ++v) {
            SoundChannel channel;
            ASSERT_EQ(m_layer.PlaySound(SOUND_FREE_CHANNEL, sound, false, &channel), SOUND_OK);
            // The volumes run from 0 to 0.31 and add up to 4.96. At amplitude 0.1 the full mix
            // then peaks near 0.5 and stays clear of clipping.
            ASSERT_EQ(m_layer.SetVolume(channel, 0.01f * v), SOUND_OK);
        }
        // Gives the callback thread a chance to be inside a mix when the release comes.
        Platform::SleepMs(1);
        ASSERT_EQ(m_layer.ReleaseSound(sound), SOUND_OK);
        ASSERT_EQ(m_layer.Update(), SOUND_OK);
    }
    EXPECT_EQ(m_layer.BusyVoiceCount(), 0);
}

TEST_F(SdlSoundLayerTest, WithoutADeviceEveryCallIsAHarmlessNoOp) {
    // Replaces the driver that SetUp chose. This works because Init has not been called yet.
    m_env.Set("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(m_layer.Init(32, 0), SOUND_ERR_NO_DEVICE);
    SoundSample* sound = nullptr;
    EXPECT_EQ(m_layer.CreateSound(WriteTone(m_folder.Path(), "a.ogg", 44100, 0.1, 0.5), SOUND_SAMPLE, &sound),
              SOUND_ERR_NO_DEVICE);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(m_layer.SetMode(sound, SOUND_LOOP_OFF), SOUND_ERR_NO_DEVICE);
    SoundChannel channel;
    EXPECT_EQ(m_layer.PlaySound(SOUND_FREE_CHANNEL, sound, false, &channel), SOUND_ERR_NO_DEVICE);
    EXPECT_EQ(m_layer.Stop(channel), SOUND_ERR_NO_DEVICE);
    EXPECT_EQ(m_layer.Update(), SOUND_ERR_NO_DEVICE);
    // Unlike an Init with bad parameters, one that finds no device does count: a second Init is
    // refused, and Close below succeeds. A game without sound can thus make the same calls as one
    // with it.
    EXPECT_EQ(m_layer.Init(32, 0), SOUND_ERR_INITIALIZED);
    EXPECT_EQ(m_layer.Close(), SOUND_OK);
}

// Reads the float frames that SDL's disk driver wrote so far.
std::vector<float> ReadFloats(const std::filesystem::path& file) {
    const std::string bytes = ReadWholeFile(file);
    // The division drops a last float that is only partly written.
    std::vector<float> samples(bytes.size() / sizeof(float));
    // Copied and not cast, since a string's characters need not be aligned for floats.
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST_F(SdlSoundLayerTest, APlayedEffectReachesTheDeviceAsNonSilentSamples) {
    const std::filesystem::path out = m_folder.Path() / "device.raw";
    m_env.Set("SDL_AUDIODRIVER", "disk");
    m_env.Set("SDL_DISKAUDIOFILE", out.string().c_str());
    ASSERT_EQ(m_layer.Init(32, 0), SOUND_OK);
    // The format is asked for now because the checks that need it run after Close.
    const size_t channels = static_cast<size_t>(m_layer.GetOutputChannels());
    const size_t rate = static_cast<size_t>(m_layer.GetOutputRate());
    SoundSample* sound = nullptr;
    ASSERT_EQ(m_layer.CreateSound(WriteTone(m_folder.Path(), "beep.ogg", 44100, 0.25, 0.5), SOUND_SAMPLE, &sound),
              SOUND_OK);
    SoundChannel channel;
    ASSERT_EQ(m_layer.PlaySound(SOUND_FREE_CHANNEL, sound, false, &channel), SOUND_OK);
    ASSERT_EQ(m_layer.SetVolume(channel, 0.8f), SOUND_OK);
    // The disk driver writes in real time; the sound ends within a second, and its voice is
    // freed by the frame update once it has.
    const uint32_t start = Platform::NowMs();
    // A voice that has ended stays busy until Update frees it, so the loop must call Update to
    // finish. The limit of 5000 ms turns a stuck voice into a failure and not a hang, and the
    // unsigned difference stays right if the clock wraps.
    while (m_layer.BusyVoiceCount() > 0 && Platform::NowMs() - start < 5000) {
        Platform::SleepMs(10);
        ASSERT_EQ(m_layer.Update(), SOUND_OK);
    }
    EXPECT_EQ(m_layer.BusyVoiceCount(), 0) << "the play-once voice never ended";
    // Closed before the file is read, so that the driver is no longer writing to it.
    ASSERT_EQ(m_layer.Close(), SOUND_OK);

    const std::vector<float> samples = ReadFloats(out);
    size_t loud = 0;
    float peak = 0.0f;
    for (float v : samples) {
        peak = std::max(peak, std::fabs(v));
        // 0.1 is a quarter of the expected peak of 0.4.
        loud += std::fabs(v) > 0.1f ? 1 : 0;
    }
    EXPECT_NEAR(peak, 0.4f, 0.05f) << "amplitude 0.5 at volume 0.8";
    // A sine spends about 84% of its time above a quarter of its amplitude.
    EXPECT_GT(loud, channels * rate / 4 * 70 / 100);
    // A stereo device at 48000 Hz gets 24000 samples for the quarter second, so the count must lie
    // between 16800 and 24128. A mono sound sent to one side only would reach about 42% and fail
    // the lower bound; one played twice would break the upper.
    EXPECT_LT(loud, channels * rate / 4 + channels * 64);
}

} // namespace
