// What the game world needs from the game's session: the players of the game, which of them
// plays on this machine, the level file the next level start loads, and the restart. The
// network system owns all of it for local, network and replay games; NetworkGameSession
// reads it there and, in return, lets the replay camera follow another player.
#pragma once

#include "Network/Network.h"

#include <string>

class IGameSession {
public:
    virtual ~IGameSession() = default;
    // Outside input (a server or a replay header): GameLogic checks it against 1..4.
    [[nodiscard]] virtual int GetPlayerCount() const = 0;
    [[nodiscard]] virtual std::string GetPlayerName(int index) const = 0;
    // Outside input (a server): checked against the player count when entities are placed.
    [[nodiscard]] virtual int GetLocalPlayerIndex() const = 0;
    [[nodiscard]] virtual std::string GetLevelFileName() const = 0;
    virtual void SetLevelFile(const std::string& file) = 0;
    // Restarts the current level file for every player.
    virtual void RequestRestart() = 0;
};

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
};
