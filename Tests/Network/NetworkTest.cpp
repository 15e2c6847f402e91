// The network system without a server: the fixed clock as a table, the game-message road by
// state, the level starts with their replay headers, and the message reactions.
#include "Network/Network.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Random.h"
#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Platform/Platform.h"
#include "Support/EnvironmentGuard.h"
#include "Support/LogCapture.h"
#include "Support/NetworkRig.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds the eight bytes at the head of a replay file, seed first and then player count, both low
// byte first. Header(7, 4) gives 07 00 00 00 04 00 00 00.
std::string Header(uint32_t seed, uint32_t count) {
    std::string bytes(8, '\0');
    StoreU32LE(reinterpret_cast<uint8_t*>(bytes.data()), seed);
    StoreU32LE(reinterpret_cast<uint8_t*>(bytes.data()) + 4, count);
    return bytes;
}

// Reads four bytes with no bounds check, so the caller must know that offset + 4 is within the
// string. The tests assert the file size before they call it.
uint32_t WordAt(const std::string& bytes, size_t offset) {
    return LoadU32LE(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

MoveInDirectionMsg Move(uint32_t entity, float x, float y) {
    MoveInDirectionMsg msg;
    msg.m_entityId = entity;
    msg.m_x = x;
    msg.m_y = y;
    return msg;
}

class NetworkTest : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test body early, and also after tests that started
    // the rig only in a child process, so Stop has to cope with a rig that was not started here.
    void TearDown() override { m_rig.Stop(); }
    std::string ReplayPath() const { return m_folder.File("lastgame.replay"); }
    // Usually called while the game is still running, so it sees only what the recorder has
    // already put into the file.
    std::string Recorded() const { return ReadWholeFile(ReplayPath()); }
    // A replay file of the given bytes in the temp folder, started with -replay.
    void StartReplay(const std::string& bytes) {
        // Has another name than the recording, which lets a test check that a replay creates no
        // recording.
        const std::string path = m_folder.File("input.replay");
        WriteWholeFile(path, bytes);
        m_rig.Start({"-nomenu", "-replay", path});
    }

    // Members are destroyed in reverse order, so the folder and the log outlive the rig that uses
    // them.
    TempDataFolder m_folder;
    LogCapture m_log;
    NetworkRig m_rig;
};

// ---------------------------------------------------------------- clock

TEST_F(NetworkTest, FixedStepsFollowFrameTimeSpeedCapAndPause) {
    struct Row {
        const char* name;
        bool replay;
        float speed;
        bool paused;
        std::vector<float> frames;
        int steps;
        float remainder;  // float32 results worked out by hand, step by step
    };
    const float sixtieth = 1.0f / 60.0f;
    // In a local game the frame is cut to two steps' time before the speed is applied: one second
    // at speed 5 gives 2 * 5 = 10 steps. Ten frames of 0.016 make 0.16 s, which is nine steps and
    // about 0.01 left over. A replay has no cap, so half a second at speed 2 runs 60 steps. When
    // paused, the time is used up just the same but no step is run.
    const Row rows[] = {
        {"local half second is capped to two steps", false, 1.0f, false, {0.5f}, 2, 0.0f},
        {"local one second stall is two steps", false, 1.0f, false, {1.0f}, 2, 0.0f},
        {"local at speed 5 gives ten steps", false, 5.0f, false, {1.0f}, 10, 1.1175870895385742e-08f},
        {"local at speed 0.25 needs four frames", false, 0.25f, false, {sixtieth, sixtieth, sixtieth, sixtieth}, 1, 0.0f},
        {"local short frames keep their remainder", false, 1.0f, false,
         {0.016f, 0.016f, 0.016f, 0.016f, 0.016f, 0.016f, 0.016f, 0.016f, 0.016f, 0.016f}, 9, 0.009999999776482582f},
        {"local paused drains without stepping", false, 1.0f, true, {0.5f, 0.5f}, 0, 0.0f},
        {"replay second is sixty steps", true, 1.0f, false, {1.0f}, 60, 2.7939677238464355e-07f},
        {"replay four quarters are sixty steps", true, 1.0f, false, {0.25f, 0.25f, 0.25f, 0.25f}, 60,
         1.1175870895385742e-08f},
        {"replay at speed 2 is uncapped", true, 2.0f, false, {0.5f}, 60, 2.7939677238464355e-07f},
        {"replay paused drains without stepping", true, 1.0f, true, {1.0f}, 0, 2.7939677238464355e-07f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.replay)
            StartReplay(Header(7, 1));
        else
            m_rig.Start({"-nomenu"});
        ASSERT_EQ(m_rig.network().m_nwState, row.replay ? NWS_REPLAY_GAME : NWS_LOCAL_GAME);
        m_rig.network().m_gameSpeed = row.speed;
        m_rig.core().m_paused = row.paused;
        for (float dt : row.frames)
            m_rig.network().Update(dt);
        EXPECT_EQ(m_rig.steps, row.steps);
        // Compared exactly, not within a tolerance, so even a reordering of the float arithmetic
        // in the clock can fail here while the step count stays right.
        EXPECT_EQ(m_rig.network().m_stepAccumulator, row.remainder);
        m_rig.core().m_paused = false;
    }
}

TEST_F(NetworkTest, UnpausingDoesNotReplayThePausedTime) {
    m_rig.Start({"-nomenu"});
    PauseMsg pause;
    m_rig.Send(pause);
    ASSERT_TRUE(m_rig.core().m_paused);
    // Three seconds pass while paused. Had they been saved up, the single short frame after the
    // second message, which lifts the pause, would run more than one step.
    for (int i = 0; i < 30; ++i)
        m_rig.Pass(0.1f);
    m_rig.Send(pause);
    m_rig.Pass(1.0f / 60.0f);
    EXPECT_EQ(m_rig.steps, 1);
}

TEST_F(NetworkTest, StepsStopWhenAStepLeavesTheGame) {
    m_rig.Start({"-nomenu"});
    m_rig.network().m_gameSpeed = 5.0f;
    // The exit is sent from inside a step. At speed 5 this one update would run ten steps, so
    // stopping at three shows that the state is looked at again between steps.
    m_rig.onStep = [this](int step) {
        if (step == 3) {
            ExitGameMsg exit;
            m_rig.Send(exit);
        }
    };
    m_rig.network().Update(1.0f);
    EXPECT_EQ(m_rig.steps, 3);
    EXPECT_EQ(m_rig.network().m_nwState, NWS_NONE);
}

// Developer mode logs the world's hash after every 60th step of a level, counted from the
// level's start; without it the world is not even asked.
TEST_F(NetworkTest, DeveloperModeLogsTheStateHashEverySixtySteps) {
    for (const bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "developer" : "player");
        EnvironmentGuard env;
        env.Set("QUILL_DEVELOPER", developer ? "1" : nullptr);
        // The capture lasts for the whole test, so each pass searches only the text added after
        // this point; otherwise the player pass would find the developer pass's lines.
        const std::string before = m_log.Text();
        m_rig.Start({"-nomenu"});
        m_rig.world.stateHash = 0x0123456789abcdefull;
        m_rig.world.hashes = 0;
        for (int i = 0; i < 130; ++i)
            m_rig.network().Update(1.0f / 60.0f);
        ASSERT_GE(m_rig.steps, 120);
        RestartMsg restart;
        m_rig.Send(restart);
        // A pass of zero seconds lets the restart take place without adding game time.
        m_rig.Pass(0.0f);
        // Another hash value tells the new level's line for step 60 from the first level's, and so
        // proves that the count began again.
        m_rig.world.stateHash = 0xfedcba9876543210ull;
        for (int i = 0; i < 61; ++i)
            m_rig.network().Update(1.0f / 60.0f);
        const std::string logged = m_log.Text().substr(before.size());
        const std::string lines[] = {"State hash: 60 0123456789abcdef", "State hash: 120 0123456789abcdef",
                                     "State hash: 60 fedcba9876543210"};
        for (const std::string& line : lines)
            EXPECT_EQ(logged.find(line) != std::string::npos, developer) << line << "\n" << logged;
        EXPECT_EQ(logged.find("State hash: 61"), std::string::npos);
        // Three stands for steps 60 and 120 of the first level and step 60 after the restart; the
        // 130 frames are too few to reach 180.
        EXPECT_EQ(m_rig.world.hashes, developer ? 3 : 0) << "once at each 60th step";
        m_rig.Stop();
    }
}

// ---------------------------------------------------------------- game messages

TEST_F(NetworkTest, LocalGameRecordsThenDeliversOnce) {
    m_rig.Start({"-nomenu"});
    // One step first, so that the recorded game time is not zero and the delivery can be tied to
    // step 1.
    m_rig.Pass(1.0f / 60.0f);
    MoveInDirectionMsg move = Move(7, 0.5f, -1.0f);
    m_rig.network().SendGameMessage(&move);
    ASSERT_EQ(m_rig.deliveries.size(), 1u);
    EXPECT_EQ(m_rig.deliveries[0].step, 1);

    const std::string file = Recorded();
    // The eight header bytes are followed by one record of 28: the time, two words, the message
    // type and the 12-byte payload, 36 in all.
    ASSERT_EQ(file.size(), 8u + 4u + 8u + 4u + 12u);
    EXPECT_EQ(WordAt(file, 0), g_gameSeed);
    EXPECT_EQ(WordAt(file, 4), 1u);
    EXPECT_EQ(WordAt(file, 8), 0x3C888889u);  // the game time after one step
    EXPECT_EQ(WordAt(file, 12), 11u);
    EXPECT_EQ(WordAt(file, 16), 16u);
    EXPECT_EQ(WordAt(file, 20), static_cast<uint32_t>(MSG_MOVE_IN_DIRECTION));
    EXPECT_EQ(WordAt(file, 24), 7u);
    // From here on it is the message's stream form: 0x3F000000 is 0.5f and 0xBF800000 is -1.0f.
    EXPECT_EQ(WordAt(file, 28), 0x3F000000u);
    EXPECT_EQ(WordAt(file, 32), 0xBF800000u);
}

TEST_F(NetworkTest, ReplayAndNoGameDropGameMessages) {
    StartReplay(Header(7, 1));
    MoveInDirectionMsg move = Move(1, 1.0f, 0.0f);
    m_rig.network().SendGameMessage(&move);
    EXPECT_TRUE(m_rig.deliveries.empty());
    EXPECT_FALSE(std::filesystem::exists(ReplayPath()));

    // Without -nomenu no game begins, and the same message must now be dropped for want of a game
    // rather than because of a replay.
    m_rig.Start({});
    ASSERT_EQ(m_rig.network().m_nwState, NWS_NONE);
    m_rig.network().SendGameMessage(&move);
    EXPECT_EQ(m_rig.Heard(MSG_MOVE_IN_DIRECTION), 0u);
}

// Sending here means recording too, and a message that cannot be written to a stream ends the
// process instead of being skipped.
TEST_F(NetworkTest, AMessageWithoutStreamFormIsAFault) {
    EXPECT_EXIT(
        {
            m_rig.Start({"-nomenu"});
            PauseMsg pause;
            m_rig.network().SendGameMessage(&pause);
        },
        ::testing::ExitedWithCode(1), "");
}

// The child process dies in the assertion without stopping the rig, yet the parent must find both
// records whole: 8 + 2 * 28 = 64 bytes.
TEST_F(NetworkTest, AnAssertionLeavesTheRecordingComplete) {
    EXPECT_EXIT(
        {
            m_rig.Start({"-nomenu"});
            MoveInDirectionMsg move = Move(3, 1.0f, 0.0f);
            m_rig.network().SendGameMessage(&move);
            m_rig.network().SendGameMessage(&move);
            QASSERT(!"test failure");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Recorded().size(), 8u + 2u * (4u + 8u + 4u + 12u));
}

// ---------------------------------------------------------------- level starts

TEST_F(NetworkTest, EachLevelStartRewritesTheHeaderWithThisGamesCount) {
    m_rig.Start({});
    // The editor starts with four players, whose names count from 1 while the index counts from 0.
    // No message has been sent, so the file is the header alone.
    LevelEditorMsg editor;
    m_rig.Send(editor);
    EXPECT_EQ(m_rig.network().m_playerCnt, 4);
    EXPECT_EQ(m_rig.network().m_playerNames[3], "Player4");
    std::string file = Recorded();
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(WordAt(file, 4), 4u);

    ExitGameMsg exit;
    m_rig.Send(exit);
    m_rig.Pass(0.0f);
    NewGameMsg newGame;
    m_rig.Send(newGame);
    // Still eight bytes, so the new game replaced the old recording instead of adding to it, and
    // the player count fell from four to one.
    file = Recorded();
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(WordAt(file, 0), g_gameSeed);
    EXPECT_EQ(WordAt(file, 4), 1u);
    EXPECT_EQ(m_rig.network().m_playerCnt, 1);
    EXPECT_EQ(m_rig.network().m_playerNames[0], Platform::UserName().substr(0, 99));
}

TEST_F(NetworkTest, ExitReturnsToTheTutorialAndKeepsTheSpeed) {
    m_rig.Start({"-nomenu"});
    EXPECT_EQ(m_rig.network().m_levelFileName, "Levels/TutorialLevel.txt");
    m_rig.network().SetLevelFile("Levels/Level2.txt");
    // Set to something other than zero so that the reset on exit can be seen.
    m_rig.network().m_localPlayerIndex = 2;
    ChangeGameSpeedMsg faster;
    faster.m_faster = 1;
    m_rig.Send(faster);
    ExitGameMsg exit;
    // Leaving the game puts back the level file and the local player index but not the speed,
    // which carries over into the next game at 1.25.
    m_rig.Send(exit);
    EXPECT_EQ(m_rig.network().m_nwState, NWS_NONE);
    EXPECT_EQ(m_rig.network().m_levelFileName, "Levels/TutorialLevel.txt");
    EXPECT_EQ(m_rig.network().m_localPlayerIndex, 0);
    m_rig.Send(faster);  // no game: no change
    EXPECT_EQ(m_rig.network().m_gameSpeed, 1.25f);
    NewGameMsg newGame;
    m_rig.Send(newGame);
    EXPECT_EQ(m_rig.network().m_gameSpeed, 1.25f);
    EXPECT_EQ(m_rig.network().m_stepAccumulator, 0.0f);
}

TEST_F(NetworkTest, LocalRestartRestartsAndRewritesTheRecording) {
    m_rig.Start({"-nomenu"});
    // The request only notes the next state; the level is started again in the following pass,
    // which makes two starts with the one from Start.
    m_rig.network().RequestRestart();
    EXPECT_EQ(m_rig.core().m_nextState, CORE_RESTART);
    m_rig.Pass(0.0f);
    EXPECT_EQ(m_rig.levelStarts, 2);
    const std::string file = Recorded();
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(WordAt(file, 0), g_gameSeed);
}

// With no game running there is nothing to restart, and the request ends the process rather than
// being ignored.
TEST_F(NetworkTest, RestartRequestWithoutAGameIsAFault) {
    EXPECT_EXIT(
        {
            m_rig.Start({});
            m_rig.network().RequestRestart();
        },
        ::testing::ExitedWithCode(1), "");
}

// A mistyped port, server address or level ends the start before any search is sent or any
// level loads, with the option and the value in the assertion's message.
TEST_F(NetworkTest, BadPortDiscoverOrLevelValueEndsTheStart) {
    struct Row {
        std::vector<std::string> options;
        const char* message;
    };
    // The ports 0 and 65536 lie just outside the valid range, and the value of twenty nines does
    // not fit into 64 bits. \"80x\" and \"+80\" are forms that strtol would accept. An option at
    // the end of the line with no value is reported as an empty one. Two rows leave out -connect,
    // so the values are checked even when no connection is asked for.
    const Row rows[] = {
        {{"-connect", "-port", "0"}, "option -port: \"0\" is not a port number 1..65535"},
        {{"-connect", "-port", "65536"}, "option -port: \"65536\""},
        {{"-connect", "-port", "80x"}, "option -port: \"80x\""},
        {{"-connect", "-port", "+80"}, "option -port: \"+80\""},
        {{"-connect", "-port"}, "option -port: \"\""},
        {{"-port", "99999999999999999999"}, "option -port: \"99999999999999999999\""},
        {{"-connect", "-discover", "999.1.1.1"}, "option -discover: \"999.1.1.1\" is not an IPv4 address"},
        {{"-connect", "-discover", "127.0.0"}, "option -discover: \"127.0.0\""},
        {{"-connect", "-discover", "localhost"}, "option -discover: \"localhost\""},
        {{"-connect", "-discover"}, "option -discover: \"\""},
        {{"-discover", "127.0.0.1 "}, "option -discover: \"127.0.0.1 \""},
        {{"-nomenu", "-level", "Levels/Nowhere.txt"}, "option -level: \"Levels/Nowhere.txt\" cannot be opened"},
        {{"-nomenu", "-level"}, "option -level: \"\" cannot be opened"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // Each row adds to the same log, so only the part written since this point may count for
        // its message.
        const std::string before = m_log.Text();
        EXPECT_EXIT(m_rig.Start(row.options), ::testing::ExitedWithCode(1), "");
        const std::string logged = m_log.Text().substr(before.size());
        EXPECT_NE(logged.find(std::string("Assert: Command line: ") + row.message), std::string::npos) << logged;
    }
}

// A replay names no level: -level gives the one a recorded network game was played on, for
// the replay and for a plain local game alike.
TEST_F(NetworkTest, TheLevelOptionNamesTheLevelOfANomenuGame) {
    TempLevelFolder levels;
    const std::string path = m_folder.File("input.replay");
    WriteWholeFile(path, Header(7, 4));
    // The player count comes from the replay's header, the level from the option.
    m_rig.Start({"-nomenu", "-level", "Levels/Level2.txt", "-replay", path});
    EXPECT_EQ(m_rig.network().m_nwState, NWS_REPLAY_GAME);
    EXPECT_EQ(m_rig.network().m_levelFileName, "Levels/Level2.txt");
    EXPECT_EQ(m_rig.network().m_playerCnt, 4);
    m_rig.Stop();
    // Here -level comes before -nomenu, so the order of the options must not matter.
    m_rig.Start({"-level", "Levels/Level3.txt", "-nomenu"});
    EXPECT_EQ(m_rig.network().m_nwState, NWS_LOCAL_GAME);
    EXPECT_EQ(m_rig.network().m_levelFileName, "Levels/Level3.txt");
}

// ---------------------------------------------------------------- reactions

TEST_F(NetworkTest, GameSpeedStepsAndClamps) {
    m_rig.Start({"-nomenu"});
    struct Row {
        bool faster;
        int times;
        float speed;
    };
    // The rows build on each other in quarter steps from 1.0. Thirty steps up from 1.25 would
    // reach 8.75 but stop at 5.0, and thirty down from 4.75 stop at 0.25. Quarters are exact in
    // binary, so the speeds can be compared for equality.
    const Row rows[] = {{true, 1, 1.25f}, {true, 30, 5.0f}, {false, 1, 4.75f}, {false, 30, 0.25f}, {true, 3, 1.0f}};
    for (const Row& row : rows) {
        ChangeGameSpeedMsg msg;
        msg.m_faster = row.faster ? 1 : 0;
        for (int i = 0; i < row.times; ++i)
            m_rig.Send(msg);
        EXPECT_EQ(m_rig.network().m_gameSpeed, row.speed);
    }
}

TEST_F(NetworkTest, ReplayCameraCyclesThePlayersAndWraps) {
    ChangeReplayCamMsg cam;
    m_rig.Start({"-nomenu"});
    m_rig.Send(cam);
    EXPECT_TRUE(m_rig.world.followed.empty()) << "a local game has no replay camera";

    StartReplay(Header(1, 3));
    ASSERT_EQ(m_rig.network().m_playerCnt, 3);
    for (int i = 0; i < 4; ++i)
        m_rig.Send(cam);
    // The camera begins at player 0, so the first message moves it to 1, and with three players
    // the third message wraps it back to 0. The hero ids follow the same order as 100 plus the
    // player index.
    EXPECT_EQ(m_rig.world.followed, (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(m_rig.heroIds, (std::vector<uint32_t>{101, 102, 100, 101}));
}

} // namespace
