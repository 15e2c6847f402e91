// Replay recording and playback: a scripted local game played back from its file delivers
// the same messages after the same steps, and hostile files end playback cleanly.
#include "Network/Network.h"

#include "Base/Log.h"
#include "Base/Random.h"
#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Support/LogCapture.h"
#include "Support/NetworkRig.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Little-endian words and floats, built by hand as the file's oracle.
class FileBytes {
public:
    // Returns the object itself so that a file can be written as one chain of calls in the order
    // of its bytes.
    FileBytes& U32(uint32_t value) {
        uint8_t b[4];
        StoreU32LE(b, value);
        m_bytes.append(reinterpret_cast<const char*>(b), 4);
        return *this;
    }
    // Stores the float's bit pattern as a word, so a value such as a summed game time reaches the
    // file without rounding.
    FileBytes& F32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return U32(bits);
    }
    // Drops bytes from the end to imitate a truncated file. The count must not exceed the bytes
    // written so far, or the unsigned subtraction wraps.
    FileBytes& Cut(size_t count) {
        m_bytes.resize(m_bytes.size() - count);
        return *this;
    }
    // A whole move-in-direction entry at the time.
    FileBytes& MoveEntry(float time, uint32_t entity, float x, float y) {
        // The size word 16 covers the message type, the entity and two floats. With the time, the
        // frame type and the size word itself, an entry takes 28 bytes.
        return F32(time).U32(11).U32(16).U32(MSG_MOVE_IN_DIRECTION).U32(entity).F32(x).F32(y);
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Gives each test a temporary folder, a log capture and a rig. Members are destroyed in reverse
// order, so the rig goes before the log and the folder it works with.
class ReplayTest : public ::testing::Test {
protected:
    // Also runs after tests that stopped the rig themselves, so Stop has to accept a second call.
    void TearDown() override { m_rig.Stop(); }
    std::string RecordingPath() const { return m_folder.File("lastgame.replay"); }
    std::string WriteInput(const std::string& bytes) {
        const std::string path = m_folder.File("input.replay");
        WriteWholeFile(path, bytes);
        return path;
    }

    TempDataFolder m_folder;
    LogCapture m_log;
    NetworkRig m_rig;
};

// A local game whose scripted messages go through SendGameMessage at chosen steps (step 0 is
// the game-loaded moment, before the first step), run with uneven frame times.
std::vector<Delivery> PlayScriptedGame(NetworkRig& rig, const std::vector<std::string>& options) {
    // Maps a step to the messages sent at it. Two share step 3, to check their order, and the
    // total is five, which the playback test relies on.
    const std::map<int, std::vector<MoveInDirectionMsg>> script = [] {
        std::map<int, std::vector<MoveInDirectionMsg>> s;
        auto move = [](uint32_t entity, float x, float y) {
            MoveInDirectionMsg m;
            m.m_entityId = entity;
            m.m_x = x;
            m.m_y = y;
            return m;
        };
        s[0] = {move(1, 0.0f, 1.0f)};
        s[3] = {move(1, 1.0f, 0.0f), move(2, -1.0f, 0.5f)};
        s[17] = {move(2, 0.25f, 0.25f)};
        s[40] = {move(1, 0.0f, 0.0f)};
        return s;
    }();
    auto sendAt = [&rig, &script](int step) {
        auto it = script.find(step);
        if (it == script.end())
            return;
        // Each message is copied before its address is passed on, so the script itself stays
        // unchanged.
        for (MoveInDirectionMsg msg : it->second)
            rig.network().SendGameMessage(&msg);
    };
    // Set before Start, so no step can run without the script attached.
    rig.onStep = sendAt;
    rig.Start(options);
    sendAt(0);
    // The uneven times let steps fall differently into passes. The limit of 1000 passes ends the
    // loop if the game stops stepping.
    const float frames[] = {0.005f, 0.02f, 0.016f, 0.03f, 0.01f, 0.05f, 0.017f};
    for (int i = 0; rig.steps < 60 && i < 1000; ++i)
        rig.Pass(frames[i % 7]);
    // Copied before Stop, so the result does not depend on what stopping does to the rig.
    std::vector<Delivery> result = rig.deliveries;
    rig.Stop();
    return result;
}

TEST_F(ReplayTest, PlaybackDeliversTheSameMessagesAfterTheSameSteps) {
    const std::vector<Delivery> live = PlayScriptedGame(m_rig, {"-nomenu"});
    const uint32_t recordedSeed = g_gameSeed;
    ASSERT_EQ(live.size(), 5u);
    EXPECT_EQ(live[0].step, 0);
    EXPECT_EQ(live[1].step, 3);
    EXPECT_EQ(live[2].step, 3);

    NetworkRig player;
    // A seed one off the recorded one, so that the equality below can hold only if playback takes
    // the seed from the file.
    SetGameSeed(recordedSeed + 1);
    // The script also runs during playback. Equality with the live list therefore requires that
    // SendGameMessage adds nothing of its own while a replay runs; otherwise the scripted messages
    // would arrive beside the recorded ones.
    const std::vector<Delivery> played = PlayScriptedGame(player, {"-nomenu", "-replay", RecordingPath()});
    EXPECT_EQ(g_gameSeed, recordedSeed);
    EXPECT_EQ(HashDeliveries(played), HashDeliveries(live));
    EXPECT_EQ(played, live);
}

TEST_F(ReplayTest, AGameWithoutMessagesLeavesOnlyTheHeader) {
    m_rig.Start({"-nomenu"});
    for (int i = 0; i < 30; ++i)
        m_rig.Pass(0.02f);
    MessageQuit quit;
    m_rig.Send(quit);
    const std::string file = ReadWholeFile(RecordingPath());
    // The header is two words, the seed and then the player count, and 30 passes without a message
    // must add nothing to it.
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(LoadU32LE(reinterpret_cast<const uint8_t*>(file.data())), g_gameSeed);
}

TEST_F(ReplayTest, HostileFilesEndPlaybackWithALogLine) {
    // A valid header with seed 42 and one player. The builder methods change their object, so rows
    // that extend it work on a copy.
    const FileBytes header = FileBytes().U32(42).U32(1);
    // The bit pattern of a quiet NaN, written as a word where the file has a float.
    const uint32_t nan = 0x7FC00000u;
    struct Row {
        const char* name;
        std::string bytes;
        size_t delivered;
        const char* logged;
    };
    // A row names its defect by the log text it must cause. In the row with a wrong size, 8 less
    // the 4-byte type leaves a payload of 4 where a move needs 12. The last row shows that a good
    // entry before the defect is still delivered.
    const Row rows[] = {
        {"empty file", "", 0, "header shorter than 8 bytes"},
        {"short header", FileBytes().U32(42).U32(1).Cut(1).Str(), 0, "header shorter than 8 bytes"},
        {"no players", FileBytes().U32(42).U32(0).Str(), 0, "player count 0 outside 1..4"},
        {"five players", FileBytes().U32(42).U32(5).Str(), 0, "player count 5 outside 1..4"},
        {"header only", header.Str(), 0, "End of replay"},
        {"time cut short", FileBytes(header).U32(0).Cut(2).Str(), 0, "entry time cut short"},
        {"time not a number", FileBytes(header).U32(nan).Str(), 0, "entry time is not finite"},
        {"wrong frame type", FileBytes(header).F32(0.0f).U32(12).U32(16).Str(), 0, "entry frame type 12"},
        {"size 3", FileBytes(header).F32(0.0f).U32(11).U32(3).U32(0).Str(), 0, "entry size 3"},
        {"size 200000", FileBytes(header).F32(0.0f).U32(11).U32(200000).Str(), 0, "entry size 200000"},
        {"entry cut short", FileBytes(header).MoveEntry(0.0f, 1, 1.0f, 0.0f).Cut(3).Str(), 0, "entry of 16 bytes cut short"},
        {"size word cut short", FileBytes(header).F32(0.0f).U32(11).Str(), 0, "entry header cut short"},
        {"type without stream form", FileBytes(header).F32(0.0f).U32(11).U32(4).U32(MSG_PAUSE).Str(), 0,
         "message type 8 has no stream form"},
        {"size wrong for the type", FileBytes(header).F32(0.0f).U32(11).U32(8).U32(MSG_MOVE_IN_DIRECTION).U32(1).Str(),
         0, "payload size 4, expected 12"},
        {"float not finite", FileBytes(header).F32(0.0f).U32(11).U32(16).U32(MSG_MOVE_IN_DIRECTION).U32(1).U32(nan).F32(0.0f).Str(),
         0, "not finite"},
        {"good entry then garbage", FileBytes(header).MoveEntry(0.0f, 1, 1.0f, 0.0f).F32(0.0f).U32(99).U32(16).Str(), 1,
         "entry frame type 99"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A capture per row, so that a line logged by an earlier row cannot satisfy this one.
        LogCapture log;
        // The rig is reused across rows, so the deliveries of the row before have to go first.
        m_rig.deliveries.clear();
        m_rig.Start({"-nomenu", "-replay", WriteInput(row.bytes)});
        for (int i = 0; i < 10; ++i)
            m_rig.Pass(0.1f);
        EXPECT_EQ(m_rig.network().m_nwState, NWS_REPLAY_GAME);
        EXPECT_EQ(m_rig.deliveries.size(), row.delivered);
        EXPECT_EQ(m_rig.network().m_nextReplayTime, kEndOfReplayTime);
        // A header with 0 or 5 players, or no complete header at all, must still leave a player
        // count the game can run with.
        EXPECT_GE(m_rig.network().m_playerCnt, 1);
        EXPECT_LE(m_rig.network().m_playerCnt, 4);
        const std::string text = log.Text();
        EXPECT_NE(text.find(row.logged), std::string::npos) << text;
        EXPECT_NE(text.find("End of replay"), std::string::npos) << text;
        m_rig.Stop();
    }
}

TEST_F(ReplayTest, EntriesComeDueByGameTime) {
    // Two entries at one time both come after the step that reaches it; an entry between two
    // step times comes after the later step; the game goes on after the last entry.
    float at3 = 0.0f;  // the game time after three steps, summed as the world sums it
    // Summed step by step, because 3 * kFixedStepSeconds may round differently in the last bit and
    // make the entry due one step early or late.
    for (int i = 0; i < 3; ++i)
        at3 += kFixedStepSeconds;
    const std::string bytes = FileBytes()
                                  .U32(5)
                                  .U32(1)
                                  .MoveEntry(0.0f, 1, 1.0f, 0.0f)
                                  .MoveEntry(at3, 2, 1.0f, 0.0f)
                                  .MoveEntry(at3, 3, 1.0f, 0.0f)
                                  .MoveEntry(at3 + 0.001f, 4, 1.0f, 0.0f)
                                  .Str();
    m_rig.Start({"-nomenu", "-replay", WriteInput(bytes)});
    ASSERT_EQ(m_rig.deliveries.size(), 1u) << "the time-0 entry comes at game load";
    // Each pass lasts exactly one fixed step, so ten passes give ten steps. The last entry, 0.001
    // s after step 3, has to wait for step 4.
    for (int i = 0; i < 10; ++i)
        m_rig.Pass(kFixedStepSeconds);
    ASSERT_EQ(m_rig.deliveries.size(), 4u);
    EXPECT_EQ(m_rig.deliveries[1].step, 3);
    EXPECT_EQ(m_rig.deliveries[2].step, 3);
    EXPECT_EQ(m_rig.deliveries[3].step, 4);
    EXPECT_EQ(m_rig.steps, 10);
}

TEST_F(ReplayTest, AMissingReplayFileIsFatal) {
    // The start runs in a child process, which must end with code 1, so the rig in this process is
    // not started. The empty pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(m_rig.Start({"-nomenu", "-replay", m_folder.File("absent.replay")}),
                ::testing::ExitedWithCode(1), "");
}

TEST_F(ReplayTest, NoGameIsRecordedWhileReplaying) {
    // A header without entries ends playback at once, so what follows tests the replay state and
    // not a running playback.
    m_rig.Start({"-nomenu", "-replay", WriteInput(FileBytes().U32(5).U32(1).Str())});
    MoveInDirectionMsg move;
    m_rig.network().SendGameMessage(&move);
    // Leaving the game and asking for a new one is the path on which a recorder could be opened.
    // The state must remain replay throughout.
    ExitGameMsg exit;
    m_rig.Send(exit);
    m_rig.Pass(0.0f);
    NewGameMsg newGame;
    m_rig.Send(newGame);
    EXPECT_EQ(m_rig.network().m_nwState, NWS_REPLAY_GAME);
    // The input has another file name, so a file at this path could come only from a recorder.
    EXPECT_FALSE(std::filesystem::exists(RecordingPath()));
}

} // namespace
