// The Core: the one engine object. It parses the command line, owns every system, runs the
// main loop with its state machine and delivers every message at once (no queue).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class ISystem;
class IMessage;

enum CoreState : uint32_t {
    CORE_SPLASH = 0,
    CORE_MAIN_MENU = 1,
    CORE_NETWORK_WAIT = 2,
    CORE_GAME = 3,
    CORE_LEVEL_EDITOR = 5,  // 4 is never entered
    CORE_RESTART = 6,
};

// Where the Core gets its systems, its clock and its sleep. The program registers the real
// engine systems; tests register recording fakes and a fake clock.
class ICoreFactory {
public:
    virtual ~ICoreFactory() = default;
    // Creates the persistent systems, appending each to systems as it is created (a later
    // one may read an earlier one, as the graphics system reads the window size).
    virtual void CreatePersistentSystems(std::vector<ISystem*>& systems) = 0;
    // Creates the state systems of CORE_GAME or CORE_LEVEL_EDITOR, appending each.
    virtual void CreateStateSystems(CoreState state, std::vector<ISystem*>& systems) = 0;
    // The menu system's splash screens and main menu, shown on entering states 0 and 1.
    virtual void ShowSplash() {}
    virtual void ShowMainMenu() {}
    // Monotonic milliseconds, wrapping like a 32-bit counter.
    virtual uint32_t NowMs();
    virtual void SleepMs(uint32_t ms);
    // True once the process was asked to terminate (SIGINT, SIGTERM).
    virtual bool TerminationRequested();
};

class Core {
public:
    // Allocates the Core, sets g_core and runs Init. The factory must outlive the Core.
    static Core* Create(int argc, char** argv, ICoreFactory& factory);
    explicit Core(ICoreFactory& factory);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void Init(int argc, char** argv);
    void ParseCommandLine(int argc, char** argv);
    [[nodiscard]] bool HasOption(const std::string& name) const;
    // Copies the value of the first option of that name into value; false when absent.
    [[nodiscard]] bool GetOption(const std::string& name, std::string& value) const;

    // Enters m_nextState.
    void ChangeState();
    // The main loop; returns once m_running is false, after writing the profiling table.
    void Run();
    void ClearStateSystems();
    // Destroys the state systems, then the persistent ones from the back.
    void Shutdown();
    // Delivers the message at once: the Core's reaction, the state systems, then the
    // persistent systems. Re-entrant. The sender keeps ownership.
    void SendMessage(IMessage* msg);

    // Writes the exit table of the profiling timers with the run's total milliseconds.
    static void WriteProfilingTable(uint32_t runTotalMs);

    CoreState m_state = CORE_SPLASH;
    CoreState m_nextState = CORE_SPLASH;
    std::vector<ISystem*> m_systems;       // persistent, creation order, owned
    std::vector<ISystem*> m_stateSystems;  // of the current state, creation order, owned
    uint32_t m_lastTime = 0;               // ms at the last frame start
    bool m_running = true;
    bool m_paused = false;
    bool m_gameOver = false;
    std::vector<std::pair<std::string, std::string>> m_options;  // name, value in order

private:
    // False when the message goes no further than the Core.
    bool ApplyReaction(const IMessage& msg);
    void PollTermination();

    ICoreFactory& m_factory;
    bool m_terminationHandled = false;
};

extern Core* g_core;

// The folder the client runs in: QUILL_DATA_ROOT when set (given as override), else "Data"
// beside the build tree (next to the executable's folder), else "Data" beside the
// executable. Empty when none of them is a folder.
std::filesystem::path FindDataRoot(const std::string& override, const std::filesystem::path& exeFolder);
