// The Core: options, the state machine, message delivery and the main loop.
#include "Main/Core.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Timer.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
#include "Platform/Platform.h"

#include <system_error>

// Runs the program as a state machine over two lists of systems: persistent ones that live until
// Shutdown, and state systems that are replaced when a game or editor state is entered. Create
// parses the options, initializes the persistent systems and enters the first state; Run then
// updates the persistent systems in a loop. Messages go through SendMessage, which lets the core
// react first and then delivers to both lists. A reaction only records the wanted state in
// m_nextState, and Run makes the change after the updates, so no system is deleted while it is
// handling a message.
Core* g_core = nullptr;

uint32_t ICoreFactory::NowMs() {
    return Platform::NowMs();
}

void ICoreFactory::SleepMs(uint32_t ms) {
    Platform::SleepMs(ms);
}

bool ICoreFactory::TerminationRequested() {
    return Platform::PollTerminationRequest();
}

// ---------------------------------------------------------------- creation and options

Core* Core::Create(int argc, char** argv, ICoreFactory& factory) {
    // g_core is set before Init so that code called during initialization can already reach the
    // core through it.
    g_core = new Core(factory);
    g_core->Init(argc, argv);
    return g_core;
}

Core::Core(ICoreFactory& factory) : m_factory(factory) {}

Core::~Core() {
    // Another Core may have become the global one since, and its pointer must survive. The systems
    // are deleted in Shutdown, not here.
    if (g_core == this)
        g_core = nullptr;
}

void Core::ParseCommandLine(int argc, char** argv) {
    if (argc < 2)
        return;
    // A dash opens an option and a plain argument becomes the value of the latest one: "-host
    // -connect name" gives host an empty value and connect the value name. A second plain argument
    // replaces the first, and a value that starts with '-' is taken as a new option.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty())
            continue;
        if (arg[0] == '-') {
            m_options.emplace_back(arg.substr(1), std::string());
            continue;
        }
        if (m_options.empty()) {
            QASSERT(!"1st Cmd line arguments has no -");
            continue;
        }
        m_options.back().second = arg;
    }
}

bool Core::HasOption(const std::string& name) const {
    std::string unused;
    return GetOption(name, unused);
}

bool Core::GetOption(const std::string& name, std::string& value) const {
    // The first option of that name wins when it is repeated, and value is left untouched when
    // there is none.
    for (const auto& option : m_options) {
        if (option.first == name) {
            value = option.second;
            return true;
        }
    }
    return false;
}

void Core::Init(int argc, char** argv) {
    ParseCommandLine(argc, argv);
    CoreState start = CORE_SPLASH;
    if (HasOption("nomenu"))
        start = CORE_GAME;
    else if (HasOption("host") || HasOption("connect"))
        start = CORE_NETWORK_WAIT;
    // Both are set so that the first pass of Run does not see a pending change and enter the state
    // twice.
    m_state = start;
    m_nextState = start;
    m_factory.CreatePersistentSystems(m_systems);
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->Initialize();
    ChangeState();
}

// ---------------------------------------------------------------- states

void Core::ChangeState() {
    // Kept for a restart, which has to return to the state it came from.
    const CoreState old = m_state;
    m_state = m_nextState;
    switch (m_state) {
    case CORE_SPLASH:
        ClearStateSystems();
        m_factory.ShowSplash();
        break;
    case CORE_MAIN_MENU:
        ClearStateSystems();
        m_factory.ShowMainMenu();
        break;
    case CORE_GAME:
    case CORE_LEVEL_EDITOR:
        // Cleared before ClearStateSystems, which skips the last update of the old systems while
        // paused.
        m_paused = false;
        m_gameOver = false;
        // Going straight between game and editor would stack a second set of systems.
        if (!m_stateSystems.empty())
            ClearStateSystems();
        m_factory.CreateStateSystems(m_state, m_stateSystems);
        break;
    case CORE_RESTART:
        ClearStateSystems();
        // Restarting a game makes CORE_GAME the next state again, and the nested call builds and
        // initializes its systems. The return below keeps this outer call from initializing them a
        // second time.
        m_nextState = old;
        ChangeState();
        return;
    default:
        break;
    }
    // Starts only after the factory has filled the whole list, and the loaded message follows when
    // every state system is initialized.
    for (size_t i = 0; i < m_stateSystems.size(); ++i)
        m_stateSystems[i]->Initialize();
    if (m_state == CORE_GAME) {
        GameLoadedMsg loaded;
        SendMessage(&loaded);
    }
}

void Core::ClearStateSystems() {
    if (!m_paused) {
        for (size_t i = 0; i < m_stateSystems.size(); ++i)
            m_stateSystems[i]->Update(0.0f);
    }
    // Deletes in reverse order of the list. Each system leaves the list before its destructor
    // runs, so a message sent from there cannot reach it.
    while (!m_stateSystems.empty()) {
        ISystem* last = m_stateSystems.back();
        m_stateSystems.pop_back();
        delete last;
    }
}

void Core::Shutdown() {
    // State systems go first, while the persistent ones still exist.
    ClearStateSystems();
    while (!m_systems.empty()) {
        ISystem* last = m_systems.back();
        m_systems.pop_back();
        delete last;
    }
}

// ---------------------------------------------------------------- messages

bool Core::ApplyReaction(const IMessage& msg) {
    // Returning false drops the message: SendMessage then delivers it to no system. Types without
    // a case are delivered with no reaction.
    switch (msg.type) {
    case MSG_NEWGAME:
        m_paused = false;
        m_nextState = CORE_GAME;
        return true;
    case MSG_EXITGAME:
    case MSG_CONTROLS:
        m_paused = false;
        m_nextState = CORE_MAIN_MENU;
        return true;
    case MSG_QUIT:
        // Run tests this only at the top of its loop, so the current pass still finishes.
        m_running = false;
        m_paused = false;
        return true;
    case MSG_RESTART:
        // ChangeState returns to the state that was active, so a restart is accepted only where
        // there are state systems to rebuild.
        if (m_state != CORE_GAME && m_state != CORE_LEVEL_EDITOR)
            return false;
        m_paused = false;
        m_nextState = CORE_RESTART;
        return true;
    case MSG_PAUSE:
        // After a game over the pause must hold, so the toggle is refused until a game or editor
        // state clears m_gameOver.
        if (m_state != CORE_GAME || m_gameOver)
            return false;
        m_paused = !m_paused;
        return true;
    case MSG_GAMEOVER:
        m_paused = true;
        m_gameOver = true;
        return true;
    case MSG_LEVEL_EDITOR:
        m_paused = false;
        m_nextState = CORE_LEVEL_EDITOR;
        return true;
    default:
        return true;
    }
}

void Core::SendMessage(IMessage* msg) {
    QASSERT(msg);
    if (!ApplyReaction(*msg))
        return;
    // Indexes, not iterators: the lists never change during delivery, but a handler may
    // send again and walk them itself.
    for (size_t i = 0; i < m_stateSystems.size(); ++i)
        m_stateSystems[i]->HandleMessage(msg);
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->HandleMessage(msg);
}

// ---------------------------------------------------------------- main loop

void Core::PollTermination() {
    if (m_terminationHandled || !m_factory.TerminationRequested())
        return;
    // A termination signal ends the run like the window's quit: every system hears it.
    m_terminationHandled = true;
    Log("Termination requested");
    MessageQuit quit;
    SendMessage(&quit);
}

void Core::Run() {
    const uint32_t runStart = m_factory.NowMs();
    m_lastTime = runStart;
    while (m_running) {
        PollTermination();
        const uint32_t now = m_factory.NowMs();
        // For example, from 0xFFFFFFF0 to 0x10 the difference is 0x20, which is 32 ms.
        const uint32_t elapsed = now - m_lastTime;  // unsigned: right across the wrap
        m_lastTime = now;
        const float dt = static_cast<float>(elapsed) / 1000.0f;
        for (size_t i = 0; i < m_systems.size(); ++i)
            m_systems[i]->Update(dt);
        if (m_state != m_nextState) {
            ChangeState();
            const uint32_t after = m_factory.NowMs();
            LogRaw("ChangeState time: %d", static_cast<int>(after - m_lastTime));
            // Restarts the clock after the change, so that loading time does not show up as one
            // huge dt in the next pass.
            m_lastTime = after;
        }
        m_factory.SleepMs(1);
    }
    WriteProfilingTable(m_factory.NowMs() - runStart);
}

void Core::WriteProfilingTable(uint32_t runTotalMs) {
    LogRaw("\n");
    LogRaw("Total Timer: %d", static_cast<int>(runTotalMs));
    LogRaw("Timer Info:");
    LogRaw("\tName\tTotal\tLongest\tSamples\tPercent\tAvg");
    for (const Timer* timer : g_timers) {
        // A run shorter than a millisecond would divide by zero; its share is 0.
        const float percent =
            runTotalMs ? static_cast<float>(timer->total) / static_cast<float>(runTotalMs) * 100.0f : 0.0f;
        // An average of -1 marks a timer that was never sampled.
        const float avg = timer->samples ? static_cast<float>(timer->total) / static_cast<float>(timer->samples) : -1.0f;
        LogRaw("%10s\t%5d\t%5d\t%5d\t%2.3f\t%2.2f", timer->name.c_str(), static_cast<int>(timer->total),
               static_cast<int>(timer->longest), static_cast<int>(timer->samples), static_cast<double>(percent),
               static_cast<double>(avg));
    }
    LogRaw("\n");
}

// ---------------------------------------------------------------- data root

std::filesystem::path FindDataRoot(const std::string& override, const std::filesystem::path& exeFolder) {
    std::error_code ec;
    // An override that is not a folder gives an empty path, with no fallback to the candidates, so
    // a mistyped one is not hidden. The error_code overload returns false on a file system error
    // instead of throwing.
    if (!override.empty())
        return std::filesystem::is_directory(override, ec) ? std::filesystem::path(override) : std::filesystem::path();
    // The folder beside the executable is preferred over the one a level up: for build/bin that is
    // build/bin/Data, then build/Data.
    const std::filesystem::path candidates[] = {exeFolder / "Data", exeFolder.parent_path() / "Data"};
    for (const std::filesystem::path& candidate : candidates) {
        if (std::filesystem::is_directory(candidate, ec))
            return candidate;
    }
    return {};
}
