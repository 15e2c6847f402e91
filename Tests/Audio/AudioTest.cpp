// The audio system over a fake sound layer with the real voice handles: the sound table
// against the sound tool's list and the design file, attenuation, routing by source player,
// the music change under a fake clock (with the stopped channel of an ended game), the toggles
// and focus rules, and the error lines.
#include "Audio/Audio.h"

#include "FakeSoundLayer.h"
#include "Game/Game.h"
#include "Main/Messages.h"
#include "SoundSet.h"
#include "Support/EnvironmentGuard.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

namespace {

// RunTo advances by this step, and tests add one of it to a deadline (5 s + kFrame) because 300
// summed float steps can land just short of 5.
constexpr float kFrame = 1.0f / 60.0f;

// Each test calls Start itself, so it can first choose missing files or begin capturing output.
// The Audio object owns the fake layer, and m_layer only looks into it.
class AudioTest : public ::testing::Test {
protected:
    // The audio system goes here, before the fixture's members are destroyed. AudioRoutingTest
    // runs its own cleanup first and calls this last.
    void TearDown() override { m_audio.reset(); }

    // The paths in missing are the ones the fake layer refuses to open, spelled as the layer
    // receives them, for example "Assets/Audio/SFX_Hit2.ogg".
    void Start(const std::set<std::string>& missing = {}) {
        m_audio.reset(Audio::Create([this, missing](std::unique_ptr<ISoundLayer>* layer) {
            auto fake = std::make_unique<FakeSoundLayer>();
            fake->missing = missing;
            // The raw pointer has to be taken before the move, which leaves fake empty.
            m_layer = fake.get();
            *layer = std::move(fake);
            return SOUND_OK;
        }));
        // Initialize loads the regular table first, so Other ends up last in createdPaths and is
        // the one extra sound in the release count.
        m_audio->Initialize();
        // A second track, so a change can be told from its old track.
        m_audio->LoadMusic("Other", "BGM_Other.ogg");
    }

    // Runs frames of the real-time update until the clock reaches the time (seconds since the
    // last Clock reset).
    void RunTo(float seconds) {
        // The half frame absorbs rounding in the summed clock: at a target of 2.5 the loop stops
        // after 150 frames even if the sum is slightly under 2.5. A target already reached runs no
        // frame.
        while (m_clock + 0.5f * kFrame < seconds) {
            m_audio->Update(kFrame);
            m_clock += kFrame;
        }
    }

    // Plays Main, then asks for Other: a change at its start.
    void StartChange(SoundChannel* main, SoundChannel* other) {
        // Each handle is copied straight after its call, because the second PlayMusic puts the new
        // track's handle into m_musicChannel. Afterwards main is fading out and other waits,
        // paused at volume 0. The times given to RunTo count from this moment only if m_clock is
        // 0.
        m_audio->PlayMusic("Main");
        *main = m_audio->m_musicChannel;
        m_audio->PlayMusic("Other");
        *other = m_audio->m_musicChannel;
    }

    // The file of the newest channel started, and its volume.
    std::string LastPlayedPath() const { return m_layer->played.empty() ? "" : m_layer->PathOf(m_layer->played.back()); }
    // With nothing played the result is -1, which no expected volume equals, so a missing sound
    // can't pass as a silent one.
    float LastPlayedVolume() const { return m_layer->played.empty() ? -1.0f : m_layer->VolumeOf(m_layer->played.back()); }

    // Taking an rvalue lets a test write the message inline. The temporary lives until
    // HandleMessage returns, and the effect can be checked on the next line.
    void Send(IMessage&& msg) { m_audio->HandleMessage(&msg); }

    std::unique_ptr<Audio> m_audio;
    // Dangles once m_audio is reset, so whatever is needed after that must be copied out first, as
    // the shutdown test does with ending.
    FakeSoundLayer* m_layer = nullptr;
    // Neither Start nor a new change resets this. A test that times a second change sets it to 0
    // itself.
    float m_clock = 0.0f;
};

// ---------------------------------------------------------------- the sound table

TEST_F(AudioTest, LoadsWhatTheSoundToolMakesInItsOrderWith32Voices) {
    Start();
    EXPECT_EQ(m_layer->initChannels, 32);
    std::vector<std::string> expected;
    for (const std::string& file : SoundFileNames())
        expected.push_back("Assets/Audio/" + file);
    expected.push_back("Assets/Audio/BGM_Other.ogg");
    // Comparing whole vectors checks the order and the absence of extra files as well as the
    // names.
    EXPECT_EQ(m_layer->createdPaths, expected);
    // The comparison above is between names only; this checks that each file is on disk under the
    // data root.
    for (const std::string& file : SoundFileNames())
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QUILL_DATA_ROOT) / "Assets/Audio" / file)) << file;
}

TEST_F(AudioTest, EverySoundTheDesignNamesIsAnEffect) {
    Start();
    std::istringstream design(ReadWholeFile(std::filesystem::path(QUILL_DATA_ROOT) / "design.txt"));
    // Only these keys have a sound name as their value; lines with other keys are passed over.
    const std::set<std::string> keys = {"createsound", "deathsound", "sound", "startsound", "endsound"};
    int named = 0;
    for (std::string line; std::getline(design, line);) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos)
            continue;
        // Reading with >> drops the blanks around a word and stops at the next one, so "deathsound
        // = Hit1" gives "deathsound" and "Hit1".
        std::istringstream key(line.substr(0, equals));
        std::istringstream value(line.substr(equals + 1));
        std::string keyWord;
        std::string name;
        key >> keyWord;
        value >> name;
        if (keys.count(keyWord) == 0)
            continue;
        SCOPED_TRACE(line);
        // The list of played channels grows through the whole file, so each line is judged by the
        // increase and not by the total.
        const size_t before = m_layer->played.size();
        m_audio->PlaySound(name, 1.0f);
        EXPECT_EQ(m_layer->played.size(), before + 1) << "no effect of that name";
        ++named;
    }
    // Without this the test would pass on a design file in which no line matched a key.
    EXPECT_GT(named, 0);
}

TEST_F(AudioTest, AMissingFilePrintsTwoErrorsAndItsNameStaysUnknown) {
    // Capturing starts before Start because the errors are printed while the sounds load.
    testing::internal::CaptureStdout();
    Start({"Assets/Audio/SFX_Hit2.ogg"});
    const std::string out = testing::internal::GetCapturedStdout();
    // One missing file costs two lines, the failed open and then the unusable handle. The exact
    // match also shows that the other sounds load without printing anything.
    EXPECT_EQ(out, "FMOD error! (6) File not found.\n"
                   "FMOD error! (1) An invalid sound or channel handle was used.\n");
    m_audio->PlaySound("Hit2", 1.0f);
    EXPECT_TRUE(m_layer->played.empty());
    m_audio->PlaySound("Hit1", 1.0f);
    EXPECT_EQ(LastPlayedPath(), "Assets/Audio/SFX_Hit1.ogg");
}

TEST_F(AudioTest, ANameLoadedTwiceKeepsItsFirstSound) {
    Start();
    // The second load names a different file, so the path played tells which of the two was kept.
    m_audio->LoadSound("Hit1", "SFX_Hit3.ogg");
    m_audio->PlaySound("Hit1", 1.0f);
    EXPECT_EQ(LastPlayedPath(), "Assets/Audio/SFX_Hit1.ogg");
}

TEST_F(AudioTest, TheEndReleasesEverySoundAndClosesTheLayer) {
    Start();
    m_audio->PlaySound("Hit1", 1.0f);
    m_audio->PlayMusic("Main");
    // The layer is destroyed together with m_audio. This shared pointer keeps its closing record
    // readable afterwards.
    const std::shared_ptr<FakeSoundLayer::Ending> ending = m_layer->ending;
    m_audio.reset();
    // The one on top of the tool's list is BGM_Other, loaded by Start.
    EXPECT_EQ(ending->released.size(), SoundFileNames().size() + 1);
    EXPECT_EQ(ending->soundsLeft, 0u);
    EXPECT_TRUE(ending->closed);
    EXPECT_EQ(g_audio, nullptr);
}

// ---------------------------------------------------------------- effects

TEST(AudioAttenuationTest, FullWithinFourSilentFromElevenLinearBetween) {
    // Between the limits the volume is 1 - (distance - 4) / 7. The offset (3, 4) is 5 away and
    // gives 1 - 1/7, 7.5 away gives 0.5, and (6, 8) is 10 away and gives 1/7.
    struct Row {
        glm::vec2 source, listener;
        float expected;
    } rows[] = {
        {{3.0f, 4.0f}, {3.0f, 4.0f}, 1.0f},
        {{1000.0f, -50.0f}, {1000.0f, -50.0f}, 1.0f},
        {{0.0f, 0.0f}, {4.0f, 0.0f}, 1.0f},
        {{0.0f, 0.0f}, {0.0f, 4.01f}, 1.0f - 0.01f / 7.0f},
        {{0.0f, 0.0f}, {3.0f, 4.0f}, 1.0f - 1.0f / 7.0f},
        {{2.0f, 2.0f}, {2.0f, 9.5f}, 0.5f},
        {{0.0f, 0.0f}, {6.0f, 8.0f}, 1.0f - 6.0f / 7.0f},
        {{0.0f, 0.0f}, {10.99f, 0.0f}, 0.01f / 7.0f},
        {{0.0f, 0.0f}, {11.0f, 0.0f}, 0.0f},
        {{-6.0f, 0.0f}, {6.0f, 0.0f}, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.listener.x << "," << row.listener.y);
        EXPECT_NEAR(Audio::GetAttenuation(row.source, row.listener), row.expected, 1e-5f);
        // Swapping the two points must change nothing, since only their distance counts.
        EXPECT_NEAR(Audio::GetAttenuation(row.listener, row.source), row.expected, 1e-5f);
    }
    EXPECT_LT(Audio::GetAttenuation({0.0f, 0.0f}, {4.001f, 0.0f}), 1.0f);
}

// Players of a local game and the local hero, as the world makes them.
class AudioRoutingTest : public AudioTest {
protected:
    // The hero stands at (20, 30), and the distances named in the routing tests are measured from
    // there.
    void SetUp() override {
        Start();
        g_localPlayer = &m_local;
        g_neutralPlayer = &m_neutral;
        m_local.m_hero = Entity::Create(&m_heroDef, &m_local, glm::vec2(20.0f, 30.0f));
    }
    // The hero is destroyed while its owner and definition, both fixture members, still exist. The
    // globals are cleared because they point at members that are about to go.
    void TearDown() override {
        KillHero();
        GameObj::DeleteFlagged();
        g_localPlayer = nullptr;
        g_neutralPlayer = nullptr;
        AudioTest::TearDown();
    }
    // Destroying the hero also clears m_local.m_hero, so TearDown can call this again after a test
    // has already done so. The object itself stays until DeleteFlagged.
    void KillHero() {
        if (!m_local.m_hero)
            return;
        m_local.m_hero->FlagForDeletion();
        m_local.m_hero->OnDestroy(true);
    }
    void SendSound(Player* source, float volume, glm::vec2 position) {
        Send(PlaySoundMsg("Hit3", position, source, volume));
    }

    EntityDef m_heroDef;
    Player m_local{"One", PLAYER_KIND_HUMAN, PLAYER_1};
    Player m_other{"Two", PLAYER_KIND_HUMAN, PLAYER_2};
    Player m_enemy{"Enemy", PLAYER_KIND_ENEMY, PLAYER_ENEMY};
    Player m_neutral{"Neutral", PLAYER_KIND_NEUTRAL, PLAYER_NEUTRAL};
};

// Without a source the message's volume counts and its position doesn't: (0, 0) is about 36 from
// the hero, yet it is heard. Zero is kept, while values above 1, below 0 or not a number become 1.
// For the local and neutral players the volume is ignored and distance decides, and at 11 away no
// voice is started. Other humans and the enemy aren't heard even at the hero's place.
TEST_F(AudioRoutingTest, SourcePlayerDecidesWhetherAndHowLoud) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        Player* source;
        float volume;
        glm::vec2 position;
        bool heard;
        float expected;
    } rows[] = {
        {"no source, in range", nullptr, 0.5f, {0.0f, 0.0f}, true, 0.5f},
        {"no source, zero", nullptr, 0.0f, {0.0f, 0.0f}, true, 0.0f},
        {"no source, too loud", nullptr, 2.0f, {0.0f, 0.0f}, true, 1.0f},
        {"no source, negative", nullptr, -1.0f, {0.0f, 0.0f}, true, 1.0f},
        {"no source, not a number", nullptr, nan, {0.0f, 0.0f}, true, 1.0f},
        {"local, at the hero", &m_local, 0.1f, {20.0f, 30.0f}, true, 1.0f},
        {"local, 7.5 away", &m_local, 0.1f, {20.0f, 37.5f}, true, 0.5f},
        {"neutral, 5 away", &m_neutral, 2.0f, {23.0f, 34.0f}, true, 1.0f - 1.0f / 7.0f},
        {"neutral, 11 away", &m_neutral, 1.0f, {31.0f, 30.0f}, false, 0.0f},
        {"another human", &m_other, 1.0f, {20.0f, 30.0f}, false, 0.0f},
        {"the enemy", &m_enemy, 1.0f, {20.0f, 30.0f}, false, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = m_layer->played.size();
        SendSound(row.source, row.volume, row.position);
        ASSERT_EQ(m_layer->played.size(), before + (row.heard ? 1 : 0));
        if (row.heard) {
            EXPECT_EQ(LastPlayedPath(), "Assets/Audio/SFX_Hit3.ogg");
            EXPECT_NEAR(LastPlayedVolume(), row.expected, 1e-5f);
            EXPECT_FALSE(m_layer->IsPaused(m_layer->played.back()));
            // The final volume alone isn't enough: a voice that becomes audible before its volume
            // is set would start with a burst at the wrong level.
            ASSERT_FALSE(m_layer->firstHeardVolumes.empty());
            EXPECT_NEAR(m_layer->firstHeardVolumes.back(), row.expected, 1e-5f) << "its start plays at another volume";
        }
    }
}

TEST_F(AudioRoutingTest, WithoutAHeroOrALocalPlayerTheLastListenerStays) {
    SendSound(&m_neutral, 1.0f, {20.0f, 30.0f});  // the listener is now the hero's place
    // No sound is sent between this move and the hero's death, so the listener never learns of
    // (100, 100).
    m_local.m_hero->SetPosition(glm::vec2(100.0f, 100.0f));
    KillHero();
    ASSERT_EQ(m_local.m_hero, nullptr);
    // 7.5 from the remembered (20, 30) gives 0.5. Measured from (100, 100) it would be out of
    // range and nothing would play.
    SendSound(&m_neutral, 1.0f, {20.0f, 37.5f});
    EXPECT_NEAR(LastPlayedVolume(), 0.5f, 1e-5f);
    g_localPlayer = nullptr;
    // Again 7.5 from the remembered place, now along the other axis.
    SendSound(&m_neutral, 1.0f, {27.5f, 30.0f});
    EXPECT_NEAR(LastPlayedVolume(), 0.5f, 1e-5f);
    EXPECT_EQ(m_layer->played.size(), 3u);
    // Without a local player, a player's own sound has no one to be heard by.
    SendSound(&m_local, 1.0f, {20.0f, 30.0f});
    EXPECT_EQ(m_layer->played.size(), 3u);
}

TEST_F(AudioTest, MutedEffectsPlayNothing) {
    Start();
    Send(ToggleSoundEffectsMsg());
    // Muting has to hold on both ways in, the direct call and the message.
    m_audio->PlaySound("Coin", 1.0f);
    Send(PlaySoundMsg("Coin", glm::vec2(0.0f), nullptr, 1.0f));
    EXPECT_TRUE(m_layer->played.empty());
    Send(ToggleSoundEffectsMsg());
    m_audio->PlaySound("Coin", 1.0f);
    EXPECT_EQ(LastPlayedPath(), "Assets/Audio/SFX_CoinPickup.ogg");
    // An unknown name is ignored, so the count stays at the one Coin.
    m_audio->PlaySound("NoSuchSound", 1.0f);
    EXPECT_EQ(m_layer->played.size(), 1u);
}

// ---------------------------------------------------------------- music

TEST_F(AudioTest, AChangeFadesTheOldTrackOutThenTheNewOneIn) {
    Start();
    Send(PlayMusicMsg("Main"));
    const SoundChannel main = m_audio->m_musicChannel;
    ASSERT_EQ(m_layer->PathOf(main), "Assets/Audio/BGM_Main.ogg");
    EXPECT_FALSE(m_layer->IsPaused(main));
    // With no earlier track there is nothing to fade, so the first one starts at full volume.
    EXPECT_EQ(m_layer->VolumeOf(main), 1.0f);

    Send(PlayMusicMsg("Other"));
    const SoundChannel other = m_audio->m_musicChannel;
    ASSERT_EQ(m_layer->PathOf(other), "Assets/Audio/BGM_Other.ogg");
    EXPECT_TRUE(m_layer->IsPaused(other));
    EXPECT_EQ(m_layer->VolumeOf(other), 0.0f);

    // The old track falls from 1 to 0 over five seconds, so 2.5 s gives 0.5. The tolerance of 0.01
    // covers about three frames of 1/300 each.
    RunTo(2.5f);
    EXPECT_NEAR(m_layer->VolumeOf(main), 0.5f, 0.01f);
    EXPECT_TRUE(m_layer->IsPaused(other));
    RunTo(5.0f + kFrame);
    EXPECT_FALSE(m_layer->IsPlaying(main)) << "the old track is stopped";
    EXPECT_TRUE(m_audio->m_fadingOutChannel.IsNull());
    EXPECT_FALSE(m_layer->IsPaused(other));
    EXPECT_NEAR(m_layer->VolumeOf(other), 0.0f, 0.01f);
    RunTo(7.5f);
    EXPECT_NEAR(m_layer->VolumeOf(other), 0.5f, 0.01f);
    // The new track rises over the second five seconds. At the end its volume must be exactly 1,
    // not merely near it.
    RunTo(10.0f + kFrame);
    EXPECT_FALSE(m_audio->m_fading);
    EXPECT_EQ(m_layer->VolumeOf(other), 1.0f);
}

TEST_F(AudioTest, ARequestDuringTheFadeOutIsIgnoredOneDuringTheFadeInStartsOver) {
    Start();
    SoundChannel main;
    SoundChannel other;
    StartChange(&main, &other);
    // Two seconds in, the old track is still fading out, so the request must leave both handles as
    // they are.
    RunTo(2.0f);
    m_audio->PlayMusic("Main");
    EXPECT_EQ(m_audio->m_musicChannel.id, other.id);
    EXPECT_EQ(m_audio->m_fadingOutChannel.id, main.id);

    RunTo(7.0f);
    const float reached = m_layer->VolumeOf(other);
    // Two of the fade-in's five seconds have passed, which gives 2 / 5 = 0.4.
    EXPECT_NEAR(reached, 0.4f, 0.01f);
    m_audio->PlayMusic("Main");
    EXPECT_EQ(m_audio->m_fadingOutChannel.id, other.id);
    const SoundChannel again = m_audio->m_musicChannel;
    EXPECT_EQ(m_layer->PathOf(again), "Assets/Audio/BGM_Main.ogg");
    // Main plays on a new channel; the one it had before was stopped when its fade-out ended.
    EXPECT_NE(again.id, main.id);
    EXPECT_TRUE(m_layer->IsPaused(again));
    m_clock = 0.0f;
    RunTo(2.0f);
    // The fade takes off 1/5 per second from the volume reached, so after two seconds 0.4 - 0.4 =
    // 0. Scaling the reached volume instead would leave 0.4 * 0.6 = 0.24.
    EXPECT_NEAR(m_layer->VolumeOf(other), reached - 0.4f, 0.01f);
    RunTo(10.0f + kFrame);
    EXPECT_EQ(m_layer->VolumeOf(again), 1.0f);
    EXPECT_FALSE(m_layer->IsPlaying(other));
}

TEST_F(AudioTest, WithMusicPausedATrackIsReplacedAtOncePaused) {
    Start();
    m_audio->PlayMusic("Main");
    const SoundChannel main = m_audio->m_musicChannel;
    m_audio->PlayMusic("Other");  // a change in its fade-out
    // At this point two channels are in use, Main fading out and Other waiting, and the next
    // request has to stop both.
    Send(ToggleMusicMsg());
    m_audio->PlayMusic("Main");
    EXPECT_FALSE(m_layer->IsPlaying(main));
    EXPECT_TRUE(m_audio->m_fadingOutChannel.IsNull());
    EXPECT_EQ(m_layer->PathOf(m_audio->m_musicChannel), "Assets/Audio/BGM_Main.ogg");
    EXPECT_TRUE(m_layer->IsPaused(m_audio->m_musicChannel));
    // A single busy voice shows that the waiting Other was stopped too, not just the fading Main.
    EXPECT_EQ(m_layer->mixer->BusyVoiceCount(), 1);
    Send(ToggleMusicMsg());
    EXPECT_FALSE(m_layer->IsPaused(m_audio->m_musicChannel));
}

TEST_F(AudioTest, AfterANewGameTheStoppedHandleGivesFiveSilentSecondsAndTouchesNoOtherVoice) {
    Start();
    m_audio->PlayMusic("Main");
    const SoundChannel stale = m_audio->m_musicChannel;
    Send(NewGameMsg());
    EXPECT_EQ(m_audio->m_musicChannel.id, stale.id) << "the handle is kept";
    EXPECT_FALSE(m_layer->IsPlaying(stale));
    // The level's first sound takes the freed voice.
    m_audio->PlaySound("Gate", 0.8f);
    const SoundChannel gate = m_layer->played.back();
    EXPECT_NE(gate.id, stale.id);

    // The stale handle is treated like a playing old track, so Other waits out a full fade-out
    // although nothing can be heard.
    m_audio->PlayMusic("Other");
    EXPECT_EQ(m_audio->m_fadingOutChannel.id, stale.id);
    // Starting from 1 shows that the failing call does write 0 into the result.
    float volume = 1.0f;
    EXPECT_NE(m_layer->GetVolume(stale, &volume), SOUND_OK);
    EXPECT_EQ(volume, 0.0f);
    const SoundChannel other = m_audio->m_musicChannel;
    RunTo(4.9f);
    EXPECT_TRUE(m_layer->IsPaused(other));
    // Exact equality is right here, because a volume nobody touches keeps the very value it was
    // given.
    EXPECT_EQ(m_layer->VolumeOf(gate), 0.8f) << "the fade reached the effect in the reused voice";
    EXPECT_FALSE(m_layer->IsPaused(gate));
    RunTo(5.0f + kFrame);
    EXPECT_TRUE(m_layer->IsPlaying(gate)) << "stopping the stale handle stopped the effect";
    EXPECT_FALSE(m_layer->IsPaused(other));
    RunTo(10.0f + kFrame);
    EXPECT_EQ(m_layer->VolumeOf(other), 1.0f);
}

// ---------------------------------------------------------------- toggles and focus

enum AudioAction { TOGGLE_SOUND, TOGGLE_MUSIC, TOGGLE_EFFECTS, FOCUS_LOST, FOCUS_GAINED };

// The sound toggle follows the effects flag and sets both to its opposite, so muted effects with
// playing music turn everything on. Losing focus stores both flags and silences both, and gaining
// it restores them. A second loss must not overwrite the stored flags, and a gain without a loss
// changes nothing.
TEST_F(AudioTest, TogglesAndFocusSwitchOnlyWhatTheyOwn) {
    struct Row {
        bool muted, paused;  // effects muted and music paused before
        std::vector<AudioAction> actions;
        bool mutedAfter, pausedAfter;
    } rows[] = {
        {true, false, {TOGGLE_SOUND}, false, false},
        {false, false, {TOGGLE_SOUND}, true, true},
        {false, true, {TOGGLE_SOUND}, true, true},
        {true, true, {TOGGLE_SOUND}, false, false},
        {false, false, {TOGGLE_MUSIC}, false, true},
        {false, true, {TOGGLE_MUSIC}, false, false},
        {false, false, {TOGGLE_EFFECTS}, true, false},
        {false, false, {FOCUS_LOST}, true, true},
        {false, false, {FOCUS_LOST, FOCUS_GAINED}, false, false},
        {true, false, {FOCUS_LOST, FOCUS_GAINED}, true, false},
        {false, true, {FOCUS_LOST, FOCUS_GAINED}, false, true},
        {true, true, {FOCUS_LOST, FOCUS_GAINED}, true, true},
        {false, false, {FOCUS_LOST, FOCUS_LOST, FOCUS_GAINED}, false, false},
        {false, false, {FOCUS_GAINED}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "muted " << row.muted << " paused " << row.paused << ", "
                                        << row.actions.size() << " actions starting " << row.actions[0]);
        Start();
        // Set before PlayMusic, so that in the paused rows the track already starts paused.
        m_audio->m_effectsMuted = row.muted;
        m_audio->m_musicPaused = row.paused;
        m_audio->PlayMusic("Main");
        for (AudioAction action : row.actions) {
            switch (action) {
            case TOGGLE_SOUND: Send(ToggleSoundMsg()); break;
            case TOGGLE_MUSIC: Send(ToggleMusicMsg()); break;
            case TOGGLE_EFFECTS: Send(ToggleSoundEffectsMsg()); break;
            case FOCUS_LOST: Send(WindowFocusLostMsg()); break;
            case FOCUS_GAINED: Send(WindowFocusGainedMsg()); break;
            }
        }
        EXPECT_EQ(m_audio->m_effectsMuted, row.mutedAfter);
        EXPECT_EQ(m_audio->m_musicPaused, row.pausedAfter);
        // The flag and the real channel have to agree; a flag changed alone would leave the music
        // as it was.
        EXPECT_EQ(m_layer->IsPaused(m_audio->m_musicChannel), row.pausedAfter);
        const size_t before = m_layer->played.size();
        m_audio->PlaySound("Hit1", 1.0f);
        EXPECT_EQ(m_layer->played.size(), before + (row.mutedAfter ? 0 : 1));
    }
}

TEST_F(AudioTest, SwitchingMusicDuringTheFadeOutLeavesTheNextTrackWaitingForItsStart) {
    Start();
    SoundChannel main;
    SoundChannel other;
    StartChange(&main, &other);
    RunTo(1.0f);
    Send(WindowFocusLostMsg());
    EXPECT_TRUE(m_layer->IsPaused(main));
    RunTo(2.0f);
    // Two channels are paused for different reasons, main by the lost focus and other because its
    // turn hasn't come. Regaining focus may resume only main.
    Send(WindowFocusGainedMsg());
    EXPECT_FALSE(m_layer->IsPaused(main));
    EXPECT_TRUE(m_layer->IsPaused(other)) << "the next track started before the old one ended";
    // The second without focus counts towards the fade: the next track starts five seconds after
    // the request, not six.
    RunTo(5.0f + kFrame);
    EXPECT_FALSE(m_layer->IsPaused(other));
}

// Create without an argument uses the real layer, and the unknown driver name makes SDL fail to
// open a device.
TEST(AudioDeviceTest, WithoutADeviceEveryCallIsANoOpReportedOnce) {
    EnvironmentGuard env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStdout();
    {
        std::unique_ptr<Audio> audio(Audio::Create());
        audio->Initialize();
        audio->Update(kFrame);
        audio->PlaySound("Hit1", 1.0f);
        audio->PlayMusic("Main");
        PlaySoundMsg msg("Coin", glm::vec2(0.0f), nullptr, 1.0f);
        audio->HandleMessage(&msg);
        ToggleSoundMsg toggle;
        audio->HandleMessage(&toggle);
        audio->Update(kFrame);
        // Nothing is registered without a device, so the sound names above are simply unknown.
        EXPECT_TRUE(audio->m_effects.empty());
    }
    // Read after the inner scope has ended, so a line printed while the audio system closes would
    // fail the test as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FMOD error! (5) No audio device could be opened; playing on without sound.\n");
}

} // namespace
