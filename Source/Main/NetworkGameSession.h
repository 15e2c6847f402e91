// The world's session read from the network system, which owns the players, the level file
// and the restart for local, network and replay games; in return the replay camera follows
// another player of the world and the world's state hash is given for the desync check. Wired
// up by the system factory.
#pragma once

#include "Game/GameSession.h"
#include "Network/Network.h"

#include <cstdint>
#include <string>

class Player;

// The session of g_network, which must exist while the world asks.
class NetworkGameSession : public IGameSession, public INetworkWorld {
public:
    int GetPlayerCount() const override;
    // An index outside the name table gives an empty name.
    std::string GetPlayerName(int index) const override;
    int GetLocalPlayerIndex() const override;
    std::string GetLevelFileName() const override;
    void SetLevelFile(const std::string& file) override;
    void RequestRestart() override;

    // The replay camera: the player at index becomes the local player. Nothing changes for
    // an index that names no human player of the running world.
    void FollowPlayer(int32_t index, Player*& player, uint32_t& heroEntityId) override;
    // The running world's state hash (HashWorldState).
    uint64_t StateHash() const override;
};
