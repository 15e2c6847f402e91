// What the game world needs from the game's session: the players of the game, which of them
// plays on this machine, the level file the next level start loads, and the restart. The
// program gives the world its session (the network system holds it for local, network and
// replay games).
#pragma once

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
