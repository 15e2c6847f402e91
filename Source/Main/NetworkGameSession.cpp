// The session read from the network system, and the replay camera's choice of player.
#include "Main/NetworkGameSession.h"

#include "Base/Assert.h"
#include "Game/Entity.h"
#include "Game/Player.h"
#include "Game/StateHash.h"

namespace {

// Answers the world's session queries from the global network object's fields at the moment of
// each call, so nothing is cached here. Network access goes through one accessor that asserts the
// object exists, while FollowPlayer and StateHash work on the game world instead.
Network& TheNetwork() {
    QASSERT(g_network);
    return *g_network;
}

} // namespace

int NetworkGameSession::GetPlayerCount() const {
    return TheNetwork().m_playerCnt;
}

std::string NetworkGameSession::GetPlayerName(int index) const {
    if (index < 0 || index >= kMaxNetworkPlayers)
        return std::string();
    return TheNetwork().m_playerNames[index];
}

int NetworkGameSession::GetLocalPlayerIndex() const {
    return TheNetwork().m_localPlayerIndex;
}

std::string NetworkGameSession::GetLevelFileName() const {
    return TheNetwork().m_levelFileName;
}

void NetworkGameSession::SetLevelFile(const std::string& file) {
    TheNetwork().SetLevelFile(file);
}

void NetworkGameSession::RequestRestart() {
    TheNetwork().RequestRestart();
}

void NetworkGameSession::FollowPlayer(int32_t index, Player*& player, uint32_t& heroEntityId) {
    // The last entry of g_players is outside the range: with 5 entries, indices 0 to 3 are
    // accepted. An empty list accepts none.
    const int32_t humans = g_players.empty() ? 0 : static_cast<int32_t>(g_players.size()) - 1;
    if (index >= 0 && index < humans)
        g_localPlayer = g_players[static_cast<size_t>(index)];
    // Both outputs are written even when the index was refused, so the caller then gets the
    // current local player again.
    player = g_localPlayer;
    heroEntityId = g_localPlayer && g_localPlayer->m_hero ? g_localPlayer->m_hero->GetId() : 0;
}

uint64_t NetworkGameSession::StateHash() const {
    return HashWorldState();
}
