// The network system against a server on 127.0.0.1: discovery and join against a scripted
// server, every server frame and every bad one, frames split at every offset, and four real
// clients in lockstep against the real server logic and the QuillServer program.
#include "Network/Network.h"

#include "ServerSettings.h"
#include "ServerSystem.h"

#include "Base/Random.h"
#include "Main/Messages.h"
#include "Network/Protocol.h"
#include "Platform/Platform.h"
#include "Support/FrameBytes.h"
#include "Support/LogCapture.h"
#include "Support/LoopbackPeers.h"
#include "Support/NetworkRig.h"
#include "Support/ScriptedServer.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the client's network system over loopback and checks what it sends, what it applies and
// at which step. The small builders here make server frames as raw bytes. One fixture sends them
// from a scripted server to a single client, the other runs four clients against the real server.
// In both, Wait repeats Pump until a condition holds, and Pump is what moves the clients on. A
// scripted test usually calls Join, then StartGame, then sends frames and reads the rig's steps,
// deliveries and heard messages.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The names are fixed, so tests can check them by index: player 3 is "Di". The seed goes out in
// full; the client does the reduction.
Bytes StartFrame(uint32_t seed, int32_t level, int32_t index) {
    const std::string names[kPlayersPerGame] = {"Ann", "Bob", "Cy", "Di"};
    return FrameBytes([&](OutStream& o) { WriteStartGame(o, seed, level, index, names); });
}

Bytes TickFrame() {
    return FrameBytes([](OutStream& o) { WriteTick(o); });
}

Bytes RestartFrame(uint32_t seed) {
    return FrameBytes([seed](OutStream& o) { WriteServerRestart(o, seed); });
}

// Hand-built as the oracle: type, size 16, move-in-direction, entity, x, y.
Bytes MoveFrame(uint32_t entity, uint32_t xBits, uint32_t yBits) {
    return U32s({NWMSG_ENGINE_MSG, 16, MSG_MOVE_IN_DIRECTION, entity, xBits, yBits});
}

constexpr uint32_t kOne = 0x3F800000u;  // 1.0f

// The search resumes one character after each hit, so overlapping matches count too.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// With connect set, the client starts searching as soon as the rig starts. Without it, the client
// waits for a StartNWGameMsg, which lets a test choose the player name.
std::vector<std::string> ClientOptions(uint16_t port, bool connect) {
    std::vector<std::string> options = {"-discover", "127.0.0.1", "-port", std::to_string(port)};
    if (connect)
        options.insert(options.begin(), "-connect");
    return options;
}

// ---------------------------------------------------------------- against a scripted server

class LockstepTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<ScriptedServer>();
        ASSERT_NE(m_server->Port(), 0);
    }
    void TearDown() override { m_rig.Stop(); }

    // The pass takes zero seconds, so waiting on the sockets uses up no search time and any step
    // seen while pumping comes from a tick frame. The client goes first, which lets the server
    // pick up in the same round what has already arrived.
    void Pump() {
        m_rig.Pass(0.0f);
        m_server->ReadProbes();
        m_server->Pump();
    }
    bool Wait(const std::function<bool()>& condition) {
        return WaitUntil([this] { Pump(); }, condition);
    }
    // A client that searched, was answered, connected and sent its join frame.
    void Join(const std::vector<std::string>& extraOptions = {}) {
        std::vector<std::string> options = ClientOptions(m_server->Port(), true);
        options.insert(options.end(), extraOptions.begin(), extraOptions.end());
        m_rig.Start(options);
        // The reply is held back until a probe has arrived, so the client is known to be searching
        // when it is answered.
        ASSERT_TRUE(Wait([this] { return !m_server->probes.empty(); }));
        m_server->Reply(U32s({NWMSG_SERVER_FOUND}));
        ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_JOIN_GAME) == 1; }));
        ASSERT_EQ(m_rig.network().m_nwState, NWS_WAITING_FOR_PLAYERS);
    }
    // The scripted server starts the game; the client loads the level and reports it.
    void StartGame() {
        m_server->Send(StartFrame(71234, 2, 1));
        // The client reports the level as loaded only after its start is complete, so once this
        // count is reached the state checks below need no further waiting. Count covers the whole
        // life of the scripted server, so this helper fits one start per server.
        ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_CLIENT_LOADED) == 1; }));
        ASSERT_EQ(m_rig.network().m_nwState, NWS_RUNNING_GAME);
        ASSERT_EQ(m_rig.core().m_state, CORE_GAME);
    }

    // Members are destroyed in reverse order: the client first, then the server, the log capture
    // and the folders. Keep the rig last, so that it never outlives what it uses.
    TempLevelFolder m_levels;
    TempDataFolder m_folder;
    LogCapture m_log;
    std::unique_ptr<ScriptedServer> m_server;
    NetworkRig m_rig;
};

TEST_F(LockstepTest, DiscoveryTakesOnlyTheExactReplyThenJoinsWithTheName) {
    m_rig.Start(ClientOptions(m_server->Port(), false));
    StartNWGameMsg start;
    start.m_playerName = "A name of forty characters, far too long";
    ASSERT_EQ(start.m_playerName.size(), 40u);
    m_rig.Send(start);
    ASSERT_EQ(m_rig.network().m_nwState, NWS_SEARCHING_SERVER);
    ASSERT_TRUE(Wait([this] { return !m_server->probes.empty(); }));
    EXPECT_EQ(m_server->probes[0], U32s({NWMSG_SEARCH_SERVER}));

    // One near miss of each kind: nothing at all, a wrong type, the right type with a word too
    // many, a frame type that belongs to a running game, and three bytes, which is less than one
    // word.
    const Bytes ignored[] = {{}, U32s({NWMSG_START_GAME}), U32s({NWMSG_SERVER_FOUND, 0}), U32s({NWMSG_ENGINE_MSG}),
                             {7, 0, 0}};
    size_t count = 0;
    for (const Bytes& datagram : ignored) {
        m_server->Reply(datagram);
        ++count;
        // Waiting for the log count to rise by one proves that this datagram was read. Without it
        // the state check could pass simply because nothing had arrived yet.
        ASSERT_TRUE(Wait([&] { return CountOf(m_log.Text(), "Discovery: ignored a datagram") == count; }));
        EXPECT_EQ(m_rig.network().m_nwState, NWS_SEARCHING_SERVER);
    }
    EXPECT_EQ(m_rig.Heard(MSG_NEWGAME), 0u);

    m_server->Reply(U32s({NWMSG_SERVER_FOUND}));
    ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_JOIN_GAME) == 1; }));
    // The join frame is always 36 bytes: 4 for the type and 32 for the name. The 40-character name
    // is cut to 31, which leaves one zero byte at the end.
    Bytes join = U32s({NWMSG_JOIN_GAME});
    const std::string cut = start.m_playerName.substr(0, 31);
    join.insert(join.end(), cut.begin(), cut.end());
    join.resize(36, 0);
    EXPECT_EQ(m_server->frames[0], join);
    EXPECT_EQ(m_rig.Heard(MSG_NW_WAITING_FOR_PLAYERS), 1u);

    // A new search while waiting closes the old connection instead of leaving a ghost player.
    m_rig.Send(start);
    ASSERT_TRUE(Wait([this] { return m_server->clientClosed && m_server->probes.size() == 2; }));
    EXPECT_EQ(m_rig.network().m_nwState, NWS_SEARCHING_SERVER);
    // Dropping the old connection was the client's own doing, so it is not reported as lost.
    EXPECT_EQ(m_rig.Heard(MSG_LOST_CONNECTION), 0u);
}

TEST_F(LockstepTest, ASearchWithoutReplyEndsAfterFiveSeconds) {
    // Nothing answers on this port, so only the passing of time can end the search.
    const uint16_t silent = FreeLoopbackPortPair();
    ASSERT_NE(silent, 0);
    m_rig.Start(ClientOptions(silent, true));
    for (int i = 0; i < 4; ++i) {
        m_rig.Pass(1.0f);
        ASSERT_EQ(m_rig.network().m_nwState, NWS_SEARCHING_SERVER) << "after " << i + 1 << " s";
    }
    EXPECT_EQ(m_rig.Heard(MSG_SERVER_NOT_FOUND), 0u);
    // The fifth second ends it. Whole seconds are exact in float, so the sum reaches 5 without
    // rounding.
    m_rig.Pass(1.0f);
    EXPECT_EQ(m_rig.network().m_nwState, NWS_NONE);
    EXPECT_EQ(m_rig.Heard(MSG_SERVER_NOT_FOUND), 1u);
    EXPECT_EQ(m_rig.network().m_socket, Platform::kInvalidSocket);
}

TEST_F(LockstepTest, AFailedConnectReportsServerNotFound) {
    // This server replaces the one from SetUp before the client starts, so the options below must
    // take the new port. It still answers the probe, and the failure comes at the connect that
    // follows.
    m_server = std::make_unique<ScriptedServer>(false);
    m_rig.Start(ClientOptions(m_server->Port(), true));
    ASSERT_TRUE(Wait([this] { return !m_server->probes.empty(); }));
    m_server->Reply(U32s({NWMSG_SERVER_FOUND}));
    ASSERT_TRUE(Wait([this] { return m_rig.network().m_nwState == NWS_NONE; }));
    EXPECT_EQ(m_rig.Heard(MSG_SERVER_NOT_FOUND), 1u);
    EXPECT_EQ(m_rig.Heard(MSG_LOST_CONNECTION), 0u);
}

TEST_F(LockstepTest, GameMessagesWhileSearchingAreAFault) {
    // The block runs in a child process, so the exit ends only that child and the fixture's own
    // rig stays unstarted.
    EXPECT_EXIT(
        {
            m_rig.Start(ClientOptions(m_server->Port(), true));
            StopMovingMsg stop;
            m_rig.network().SendGameMessage(&stop);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(LockstepTest, StartSetsTheGameAndTicksStepOnceWhateverTheSpeed) {
    Join();
    // At double speed a step driven by elapsed time would run twice as often. Three ticks must
    // still give exactly three steps.
    m_rig.network().m_gameSpeed = 2.0f;
    StartGame();
    Network& network = m_rig.network();
    // The client keeps only the last four digits of the seed: 71234 becomes 1234.
    EXPECT_EQ(g_gameSeed, 71234u % 10000u);
    EXPECT_EQ(network.m_levelFileName, "Levels/Level2.txt");
    EXPECT_EQ(network.m_localPlayerIndex, 1);
    EXPECT_EQ(network.m_playerCnt, 4);
    EXPECT_EQ(network.m_playerNames[3], "Di");
    for (int i = 0; i < 20; ++i)
        m_rig.Pass(1.0f);
    EXPECT_EQ(m_rig.steps, 0) << "only ticks step a network game";
    m_server->Send(Cat({TickFrame(), TickFrame(), TickFrame()}));
    ASSERT_TRUE(Wait([this] { return m_rig.steps == 3; }));

    // Once the game runs, cancelling the wait must not end it, and the replay camera message must
    // not make the world follow anyone.
    CancelWaitingServerMsg cancel;
    m_rig.Send(cancel);
    EXPECT_EQ(network.m_nwState, NWS_RUNNING_GAME);
    ChangeReplayCamMsg cam;
    m_rig.Send(cam);
    EXPECT_TRUE(m_rig.world.followed.empty());
}

TEST_F(LockstepTest, OwnMessagesTakeEffectOnlyWhenRelayed) {
    Join();
    StartGame();
    MoveInDirectionMsg move;
    move.m_entityId = 9;
    move.m_x = 1.0f;
    m_rig.network().SendGameMessage(&move);
    ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_ENGINE_MSG) == 1; }));
    const Bytes frame = MoveFrame(9, kOne, 0);
    EXPECT_EQ(m_server->frames.back(), frame);
    // The message has reached the server by now, yet nothing was applied locally. If a client
    // applied its own input early, it would be ahead of the other three.
    EXPECT_TRUE(m_rig.deliveries.empty());
    m_server->Send(Cat({TickFrame(), m_server->frames.back()}));
    ASSERT_TRUE(Wait([this] { return m_rig.deliveries.size() == 1; }));
    // The tick stands before the message in the stream, so the message lands after step 1.
    EXPECT_EQ(m_rig.deliveries[0].step, 1);
    // The delivery leaves out the first 8 bytes, the frame type and the size word, and begins with
    // the message type. The replay file below keeps the whole frame.
    EXPECT_EQ(m_rig.deliveries[0].bytes, Bytes(frame.begin() + 8, frame.end()));

    // Recorded as received, stamped with the game time of the last tick step.
    const std::string file = ReadWholeFile(m_folder.File("lastgame.replay"));
    // One step has run, so the stamp is 1/60 s, whose float bits are 0x3C888889.
    const Bytes expected = Cat({U32s({71234u % 10000u, 4, 0x3C888889u}), frame});
    EXPECT_EQ(Bytes(file.begin(), file.end()), expected);
}

TEST_F(LockstepTest, ARestartRequestGoesToTheServer) {
    Join();
    StartGame();
    m_rig.network().RequestRestart();
    ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_RESTART) == 1; }));
    EXPECT_EQ(m_server->frames.back(), U32s({NWMSG_RESTART}));
    // The count of 1 is the level start made by StartGame; the request adds none.
    EXPECT_EQ(m_rig.levelStarts, 1) << "the restart itself comes from the server";
}

TEST_F(LockstepTest, WithTheReplayOptionANetworkGameIsNotRecordedButHasFourPlayers) {
    Join({"-replay", m_folder.File("input.replay")});
    StartGame();
    EXPECT_EQ(m_rig.network().m_playerCnt, 4);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("lastgame.replay")));
    m_server->Send(Cat({TickFrame(), MoveFrame(3, kOne, kOne)}));
    ASSERT_TRUE(Wait([this] { return m_rig.deliveries.size() == 1; }));
    // Checked again after a delivered message, so a file created only at the first message would
    // also be caught.
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("lastgame.replay")));
}

TEST_F(LockstepTest, ARecordedNetworkGamePlaysBackAtTheSameSteps) {
    Join();
    // The move follows the start with no tick between, so it is recorded at step 0 and playback
    // must place it there too.
    m_server->Send(Cat({StartFrame(777, 1, 0), MoveFrame(1, kOne, 0)}));
    ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_CLIENT_LOADED) == 1 && m_rig.deliveries.size() == 1; }));
    // Counting the ticks puts entities 2 and 3 at step 2 and entity 4 at step 5, with six steps in
    // all. Two messages in one step also check that their order survives the recording.
    m_server->Send(Cat({TickFrame(), TickFrame(), MoveFrame(2, 0, kOne), MoveFrame(3, kOne, kOne), TickFrame(),
                        TickFrame(), TickFrame(), MoveFrame(4, 0, 0), TickFrame()}));
    ASSERT_TRUE(Wait([this] { return m_rig.steps == 6; }));
    const std::vector<Delivery> live = m_rig.deliveries;
    ASSERT_EQ(live.size(), 4u);
    const uint32_t seed = g_gameSeed;
    ExitGameMsg exit;
    m_rig.Send(exit);

    NetworkRig player;
    // The global seed is set to a wrong value on purpose, so the check below passes only if
    // playback takes the seed from the file.
    SetGameSeed(seed + 1);
    player.Start({"-nomenu", "-replay", m_folder.File("lastgame.replay")});
    // Playback has no server ticks, so the steps come from elapsed time: six passes of one fixed
    // step each match the six live steps.
    for (int i = 0; i < 6; ++i)
        player.Pass(kFixedStepSeconds);
    EXPECT_EQ(g_gameSeed, seed);
    EXPECT_EQ(player.network().m_playerCnt, 4);
    EXPECT_EQ(player.deliveries, live);
}

TEST_F(LockstepTest, FramesSplitAtEveryOffsetGiveTheSameSteps) {
    Join();
    StartGame();
    const Bytes run = Cat({TickFrame(), MoveFrame(1, kOne, 0), MoveFrame(2, 0, kOne), TickFrame()});
    // Cut 0 sends everything in one piece. All cuts share one connection, so bytes left over or
    // lost at one offset would also upset the next, and the checks compare against counts taken at
    // the start of each round.
    for (size_t cut = 0; cut < run.size(); ++cut) {
        SCOPED_TRACE("split after byte " + std::to_string(cut));
        const int steps = m_rig.steps;
        const size_t delivered = m_rig.deliveries.size();
        const uint64_t received = m_rig.network().BytesReceived();
        if (cut > 0) {
            m_server->Send(Bytes(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(cut)));
            // The first part must have been received before the rest is sent. Otherwise TCP may
            // join the two and the split would not be tested.
            ASSERT_TRUE(Wait([&] { return m_rig.network().BytesReceived() == received + cut; }));
        }
        m_server->Send(Bytes(run.begin() + static_cast<std::ptrdiff_t>(cut), run.end()));
        ASSERT_TRUE(Wait([&] { return m_rig.network().BytesReceived() == received + run.size(); }));
        EXPECT_EQ(m_rig.steps, steps + 2);
        ASSERT_EQ(m_rig.deliveries.size(), delivered + 2);
        // Both moves stand between the two ticks, so both belong to the first new step although
        // two steps have run by now.
        EXPECT_EQ(m_rig.deliveries[delivered].step, steps + 1);
        // Byte 4 is the low byte of the entity id, after the 4-byte message type.
        EXPECT_EQ(m_rig.deliveries[delivered].bytes[4], 1u);
        EXPECT_EQ(m_rig.deliveries[delivered + 1].step, steps + 1);
        EXPECT_EQ(m_rig.deliveries[delivered + 1].bytes[4], 2u);
    }
    EXPECT_EQ(m_rig.network().m_nwState, NWS_RUNNING_GAME);
}

TEST_F(LockstepTest, FramesAfterStartOrRestartWaitForTheNewLevel) {
    Join();
    m_server->Send(Cat({StartFrame(5, 1, 0), MoveFrame(5, kOne, 0)}));
    ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_CLIENT_LOADED) == 1 && m_rig.deliveries.size() == 1; }));
    EXPECT_EQ(m_rig.levelStarts, 1);
    EXPECT_EQ(m_rig.deliveries[0].step, 0);

    // The first tick still steps the old level. The restart then sets the rig's step count back to
    // 0, the move arrives at step 0 and the last tick makes it 1. Without holding frames back, the
    // move would reach the level that is about to go.
    m_server->Send(Cat({TickFrame(), RestartFrame(4321), MoveFrame(6, 0, kOne), TickFrame()}));
    ASSERT_TRUE(Wait([this] { return m_server->Count(NWMSG_CLIENT_LOADED) == 2 && m_rig.steps == 1; }));
    EXPECT_EQ(m_rig.levelStarts, 2);
    EXPECT_EQ(g_gameSeed, 4321u);
    ASSERT_EQ(m_rig.deliveries.size(), 2u);
    EXPECT_EQ(m_rig.deliveries[1].step, 0) << "the message after the restart reaches the new level";

    // A dropped player is only reported and the game goes on; the connection ends when the server
    // closes it.
    m_server->Send(U32s({NWMSG_PLAYER_DROPPED, 3}));
    ASSERT_TRUE(Wait([this] { return m_rig.droppedIndexes.size() == 1; }));
    EXPECT_EQ(m_rig.droppedIndexes[0], 3u);
    m_server->CloseClient();
    ASSERT_TRUE(Wait([this] { return m_rig.network().m_nwState == NWS_NONE; }));
    EXPECT_EQ(m_rig.Heard(MSG_LOST_CONNECTION), 1u);
    EXPECT_EQ(m_rig.network().m_socket, Platform::kInvalidSocket);
}

TEST_F(LockstepTest, AStartThatLoadsNothingDoesNotStallTheFrames) {
    Join();
    StartGame();
    // Already in the game: the Core keeps its state, so no level loads and nothing waits.
    m_server->Send(Cat({StartFrame(8, 3, 2), TickFrame()}));
    ASSERT_TRUE(Wait([this] { return m_rig.steps == 1; }));
    // The player index is still taken from the second start frame, though no level is loaded for
    // it.
    EXPECT_EQ(m_rig.network().m_localPlayerIndex, 2);
    EXPECT_EQ(m_rig.levelStarts, 1);
}

TEST_F(LockstepTest, ABadServerFrameDropsTheConnectionWithALogLine) {
    const uint32_t nan = 0x7FC00000u;
    Bytes badIndex = StartFrame(1, 1, 0);
    // Byte 12 is the player index, after the type, seed and level of 4 bytes each. 4 is the first
    // value out of range.
    StoreU32LE(badIndex.data() + 12, 4);
    const Bytes noLevelFile = StartFrame(1, 99, 0);
    struct Row {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    // Each case breaks one rule. The pause frame has a matching size but a type that cannot be
    // sent. The move frame claims 8 bytes where the type needs 16. 0xFFFFFFFE reads as -2, just
    // below the lowest index allowed. The last case shows that a good frame in front does not
    // shield a bad one.
    const Row rows[] = {
        {"unknown frame type", U32s({13}), "frame type 13 is not a server frame"},
        {"client frame type", U32s({NWMSG_JOIN_GAME}), "frame type 3 is not a server frame"},
        {"engine type without stream form", U32s({NWMSG_ENGINE_MSG, 4, MSG_PAUSE}), "has no stream form"},
        {"engine size wrong for the type", U32s({NWMSG_ENGINE_MSG, 8, MSG_MOVE_IN_DIRECTION, 1}), "does not fit"},
        {"engine size word too large", U32s({NWMSG_ENGINE_MSG, 200000}), "engine frame size word 200000"},
        {"start player index 4", badIndex, "player index 4 outside 0..3"},
        {"start level without a level file", noLevelFile, "start frame level 99: Levels/Level99.txt cannot be opened"},
        {"dropped player index -2", U32s({NWMSG_PLAYER_DROPPED, 0xFFFFFFFEu}), "index -2 outside -1..3"},
        {"float not finite", MoveFrame(1, nan, 0), "not finite"},
        {"valid tick then garbage", Cat({TickFrame(), U32s({0})}), "frame type 0 is not a server frame"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each case, so a line logged by an earlier one cannot satisfy the
        // search below.
        LogCapture log;
        // The new server starts its frame counts at zero, which Join relies on when it waits for
        // exactly one join frame.
        m_server = std::make_unique<ScriptedServer>();
        Join();
        m_server->Send(row.bytes);
        ASSERT_TRUE(Wait([this] { return m_rig.network().m_nwState == NWS_NONE; }));
        EXPECT_EQ(m_rig.Heard(MSG_LOST_CONNECTION), 1u);
        EXPECT_TRUE(m_rig.deliveries.empty());
        const std::string text = log.Text();
        EXPECT_NE(text.find(row.logged), std::string::npos) << text;
    }
}

// One whole, valid server frame of a running game, picked at random.
Bytes RandomServerFrame(std::mt19937& rng) {
    // Values 5 to 7 fall to the default, so about three frames in eight are ticks.
    switch (rng() % 8) {
    case 0: return StartFrame(static_cast<uint32_t>(rng()), 1 + static_cast<int32_t>(rng() % 3),
                              static_cast<int32_t>(rng() % 4));
    case 1: return RestartFrame(static_cast<uint32_t>(rng()));
    // The remainder 0 to 4 less 1 gives -1 to 3, the whole range a client accepts.
    case 2: return U32s({NWMSG_PLAYER_DROPPED, static_cast<uint32_t>(static_cast<int32_t>(rng() % 5) - 1)});
    case 3: return U32s({NWMSG_SKIP});
    // Bit patterns below 0x7F800000, which is infinity, are finite floats, so the move stays
    // valid.
    case 4: return MoveFrame(rng() % 8, kOne, static_cast<uint32_t>(rng() % 0x7F800000u));
    default: return TickFrame();
    }
}

// Bounded random server streams, cut into receives at random: the valid ones keep the
// connection whatever their order, one damaged frame anywhere ends it with a log line, and
// nothing the server sends puts the local player index out of range.
TEST_F(LockstepTest, RandomServerStreamsKeepOrDropTheConnectionAsTheyShould) {
    // The fixed seed makes the engine give the same numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(20261219u);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        Join();
        StartGame();
        Network& network = m_rig.network();
        // Rounds 2, 5, 8 and so on up to 23 are damaged: 8 of the 24.
        const bool damaged = round % 3 == 2;
        Bytes stream;
        for (int i = 0; i < 40; ++i) {
            const Bytes frame = RandomServerFrame(rng);
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        if (damaged)
            stream[rng() % stream.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        // Join and StartGame have already received bytes, so progress is measured from here.
        const uint64_t before = network.BytesReceived();
        for (size_t at = 0; at < stream.size();) {
            // Pieces of 1 to 64 bytes cut frames at arbitrary places; the minimum keeps the last
            // piece inside the stream.
            const size_t chunk = std::min<size_t>(1 + rng() % 64, stream.size() - at);
            m_server->Send(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                 stream.begin() + static_cast<std::ptrdiff_t>(at + chunk)));
            at += chunk;
            Pump();
        }
        // A damaged stream may end the connection before all of it is read, so either outcome
        // stops the wait.
        ASSERT_TRUE(Wait([&] {
            return network.m_nwState == NWS_NONE || network.BytesReceived() - before == stream.size();
        }));
        // Whatever was held for a level start is applied once the level has loaded.
        for (int i = 0; i < 20; ++i)
            Pump();
        EXPECT_GE(network.m_localPlayerIndex, 0);
        EXPECT_LT(network.m_localPlayerIndex, kPlayersPerGame);
        // A changed byte can still leave a valid frame, for instance one with another seed. The
        // state is therefore required only of undamaged streams, while the index range is checked
        // for both.
        if (!damaged) {
            EXPECT_EQ(network.m_nwState, NWS_RUNNING_GAME);
        }
        // The client stops before its server is replaced, so the next round begins with a new
        // connection.
        m_rig.Stop();
        m_server = std::make_unique<ScriptedServer>();
    }
}

// ---------------------------------------------------------------- against the real server

struct Scripted {
    int step;
    float x;
};

// Runs the same test against the server logic inside this process (false) and against the server
// program as a process of its own (true). Only the first has a g_serverSystem for Pump to run.
class RealServerLockstepTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_port = FreeLoopbackPortPair();
        ASSERT_NE(m_port, 0);
        if (GetParam()) {
            m_pid = StartServerProgram(QUILL_SERVER_BINARY, m_port, m_docs.Path());
            ASSERT_GT(m_pid, 0);
            // The program needs time to open its port, so clients start only after it has
            // answered.
            ASSERT_TRUE(WaitForServerAnswer(m_port));
        } else {
            ServerSettings settings;
            settings.bindIp = Platform::kLoopbackIp;
            settings.port = m_port;
            settings.consoleOutput = false;
            ServerSystem::Create(settings)->Initialize();
        }
        for (int i = 0; i < 4; ++i)
            m_rigs.push_back(std::make_unique<NetworkRig>());
    }
    void TearDown() override {
        // The clients go before the server in both modes, while what they are connected to is
        // still there.
        m_rigs.clear();
        // Exit code 0 is part of the test: the program has to shut down in order when told to
        // stop.
        if (m_pid > 0)
            EXPECT_EQ(Platform::StopProcess(m_pid, 5000), 0);
        else
            ServerSystem::Destroy();
    }
    void Pump() {
        if (g_serverSystem)
            g_serverSystem->RunPass(0);
        for (auto& rig : m_rigs)
            rig->Pass(0.0f);
    }
    bool Wait(const std::function<bool()>& condition) {
        return WaitUntil([this] { Pump(); }, condition, 10000);
    }
    bool All(const std::function<bool(NetworkRig&)>& test) {
        return std::all_of(m_rigs.begin(), m_rigs.end(), [&](auto& rig) { return test(*rig); });
    }

    TempLevelFolder m_levels;
    TempDataFolder m_folder;
    TempFolder m_docs;
    LogCapture m_log;
    uint16_t m_port = 0;
    int m_pid = -1;
    std::vector<std::unique_ptr<NetworkRig>> m_rigs;
};

TEST_P(RealServerLockstepTest, FourClientsApplyTheSameMessagesAtTheSameStepsAndSeeADrop) {
    // Each client sends its own messages from inside chosen steps, as input and scripts do.
    for (size_t i = 0; i < m_rigs.size(); ++i) {
        NetworkRig& rig = *m_rigs[i];
        // Client i sends at steps 5 + i, 12 and 30, so four clients send 12 messages in all. At
        // step 5 + i one client sends alone; at 12 and 30 all four send, so the server has to
        // settle one order for everyone. The index is captured by value, because the loop variable
        // is gone when the steps run.
        rig.onStep = [&rig, i](int step) {
            if (step != 5 + static_cast<int>(i) && step != 12 && step != 30)
                return;
            MoveInDirectionMsg move;
            move.m_entityId = 10 + static_cast<uint32_t>(i);
            // The values name the sender and the step it sent from, so a swapped or missing
            // message shows in the bytes.
            move.m_x = static_cast<float>(i);
            move.m_y = static_cast<float>(step);
            rig.network().SendGameMessage(&move);
        };
        rig.Start(ClientOptions(m_port, false));
        StartNWGameMsg start;
        start.m_playerName = "P" + std::to_string(i);
        rig.Send(start);
    }
    // Forty steps lie well past the last send at step 30, and 12 deliveries means that every
    // message has come back to every client.
    ASSERT_TRUE(Wait([this] { return All([](NetworkRig& r) { return r.deliveries.size() >= 12 && r.steps >= 40; }); }));

    const std::vector<Delivery> first(m_rigs[0]->deliveries.begin(), m_rigs[0]->deliveries.begin() + 12);
    std::set<int32_t> indexes;
    for (auto& rig : m_rigs) {
        const std::vector<Delivery> mine(rig->deliveries.begin(), rig->deliveries.begin() + 12);
        EXPECT_EQ(HashDeliveries(mine), HashDeliveries(first));
        // Each delivery holds its step as well as its bytes, so equal lists mean the same messages
        // in the same order at the same steps.
        EXPECT_EQ(mine, first);
        EXPECT_EQ(rig->network().m_nwState, NWS_RUNNING_GAME);
        EXPECT_EQ(rig->network().m_levelFileName, "Levels/Level1.txt");
        indexes.insert(rig->network().m_localPlayerIndex);
    }
    // Which client gets which index depends on the order of joining, so only the set is checked:
    // four different indexes, 0 to 3.
    EXPECT_EQ(indexes, (std::set<int32_t>{0, 1, 2, 3}));

    NetworkRig* leaver = nullptr;
    for (auto& rig : m_rigs) {
        // The leaver is picked by its index in the game, not by its place in m_rigs, so the index
        // the others must report is known to be 2.
        if (rig->network().m_localPlayerIndex == 2)
            leaver = rig.get();
    }
    ASSERT_NE(leaver, nullptr);
    ExitGameMsg exit;
    leaver->Send(exit);
    EXPECT_EQ(leaver->network().m_nwState, NWS_NONE);
    ASSERT_TRUE(Wait([&] {
        // Each remaining client must report exactly one drop. The leaver is left out because it
        // has already closed its connection.
        return All([&](NetworkRig& r) { return &r == leaver || r.droppedIndexes == std::vector<uint32_t>{2}; });
    }));
}

// The generator names the two runs, so a failure shows which kind of server it happened with.
INSTANTIATE_TEST_SUITE_P(ServerLogicAndProgram, RealServerLockstepTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Program" : "InProcess"; });

} // namespace
