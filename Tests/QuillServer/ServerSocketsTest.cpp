// The server's per-client frame handling under bounded random client streams: frames of every
// kind, valid and not, cut into arbitrary receives across five clients, with ticks and drop
// sweeps in between. The game list must stay consistent whatever the clients send.
#include "ServerGame.h"
#include "ServerSockets.h"
#include "ServerSystem.h"

#include "Network/Protocol.h"
#include "Platform/Platform.h"
#include "Support/FrameBytes.h"
#include "Support/TrackedClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kClients = 5;

class ServerSocketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerSettings settings;
        settings.consoleOutput = false;
        settings.clientOutputLimitBytes = 4096;
        m_settings = settings;
        ServerSystem::Create(settings);
    }
    void TearDown() override {
        ServerSystem::Destroy();
        for (Platform::SocketHandle& peer : m_peers)
            Platform::CloseSocket(peer);
    }

    // Fills every empty place with a newly connected client.
    void Reconnect() {
        for (int i = 0; i < kClients; ++i) {
            if (m_clients[i])
                continue;
            Platform::CloseSocket(m_peers[i]);
            ASSERT_TRUE(AddTrackedClient(*g_serverSystem, m_settings.clientOutputLimitBytes, m_clients[i], m_peers[i]));
        }
    }

    // Reads what the server sent, as clients that keep reading.
    void Drain() {
        uint8_t scratch[8192];
        for (Platform::SocketHandle peer : m_peers)
            DrainSocket(peer, scratch, sizeof(scratch));
    }

    ServerSettings m_settings;
    TrackedClient* m_clients[kClients] = {};
    Platform::SocketHandle m_peers[kClients] = {Platform::kInvalidSocket, Platform::kInvalidSocket,
                                                 Platform::kInvalidSocket, Platform::kInvalidSocket,
                                                 Platform::kInvalidSocket};
};

// One frame-sized piece of a client stream: mostly well-formed frames, some damaged ones.
Bytes RandomPiece(std::mt19937& rng) {
    static const uint32_t kStreamTypes[] = {10, 11, 27, 28, 29, 34, 35, 39, 40, 41, 42, 47, 48};
    switch (rng() % 16) {
    case 0:
    case 1:
    case 2: {
        std::string name(rng() % 40, 'a');
        for (char& c : name)
            c = static_cast<char>('a' + rng() % 26);
        Bytes join = U32s({NWMSG_JOIN_GAME});
        join.insert(join.end(), name.begin(), name.end());
        join.resize(kJoinGameBytes, 0);  // a 32-character name keeps no terminating zero
        return join;
    }
    case 3: return U32s({NWMSG_CREATE_GAME});
    case 4:
    case 5: return U32s({NWMSG_CLIENT_LOADED});
    case 6: return U32s({NWMSG_RESTART});
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: {
        const uint32_t type = kStreamTypes[rng() % 13];
        const uint32_t payload = static_cast<uint32_t>(StreamPayloadSize(type));
        Bytes frame = U32s({NWMSG_ENGINE_MSG, 4 + payload, type});
        for (uint32_t i = 0; i < payload; ++i)
            frame.push_back(static_cast<uint8_t>(rng()));
        return frame;
    }
    case 13: return U32s({NWMSG_ENGINE_MSG, static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng() % 100)});
    case 14: return U32s({static_cast<uint32_t>(rng() % 16)});
    default: {
        Bytes noise(1 + rng() % 12);
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(rng());
        return noise;
    }
    }
}

TEST_F(ServerSocketsTest, RandomClientStreamsKeepTheGamesConsistent) {
    std::mt19937 rng(20261219u);
    Reconnect();
    int started = 0;
    for (int round = 0; round < 3000; ++round) {
        const int who = static_cast<int>(rng() % kClients);
        Bytes stream;
        for (uint32_t n = 1 + rng() % 4; n > 0; --n) {
            const Bytes piece = RandomPiece(rng);
            stream.insert(stream.end(), piece.begin(), piece.end());
        }
        // Delivered in receives of random length, as TCP may cut it.
        for (size_t at = 0; at < stream.size() && m_clients[who] && !m_clients[who]->IsMarkedForDrop();) {
            const size_t chunk = std::min<size_t>(1 + rng() % 48, stream.size() - at);
            if (!m_clients[who]->OnBytes(stream.data() + at, chunk))
                m_clients[who]->MarkForDrop();
            at += chunk;
        }
        if (rng() % 4 == 0)
            g_serverSystem->Tick(kTickSeconds);
        if (rng() % 3 == 0) {
            g_serverSystem->FlushOutput();
            g_serverSystem->Update(0);
            Reconnect();
        }
        Drain();

        for (const std::unique_ptr<ServerGame>& game : g_serverSystem->Games()) {
            SCOPED_TRACE(round);
            ASSERT_FALSE(game->Clients().empty());
            ASSERT_LE(game->Clients().size(), static_cast<size_t>(kPlayersPerGame));
            for (const ClientSocket* client : game->Clients())
                ASSERT_EQ(client->m_game, game.get());
            if (game->GetState() == ServerGame::GS_SETUP) {
                ASSERT_LT(game->Clients().size(), static_cast<size_t>(kPlayersPerGame));
                continue;
            }
            ++started;
            // A started game keeps each player's own index, however many have left.
            bool seen[kPlayersPerGame] = {};
            for (const ClientSocket* client : game->Clients()) {
                ASSERT_GE(client->m_playerIndex, 0);
                ASSERT_LT(client->m_playerIndex, kPlayersPerGame);
                ASSERT_FALSE(seen[client->m_playerIndex]);
                seen[client->m_playerIndex] = true;
            }
        }
    }
    // The streams did form games, so starts, restarts and relays were all exercised.
    EXPECT_GT(started, 0);
}

} // namespace
