// The dedicated server: its socket list, its games and the loop pass that polls the sockets
// and sends the ticks. One instance, reached through g_serverSystem.
#pragma once

#include "ServerSettings.h"

#include "Main/Stream.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseSocket;
class ClientSocket;
class ServerGame;

constexpr size_t kMaxServerClients = 62;  // with the two server sockets, 64 in one poll set
constexpr float kLogFlushSeconds = 2.0f;

class ServerSystem {
public:
    // Allocates the server and sets g_serverSystem.
    static ServerSystem* Create(const ServerSettings& settings);
    // Closes every socket, frees every game and clears g_serverSystem.
    static void Destroy();

    // Opens and binds the discovery and listening sockets; failures are fatal.
    void Initialize();
    // One poll of every socket, waiting at most timeoutMs: a bounded read from each readable
    // client, whose frames are queued for their receivers; drops the clients that ended.
    void Update(int timeoutMs);
    // Each running game, in creation order, queues at most one tick.
    void Tick(float dt);
    // One send to each client with queued output, so a client's relayed frames and ticks of
    // a pass leave together.
    void FlushOutput();
    // One pass of the main loop: poll until input comes, the next tick is due or maxWaitMs
    // passes; then the log flush, the ticks (timed by the millisecond clock) and the sends.
    void RunPass(int maxWaitMs);

    ServerGame* CreateGame(ClientSocket* client);
    void DestroyGame(ServerGame* game);
    // The first game still gathering players, or null.
    ServerGame* FindGameInSetup() const;
    // The level for the next game start: 1, 2, 3, 1, ...
    int32_t TakeNextLevel();

    // The shared out-stream, cleared for a new frame (m_noSize stays set).
    OutStream& BeginFrame();
    // Scratch space for one receive of up to kStreamBufferSize bytes.
    uint8_t* ReceiveBuffer() { return m_receiveBuffer.data(); }
    void Console(const char* format, ...) __attribute__((format(printf, 2, 3)));

    size_t ClientCount() const;
    const ServerSettings& Settings() const { return m_settings; }
    const std::vector<std::unique_ptr<ServerGame>>& Games() const { return m_games; }
    uint16_t UdpPort() const { return m_udpPort; }
    uint16_t TcpPort() const { return m_tcpPort; }
    void AddSocket(std::unique_ptr<BaseSocket> socket);

    ~ServerSystem();

private:
    explicit ServerSystem(const ServerSettings& settings);
    // Removes every socket marked for drop, calling OnDrop on each.
    void SweepDroppedSockets();
    // Milliseconds until some running game owes a tick, or -1 when none runs.
    int MsUntilNextTick() const;

    ServerSettings m_settings;
    std::vector<std::unique_ptr<BaseSocket>> m_sockets;  // discovery, listening, then clients
    std::vector<std::unique_ptr<ServerGame>> m_games;    // creation order
    OutStream m_outStream;
    int32_t m_nextLevel = 1;
    std::vector<uint8_t> m_receiveBuffer;
    uint16_t m_udpPort = 0;
    uint16_t m_tcpPort = 0;
    uint32_t m_lastPassMs = 0;
    float m_flushTimer = kLogFlushSeconds;
};

extern ServerSystem* g_serverSystem;
