// Game rules of the server: start at four clients, loaded reports, restart, drops and ticks.
#include "ServerGame.h"

#include "ServerSockets.h"
#include "ServerSystem.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Random.h"
#include "Network/Protocol.h"

#include <algorithm>
#include <cmath>

void ServerGame::AddClient(ClientSocket* client) {
    QASSERT(m_gameState == GS_SETUP);
    m_clients.push_back(client);
    if (m_clients.size() == static_cast<size_t>(kPlayersPerGame))
        Start();
}

void ServerGame::Start() {
    m_gameState = GS_LOADING;
    m_clientsStillLoading = kPlayersPerGame;
    const uint32_t seed = static_cast<uint32_t>(g_random());
    const int32_t level = g_serverSystem->TakeNextLevel();
    std::string names[kPlayersPerGame];
    for (int i = 0; i < kPlayersPerGame; ++i)
        names[i] = m_clients[i]->m_name;
    for (int i = 0; i < kPlayersPerGame; ++i) {
        ClientSocket* client = m_clients[i];
        client->m_playerIndex = i;
        client->m_loaded = false;
        OutStream& out = g_serverSystem->BeginFrame();
        WriteStartGame(out, seed, level, i, names);
        client->Send(out.Data(), out.m_index);
    }
}

bool ServerGame::SendToAll(const uint8_t* bytes, size_t count) {
    bool allSent = true;
    for (ClientSocket* client : m_clients)
        allSent = client->Send(bytes, count) && allSent;
    return allSent;
}

void ServerGame::Restart(ClientSocket* requester) {
    // While loading these are the other clients' requests for the same restart.
    if (m_gameState != GS_RUNNING) {
        requester->LogIgnored(m_gameState == GS_LOADING ? "restart frame while its game is loading"
                                                        : "restart frame while its game is gathering players");
        return;
    }
    g_serverSystem->Console("Restarting Game\n");
    m_gameState = GS_LOADING;
    m_clientsStillLoading = static_cast<int32_t>(m_clients.size());
    for (ClientSocket* client : m_clients)
        client->m_loaded = false;
    OutStream& out = g_serverSystem->BeginFrame();
    WriteServerRestart(out, static_cast<uint32_t>(g_random()));
    SendToAll(out.Data(), out.m_index);
}

void ServerGame::ClientLoaded(ClientSocket* client) {
    if (m_gameState != GS_LOADING) {
        client->LogIgnored("loaded frame while its game is not loading");
        return;
    }
    if (client->m_loaded) {
        client->LogIgnored("second loaded frame");
        return;
    }
    client->m_loaded = true;
    UpdateLoadingCount();
}

// Counts the reports still awaited from the clients present, so a client that leaves while
// loading does not hold the others back.
void ServerGame::UpdateLoadingCount() {
    m_clientsStillLoading = static_cast<int32_t>(
        std::count_if(m_clients.begin(), m_clients.end(), [](const ClientSocket* c) { return !c->m_loaded; }));
    if (m_clientsStillLoading <= 0 && !m_clients.empty()) {
        m_gameState = GS_RUNNING;
        m_tickAccumulator = 0.0f;
    }
}

void ServerGame::RemoveClient(ClientSocket* client) {
    auto it = std::find(m_clients.begin(), m_clients.end(), client);
    QASSERT(it != m_clients.end());
    m_clients.erase(it);
    if (m_clients.empty()) {
        g_serverSystem->DestroyGame(this);
        return;
    }
    OutStream& out = g_serverSystem->BeginFrame();
    WritePlayerDropped(out, client->m_playerIndex);
    SendToAll(out.Data(), out.m_index);
    if (m_gameState == GS_LOADING)
        UpdateLoadingCount();
}

void ServerGame::Tick(float dt) {
    if (m_gameState != GS_RUNNING)
        return;
    m_tickAccumulator += dt;
    if (m_tickAccumulator < kTickSeconds)
        return;
    // After a stall the clients would get the owed game time in a burst, one tick per pass.
    // Past a few ticks the backlog is skipped instead: every client of the game skips the
    // same ticks, so lockstep holds.
    const float owed = std::floor(m_tickAccumulator / kTickSeconds);
    if (owed > float(kMaxTickBacklog)) {
        Log("Game of client %s fell %.0f ticks behind; skipping %.0f of them", m_clients[0]->PeerText().c_str(),
            double(owed), double(owed - 1.0f));
        m_tickAccumulator -= (owed - 1.0f) * kTickSeconds;
    }
    OutStream& out = g_serverSystem->BeginFrame();
    WriteTick(out);
    SendToAll(out.Data(), out.m_index);
    m_tickAccumulator -= kTickSeconds;
}

float ServerGame::SecondsUntilTick() const {
    return std::max(0.0f, kTickSeconds - m_tickAccumulator);
}
