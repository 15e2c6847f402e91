// GameLogic: the state system that owns the world in the game and level-editor states. It
// makes the players, loads the level and the design, places the entities, runs the world's
// processes once per fixed step, routes entity messages to their entities, moves on to the
// next level and ends the world without leaving a game object behind.
#pragma once

#include "Main/ISystem.h"

#include <string>

class Design;
class IDesignResources;
class IGameSession;
class ILevelScriptRunner;
class IMessage;
class IProcess;
class Level;
class ProcessManager;

// What the world is given by the program; none of it is owned.
struct GameLogicServices {
    IGameSession* session = nullptr;        // required; outlives every GameLogic
    IDesignResources* resources = nullptr;  // for render and emitter blocks of the design
    ILevelScriptRunner* scripts = nullptr;  // null: level scripts are not run
    // Gives the loaded design's definitions their components' create functions, before the
    // level's entities are placed. Null leaves the definitions as the design made them.
    void (*installComponents)(const Design& design) = nullptr;
};

class GameLogic : public ISystem {
public:
    // Not running yet; in the editor when the Core is in the level-editor state. Sets
    // g_gameLogic.
    static GameLogic* Create(const GameLogicServices& services);
    // Ends the world if that has not happened, deletes the players, lets the script runner
    // release what only scripts hold, releases what is still flagged, reports leaks, then deletes
    // the processes, design and level. g_gameTime = -1.
    ~GameLogic() override;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    // Asserts "s_gameObjsAllocatedCnt == 0", "!\"Level Failed to load\"" and
    // "!\"Design Failed to load\"".
    void Initialize() override;
    std::string GetName() override { return "GameLogic"; }
    // One fixed step: outside the editor the clock, the level-end check and the processes;
    // always the deferred deletion. After EndGame only the deletion runs.
    void Update(float dt) override;
    void HandleMessage(IMessage* msg) override;

    // The process starts in the next step.
    void AttachProcess(IProcess* process);
    [[nodiscard]] std::string GetLevelFileName() const;
    // The level's next level becomes the session's level file, then a restart is requested.
    void StartNextLevel();
    // Stops the world: not running, every process (active or pending) aborted and flagged,
    // every entity of every player destroyed silently, the tiles freed and g_level cleared.
    void EndGame();

    // Delivers a message through the Core; g_core must exist.
    static void Send(IMessage& msg);

    bool m_running = false;
    bool m_editor = false;
    Level* m_level = nullptr;              // owned
    Design* m_design = nullptr;            // owned
    ProcessManager* m_processes = nullptr; // owned

private:
    explicit GameLogic(const GameLogicServices& services);
    // Neutral, the session's human players (count checked against 1..4), then Enemy.
    void CreatePlayers();
    void RouteToEntity(IMessage* msg);
    void DeliverPair(IMessage* msg);

    GameLogicServices m_services;
    bool m_inUpdate = false;
    bool m_updatingProcesses = false;
    bool m_endPending = false;
};

extern GameLogic* g_gameLogic;
// Set by the next-level and skip-level messages and by scripts; consumed once per step.
extern bool g_levelFinished;
