// The Core with recording fake systems: options and start state, the Core's reactions,
// delivery order and re-entrancy, the state lifecycle and the main loop on a fake clock.
#include "Main/Core.h"

#include "Base/Log.h"
#include "Base/Timer.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Carries a message type and no payload, so a table can drive the Core through its types. That
// suffices here because the receiving FakeSystem reads nothing from a message but its name.
class AnyMsg : public IMessage {
public:
    explicit AnyMsg(MSG_TYPE t) : IMessage(t) {}
};

// Writes each call it receives as a line into an event list shared with the factory, so tests can
// compare order across systems. The list is held by reference and the destructor writes to it too,
// so it must outlive the system.
class FakeSystem : public ISystem {
public:
    FakeSystem(std::string name, Events& events) : m_name(std::move(name)), m_events(events) {
        m_events.push_back("create " + m_name);
    }
    ~FakeSystem() override { m_events.push_back("destroy " + m_name); }
    void Initialize() override { m_events.push_back("init " + m_name); }
    std::string GetName() override { return m_name; }
    void Update(float dt) override {
        // Seconds become whole milliseconds by rounding. A plain cast could turn 0.01f, which may
        // come out just under 10 after scaling, into 9; adding 0.5 first gives a stable "update P1
        // 10".
        m_events.push_back("update " + m_name + " " + std::to_string(static_cast<int>(dt * 1000.0f + 0.5f)));
        if (onUpdate)
            onUpdate();
    }
    void HandleMessage(IMessage* msg) override {
        m_events.push_back("msg " + m_name + " " + msg->GetName());
        // The hook runs after the line is recorded, so whatever it triggers, such as a nested
        // send, appears below the message that caused it.
        if (onMessage)
            onMessage(msg);
    }
    std::function<void()> onUpdate;
    std::function<void(IMessage*)> onMessage;

private:
    std::string m_name;
    Events& m_events;
};

// Stands in for the world around the Core: it builds recording systems, supplies a scripted clock,
// and turns splash, menu and sleep calls into events in the same list.
class FakeFactory : public ICoreFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override {
        for (const char* name : {"P1", "P2"}) {
            // The pointer is kept so that tests can attach hooks after Init. It dangles once the
            // Core has deleted its systems, which is why Stop() empties this list.
            persistent.push_back(new FakeSystem(name, events));
            systems.push_back(persistent.back());
        }
    }
    void CreateStateSystems(CoreState state, std::vector<ISystem*>& systems) override {
        for (const char* name : {"Lua", "Logic", "Physics"})
            systems.push_back(new FakeSystem(name, events));
        // Three systems are common to both kinds of state and the fourth tells them apart:
        // "Editor" for the level editor, "UI" for any other state. Tests rely on this order, with
        // Lua at index 0 and this one at index 3.
        systems.push_back(new FakeSystem(state == CORE_LEVEL_EDITOR ? "Editor" : "UI", events));
    }
    void ShowSplash() override { events.push_back("splash"); }
    void ShowMainMenu() override { events.push_back("main menu"); }
    uint32_t NowMs() override {
        // Returns the time before advancing it, so with a step of 10 the reads give 1000, 1010,
        // 1020. With the default step of 0 time stands still and updates get 0 ms. The unsigned
        // addition wraps past the 32-bit maximum.
        const uint32_t now = clock;
        clock += clockStep;
        return now;
    }
    // Records the request without waiting or moving the clock, so sleeping does not show up in
    // measured times.
    void SleepMs(uint32_t ms) override { events.push_back("sleep " + std::to_string(ms)); }
    bool TerminationRequested() override { return terminate; }

    Events events;
    std::vector<FakeSystem*> persistent;  // owned by the Core
    uint32_t clock = 1000;
    uint32_t clockStep = 0;
    bool terminate = false;
};

// Builds an argc/argv pair from a list of strings. The pointers refer into the strings held here,
// so the strings must not change after construction and the object must live as long as argv is in
// use.
struct Args {
    explicit Args(std::vector<std::string> list) : strings(std::move(list)) {
        // The program name takes slot 0, as in a real argv, so an empty list still gives argc 1.
        // It goes in before any pointer is taken, because inserting moves the strings and would
        // leave earlier pointers stale.
        strings.insert(strings.begin(), "QuillEngine");
        for (std::string& s : strings)
            pointers.push_back(s.data());
    }
    int argc() const { return static_cast<int>(pointers.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// Keeps the events that start with the prefix, in their original order. An event shorter than the
// prefix does not match, and a prefix such as "msg" selects the messages of all systems at once.
Events Only(const Events& events, const std::string& prefix) {
    Events out;
    for (const std::string& e : events) {
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    }
    return out;
}

class CoreTest : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }
    // Does nothing to the Core if none is running, so it may be called repeatedly. The event list
    // is left alone: events of an earlier Core in the same test stay in it until the test clears
    // them.
    void Stop() {
        if (m_core) {
            m_core->Shutdown();
            m_core.reset();
        }
        m_factory.persistent.clear();
    }
    // Replaces any running Core with a new one; the returned reference is valid until the next
    // Started() or Stop(). The arguments die when this returns, while tests query options later,
    // so the Core must hold its own copies.
    Core& Started(std::vector<std::string> args) {
        Stop();
        Args a(std::move(args));
        m_core = std::make_unique<Core>(m_factory);
        m_core->Init(a.argc(), a.argv());
        return *m_core;
    }
    // Declared before m_core and therefore destroyed after it, since dying systems still write
    // into the event list in here.
    FakeFactory m_factory;
    std::unique_ptr<Core> m_core;
};

// ---------------------------------------------------------------- options

TEST_F(CoreTest, CommandLineGivesStartStateAndOptions) {
    using Options = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        std::vector<std::string> args;
        CoreState state;
        Options options;
        size_t stateSystems;
    };
    // The rows pin the parsing rules. "-nomenu" wins over "-host" and is the one start that builds
    // the four state systems. A second value replaces the first, so "-replay p x" keeps x. A
    // repeated option gets its own entry, and the value joins the latest one. Names are
    // case-sensitive, so "-Nomenu" is stored but still starts at the splash.
    const Row rows[] = {
        {{}, CORE_SPLASH, {}, 0},
        {{"-nomenu", "-host"}, CORE_GAME, {{"nomenu", ""}, {"host", ""}}, 4},
        {{"-host"}, CORE_NETWORK_WAIT, {{"host", ""}}, 0},
        {{"-connect"}, CORE_NETWORK_WAIT, {{"connect", ""}}, 0},
        {{"-replay", "p", "x"}, CORE_SPLASH, {{"replay", "x"}}, 0},
        {{"-replay", "", "p"}, CORE_SPLASH, {{"replay", "p"}}, 0},
        {{"-cheat", "-cheat", "v"}, CORE_SPLASH, {{"cheat", ""}, {"cheat", "v"}}, 0},
        {{"-Nomenu"}, CORE_SPLASH, {{"Nomenu", ""}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        FakeFactory factory;
        Core core(factory);
        Args a(row.args);
        core.Init(a.argc(), a.argv());
        EXPECT_EQ(core.m_state, row.state);
        // Equal current and next states mean that Init leaves no state change pending.
        EXPECT_EQ(core.m_nextState, row.state);
        EXPECT_EQ(core.m_options, row.options);
        EXPECT_EQ(core.m_stateSystems.size(), row.stateSystems);
        core.Shutdown();
    }
}

// "cheat" is given twice, first without a value and then with v. The lookup must stop at the first
// entry, so v is not returned.
TEST_F(CoreTest, LookupsFindTheFirstOptionOfExactlyThatName) {
    Core& core = Started({"-cheat", "-replay", "a.replay", "-cheat", "v"});
    std::string value = "unchanged";
    EXPECT_TRUE(core.GetOption("cheat", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(core.GetOption("replay", value));
    EXPECT_EQ(value, "a.replay");
    // The previous lookup left "a.replay" here. Resetting it shows that a failed lookup does not
    // touch the caller's string.
    value = "unchanged";
    EXPECT_FALSE(core.GetOption("Replay", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(core.HasOption("chea"));
    EXPECT_TRUE(core.HasOption("cheat"));
}

// Both starts write to one event list. The single "splash" at the end can therefore come only from
// the second start, as the first check found none.
TEST_F(CoreTest, HostAloneOpensNoMenu) {
    Started({"-host"});
    EXPECT_EQ(Only(m_factory.events, "splash"), Events{});
    EXPECT_EQ(Only(m_factory.events, "main menu"), Events{});
    Started({});
    EXPECT_EQ(Only(m_factory.events, "splash"), Events{"splash"});
}

TEST_F(CoreTest, ValueBeforeAnyOptionIsFatal) {
    LogCapture log;
    // EXPECT_EXIT runs the start in a child process, so the exit with code 1 does not end the test
    // program. The assert message is then looked for in the captured log.
    EXPECT_EXIT(Started({"x", "-nomenu"}), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(log.Text().find("Assert: !\"1st Cmd line arguments has no -\""), std::string::npos);
}

// ---------------------------------------------------------------- reactions

TEST_F(CoreTest, CoreReactionsAndSwallowedMessages) {
    struct Row {
        const char* name;
        CoreState state;
        bool paused, gameOver;
        MSG_TYPE type;
        CoreState next;
        bool pausedAfter, gameOverAfter, running, delivered;
    };
    // A pause is swallowed outside the game and after game over; otherwise it toggles, so a second
    // one resumes. Restart is swallowed in the menu. Game over also sets the pause flag, whereas
    // leaving the game clears the pause but keeps the game-over flag. Quit stops the run without
    // asking for another state.
    const Row rows[] = {
        {"pause in menu", CORE_MAIN_MENU, false, false, MSG_PAUSE, CORE_MAIN_MENU, false, false, true, false},
        {"pause after game over", CORE_GAME, true, true, MSG_PAUSE, CORE_GAME, true, true, true, false},
        {"pause in game", CORE_GAME, false, false, MSG_PAUSE, CORE_GAME, true, false, true, true},
        {"second pause", CORE_GAME, true, false, MSG_PAUSE, CORE_GAME, false, false, true, true},
        {"pause in editor", CORE_LEVEL_EDITOR, false, false, MSG_PAUSE, CORE_LEVEL_EDITOR, false, false, true, false},
        {"restart in menu", CORE_MAIN_MENU, false, false, MSG_RESTART, CORE_MAIN_MENU, false, false, true, false},
        {"restart in game", CORE_GAME, true, false, MSG_RESTART, CORE_RESTART, false, false, true, true},
        {"restart in editor", CORE_LEVEL_EDITOR, false, false, MSG_RESTART, CORE_RESTART, false, false, true, true},
        {"quit", CORE_SPLASH, true, false, MSG_QUIT, CORE_SPLASH, false, false, false, true},
        {"game over", CORE_GAME, false, false, MSG_GAMEOVER, CORE_GAME, true, true, true, true},
        {"new game", CORE_MAIN_MENU, true, false, MSG_NEWGAME, CORE_GAME, false, false, true, true},
        {"exit game", CORE_GAME, true, true, MSG_EXITGAME, CORE_MAIN_MENU, false, true, true, true},
        {"controls", CORE_GAME, true, false, MSG_CONTROLS, CORE_MAIN_MENU, false, false, true, true},
        {"level editor", CORE_MAIN_MENU, true, false, MSG_LEVEL_EDITOR, CORE_LEVEL_EDITOR, false, false, true, true},
        {"other", CORE_GAME, true, true, MSG_DAMAGE_TARGET, CORE_GAME, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeFactory factory;
        Core core(factory);
        FakeSystem* system = new FakeSystem("P", factory.events);
        // Placed directly in the Core's list without Init, so the list holds one receiver and the
        // event count is 0 or 1. The Core owns it from here and deletes it in Shutdown().
        core.m_systems.push_back(system);
        core.m_state = core.m_nextState = row.state;
        core.m_paused = row.paused;
        core.m_gameOver = row.gameOver;
        AnyMsg msg(row.type);
        core.SendMessage(&msg);
        EXPECT_EQ(core.m_nextState, row.next);
        // Sending a message merely requests a state through m_nextState; the current state stays
        // until ChangeState() runs.
        EXPECT_EQ(core.m_state, row.state);
        EXPECT_EQ(core.m_paused, row.pausedAfter);
        EXPECT_EQ(core.m_gameOver, row.gameOverAfter);
        EXPECT_EQ(core.m_running, row.running);
        EXPECT_EQ(Only(factory.events, "msg").size(), row.delivered ? 1u : 0u);
        core.Shutdown();
    }
}

TEST_F(CoreTest, StateSystemsHearFirstAndNestedSendsCompleteBeforeTheOuterGoesOn) {
    Core& core = Started({"-nomenu"});
    FakeSystem* lua = static_cast<FakeSystem*>(core.m_stateSystems[0]);
    lua->onMessage = [&core](IMessage* msg) {
        // The type check ends the recursion: the inner message reaches Lua as well, and without
        // the check each delivery would send another.
        if (msg->type == MSG_SAMPLE_FPS) {
            SkipLevelMsg inner;
            core.SendMessage(&inner);
        }
    };
    m_factory.events.clear();
    SampleFPSMsg outer;
    core.SendMessage(&outer);
    // Lua is the first receiver, so the inner message passes through all six systems before Logic
    // sees the outer one.
    const Events expected = {
        "msg Lua MSG_SAMPLE_FPS",
        "msg Lua MSG_SKIP_LEVEL", "msg Logic MSG_SKIP_LEVEL", "msg Physics MSG_SKIP_LEVEL",
        "msg UI MSG_SKIP_LEVEL", "msg P1 MSG_SKIP_LEVEL", "msg P2 MSG_SKIP_LEVEL",
        "msg Logic MSG_SAMPLE_FPS", "msg Physics MSG_SAMPLE_FPS", "msg UI MSG_SAMPLE_FPS",
        "msg P1 MSG_SAMPLE_FPS", "msg P2 MSG_SAMPLE_FPS",
    };
    EXPECT_EQ(m_factory.events, expected);
}

// ---------------------------------------------------------------- lifecycle

const Events kGameSystemsStart = {
    "create Lua", "create Logic", "create Physics", "create UI",
    "init Lua", "init Logic", "init Physics", "init UI",
    "msg Lua MSG_GAMELOADED", "msg Logic MSG_GAMELOADED", "msg Physics MSG_GAMELOADED",
    "msg UI MSG_GAMELOADED", "msg P1 MSG_GAMELOADED", "msg P2 MSG_GAMELOADED",
};

// All systems of a group exist before the first is initialised, and MSG_GAMELOADED follows the
// last init, so a system can count on its peers in both steps.
TEST_F(CoreTest, StartInGameCreatesAllThenInitialisesAllThenAnnouncesTheGame) {
    Started({"-nomenu"});
    Events expected = {"create P1", "create P2", "init P1", "init P2"};
    expected.insert(expected.end(), kGameSystemsStart.begin(), kGameSystemsStart.end());
    EXPECT_EQ(m_factory.events, expected);
}

TEST_F(CoreTest, RestartInGameEndsTheOldSystemsAndBuildsNewOnes) {
    Core& core = Started({"-nomenu"});
    m_factory.events.clear();
    RestartMsg restart;
    core.SendMessage(&restart);
    core.ChangeState();
    // The old state systems get one last update with 0 ms and are destroyed in reverse order of
    // creation before new ones are built. P1 and P2 hear the messages but are neither updated nor
    // rebuilt.
    Events expected = {
        "msg Lua MSG_RESTART", "msg Logic MSG_RESTART", "msg Physics MSG_RESTART", "msg UI MSG_RESTART",
        "msg P1 MSG_RESTART", "msg P2 MSG_RESTART",
        "update Lua 0", "update Logic 0", "update Physics 0", "update UI 0",
        "destroy UI", "destroy Physics", "destroy Logic", "destroy Lua",
    };
    expected.insert(expected.end(), kGameSystemsStart.begin(), kGameSystemsStart.end());
    EXPECT_EQ(m_factory.events, expected);
    EXPECT_EQ(core.m_state, CORE_GAME);
    // CORE_RESTART is a passing request: both fields must be back at the game, or the next
    // ChangeState() would restart again.
    EXPECT_EQ(core.m_nextState, CORE_GAME);
}

TEST_F(CoreTest, RestartInEditorSendsNoGameLoaded) {
    Core& core = Started({});
    LevelEditorMsg editor;
    core.SendMessage(&editor);
    core.ChangeState();
    RestartMsg restart;
    core.SendMessage(&restart);
    core.ChangeState();
    EXPECT_EQ(core.m_state, CORE_LEVEL_EDITOR);
    // One editor comes from entering the state and one from the restart. The second is still alive
    // at this point, hence a single destroy.
    EXPECT_EQ(Only(m_factory.events, "create Editor").size(), 2u);
    EXPECT_EQ(Only(m_factory.events, "destroy Editor").size(), 1u);
    EXPECT_EQ(Only(m_factory.events, "msg Lua MSG_GAMELOADED"), Events{});
}

TEST_F(CoreTest, PausedStateSystemsGetNoFinalUpdateAndShutdownEndsInReverse) {
    Core& core = Started({"-nomenu"});
    // The fields are set directly because sending messages would add events of their own. The
    // pause suppresses the "update ... 0" lines that an unpaused change produces before
    // destruction.
    core.m_paused = true;
    core.m_nextState = CORE_MAIN_MENU;
    m_factory.events.clear();
    core.ChangeState();
    // TearDown() shuts this same Core down again, so Shutdown() has to tolerate a second call.
    core.Shutdown();
    const Events expected = {
        "destroy UI", "destroy Physics", "destroy Logic", "destroy Lua", "main menu",
        "destroy P2", "destroy P1",
    };
    EXPECT_EQ(m_factory.events, expected);
}

TEST_F(CoreTest, GameToEditorDoesNotStackTwoSetsOfSystems) {
    Core& core = Started({"-nomenu"});
    LevelEditorMsg editor;
    core.SendMessage(&editor);
    core.ChangeState();
    // Four and not eight: the game's set is gone before the editor's is added. The assert also
    // guards the index below.
    ASSERT_EQ(core.m_stateSystems.size(), 4u);
    EXPECT_EQ(core.m_stateSystems[3]->GetName(), "Editor");
    EXPECT_EQ(Only(m_factory.events, "destroy UI").size(), 1u);
}

// ---------------------------------------------------------------- main loop

class CoreRunTest : public CoreTest {
protected:
    // Timers created in a test show up in the profiling table, so any left from elsewhere would
    // add lines to the expected text. The old list is set aside and put back in TearDown().
    void SetUp() override {
        m_savedTimers = g_timers;
        ClearTimers();
    }
    void TearDown() override {
        CoreTest::TearDown();
        g_timers = m_savedTimers;
    }
    std::vector<Timer*> m_savedTimers;
};

TEST_F(CoreRunTest, LoopTimesPassesAcrossTheWrapAndChangesStateAtThePassEnd) {
    Timer busy("Busy");
    busy.total = 25;
    busy.longest = 15;
    busy.samples = 2;
    Timer idle("Idle");
    LogCapture log;
    Core& core = Started({});
    // Set after the start, so clock reads during Init cannot shift the sequence. From here each
    // read moves 10 ms on, and the second step crosses the 32-bit limit.
    m_factory.clock = 0xFFFFFFF0u;
    m_factory.clockStep = 10;
    int passes = 0;
    FakeSystem* p1 = m_factory.persistent[0];
    // P1 survives state changes, so its hook counts every pass. Pass 1 asks for the game and pass
    // 3 quits; the request that ends the game comes from P2 below.
    p1->onUpdate = [&] {
        ++passes;
        if (passes == 1) {
            NewGameMsg newGame;
            core.SendMessage(&newGame);
        } else if (passes == 3) {
            MessageQuit quit;
            core.SendMessage(&quit);
        }
    };
    // A state asked for while the game is being entered waits for the end of the next pass.
    FakeSystem* p2 = m_factory.persistent[1];
    // This fires while ChangeState() is still entering the game, and the request must not be lost
    // or acted on at once: the menu has to open after the update of pass 2.
    p2->onMessage = [&core](IMessage* msg) {
        if (msg->type == MSG_GAMELOADED) {
            ExitGameMsg exitGame;
            core.SendMessage(&exitGame);
        }
    };
    m_factory.events.clear();
    core.Run();

    const Events loop = Only(m_factory.events, "update P1");
    // The clock is read again after a state change, so the 10 ms spent changing is not charged to
    // the next pass: 0E minus 04 is 10, not 20.
    EXPECT_EQ(loop, (Events{"update P1 10", "update P1 10", "update P1 10"}));
    Events order;
    for (const std::string& e : m_factory.events) {
        if (e == "update P1 10" || e == "create UI" || e == "main menu" || e == "sleep 1")
            order.push_back(e);
    }
    EXPECT_EQ(order, (Events{"update P1 10", "create UI", "sleep 1", "update P1 10", "main menu", "sleep 1",
                             "update P1 10", "sleep 1"}));
    // Reads: start F0, pass 1 FA, after the change 04 (wrapped), pass 2 0E, after 18, pass 3 22,
    // table 2C: 60 ms in all.
    const std::string expected =
        "ChangeState time: 10\n"
        "ChangeState time: 10\n"
        "\n\n"
        "Total Timer: 60\n"
        "Timer Info:\n"
        "\tName\tTotal\tLongest\tSamples\tPercent\tAvg\n"
        "      Busy\t   25\t   15\t    2\t41.667\t12.50\n"
        "      Idle\t    0\t    0\t    0\t0.000\t-1.00\n"
        "\n\n";
    EXPECT_EQ(log.Text(), expected);
}

TEST_F(CoreRunTest, RunShorterThanAMillisecondGivesZeroPercent) {
    Timer timer("Short");
    timer.samples = 1;
    LogCapture log;
    // A total of 0 must not be used as a divisor, so the share is 0.000. With one sample the
    // average is a real 0.00, unlike the -1.00 of a timer without samples.
    Core::WriteProfilingTable(0);
    EXPECT_NE(log.Text().find("     Short\t    0\t    0\t    1\t0.000\t0.00\n"), std::string::npos) << log.Text();
}

TEST_F(CoreRunTest, TerminationSignalEndsTheRunLikeAQuit) {
    LogCapture log;
    Core& core = Started({"-nomenu"});
    int passes = 0;
    m_factory.persistent[0]->onUpdate = [&] {
        if (++passes == 2)
            m_factory.terminate = true;
    };
    core.Run();
    // The flag goes up during pass 2 and takes effect in the next one, which still updates its
    // systems, so three passes are counted. The quit must reach P2 exactly once.
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(core.m_running);
    EXPECT_EQ(Only(m_factory.events, "msg P2 MSG_QUIT").size(), 1u);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Termination requested\n"), std::string::npos);
    EXPECT_NE(text.find("Timer Info:\n"), std::string::npos);
}

TEST_F(CoreTest, CreateSetsTheGlobalAndDeletionClearsIt) {
    Args a({"-connect"});
    // The caller owns this Core and the fixture does not know it, so the test shuts it down and
    // deletes it itself.
    Core* core = Core::Create(a.argc(), a.argv(), m_factory);
    EXPECT_EQ(g_core, core);
    EXPECT_EQ(core->m_state, CORE_NETWORK_WAIT);
    core->Shutdown();
    delete core;
    EXPECT_EQ(g_core, nullptr);
}

// ---------------------------------------------------------------- data root

TEST(DataRootTest, OverrideThenBesideTheBinaryThenBesideTheBuildTree) {
    TempFolder temp;
    const std::filesystem::path build = temp.Path() / "build";
    std::filesystem::create_directories(build);
    // With no Data folder anywhere the result is an empty path. The folders are then added one at
    // a time, so each check shows which candidate takes precedence.
    EXPECT_EQ(FindDataRoot("", build), std::filesystem::path());
    std::filesystem::create_directories(temp.Path() / "Data");
    EXPECT_EQ(FindDataRoot("", build), temp.Path() / "Data");
    std::filesystem::create_directories(build / "Data");
    EXPECT_EQ(FindDataRoot("", build), build / "Data");
    const std::string custom = (temp.Path() / "custom").string();
    // Both Data folders exist by now, yet an override naming a missing folder gives an empty path
    // and does not fall back to them.
    EXPECT_EQ(FindDataRoot(custom, build), std::filesystem::path());
    std::filesystem::create_directories(custom);
    EXPECT_EQ(FindDataRoot(custom, build), std::filesystem::path(custom));
}

} // namespace
