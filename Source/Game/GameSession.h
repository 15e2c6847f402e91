// What the game world needs from the game's session: the players of the game, which of them
// plays on this machine, the level file the next level start loads, and the restart. The
// network system provides the session of network games and replays; LocalGameSession is the
// single-player game on this machine.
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

// One player on this machine; four named "Player1".."Player4" in the level editor. The
// restart is broadcast at once.
class LocalGameSession : public IGameSession {
public:
    explicit LocalGameSession(const std::string& playerName);
    int GetPlayerCount() const override;
    std::string GetPlayerName(int index) const override;
    int GetLocalPlayerIndex() const override { return 0; }
    std::string GetLevelFileName() const override { return m_levelFileName; }
    void SetLevelFile(const std::string& file) override { m_levelFileName = file; }
    void RequestRestart() override;

private:
    std::string m_playerName;
    std::string m_levelFileName = "Levels/TutorialLevel.txt";
};
