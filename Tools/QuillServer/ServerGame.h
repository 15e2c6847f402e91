// One game of four clients: gathering players, loading and running, with its tick clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ClientSocket;

// Ticks a running game may owe and still pay one per pass; a larger backlog is skipped.
constexpr int kMaxTickBacklog = 4;

class ServerGame {
public:
    enum STATE { GS_SETUP = 1, GS_LOADING = 2, GS_RUNNING = 3 };

    // Appends a client to a game in GS_SETUP; the fourth one starts the game.
    void AddClient(ClientSocket* client);
    // Sends the bytes to every client in joining order; false when any send failed (those
    // clients are marked for drop).
    bool SendToAll(const uint8_t* bytes, size_t count);
    // A restart request: acts only in GS_RUNNING.
    void Restart(ClientSocket* requester);
    // A loaded report: counts only in GS_LOADING, once per client per start or restart.
    void ClientLoaded(ClientSocket* client);
    // Takes a dropped client out; may destroy this game, so nothing may touch it afterwards.
    void RemoveClient(ClientSocket* client);
    // Adds the time and queues at most one tick when a whole tick is due; a backlog of more
    // than kMaxTickBacklog ticks is skipped with a log line.
    void Tick(float dt);
    // Seconds until a running game owes its next tick (0 when already due).
    float SecondsUntilTick() const;

    STATE GetState() const { return m_gameState; }
    int32_t ClientsStillLoading() const { return m_clientsStillLoading; }
    const std::vector<ClientSocket*>& Clients() const { return m_clients; }

private:
    void Start();
    void UpdateLoadingCount();

    std::vector<ClientSocket*> m_clients;  // joining order; a client's position at the start is its index
    STATE m_gameState = GS_SETUP;
    int32_t m_clientsStillLoading = -1;
    float m_tickAccumulator = 0.0f;
};
