// The dedicated server's logic driven over loopback: discovery, game forming, ticks, relay,
// restarts, drops and hostile clients. Every socket talks to 127.0.0.1 only, and every wait
// is on a condition with a bounded time-out.
#include "ServerGame.h"
#include "ServerSystem.h"

#include "Network/Protocol.h"
#include "Platform/Platform.h"
#include "Support/FrameBytes.h"
#include "Support/LogCapture.h"
#include "Support/LoopbackPeers.h"
#include "Support/ScriptedServer.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Drives a server living in the test's own thread through real loopback sockets, and at the end
// also starts the server program as a separate process. The fixture creates the global server,
// TestClient speaks the protocol to it, and the wait helpers alternate a server pass with reading
// the clients, so nothing moves unless a test pumps it. Sending or connecting only hands data to
// the kernel, so tests wait for the effect before checking it. The remaining tests feed the tick
// schedule chosen time steps and check option parsing.
Bytes JoinFrame(const std::string& name) {
    return FrameBytes([&](OutStream& o) { WriteJoinGame(o, name); });
}

// A stop-moving message for one entity: the smallest engine frame with a payload.
Bytes StopMovingFrame(uint32_t entity) {
    // The length word counts what follows it: 4 bytes for the message type 29 and 4 for the
    // entity, so 8. The whole frame is 16 bytes.
    return U32s({NWMSG_ENGINE_MSG, 8, 29, entity});
}

// A headless protocol client: a TCP connection to the server on loopback and a parser of
// everything the server sends.
class TestClient {
public:
    // The port must already be listening. A receive buffer size of 0 leaves the system's default.
    TestClient(uint16_t port, int receiveBufferBytes = 0) {
        m_socket = Platform::OpenTcpSocket();
        EXPECT_NE(m_socket, Platform::kInvalidSocket);
        // Set before connecting, because TCP settles its window scale during the handshake.
        if (receiveBufferBytes > 0) {
            EXPECT_TRUE(Platform::SetReceiveBufferSize(m_socket, receiveBufferBytes));
        }
        // The kernel completes the handshake from the listen backlog, so a blocking connect
        // returns before the server accepts.
        EXPECT_TRUE(Platform::ConnectSocket(m_socket, {Platform::kLoopbackIp, port}));
        // Switched only after the blocking connect has finished. Pump relies on it: its read loop
        // ends when a receive would block.
        EXPECT_TRUE(Platform::SetNonBlocking(m_socket, true));
        // Without this the kernel may hold back small sends and join them, which would defeat
        // sending a frame byte by byte.
        EXPECT_TRUE(Platform::SetNoDelay(m_socket));
    }
    ~TestClient() { Platform::CloseSocket(m_socket); }

    // Sends what the socket takes; a full socket buffer leaves the rest unsent.
    size_t Send(const uint8_t* data, size_t count) {
        const int sent = Platform::SendBytes(m_socket, data, count);
        // An error, a full buffer included, counts as 0 bytes sent, so a caller can add the result
        // to its position without a separate check.
        return sent < 0 ? 0 : static_cast<size_t>(sent);
    }
    size_t Send(const Bytes& bytes) { return Send(bytes.data(), bytes.size()); }
    // For data that fits the socket buffer in one go; a partial send fails the test, as the server
    // would be left with half a frame.
    void SendAll(const Bytes& bytes) { EXPECT_EQ(Send(bytes), bytes.size()); }
    // One send per byte, with server passes between, so the server receives the frame in
    // pieces (how many pieces TCP makes of them does not change what must arrive).
    void SendByteByByte(const Bytes& bytes) {
        // The passes run on the global server in this thread, so this works only where the fixture
        // has created one.
        for (uint8_t b : bytes) {
            SendAll({b});
            for (int pass = 0; pass < 3; ++pass)
                g_serverSystem->RunPass(0);
        }
    }
    void Close() { Platform::CloseSocket(m_socket); }

    // Reads until the socket has nothing more, then returns; it never waits. Bytes of an
    // unfinished frame stay in the assembler for the next call.
    void Pump() {
        if (!m_reading || m_socket == Platform::kInvalidSocket)
            return;
        uint8_t buffer[65536];
        for (;;) {
            const int received = Platform::ReceiveBytes(m_socket, buffer, sizeof(buffer));
            // Has to come before the general check below, since "nothing to read yet" is also
            // reported as a negative result.
            if (received < 0 && Platform::IsWouldBlockError(Platform::LastSocketError()))
                break;
            // Zero means the server closed the connection in order, and a remaining negative value
            // is a real error such as a reset. Both count as closed by the server.
            if (received <= 0) {
                m_closedByServer = true;
                Platform::CloseSocket(m_socket);
                break;
            }
            m_assembler.Feed(buffer, static_cast<size_t>(received));
            Frame frame;
            while (m_assembler.Next(frame) == FrameStatus::Complete) {
                if (frame.type == NWMSG_ENGINE_MSG) {
                    // Counted before the frame may be discarded, so the number is right in either
                    // mode.
                    ++m_engineFrames;
                    if (!m_keepEngineFrames)
                        continue;
                }
                // Copied out as a whole, so that the stored frame does not depend on memory the
                // assembler may reuse.
                m_frames.emplace_back(frame.bytes, frame.bytes + frame.sizeBytes);
            }
            // Bytes that do not form valid protocol frames fail the test here, whatever the test
            // itself was checking.
            EXPECT_FALSE(m_assembler.HasFailed()) << m_assembler.FailureReason();
        }
    }

    // Looks only at kept frames, so with m_keepEngineFrames off it misses engine frames and
    // m_engineFrames must be used. The type is the first little-endian word of a frame.
    int Count(uint32_t type) const {
        return static_cast<int>(std::count_if(m_frames.begin(), m_frames.end(),
                                              [type](const Bytes& f) { return LoadU32LE(f.data()) == type; }));
    }
    // Returns the newest frame of the type or null. The pointer goes into m_frames, so it is valid
    // only until a later Pump stores another frame; copy the bytes to keep them across a wait.
    const Bytes* Last(uint32_t type) const {
        for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
            if (LoadU32LE(it->data()) == type)
                return &*it;
        return nullptr;
    }
    // If no start frame has come, the test fails but goes on with a default value instead of
    // reading through null.
    StartGameInfo Start() const {
        const Bytes* f = Last(NWMSG_START_GAME);
        EXPECT_TRUE(f);
        return f ? ReadStartGame(Frame{NWMSG_START_GAME, kStartGameBytes, f->data()}) : StartGameInfo();
    }
    // The index follows the 4-byte type. The value -99 means that no drop frame has arrived, and
    // stays distinct from the -1 that the server sends for a player who leaves before the start.
    int32_t LastDroppedIndex() const {
        const Bytes* f = Last(NWMSG_PLAYER_DROPPED);
        return f ? static_cast<int32_t>(LoadU32LE(f->data() + 4)) : -99;
    }

    std::vector<Bytes> m_frames;
    int m_engineFrames = 0;         // every engine frame received, kept or not
    bool m_keepEngineFrames = true; // false: engine frames are only counted (floods)
    // Set to false, the client stays connected but takes nothing, so unread data piles up on the
    // way from the server.
    bool m_reading = true;
    bool m_closedByServer = false;

private:
    Platform::SocketHandle m_socket = Platform::kInvalidSocket;
    FrameAssembler m_assembler{FrameSource::FromServer};
};

// Each test gets a fresh server bound to loopback. The clients are owned here, so they stay
// connected until a test closes them or the teardown runs.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerSettings settings;
        settings.bindIp = Platform::kLoopbackIp;
        // Port 0 lets the system pick a free one, so tests must ask TcpPort or UdpPort for the
        // number.
        settings.port = 0;
        settings.consoleOutput = false;
        settings.clientOutputLimitBytes = 64 * 1024;
        ServerSystem::Create(settings)->Initialize();
    }
    void TearDown() override {
        // The clients close before the server goes, so the server's side is not the first to
        // close.
        m_clients.clear();
        ServerSystem::Destroy();
    }

    // Returns once the kernel has finished the handshake; the server may not have accepted yet.
    // References stay valid as more clients connect, because the vector holds pointers.
    TestClient& Connect(int receiveBufferBytes = 0) {
        m_clients.push_back(std::make_unique<TestClient>(g_serverSystem->TcpPort(), receiveBufferBytes));
        return *m_clients.back();
    }

    // Runs server passes and reads every client until the condition holds or time runs out.
    bool WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs = 5000) {
        return WaitWithPasses([] { g_serverSystem->RunPass(1); }, condition, timeoutMs);
    }
    // As WaitFor, with passes that poll, read and send but queue no ticks.
    bool WaitForWithoutTicks(const std::function<bool()>& condition, uint32_t timeoutMs = 5000) {
        return WaitWithPasses(
            [] {
                g_serverSystem->Update(1);
                g_serverSystem->FlushOutput();
            },
            condition, timeoutMs);
    }
    bool WaitWithPasses(const std::function<void()>& pass, const std::function<bool()>& condition,
                        uint32_t timeoutMs) {
        // The condition is tested after a pass and a read, so it is tested at least once even with
        // a time-out of 0. The unsigned difference stays right when the millisecond clock wraps
        // round. The condition may have effects of its own, and some tests send or receive inside
        // it.
        const uint32_t start = Platform::NowMs();
        for (;;) {
            pass();
            for (auto& c : m_clients)
                c->Pump();
            if (condition())
                return true;
            if (Platform::NowMs() - start > timeoutMs)
                return false;
        }
    }

    // Connects and joins, waiting until the join is handled so join order is send order.
    TestClient& JoinOne(const std::string& name, int receiveBufferBytes = 0) {
        // The wait is for the total over all games to grow by exactly one, so no other client may
        // join or leave meanwhile.
        const size_t before = ClientsInGames();
        TestClient& c = Connect(receiveBufferBytes);
        c.SendAll(JoinFrame(name));
        EXPECT_TRUE(WaitFor([&] { return ClientsInGames() == before + 1; }));
        return c;
    }

    std::vector<TestClient*> JoinGame(const std::vector<std::string>& names) {
        std::vector<TestClient*> game;
        for (const std::string& name : names) {
            game.push_back(&JoinOne(name));
        }
        // The server starts a game on its fourth join, so this succeeds only with four names and
        // no half-filled game waiting.
        EXPECT_TRUE(WaitFor([&] { return AllHave(game, NWMSG_START_GAME, 1); }));
        return game;
    }

    std::vector<TestClient*> RunningGame() {
        std::vector<TestClient*> game = JoinGame({"p0", "p1", "p2", "p3"});
        for (TestClient* c : game)
            c->SendAll(U32s({NWMSG_CLIENT_LOADED}));
        // Ticks begin after the clients have reported loaded, so the first tick shows that the
        // game runs.
        EXPECT_TRUE(WaitFor([&] { return AllHave(game, NWMSG_TICK, 1); }));
        return game;
    }

    // The count is a minimum, not an exact number. For an empty list the answer is true.
    static bool AllHave(const std::vector<TestClient*>& game, uint32_t type, int count) {
        return std::all_of(game.begin(), game.end(), [&](TestClient* c) { return c->Count(type) >= count; });
    }
    // Waits until every client of the game has at least `more` ticks beyond what it had.
    bool KeepsTicking(const std::vector<TestClient*>& game, int more = 3) {
        // Works from each client's own earlier count, as the clients have read different amounts
        // by now.
        std::vector<int> before;
        for (TestClient* c : game)
            before.push_back(c->Count(NWMSG_TICK));
        return WaitFor([&] {
            for (size_t i = 0; i < game.size(); ++i)
                if (game[i]->Count(NWMSG_TICK) < before[i] + more)
                    return false;
            return true;
        });
    }

    size_t ClientsInGames() const {
        size_t n = 0;
        for (const auto& g : g_serverSystem->Games())
            n += g->Clients().size();
        return n;
    }

    std::vector<std::unique_ptr<TestClient>> m_clients;
};

TEST_F(ServerTest, DiscoveryAnswersOnlySearchProbes) {
    Platform::SocketHandle udp = Platform::OpenUdpSocket();
    ASSERT_NE(udp, Platform::kInvalidSocket);
    ASSERT_TRUE(Platform::SetNonBlocking(udp, true));
    const Platform::SocketAddress server{Platform::kLoopbackIp, g_serverSystem->UdpPort()};
    const Bytes probe = U32s({NWMSG_SEARCH_SERVER});
    const Bytes other = U32s({NWMSG_JOIN_GAME});
    // Two bytes are too short even for the 4-byte message type.
    const Bytes shortDatagram = {1, 0};
    std::vector<Bytes> replies;
    auto receive = [&] {
        uint8_t buffer[64];
        Platform::SocketAddress from;
        int n;
        // Takes whatever has arrived and stops when the non-blocking receive reports an error,
        // which includes an empty queue. The buffer is larger than the 4-byte answer, so a longer
        // answer would be seen and fail the comparison.
        while ((n = Platform::ReceiveFrom(udp, buffer, sizeof(buffer), from)) >= 0) {
            EXPECT_EQ(from.port, server.port);
            replies.emplace_back(buffer, buffer + n);
        }
    };
    // Unanswered datagrams sit between the probes, so any answer to them would arrive first.
    for (const Bytes* d : {&other, &shortDatagram, &probe, &other, &shortDatagram, &probe})
        ASSERT_EQ(Platform::SendTo(udp, d->data(), d->size(), server), static_cast<int>(d->size()));
    ASSERT_TRUE(WaitFor([&] { receive(); return replies.size() >= 2; }));
    // Six datagrams held two probes, so two answers are due. One more probe then brings the total
    // to three; an answer to one of the ignored datagrams would be in the list before it and make
    // the count too high.
    ASSERT_EQ(Platform::SendTo(udp, probe.data(), probe.size(), server), 4);
    ASSERT_TRUE(WaitFor([&] { receive(); return replies.size() >= 3; }));
    EXPECT_EQ(replies.size(), 3u);
    for (const Bytes& r : replies)
        EXPECT_EQ(r, U32s({NWMSG_SERVER_FOUND}));
    Platform::CloseSocket(udp);
}

TEST_F(ServerTest, FourthJoinStartsTheGameAndAFifthOpensAnother) {
    const std::string longName(40, 'L');
    std::vector<TestClient*> game;
    for (const std::string& name : {std::string("Ann"), std::string("Bob"), longName})
        game.push_back(&JoinOne(name));
    TestClient& fourth = Connect();
    // The fourth name is 32 characters long and arrives in pieces, so the game can start only if
    // the server joins the pieces into one frame.
    fourth.SendByteByByte(JoinFrame(std::string(32, 'N')));
    game.push_back(&fourth);
    ASSERT_TRUE(WaitFor([&] { return AllHave(game, NWMSG_START_GAME, 1); }));
    TestClient& fifth = Connect();
    fifth.SendAll(JoinFrame("Eve"));
    ASSERT_TRUE(WaitFor([] { return g_serverSystem->Games().size() == 2; }));

    const StartGameInfo first = game[0]->Start();
    EXPECT_EQ(first.level, 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each client gets its own index, in join order, while the seed, level and names are
        // common to the four.
        const StartGameInfo start = game[i]->Start();
        EXPECT_EQ(game[i]->Count(NWMSG_START_GAME), 1);
        EXPECT_EQ(start.playerIndex, i);
        EXPECT_EQ(start.seed, first.seed);
        EXPECT_EQ(start.level, 1);
        EXPECT_EQ(start.names[0], "Ann");
        EXPECT_EQ(start.names[1], "Bob");
        // Names come back with at most 31 characters: the 40 letters of the third and the 32 of
        // the fourth are both cut to that.
        EXPECT_EQ(start.names[2], std::string(31, 'L'));
        EXPECT_EQ(start.names[3], std::string(31, 'N'));
    }
    // The fifth player waits alone in a second game, which must still be in setup while the first
    // is loading.
    EXPECT_EQ(fifth.Count(NWMSG_START_GAME), 0);
    EXPECT_EQ(g_serverSystem->Games()[0]->GetState(), ServerGame::GS_LOADING);
    EXPECT_EQ(g_serverSystem->Games()[1]->GetState(), ServerGame::GS_SETUP);
}

TEST_F(ServerTest, GamesStartOnLevelsOneTwoThreeOne) {
    // Four games are started one after another on the same server; the level goes up by one per
    // game and returns to 1 after 3. The earlier games stay alive, as their clients remain
    // connected.
    const int expected[] = {1, 2, 3, 1};
    for (int level : expected) {
        std::vector<TestClient*> game = JoinGame({"a", "b", "c", "d"});
        EXPECT_EQ(game[3]->Start().level, level);
    }
}

TEST_F(ServerTest, RunningGameRelaysEngineFramesToAllInTheSameOrderAsTicks) {
    std::vector<TestClient*> game = RunningGame();
    // The length 17 is 4 bytes of type, three 4-byte words and the single flag byte appended
    // below. The frame is not complete without that byte.
    const Bytes moveOrder = U32s({NWMSG_ENGINE_MSG, 17, 27, 5, 0x3F800000u, 0x40000000u});
    Bytes withFlag = moveOrder;
    withFlag.push_back(1);
    game[2]->SendAll(withFlag);
    game[0]->SendAll(StopMovingFrame(9));
    // Here the length is 4 bytes of type plus five words, 4 + 20 = 24. Sent byte by byte, it must
    // still be relayed as one frame.
    const Bytes useAttack = U32s({NWMSG_ENGINE_MSG, 24, 39, 3, 0x3F800000u, 0, 1, 77});
    game[1]->SendByteByByte(useAttack);
    ASSERT_TRUE(WaitFor([&] { return AllHave(game, NWMSG_ENGINE_MSG, 3); }));
    // More ticks after the relayed frames make the comparison below cover both kinds of message.
    ASSERT_TRUE(KeepsTicking(game, 2));

    // Every client, the senders included, holds the same stream after its start frame.
    size_t common = game[0]->m_frames.size();
    for (TestClient* c : game)
        common = std::min(common, c->m_frames.size());
    for (TestClient* c : game) {
        ASSERT_EQ(LoadU32LE(c->m_frames[0].data()), NWMSG_START_GAME);
        for (size_t i = 1; i < common; ++i)
            ASSERT_EQ(c->m_frames[i], game[0]->m_frames[i]) << "frame " << i;
    }
    // Frames from different connections may arrive in either order; each comes back unchanged.
    const auto& frames = game[1]->m_frames;
    EXPECT_NE(std::find(frames.begin(), frames.end(), withFlag), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), StopMovingFrame(9)), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), useAttack), frames.end());
    EXPECT_EQ(*game[0]->Last(NWMSG_TICK), FrameBytes(WriteTick));
}

TEST_F(ServerTest, RestartSendsOneNewSeedAndRunsAgainWhenAllHaveLoaded) {
    std::vector<TestClient*> game = RunningGame();
    const uint32_t startSeed = game[0]->Start().seed;
    for (TestClient* c : game)
        c->SendAll(U32s({NWMSG_RESTART}));
    ASSERT_TRUE(WaitFor([&] { return AllHave(game, NWMSG_RESTART, 1); }));
    ASSERT_EQ(g_serverSystem->Games()[0]->GetState(), ServerGame::GS_LOADING);

    // A copy, because the waits below add frames and could move the one Last points to.
    const Bytes restart = *game[0]->Last(NWMSG_RESTART);
    EXPECT_EQ(restart.size(), kServerRestartBytes);
    // The new seed follows the 4-byte type and must differ from the one the game started with.
    EXPECT_NE(LoadU32LE(restart.data() + 4), startSeed);
    // A second loaded frame from the same client counts once.
    for (int i = 0; i < 2; ++i)
        game[i]->SendAll(U32s({NWMSG_CLIENT_LOADED, NWMSG_CLIENT_LOADED}));
    game[2]->SendAll(U32s({NWMSG_CLIENT_LOADED}));
    const ServerGame& serverGame = *g_serverSystem->Games()[0];
    // Five loaded frames have been sent by three clients. Counting frames instead of clients would
    // already have reached four and set the game running, with nobody left to wait for.
    ASSERT_TRUE(WaitFor([&] { return serverGame.ClientsStillLoading() == 1; }));
    EXPECT_EQ(serverGame.GetState(), ServerGame::GS_LOADING);
    // The last one leaves instead of loading: the three that loaded run on.
    game[3]->Close();
    const std::vector<TestClient*> rest(game.begin(), game.begin() + 3);
    ASSERT_TRUE(WaitFor([&] { return AllHave(rest, NWMSG_PLAYER_DROPPED, 1); }));
    ASSERT_TRUE(KeepsTicking(rest));
    for (TestClient* c : rest) {
        // Four requests led to a single restart, and its seed is still the one received first: no
        // second restart came when the game ran again.
        EXPECT_EQ(c->Count(NWMSG_RESTART), 1);
        EXPECT_EQ(*c->Last(NWMSG_RESTART), restart);
        EXPECT_EQ(c->LastDroppedIndex(), 3);
    }
}

TEST_F(ServerTest, DropsAreReportedAndTheLastLeaverEndsTheGame) {
    std::vector<TestClient*> setup;
    for (const char* name : {"a", "b", "c"})
        setup.push_back(&JoinOne(name));
    setup[1]->Close();
    const std::vector<TestClient*> left = {setup[0], setup[2]};
    ASSERT_TRUE(WaitFor([&] { return AllHave(left, NWMSG_PLAYER_DROPPED, 1); }));
    // Before the start no player has an index, so the leaver is reported as -1.
    for (TestClient* c : left)
        EXPECT_EQ(c->LastDroppedIndex(), -1);
    setup[0]->Close();
    setup[2]->Close();
    // A game lasts only as long as it has a member, so the list is empty once the last one goes.
    ASSERT_TRUE(WaitFor([] { return g_serverSystem->Games().empty(); }));

    // A running game reports the index its start gave the leaver.
    std::vector<TestClient*> game = RunningGame();
    game[1]->Close();
    const std::vector<TestClient*> rest = {game[0], game[2], game[3]};
    ASSERT_TRUE(WaitFor([&] { return AllHave(rest, NWMSG_PLAYER_DROPPED, 1); }));
    for (TestClient* c : rest)
        EXPECT_EQ(c->LastDroppedIndex(), 1);
    EXPECT_TRUE(KeepsTicking(rest));
}

// The bytes are sent after a valid join; dropped tells whether the server must then close the
// connection or ignore them.
struct HostileRow {
    const char* name;
    Bytes bytes;
    bool dropped;
};

TEST_F(ServerTest, HostileClientsNeverStopAnotherGame) {
    std::vector<TestClient*> game = RunningGame();
    const Bytes join = JoinFrame("hostile");
    Bytes garbage(300);
    // A fixed pattern gives the same bytes on each run. It starts 13, 110, 207, 48, which read as
    // a message type is 0x30CF6E0D.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 97 + 13);
    // The lengths aim at arithmetic on n: 0xFFFFFFF8 plus the 8 bytes before the payload wraps to
    // 0 in 32 bits, and 2 cannot hold even the 4-byte type. A length of 12 is plausible but does
    // not fit message 29, which takes 8. Three stray bytes are only an unfinished type, so the
    // server has to wait for the rest.
    const HostileRow rows[] = {
        {"huge n", U32s({NWMSG_ENGINE_MSG, 0xFFFFFFF8u, 29, 1}), true},
        {"n 0x7fffffff", U32s({NWMSG_ENGINE_MSG, 0x7FFFFFFFu, 29, 1}), true},
        {"n below 4", U32s({NWMSG_ENGINE_MSG, 2, 29}), true},
        {"no stream form", U32s({NWMSG_ENGINE_MSG, 8, 30, 1}), true},
        {"wrong size", U32s({NWMSG_ENGINE_MSG, 12, 29, 1, 2}), true},
        {"type 99", U32s({99}), true},
        {"server frame type", U32s({NWMSG_TICK, 0}), true},
        {"garbage", garbage, true},
        {"three stray bytes", {4, 0, 0}, false},
        {"restart during setup", U32s({NWMSG_RESTART}), false},
        {"loaded during setup", U32s({NWMSG_CLIENT_LOADED, NWMSG_CLIENT_LOADED}), false},
        {"double join", join, false},
        {"create after join", U32s({NWMSG_CREATE_GAME}), false},
    };
    for (const HostileRow& row : rows) {
        SCOPED_TRACE(row.name);
        TestClient& hostile = Connect();
        // The steady game is full, so this join opens a second game. Its arrival shows that the
        // join was handled before the bad bytes are sent.
        hostile.SendAll(join);
        ASSERT_TRUE(WaitFor([] { return g_serverSystem->Games().size() == 2; }));
        hostile.SendAll(row.bytes);
        if (row.dropped) {
            ASSERT_TRUE(WaitFor([&] { return hostile.m_closedByServer; }));
            // The sender was alone in its game, so dropping it must also end that game.
            EXPECT_TRUE(WaitFor([] { return g_serverSystem->Games().size() == 1; }));
        }
        // Also gives the server several passes to handle the bytes before the checks that nothing
        // happened.
        EXPECT_TRUE(KeepsTicking(game));
        if (!row.dropped) {
            EXPECT_FALSE(hostile.m_closedByServer);
            // Asserted because the next line takes the second entry, where the newer game stands.
            ASSERT_EQ(g_serverSystem->Games().size(), 2u);
            const ServerGame& second = *g_serverSystem->Games()[1];
            EXPECT_EQ(second.GetState(), ServerGame::GS_SETUP);
            EXPECT_EQ(second.Clients().size(), 1u);
            EXPECT_EQ(hostile.Count(NWMSG_TICK), 0);
            hostile.Close();
            // The next row counts on exactly one game being left, so the wait must finish before
            // it connects.
            ASSERT_TRUE(WaitFor([] { return g_serverSystem->Games().size() == 1; }));
        }
        for (TestClient* c : game)
            EXPECT_EQ(c->Count(NWMSG_PLAYER_DROPPED), 0);
    }
}

// Frames a client should not send are ignored; a client that sends them without end gets a
// few log lines and a count, never a line each.
TEST_F(ServerTest, EndlessIgnoredFramesGiveAFewLogLinesAndACount) {
    LogCapture log;
    TestClient& stray = Connect();
    Bytes frames;
    for (int i = 0; i < 1000; ++i) {
        const Bytes frame = StopMovingFrame(static_cast<uint32_t>(i));
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    stray.SendAll(frames);
    // Counts how often the text occurs in the log so far. The log is fetched anew on each call, so
    // the function can serve as a wait condition.
    auto lines = [&](const std::string& text) {
        const std::string logged = log.Text();
        size_t count = 0;
        for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1))
            ++count;
        return count;
    };
    // The notice must come once, when the server stops writing a line per frame.
    ASSERT_TRUE(WaitFor([&] { return lines("further ignored frames are only counted") == 1; }));
    // What is still in the server's receive buffer is read on later passes.
    for (int pass = 0; pass < 200; ++pass)
        g_serverSystem->RunPass(0);
    EXPECT_FALSE(stray.m_closedByServer) << "ignored frames are no reason to drop";
    stray.Close();
    // The total appears only when the client goes, so the connection has to be closed first. It
    // must cover all 1000 frames, the eight logged ones included.
    EXPECT_TRUE(WaitFor([&] { return lines("1000 frames ignored in all") == 1; })) << log.Text();
    EXPECT_EQ(lines("engine frame while in no game, ignored"), 8u);
}

TEST_F(ServerTest, BadFrameInARunningGameDropsOnlyItsSender) {
    std::vector<TestClient*> game = RunningGame();
    game[2]->SendAll(U32s({NWMSG_ENGINE_MSG, 8, 200, 1}));
    const std::vector<TestClient*> rest = {game[0], game[1], game[3]};
    // The report to the others and the closing of the sender's socket can be seen in different
    // passes, so the wait needs both.
    ASSERT_TRUE(WaitFor([&] { return AllHave(rest, NWMSG_PLAYER_DROPPED, 1) && game[2]->m_closedByServer; }));
    for (TestClient* c : rest) {
        EXPECT_EQ(c->LastDroppedIndex(), 2);
        // The bad frame itself must not have been passed on to the other players.
        EXPECT_EQ(c->Count(NWMSG_ENGINE_MSG), 0);
    }
    EXPECT_TRUE(KeepsTicking(rest));
}

TEST_F(ServerTest, ClientThatNeverReadsIsDroppedWhileOtherGamesTick) {
    std::vector<TestClient*> first = RunningGame();
    // The second game's last joiner never reads, with a small receive window.
    std::vector<TestClient*> second;
    for (int i = 0; i < 4; ++i)
        second.push_back(&JoinOne("slow", i == 3 ? 4096 : 0));
    // Switched off after the join, as JoinOne has to pump while it waits. The start frame may stay
    // unread in this client, so only the other three are waited for.
    second[3]->m_reading = false;
    const std::vector<TestClient*> readers(second.begin(), second.begin() + 3);
    ASSERT_TRUE(WaitFor([&] { return AllHave(readers, NWMSG_START_GAME, 1); }));
    Bytes burst;
    for (int i = 0; i < 200; ++i) {
        const Bytes f = StopMovingFrame(static_cast<uint32_t>(i));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    // The condition itself sends, so traffic continues on each round. A burst is 200 frames of 16
    // bytes, 3200 bytes, from each of three clients. Kernel buffers absorb data before the server
    // has to hold it, hence a time-out of 20 seconds in place of the usual 5.
    ASSERT_TRUE(WaitFor([&] {
        for (TestClient* c : readers)
            c->Send(burst);
        return AllHave(readers, NWMSG_PLAYER_DROPPED, 1);
    }, 20000));
    for (TestClient* c : readers)
        EXPECT_EQ(c->LastDroppedIndex(), 3);
    EXPECT_TRUE(KeepsTicking(first));
}

// Game A only reads while one member of game B sends valid engine frames as fast as its socket
// takes them. Ticks are counted over seconds of the server's own clock, as the server
// runs in this thread.
TEST_F(ServerTest, FloodingMemberNeitherStallsAnotherGameNorLosesItsRelay) {
    std::vector<TestClient*> steady = RunningGame();
    std::vector<TestClient*> flooded = RunningGame();
    // The flood would otherwise be stored frame by frame in each client. From here m_engineFrames
    // is the only valid count.
    for (TestClient* c : flooded)
        c->m_keepEngineFrames = false;
    Bytes burst;
    // 4096 frames of 16 bytes make 65536 bytes, and the loop below sends them over and over as one
    // endless stream.
    for (int i = 0; i < 4096; ++i) {
        const Bytes frame = StopMovingFrame(1);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    std::vector<TestClient*> everyone = steady;
    everyone.insert(everyone.end(), flooded.begin(), flooded.end());
    // The steady game has been running longer, so only the growth since this point can be
    // compared.
    std::vector<int> ticksBefore;
    for (TestClient* c : everyone)
        ticksBefore.push_back(c->Count(NWMSG_TICK));
    const uint32_t start = Platform::NowMs();
    uint32_t now = start;
    size_t at = 0;
    uint64_t floodBytes = 0;
    // The clock is read in the condition, so after the loop now holds the real end time, a little
    // past 4000 ms, and the rate is divided by the time that really passed.
    while ((now = Platform::NowMs()) - start < 4000) {
        // Whole frames only: a partial send is continued from where it stopped.
        const size_t sent = flooded[0]->Send(burst.data() + at, burst.size() - at);
        // The position wraps at the end of the burst, which is also the end of a frame: at 65000,
        // sending 536 bytes returns it to 0.
        at = (at + sent) % burst.size();
        floodBytes += sent;
        g_serverSystem->RunPass(1);
        for (auto& c : m_clients)
            c->Pump();
    }
    const double seconds = (now - start) / 1000.0;
    for (size_t i = 0; i < everyone.size(); ++i) {
        SCOPED_TRACE(i < steady.size() ? "steady game client " + std::to_string(i)
                                        : "flooded game client " + std::to_string(i - steady.size()));
        EXPECT_FALSE(everyone[i]->m_closedByServer);
        const double perSecond = (everyone[i]->Count(NWMSG_TICK) - ticksBefore[i]) / seconds;
        // Ticks come 60 times a second. The margin of 2 allows for a tick falling just inside or
        // outside the measured time and for a late pass.
        EXPECT_GE(perSecond, 58.0);
        EXPECT_LE(perSecond, 62.0);
    }
    // The flood is relayed to its whole game, the flooder included, and to no one else.
    EXPECT_GT(floodBytes, 100u * 1024u);
    for (TestClient* c : flooded)
        EXPECT_GT(c->m_engineFrames, 1000);
    for (TestClient* c : steady)
        EXPECT_EQ(c->m_engineFrames, 0);
}

// The tick schedule driven pass by pass: dt values as the millisecond clock gives them, and
// passes that come late. An engine frame sent after the passes marks the end of the ticks.
TEST_F(ServerTest, TicksFollowTheScheduleOnePerPassAndALongBacklogIsSkipped) {
    std::vector<TestClient*> game = RunningGame();
    const ServerGame& serverGame = *g_serverSystem->Games()[0];
    LogCapture log;
    // The ticks game[1] has received once an engine frame sent now has come back: the server
    // queues it after every tick it sent before.
    auto settledTicks = [&] {
        // The mark is taken before sending, so a frame that came back earlier is not mistaken for
        // this one. The wait runs without ticks, because an ordinary pass would add ticks by the
        // real clock and spoil the count.
        const int marks = game[1]->m_engineFrames;
        game[0]->SendAll(StopMovingFrame(7));
        EXPECT_TRUE(WaitForWithoutTicks([&] { return game[1]->m_engineFrames > marks; }));
        return game[1]->Count(NWMSG_TICK);
    };
    // Starts just past a tick boundary, whatever the real passes so far left over, and returns
    // the ticks the passes sent.
    auto ticksOf = [&](const std::vector<float>& passes) {
        // The extra microsecond carries the clock over the boundary despite float rounding. The
        // tick this sends is already in before, so it is not part of the result.
        g_serverSystem->Tick(serverGame.SecondsUntilTick() + 1e-6f);
        g_serverSystem->FlushOutput();
        const int before = settledTicks();
        for (float dt : passes) {
            g_serverSystem->Tick(dt);
            g_serverSystem->FlushOutput();
        }
        return settledTicks() - before;
    };
    std::mt19937 rng(17);
    std::vector<float> clockPasses;
    uint32_t totalMs = 0;
    while (totalMs < 10000) {
        // Steps are 0 to 3 ms, and the last is cut so that they add up to exactly 10000 ms. The
        // fixed generator seed makes them the same on each run.
        const uint32_t ms = std::min<uint32_t>(rng() % 4, 10000 - totalMs);
        clockPasses.push_back(float(ms) / 1000.0f);
        totalMs += ms;
    }
    const float tick = kTickSeconds;
    struct Row {
        const char* name;
        std::vector<float> passes;
        int fewest, most;
        bool skipLogged;
    };
    // Ten seconds are 600 ticks, with one either way for float rounding. At 4.5 ticks late, four
    // are due and go out one per pass, so a single pass sends just one. At 5.5, five are due: one
    // is sent and the rest skipped with a log line. After the ten second stall that gives 1 tick,
    // and two passes of one tick each bring it to 3.
    const Row rows[] = {
        {"ten seconds of 1 ms passes", std::vector<float>(10000, 0.001f), 599, 601, false},
        {"ten seconds of 0 to 3 ms passes", clockPasses, 599, 601, false},
        {"four ticks late: paid one per pass", {4.5f * tick, 0, 0, 0, 0, 0}, 4, 4, false},
        {"four ticks late, no pass between", {4.5f * tick}, 1, 1, false},
        {"five ticks late: skipped", {5.5f * tick, 0, 0, 0, 0, 0}, 1, 1, true},
        {"a one second stall: skipped", {1.0f, 0, 0, 0, 0, 0}, 1, 1, true},
        {"a ten second stall, then on time", {10.0f, 0, 0, tick, tick, 0}, 3, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string logBefore = log.Text();
        const int ticks = ticksOf(row.passes);
        EXPECT_GE(ticks, row.fewest);
        EXPECT_LE(ticks, row.most);
        // The captured log only grows, so cutting off its earlier length leaves what this row
        // wrote.
        const std::string logged = log.Text().substr(logBefore.size());
        const size_t at = logged.find("ticks behind; skipping");
        EXPECT_EQ(at != std::string::npos, row.skipLogged) << logged;
        if (at != std::string::npos) {
            EXPECT_EQ(logged.find("ticks behind", at + 1), std::string::npos) << "one line per skip: " << logged;
        }
    }
    for (TestClient* c : game) {
        EXPECT_FALSE(c->m_closedByServer);
    }
}

TEST_F(ServerTest, ConnectionsPastTheClientLimitAreRefused) {
    for (size_t i = 0; i < kMaxServerClients; ++i)
        Connect();
    // Connecting does not mean the server has accepted, so the limit is reached only after this
    // wait.
    ASSERT_TRUE(WaitFor([] { return g_serverSystem->ClientCount() == kMaxServerClients; }));
    TestClient& refused = Connect();
    // The kernel completes the extra client's handshake too, so a refusal appears as the server
    // closing the connection, not as a failed connect.
    ASSERT_TRUE(WaitFor([&] { return refused.m_closedByServer; }));
    EXPECT_EQ(g_serverSystem->ClientCount(), kMaxServerClients);
    for (size_t i = 0; i < kMaxServerClients; ++i)
        EXPECT_FALSE(m_clients[i]->m_closedByServer);
}

TEST_F(ServerTest, RestartedServerBindsTheSamePortAtOnce) {
    std::vector<TestClient*> game = RunningGame();
    const uint16_t port = g_serverSystem->TcpPort();
    // The server closes first, so its side of each connection waits in TIME_WAIT.
    ServerSystem::Destroy();
    // The reverse of the order in TearDown: the server has gone before the clients close.
    m_clients.clear();
    ServerSettings settings;
    settings.bindIp = Platform::kLoopbackIp;
    settings.port = port;
    settings.consoleOutput = false;
    // This becomes the global server again, and TearDown destroys it like the first.
    ServerSystem::Create(settings)->Initialize();
    EXPECT_EQ(g_serverSystem->TcpPort(), port);
    // Given a fixed port, the server uses the same number for UDP discovery and TCP play.
    EXPECT_EQ(g_serverSystem->UdpPort(), port);
}

// A free loopback port for both UDP and TCP: the OS picks a TCP port, and the test checks
// the same UDP port can be bound too.
// The QuillServer program itself: options, data folder files, a game and a clean stop.
TEST(ServerBinaryTest, ServesAGameOnTheGivenPortAndStopsOnRequest) {
    const std::filesystem::path docs = std::filesystem::temp_directory_path() /
                                       ("quill_server_" + std::to_string(Platform::NowMs()));
    std::filesystem::create_directories(docs);
    const uint16_t port = FreeLoopbackPortPair();
    // A port of 0 means that no pair was found.
    ASSERT_NE(port, 0);
    const int pid = StartServerProgram(QUILL_SERVER_BINARY, port, docs);
    ASSERT_GT(pid, 0);
    // Not asserted, so that a server which never answers is still stopped further down and its
    // logs are still checked.
    const bool found = WaitForServerAnswer(port);
    EXPECT_TRUE(found);

    std::vector<std::unique_ptr<TestClient>> clients;
    // The server is another process with its own loop, so the pass here only reads the clients.
    auto waitFor = [&](const std::function<bool()>& condition) {
        return WaitUntil(
            [&] {
                for (auto& c : clients)
                    c->Pump();
            },
            condition);
    };
    if (found) {
        for (int i = 0; i < 4; ++i) {
            clients.push_back(std::make_unique<TestClient>(port));
            clients.back()->SendAll(JoinFrame("bin" + std::to_string(i)));
        }
        auto all = [&](uint32_t type) {
            return std::all_of(clients.begin(), clients.end(), [type](auto& c) { return c->Count(type) >= 1; });
        };
        EXPECT_TRUE(waitFor([&] { return all(NWMSG_START_GAME); }));
        for (auto& c : clients)
            c->SendAll(U32s({NWMSG_CLIENT_LOADED}));
        EXPECT_TRUE(waitFor([&] { return all(NWMSG_TICK); }));
        clients[0]->Close();
        // The check starts at the second client, as the first has just left.
        EXPECT_TRUE(waitFor([&] {
            return std::all_of(clients.begin() + 1, clients.end(), [](auto& c) { return c->Count(NWMSG_PLAYER_DROPPED) >= 1; });
        }));
    }
    // The program has to end by itself with exit code 0 within five seconds of the request. The
    // logs are read only afterwards, when it has finished writing them.
    EXPECT_EQ(Platform::StopProcess(pid, 5000), 0);
    const std::filesystem::path folder = docs / "Hexes and Halls";
    EXPECT_TRUE(std::filesystem::exists(folder / "stderr.log"));
    std::ifstream log(folder / "ServerLog.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("listening on 127.0.0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("QuillServer stopping"), std::string::npos) << text;
    std::ifstream console(docs / "console.txt");
    const std::string printed((std::istreambuf_iterator<char>(console)), std::istreambuf_iterator<char>());
    // The three messages must follow one another directly: the first client is detected, finds no
    // game, so one is created, and then joins it.
    EXPECT_NE(printed.find("Detected client: 127.0.0.1\nCreating Game\nJoining Game\n"), std::string::npos) << printed;
    std::filesystem::remove_all(docs);
}

TEST(ServerBinaryTest, BadOptionEndsTheProgramWithAnError) {
    const std::filesystem::path docs = std::filesystem::temp_directory_path() /
                                       ("quill_server_bad_" + std::to_string(Platform::NowMs()));
    std::filesystem::create_directories(docs);
    const int pid = Platform::StartProcess(QUILL_SERVER_BINARY, {"-port", "99999"}, {"XDG_DOCUMENTS_DIR=" + docs.string()},
                                           docs / "console.txt");
    ASSERT_GT(pid, 0);
    // A port above 65535 must end the program with exit code 2 rather than start it on some other
    // port. The reason is expected in the log file, so the log is already open when the options
    // are parsed.
    EXPECT_EQ(Platform::WaitProcess(pid, 5000), 2);
    std::ifstream log(docs / "Hexes and Halls" / "ServerLog.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Command line: option -port: \"99999\""), std::string::npos) << text;
    std::filesystem::remove_all(docs);
}

TEST(ServerSettingsTest, OptionsAreParsedAndBadValuesRejected) {
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({"-port", "9100", "-bind", "127.0.0.1"}, settings, error));
    // The expected values differ from the default port of 8009, so they can only come from the
    // options.
    EXPECT_EQ(settings.port, 9100);
    EXPECT_EQ(settings.bindIp, Platform::kLoopbackIp);
    struct Row {
        std::vector<std::string> args;
        const char* errorPart;
    };
    // Each error has to name what was wrong: the quoted value, the missing value or the unknown
    // option.
    const Row rows[] = {
        {{"-port", "0"}, "\"0\""},          {{"-port", "65536"}, "\"65536\""},
        {{"-port", "80x"}, "\"80x\""},      {{"-port"}, "needs a value"},
        {{"-bind", "300.1.1.1"}, "300.1.1.1"}, {{"-speed", "2"}, "-speed"},
    };
    for (const Row& row : rows) {
        // Fresh settings for each row, so the last check shows that a rejected option leaves the
        // default port as it was.
        ServerSettings unchanged;
        EXPECT_FALSE(ParseServerOptions(row.args, unchanged, error));
        EXPECT_NE(error.find(row.errorPart), std::string::npos) << error;
        EXPECT_EQ(unchanged.port, 8009);
    }
}

} // namespace
