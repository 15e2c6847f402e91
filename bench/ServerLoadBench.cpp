// Load driver for the dedicated server on loopback: 15 games of 4 clients, each client sending
// 30 engine frames a second and reading everything. Prints the server thread's processor
// use, the relay latency from send to the sender's own echo, and the tick rate per game.
#include "ServerSystem.h"

#include "Network/Protocol.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kGames = 15;
constexpr int kClients = kGames * kPlayersPerGame;
constexpr double kFramesPerSecond = 30.0;
constexpr double kMeasureSeconds = 10.0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// State of one simulated client. All of it is used on the main thread alone; the server thread
// shares only the atomics declared in main.
struct LoadClient {
    Platform::SocketHandle socket = Platform::kInvalidSocket;
    // Kept for the client's lifetime so that a frame split across two receives can be completed by
    // a later Feed.
    FrameAssembler assembler{FrameSource::FromServer};
    bool started = false;
    int ticks = 0;
    uint32_t nextSequence = 0;
    // Holds one entry per frame sent, including warm-up frames, so that the sequence number is the
    // index.
    std::vector<Clock::time_point> sendTimes;  // by sequence number
    std::vector<double> latenciesMs;
};

// Packs the client index above bit 20 and the sequence below it: index 3 with sequence 5 gives
// 0x300005. At about 330 sends per client in a run, the sequence stays far below its 20-bit limit.
void SendFrame(LoadClient& client, uint32_t index, bool measuring) {
    // Stop-moving frames carry the sender and a sequence number in the entity field.
    const uint32_t entity = (index << 20) | client.nextSequence++;
    uint8_t frame[16];
    StoreU32LE(frame, NWMSG_ENGINE_MSG);
    StoreU32LE(frame + 4, 8);
    StoreU32LE(frame + 8, 29);
    StoreU32LE(frame + 12, entity);
    // A default time point marks a warm-up send. It is still pushed, because skipping it would
    // shift every later sequence off its entry.
    client.sendTimes.push_back(measuring ? Clock::now() : Clock::time_point());
    Platform::SendBytes(client.socket, frame, sizeof(frame));
}

// Drains the socket until a receive returns zero or less, which relies on the socket being
// non-blocking. Start messages set the flag main waits for, ticks are counted only while
// measuring, and engine frames are matched to their send times.
void Read(LoadClient& client, uint32_t index, bool measuring) {
    uint8_t buffer[65536];
    for (;;) {
        const int received = Platform::ReceiveBytes(client.socket, buffer, sizeof(buffer));
        if (received <= 0)
            return;
        client.assembler.Feed(buffer, static_cast<size_t>(received));
        Frame frame;
        // One receive can hold several frames, so they are taken out until no complete one is
        // left.
        while (client.assembler.Next(frame) == FrameStatus::Complete) {
            if (frame.type == NWMSG_START_GAME)
                client.started = true;
            if (frame.type == NWMSG_TICK && measuring)
                ++client.ticks;
            if (frame.type != NWMSG_ENGINE_MSG)
                continue;
            const uint32_t entity = LoadU32LE(frame.bytes + 12);
            const uint32_t sequence = entity & 0xFFFFFu;
            // Engine frames from other clients carry another index and are dropped here. The size
            // check keeps the lookup inside sendTimes.
            if ((entity >> 20) != index || sequence >= client.sendTimes.size())
                continue;
            const Clock::time_point sent = client.sendTimes[sequence];
            // An echo of a warm-up frame can arrive after measuring begins; its default time point
            // keeps it out of the latencies.
            if (measuring && sent != Clock::time_point())
                client.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
    }
}

// Sorts the caller's vector in place and picks an element without interpolation, rounding the
// index down: for 5 values, p = 0.99 gives 3.96, so index 3. An empty vector gives 0.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main() {
    ServerSettings settings;
    settings.bindIp = Platform::kLoopbackIp;
    // Port 0 lets the system pick a free port; the server thread publishes the real one through
    // the atomic below.
    settings.port = 0;
    settings.consoleOutput = false;
    std::atomic<uint16_t> port{0};
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> serverCpuUs{0};
    std::atomic<bool> measuring{false};
    std::atomic<uint64_t> cpuAtStart{0};

    std::thread server([&] {
        ServerSystem::Create(settings)->Initialize();
        // Stored only after Initialize, since a nonzero port is what releases the main thread to
        // connect.
        port = g_serverSystem->TcpPort();
        bool wasMeasuring = false;
        while (!stop) {
            g_serverSystem->RunPass(100);
            // The baseline is taken once, on this thread, because the processor clock read here is
            // per thread. It leaves out setup and warm-up.
            if (measuring && !wasMeasuring) {
                cpuAtStart = Platform::ThreadCpuMicroseconds();
                wasMeasuring = true;
            }
        }
        // Read before Destroy so that teardown is not counted, and on this thread for the same
        // reason as the baseline.
        serverCpuUs = Platform::ThreadCpuMicroseconds() - cpuAtStart;
        ServerSystem::Destroy();
    });
    while (port == 0)
        std::this_thread::yield();

    std::vector<LoadClient> clients(kClients);
    std::vector<Platform::PollEntry> entries(kClients);
    for (int i = 0; i < kClients; ++i) {
        LoadClient& c = clients[i];
        c.socket = Platform::OpenTcpSocket();
        // The connect runs while the socket is still blocking; non-blocking mode is set
        // afterwards, for the reads.
        if (!Platform::ConnectSocket(c.socket, {Platform::kLoopbackIp, port}) || !Platform::SetNoDelay(c.socket) ||
            !Platform::SetNonBlocking(c.socket, true)) {
            std::printf("connect failed\n");
            return 1;
        }
        auto out = std::make_unique<OutStream>();
        WriteJoinGame(*out, "load" + std::to_string(i));
        Platform::SendBytes(c.socket, out->Data(), out->m_index);
        // entries and clients share an index, which pumpAll uses to get from a readable socket to
        // its client.
        entries[i].handle = c.socket;
    }
    auto pumpAll = [&](int timeoutMs, bool measure) {
        Platform::PollSockets(entries.data(), entries.size(), timeoutMs);
        for (int i = 0; i < kClients; ++i)
            if (entries[i].readable)
                Read(clients[i], static_cast<uint32_t>(i), measure);
    };
    const Clock::time_point setupStart = Clock::now();
    // Sockets are pumped while waiting, as the started flags are set only by Read. The wait gives
    // up after 10 seconds.
    while (!std::all_of(clients.begin(), clients.end(), [](const LoadClient& c) { return c.started; })) {
        pumpAll(10, false);
        if (SecondsSince(setupStart) > 10.0) {
            std::printf("games did not start\n");
            return 1;
        }
    }
    const uint8_t loaded[4] = {NWMSG_CLIENT_LOADED, 0, 0, 0};
    for (LoadClient& c : clients)
        Platform::SendBytes(c.socket, loaded, sizeof(loaded));

    // Sends are spread evenly: client i sends at i/(60*30) s past each 1/30 s.
    const double period = 1.0 / kFramesPerSecond;
    std::vector<double> nextSend(kClients);
    for (int i = 0; i < kClients; ++i)
        nextSend[i] = period * i / kClients;
    const double warmUp = 1.0;
    const Clock::time_point start = Clock::now();
    for (;;) {
        const double t = SecondsSince(start);
        // Taken once per pass, so that the sends and reads of a pass agree on whether they count.
        const bool measure = t >= warmUp;
        if (measure && !measuring)
            measuring = true;
        if (t >= warmUp + kMeasureSeconds)
            break;
        for (int i = 0; i < kClients; ++i) {
            if (t >= nextSend[i]) {
                SendFrame(clients[i], static_cast<uint32_t>(i), measure);
                // Advancing from the planned time, not from t, keeps a late send from lowering the
                // average rate. A client that falls behind sends one frame per pass until it has
                // caught up.
                nextSend[i] += period;
            }
        }
        // The short timeout bounds how long an idle poll can hold back the next due send.
        pumpAll(1, measure);
    }
    stop = true;
    // The join must come before serverCpuUs is read, since the server thread stores it on its way
    // out.
    server.join();

    std::vector<double> latencies;
    // The minimum starts above any reachable tick count, so the first client replaces it.
    int minTicks = 1 << 30, maxTicks = 0;
    for (LoadClient& c : clients) {
        latencies.insert(latencies.end(), c.latenciesMs.begin(), c.latenciesMs.end());
        minTicks = std::min(minTicks, c.ticks);
        maxTicks = std::max(maxTicks, c.ticks);
        Platform::CloseSocket(c.socket);
    }
    std::printf("server load: %d games, %d clients, %.0f engine frames/s each, %.0f s measured\n", kGames,
                kClients, kFramesPerSecond, kMeasureSeconds);
    // Microseconds become seconds, then a share of the measured time: 500000 us over 10 s prints
    // 5.0%.
    std::printf("server thread CPU: %.1f%% of one core\n", 100.0 * serverCpuUs / 1e6 / kMeasureSeconds);
    std::printf("relay latency (send to own echo): p50 %.3f ms, p99 %.3f ms over %zu frames\n",
                Percentile(latencies, 0.50), Percentile(latencies, 0.99), latencies.size());
    std::printf("ticks per client in %.0f s: min %d, max %d (%.2f..%.2f per second)\n", kMeasureSeconds, minTicks,
                maxTicks, minTicks / kMeasureSeconds, maxTicks / kMeasureSeconds);
    return 0;
}
