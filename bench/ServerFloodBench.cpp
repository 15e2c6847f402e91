// One hostile connection against the dedicated server on loopback: game A's four clients only
// count their ticks, while in game B one member sends valid 16-byte engine frames as fast as
// its socket takes them and the others read. Prints game A's worst second (fewest and most
// ticks), its longest gap between two ticks, and the flood's own throughput.
//   ServerFloodBench                 an in-process server on a free port
//   ServerFloodBench -port 8009      a QuillServer already running on 127.0.0.1:8009, with
//                                    no game gathering players yet
#include "ServerSystem.h"

#include "Network/Protocol.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures whether load in one game disturbs the tick rhythm of another. Both games are joined on
// the main thread, then two threads read for the steady clients and the flooded game's readers
// while the main thread sends the flood. A client belongs to one thread during the run, so its
// tick times and counters need no lock. The main thread joins both readers before it turns the
// recorded times into figures. Ticks are recorded throughout, and Measure later picks those inside
// the window.
constexpr double kWarmUpSeconds = 1.0;
constexpr double kFloodSeconds = 10.0;
// Measured on after the flood, where a server that fell behind pays its backlog.
constexpr double kAfterSeconds = 3.0;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One connection and what it has received so far. Drain is what changes the flags, the frame count
// and the tick times, apart from the flooder's send loop, which also sets closed after a failed
// send.
struct BenchClient {
    Platform::SocketHandle socket = Platform::kInvalidSocket;
    FrameAssembler assembler{FrameSource::FromServer};
    bool started = false;
    bool closed = false;
    uint64_t engineFrames = 0;
    std::vector<Clock::time_point> ticks;
};

// The connect runs while the socket still blocks, so it has finished or failed before the switch
// to non-blocking mode. A join message that is sent in part counts as a failure, since nothing
// here would send the rest.
bool Connect(BenchClient& client, uint16_t port, const std::string& name) {
    client.socket = Platform::OpenTcpSocket();
    if (!Platform::ConnectSocket(client.socket, {Platform::kLoopbackIp, port}) || !Platform::SetNoDelay(client.socket) ||
        !Platform::SetNonBlocking(client.socket, true))
        return false;
    auto out = std::make_unique<OutStream>();
    WriteJoinGame(*out, name);
    return Platform::SendBytes(client.socket, out->Data(), out->m_index) == static_cast<int>(out->m_index);
}

// Reads everything the socket holds now.
void Drain(BenchClient& client) {
    uint8_t buffer[65536];
    while (!client.closed) {
        const int received = Platform::ReceiveBytes(client.socket, buffer, sizeof(buffer));
        // Would-block means the socket is empty for now and ends the call normally. It must be
        // tested before the next check, which takes a zero or negative result as the end of the
        // connection.
        if (received < 0 && Platform::IsWouldBlockError(Platform::LastSocketError()))
            return;
        if (received <= 0) {
            client.closed = true;
            return;
        }
        client.assembler.Feed(buffer, static_cast<size_t>(received));
        Frame frame;
        // TCP keeps no message borders, so one receive may hold several frames or end inside one.
        // Ticks are stamped when they are decoded here, so a delay in the reading thread shows up
        // in the measured gaps too.
        while (client.assembler.Next(frame) == FrameStatus::Complete) {
            if (frame.type == NWMSG_START_GAME)
                client.started = true;
            else if (frame.type == NWMSG_TICK)
                client.ticks.push_back(Clock::now());
            else if (frame.type == NWMSG_ENGINE_MSG)
                ++client.engineFrames;
        }
        // After a framing error the position of the next frame is unknown, so the client is
        // treated as closed and reading ends.
        if (client.assembler.HasFailed()) {
            std::printf("bad stream from the server: %s\n", client.assembler.FailureReason().c_str());
            client.closed = true;
        }
    }
}

// Waits up to timeoutMs for any of the clients to have bytes, then drains them all.
void Pump(std::vector<BenchClient*>& clients, int timeoutMs) {
    // A closed client keeps its slot, with kInvalidSocket as the handle, so entries and clients
    // stay the same length.
    std::vector<Platform::PollEntry> entries(clients.size());
    for (size_t i = 0; i < clients.size(); ++i)
        entries[i].handle = clients[i]->closed ? Platform::kInvalidSocket : clients[i]->socket;
    // The poll is just a wait: its result is not looked at. Draining all clients afterwards works
    // because the sockets are non-blocking and an empty one returns at once.
    Platform::PollSockets(entries.data(), entries.size(), timeoutMs);
    for (BenchClient* c : clients)
        Drain(*c);
}

// Connects the clients in turn, waits until all of them have seen the start message, and then
// reports them loaded. Returns false if a connect fails or the start takes more than 10 seconds,
// counted from after the last connect.
bool JoinAndStart(std::vector<BenchClient>& game, uint16_t port, const char* prefix) {
    std::vector<BenchClient*> all;
    for (size_t i = 0; i < game.size(); ++i) {
        if (!Connect(game[i], port, prefix + std::to_string(i)))
            return false;
        all.push_back(&game[i]);
    }
    const Clock::time_point start = Clock::now();
    while (!std::all_of(game.begin(), game.end(), [](const BenchClient& c) { return c.started; })) {
        Pump(all, 10);
        if (Seconds(start, Clock::now()) > 10.0)
            return false;
    }
    // A message of four bytes: the type in the low byte of a little-endian 32-bit word, the rest
    // zero.
    const uint8_t loaded[4] = {NWMSG_CLIENT_LOADED, 0, 0, 0};
    for (BenchClient& c : game)
        Platform::SendBytes(c.socket, loaded, sizeof(loaded));
    return true;
}

// The fewest fields start at a huge value so that the first real count replaces them in std::min.
struct TickFigures {
    int fewest = 1 << 30;
    int most = 0;
    double longestGapMs = 0.0;
    int duringFlood = 0;  // the fewest of any client
};

// Per whole second of [from, from + seconds): the tick counts, and the gaps between ticks
// (from the window's start to the first tick, and between ticks).
TickFigures Measure(const std::vector<BenchClient>& game, Clock::time_point from, double seconds,
                    double floodSeconds) {
    TickFigures figures;
    figures.duringFlood = 1 << 30;
    for (const BenchClient& c : game) {
        // One counter per whole second. With a window of 13 s there are 13, and the range check
        // below keeps the index at 12 or less.
        std::vector<int> perSecond(static_cast<size_t>(seconds), 0);
        Clock::time_point previous = from;
        int flood = 0;
        for (Clock::time_point t : c.ticks) {
            // Ticks from the warm-up come out negative and are skipped. A tick at 10.4 s goes to
            // counter 10 and, with a flood of 10 s, is not counted as during the flood.
            const double at = Seconds(from, t);
            if (at < 0.0 || at >= seconds)
                continue;
            ++perSecond[static_cast<size_t>(at)];
            if (at < floodSeconds)
                ++flood;
            // previous begins at the window's start, so a late first tick counts as a gap.
            figures.longestGapMs = std::max(figures.longestGapMs, 1000.0 * Seconds(previous, t));
            previous = t;
        }
        // A second without ticks keeps its zero and pulls fewest down to 0, so a stalled or lost
        // connection shows in the result.
        for (int n : perSecond) {
            figures.fewest = std::min(figures.fewest, n);
            figures.most = std::max(figures.most, n);
        }
        // The client with the lowest count decides, so one starved client is not hidden by the
        // others.
        figures.duringFlood = std::min(figures.duringFlood, flood);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    uint16_t port = 0;
    // The argument count is tested first, so argv is read only when both arguments exist.
    // ParsePort fills port, and a port still at 0 afterwards selects the in-process server.
    const bool external = argc == 3 && std::strcmp(argv[1], "-port") == 0 && Platform::ParsePort(argv[2], port);
    if (!external && argc != 1) {
        std::printf("usage: ServerFloodBench [-port N]\n");
        return 2;
    }
    const bool inProcess = port == 0;
    // Holds the given port, or 0 until the server thread stores the one it was bound to; the main
    // thread waits for that change before it connects.
    std::atomic<uint16_t> serverPort{port};
    std::atomic<bool> stop{false};
    std::thread server;
    if (inProcess) {
        // The server is created, run and destroyed on this one thread. The main thread touches
        // just the two atomics.
        server = std::thread([&] {
            ServerSettings settings;
            settings.bindIp = Platform::kLoopbackIp;
            // Port 0 asks the system for a free port, which TcpPort then reports.
            settings.port = 0;
            settings.consoleOutput = false;
            ServerSystem::Create(settings)->Initialize();
            serverPort = g_serverSystem->TcpPort();
            // stop is looked at between passes, so shutdown waits for the current pass to return.
            while (!stop)
                g_serverSystem->RunPass(100);
            ServerSystem::Destroy();
        });
        while (serverPort == 0)
            std::this_thread::yield();
    }

    std::vector<BenchClient> steady(kPlayersPerGame);
    std::vector<BenchClient> flooded(kPlayersPerGame);
    // The steady game has started completely before the first flooding client connects, so the two
    // groups do not end up in one game.
    if (!JoinAndStart(steady, serverPort, "steady") || !JoinAndStart(flooded, serverPort, "flood")) {
        std::printf("the games did not start\n");
        stop = true;
        // A std::thread that is still joinable when destroyed ends the program, so it is joined on
        // this path too. With an external server no thread was started and joinable is false.
        if (server.joinable())
            server.join();
        return 1;
    }

    // All times derive from one start: measuring begins at 1 s, the flood ends at 11 s and
    // measuring ends at 14 s. The threads compare against these fixed points and so need no signal
    // to stop.
    const Clock::time_point floodStart = Clock::now();
    const Clock::time_point measureStart = floodStart + std::chrono::milliseconds(int(kWarmUpSeconds * 1000));
    const Clock::time_point floodEnd = measureStart + std::chrono::milliseconds(int(kFloodSeconds * 1000));
    const Clock::time_point measureEnd = floodEnd + std::chrono::milliseconds(int(kAfterSeconds * 1000));
    std::atomic<uint64_t> floodBytes{0};

    // Game A's clients only read.
    std::thread steadyThread([&] {
        std::vector<BenchClient*> all;
        for (BenchClient& c : steady)
            all.push_back(&c);
        while (Clock::now() < measureEnd)
            Pump(all, 1);
    });
    // Game B's readers read what the flood makes the server relay.
    std::thread readerThread([&] {
        std::vector<BenchClient*> readers;
        // Starts at 1 because client 0 is the flooder, which the main thread reads.
        for (size_t i = 1; i < flooded.size(); ++i)
            readers.push_back(&flooded[i]);
        while (Clock::now() < measureEnd)
            Pump(readers, 1);
    });
    // The flooder: the valid stop-moving frame back to back, reading its own echo between sends.
    {
        std::vector<uint8_t> burst;
        // 4096 frames of 16 bytes make a 65536-byte burst, so one send call can hand over many
        // frames.
        for (int i = 0; i < 4096; ++i) {
            uint8_t frame[16];
            StoreU32LE(frame, NWMSG_ENGINE_MSG);
            // The length word counts the eight bytes that follow it, not the eight bytes of
            // header.
            StoreU32LE(frame + 4, 8);
            StoreU32LE(frame + 8, 29);
            StoreU32LE(frame + 12, 1);
            burst.insert(burst.end(), frame, frame + sizeof(frame));
        }
        BenchClient& flooder = flooded[0];
        size_t at = 0;
        while (Clock::now() < floodEnd && !flooder.closed) {
            const int sent = Platform::SendBytes(flooder.socket, burst.data() + at, burst.size() - at);
            if (sent > 0) {
                floodBytes += static_cast<uint64_t>(sent);
                // A send may stop in the middle of a frame. Going on from that exact byte keeps
                // the stream valid: after 100 bytes, at is 100, four bytes into the seventh frame.
                // Reaching 65536 wraps to 0, which is a frame border.
                at = (at + static_cast<size_t>(sent)) % burst.size();
            } else if (sent < 0 && !Platform::IsWouldBlockError(Platform::LastSocketError())) {
                // A full send buffer is expected here and is not an error; other failures end the
                // flood early.
                flooder.closed = true;
                break;
            }
            // Without this read the echo would pile up unread, and the test would measure a client
            // that does not read instead of one that sends too much.
            Drain(flooder);
            if (sent <= 0) {
                // When nothing could be sent, waits up to 1 ms for room instead of spinning on a
                // full socket.
                Platform::PollEntry entry;
                entry.handle = flooder.socket;
                entry.wantWrite = true;
                Platform::PollSockets(&entry, 1, 1);
            }
        }
        // Goes on reading after the flood, so echo that the server still has queued is taken
        // during the last 3 s as well.
        std::vector<BenchClient*> self = {&flooder};
        while (Clock::now() < measureEnd)
            Pump(self, 1);
    }
    // The readers must have ended before their clients' data is used below. The server is stopped
    // after them, so its shutdown cannot appear as closed connections.
    steadyThread.join();
    readerThread.join();
    stop = true;
    if (server.joinable())
        server.join();

    const double measured = kFloodSeconds + kAfterSeconds;
    const TickFigures ticks = Measure(steady, measureStart, measured, kFloodSeconds);
    // Starts at the largest value so the first reader replaces it.
    uint64_t relayedFewest = ~uint64_t(0);
    for (size_t i = 1; i < flooded.size(); ++i)
        relayedFewest = std::min(relayedFewest, flooded[i].engineFrames);
    int closed = 0;
    for (const std::vector<BenchClient>* game : {&steady, &flooded})
        for (const BenchClient& c : *game)
            closed += c.closed ? 1 : 0;

    // Bytes are counted from the start of the flood, warm-up included, so the rates divide by 11 s
    // and not by the 10 s that are measured.
    const double floodFor = kWarmUpSeconds + kFloodSeconds;
    std::printf("server flood: %s server, %.0f s of flood and %.0f s after it measured\n",
                inProcess ? "in-process" : "external", kFloodSeconds, kAfterSeconds);
    std::printf("steady game, worst second: %d to %d ticks (goal 58..62)\n", ticks.fewest, ticks.most);
    std::printf("steady game, ticks in the %.0f s of flood: %d (goal 600 +- 1)\n", kFloodSeconds, ticks.duringFlood);
    std::printf("steady game, longest gap between ticks: %.1f ms (goal at most 50)\n", ticks.longestGapMs);
    std::printf("flood: %.0f frames/s sent (%.2f MB/s); fewest relayed to a reader %.0f frames/s\n",
                double(floodBytes) / 16.0 / floodFor, double(floodBytes) / 1e6 / floodFor,
                double(relayedFewest) / floodFor);
    std::printf("flooder's own echo: %llu frames\n", static_cast<unsigned long long>(flooded[0].engineFrames));
    std::printf("connections closed by the server: %d of %d\n", closed, 2 * kPlayersPerGame);
    // Drain marks a client closed without releasing its socket, so the closed ones are released
    // here too.
    for (std::vector<BenchClient>* game : {&steady, &flooded})
        for (BenchClient& c : *game)
            Platform::CloseSocket(c.socket);
    return 0;
}
