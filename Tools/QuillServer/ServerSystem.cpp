// The server's socket list, game list and loop pass.
#include "ServerSystem.h"

#include "ServerGame.h"
#include "ServerSockets.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

// Set by Create and null again after Destroy; the games and sockets reach the server through it,
// so neither may run outside that span.
ServerSystem* g_serverSystem = nullptr;

namespace {

constexpr int kListenBacklog = 256;

// Call this straight after the failing call, before another socket call can replace the error it
// reads.
void LogSetupFailure(const char* what) {
    Log("%s failed with error: %d", what, Platform::LastSocketError());
}

// Binds the socket and returns the port it got (the asked one, or the OS's pick for 0).
uint16_t BindOrFail(Platform::SocketHandle handle, const Platform::SocketAddress& address, const char* what) {
    Platform::SocketAddress bound;
    // The local address is read back because a request for port 0 only gets its real number from
    // the bind.
    if (!Platform::BindSocket(handle, address) || !Platform::GetLocalAddress(handle, bound)) {
        LogSetupFailure(what);
        QASSERT(!"Bind socket failed");
    }
    return bound.port;
}

} // namespace

ServerSystem* ServerSystem::Create(const ServerSettings& settings) {
    QASSERT(!g_serverSystem);
    g_serverSystem = new ServerSystem(settings);
    return g_serverSystem;
}

void ServerSystem::Destroy() {
    delete g_serverSystem;
    g_serverSystem = nullptr;
}

ServerSystem::ServerSystem(const ServerSettings& settings)
    : m_settings(settings), m_receiveBuffer(kStreamBufferSize) {}

ServerSystem::~ServerSystem() {
    // Sockets go first without OnDrop: nothing is sent to anyone while the server ends.
    m_sockets.clear();
    m_games.clear();
}

// Setup failures cannot come from the network: they are fatal, with the OS error logged.
void ServerSystem::Initialize() {
    const Platform::SocketAddress address{m_settings.bindIp, m_settings.port};

    Platform::SocketHandle udp = Platform::OpenUdpSocket();
    if (udp == Platform::kInvalidSocket) {
        LogSetupFailure("UDP socket");
        QASSERT(!"No socket");
    }
    // The discovery socket and then the listener are the first two entries, and ClientCount relies
    // on exactly these two not being clients.
    m_sockets.push_back(std::make_unique<SearchUDPSocket>(udp));
    if (!Platform::SetBroadcast(udp, true) || !Platform::SetNonBlocking(udp, true)) {
        LogSetupFailure("UDP socket option");
        QASSERT(!"iResult");
    }
    m_udpPort = BindOrFail(udp, address, "UDP bind");

    Platform::SocketHandle tcp = Platform::OpenTcpSocket();
    if (tcp == Platform::kInvalidSocket) {
        LogSetupFailure("TCP socket");
        QASSERT(!"No socket");
    }
    m_sockets.push_back(std::make_unique<ServerSocket>(tcp));
    // Reusing the address lets a restarted server bind at once, while old connections linger.
    if (!Platform::SetReuseAddress(tcp) || !Platform::SetNoDelay(tcp) || !Platform::SetNoLinger(tcp) ||
        !Platform::SetKeepAlive(tcp) || !Platform::SetNonBlocking(tcp, true)) {
        LogSetupFailure("TCP socket option");
        QASSERT(!"iResult");
    }
    // Both binds use the asked address, so with port 0 the OS may pick different UDP and TCP
    // ports; hence the two separate results.
    m_tcpPort = BindOrFail(tcp, address, "TCP bind");
    if (!Platform::ListenSocket(tcp, kListenBacklog)) {
        LogSetupFailure("Listen");
        QASSERT(!"Listen socket failed");
    }
    // The clock starts after the setup, so the first pass does not count setup time as game time.
    m_lastPassMs = Platform::NowMs();
    Log("QuillServer listening on %s, UDP port %d, TCP port %d",
        Platform::AddressToString(address).c_str(), m_udpPort, m_tcpPort);
}

void ServerSystem::AddSocket(std::unique_ptr<BaseSocket> socket) {
    m_sockets.push_back(std::move(socket));
}

size_t ServerSystem::ClientCount() const {
    // Clients marked for drop but not yet swept still count, so they hold their places until the
    // next sweep.
    return m_sockets.size() > 2 ? m_sockets.size() - 2 : 0;
}

void ServerSystem::SweepDroppedSockets() {
    // Dropping a client sends to its game, which can mark further clients: repeat until none.
    for (;;) {
        auto it = std::find_if(m_sockets.begin(), m_sockets.end(),
                               [](const std::unique_ptr<BaseSocket>& s) { return s->IsMarkedForDrop(); });
        if (it == m_sockets.end())
            return;
        // The socket leaves the list before OnDrop runs but lives to the end of this round,
        // because its game still reads it. The search then starts again from the front, since
        // OnDrop may have marked a client anywhere in the list.
        std::unique_ptr<BaseSocket> socket = std::move(*it);
        m_sockets.erase(it);
        socket->OnDrop();
    }
}

void ServerSystem::Update(int timeoutMs) {
    SweepDroppedSockets();
    // Entry i describes socket i for the whole pass. That holds because sockets are only appended
    // or marked in the loop below, and erased only in the sweeps before and after it.
    const size_t count = m_sockets.size();
    std::vector<Platform::PollEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        entries[i].handle = m_sockets[i]->Handle();
        entries[i].wantWrite = m_sockets[i]->WantsOutput();
    }
    const int ready = Platform::PollSockets(entries.data(), count, timeoutMs);
    if (ready < 0) {
        Console("Error\n");
        return;
    }
    // Sockets accepted during this pass sit beyond count and wait for the next poll. Output
    // waits for FlushOutput, so a writable socket needs nothing here.
    for (size_t i = 0; ready > 0 && i < count; ++i) {
        // The plain pointer stays valid if OnInput accepts a client: the list may move its owning
        // pointers, but not the sockets they own.
        BaseSocket* socket = m_sockets[i].get();
        // A socket handled earlier in this loop can have marked this one, for example by relaying
        // a frame that overfilled its queue.
        if (socket->IsMarkedForDrop() || socket->Handle() == Platform::kInvalidSocket)
            continue;
        // A failed socket is read as well, so that its error or close comes out of the receive and
        // leads to the drop.
        if ((entries[i].readable || entries[i].failed) && !socket->OnInput())
            socket->MarkForDrop();
    }
    SweepDroppedSockets();
}

// One call sends the relays and ticks queued for a client during the pass together. A failed send
// only marks the client, so the list does not change under the loop; the sweep at the start of the
// next Update removes it.
void ServerSystem::FlushOutput() {
    for (const std::unique_ptr<BaseSocket>& socket : m_sockets) {
        if (socket->WantsOutput())
            socket->OnOutput();
    }
}

void ServerSystem::Tick(float dt) {
    // A game's tick queues bytes and may mark clients but does not remove them, so no game is
    // destroyed during this loop.
    for (const std::unique_ptr<ServerGame>& game : m_games)
        game->Tick(dt);
}

int ServerSystem::MsUntilNextTick() const {
    float soonest = -1.0f;
    for (const std::unique_ptr<ServerGame>& game : m_games) {
        if (game->GetState() != ServerGame::GS_RUNNING)
            continue;
        const float wait = game->SecondsUntilTick();
        if (soonest < 0.0f || wait < soonest)
            soonest = wait;
    }
    if (soonest < 0.0f)
        return -1;
    // Rounding up avoids waking too early: with 12.3 ms left the wait is 13 ms, while 12 would end
    // in a pass with no tick due yet.
    return static_cast<int>(std::ceil(soonest * 1000.0f));
}

void ServerSystem::RunPass(int maxWaitMs) {
    int wait = maxWaitMs;
    const int tickWait = MsUntilNextTick();
    // The sleep ends at the nearer of the two limits: with 100 ms allowed and a tick due in 30, it
    // lasts 30 at most. The -1 for no running game must not be taken as a wait.
    if (tickWait >= 0 && tickWait < wait)
        wait = tickWait;
    Update(wait);
    const uint32_t now = Platform::NowMs();
    const float dt = static_cast<float>(now - m_lastPassMs) / 1000.0f;
    m_lastPassMs = now;
    m_flushTimer -= dt;
    if (m_flushTimer <= 0.0f) {
        // The timer restarts at the full interval instead of adding it, so a long stall leads to
        // one flush, not a run of them.
        m_flushTimer = kLogFlushSeconds;
        g_log.flush();
    }
    // Ticks are queued before the flush so they leave in this pass; the other way round they would
    // wait through the next poll.
    Tick(dt);
    FlushOutput();
}

ServerGame* ServerSystem::CreateGame(ClientSocket* client) {
    Console("Creating Game\n");
    // Each game is allocated on its own, so the game pointers held by clients stay valid while the
    // list grows or other games are erased.
    m_games.push_back(std::make_unique<ServerGame>());
    ServerGame* game = m_games.back().get();
    game->AddClient(client);
    return game;
}

// RemoveClient calls this on its own game once the last client is gone, so the calling object no
// longer exists when this returns.
void ServerSystem::DestroyGame(ServerGame* game) {
    Console("Destroying Game\n");
    auto it = std::find_if(m_games.begin(), m_games.end(),
                           [game](const std::unique_ptr<ServerGame>& g) { return g.get() == game; });
    QASSERT(it != m_games.end());
    m_games.erase(it);
}

// The oldest gathering game comes first, so games fill in order of creation. It has room, because
// the fourth client moves a game out of GS_SETUP.
ServerGame* ServerSystem::FindGameInSetup() const {
    for (const std::unique_ptr<ServerGame>& game : m_games) {
        if (game->GetState() == ServerGame::GS_SETUP)
            return game.get();
    }
    return nullptr;
}

int32_t ServerSystem::TakeNextLevel() {
    const int32_t level = m_nextLevel;
    // Levels go round 1, 2, 3 and back: 1 % 3 + 1 is 2, and 3 % 3 + 1 is 1. The count is shared by
    // all games, so games started in turn get different levels.
    m_nextLevel = m_nextLevel % 3 + 1;
    return level;
}

// There is one stream for all outgoing frames, and each call wipes the last one. Write a frame and
// pass it to Send or SendToAll before beginning another.
OutStream& ServerSystem::BeginFrame() {
    m_outStream.Clear();
    m_outStream.m_noSize = true;
    return m_outStream;
}

void ServerSystem::Console(const char* format, ...) {
    if (!m_settings.consoleOutput)
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // Flushing each text shows it at once even when standard output is a pipe or a file.
    std::fflush(stdout);
}
