// Every shipped level played through in a headless client: the real main loop on a fake clock
// runs a local game from the first level along the chain of next levels, and a test player
// whose only means are the key and controller events a player makes beats each level's waves
// and takes its exit, until the last level's score board and the way back to the main menu.
#include "Base/Log.h"
#include "Game/Component.h"
#include "Game/Game.h"
#include "Input/InputSystem.h"
#include "Input/InputTestEvents.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
#include "Support/LevelBot.h"
#include "Support/LogCapture.h"
#include "Support/ShippedDataRun.h"
#include "Support/TestFiles.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kLevelTimeLimit = 300.0f;  // game seconds a level may take before the run stops

// What one level showed while it was played.
struct LevelRun {
    std::string file;
    std::set<uint32_t> placedAwake;    // enemies that can die, awake at the first step
    std::set<uint32_t> placedWaiting;  // the same, waiting for a later wave
    int gatesAtStart = 0;
    int gatesWhenExitOpened = -1;
    int waves = 1;                     // 1 + the steps at which waiting enemies woke
    int wokeEarly = 0;                 // waiting enemies woken while the wave before stood
    int aliveWhenExitOpened = -1;      // placed enemies left when the exit portal appeared
    float exitOpenedAt = -1.0f;        // game seconds
    bool heroInExit = false;           // the hero stood in the open portal
    bool ended = false;                // the level's own next-level message came
    float endedAt = -1.0f;
    int heroDeaths = 0;
    int shots = 0;
};

// Every message the Core delivers, by type, in order.
class MessageRecorder : public ISystem {
public:
    explicit MessageRecorder(std::vector<MSG_TYPE>& types) : m_types(types) {}
    std::string GetName() override { return "MessageRecorder"; }
    void Update(float) override {}
    void HandleMessage(IMessage* msg) override { m_types.push_back(msg->type); }

private:
    std::vector<MSG_TYPE>& m_types;
};

int CountOf(const std::vector<MSG_TYPE>& types, MSG_TYPE type) {
    return static_cast<int>(std::count(types.begin(), types.end(), type));
}

bool IsAwake(const Entity& e) {
    const Component* ai = e.GetComponent(CT_AI);
    return ai && ai->IsEnabled();
}

int CountGates() {
    int gates = 0;
    for (const auto& entry : g_entities)
        gates += entry.second->GetDef()->name == "Gate" ? 1 : 0;
    return gates;
}

// The engine without window, graphics, sound or menus, on a clock that moves one frame per
// sleep; the test player acts between frames.
class LevelChainFactory : public EngineSystemFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override {
        CreateInput(systems);
        CreateNetwork(systems);
        systems.push_back(new MessageRecorder(m_messages));
    }
    uint32_t NowMs() override { return m_nowMs; }
    void SleepMs(uint32_t) override {
        m_nowMs += (++m_frames % 3 == 0) ? 16 : 17;
        Watch();
        for (const SDL_Event& e : m_bot.Decide())
            m_router.Route(e, false);
    }
    bool TerminationRequested() override {
        return g_core->m_state == CORE_MAIN_MENU || m_levelTime > kLevelTimeLimit || m_runs.size() > 8;
    }

    std::vector<LevelRun> m_runs;
    std::vector<MSG_TYPE> m_messages;
    int m_frames = 0;

private:
    // Notes what the level shows this frame.
    void Watch() {
        // The level's own end comes before the next level loads, often in the same frame.
        if (CountOf(m_messages, MSG_NEXT_LEVEL) > m_levelEnds && !m_runs.empty()) {
            m_levelEnds = CountOf(m_messages, MSG_NEXT_LEVEL);
            m_runs.back().ended = true;
            m_runs.back().endedAt = m_levelTime;
        }
        if (CountOf(m_messages, MSG_GAMELOADED) > static_cast<int>(m_runs.size())) {
            m_runs.emplace_back();
            m_runs.back().file = g_gameLogic->GetLevelFileName();
            m_started = false;
            m_levelTime = 0.0f;
            // Placed by the level file; the portals' waves come later and are no wave of the
            // level's plan.
            m_placed.clear();
            for (const auto& entry : g_players.back()->m_entities)
                if (entry.second->GetComponent(CT_LIFE))
                    m_placed.insert(entry.first);
        }
        if (m_runs.empty() || !g_level || !g_gameLogic || !g_gameLogic->m_running)
            return;
        LevelRun& run = m_runs.back();
        m_levelTime = g_gameTime;
        if (g_gameTime <= 0.0f)
            return;  // the level's plan applies in its first step
        if (!m_started) {
            m_started = true;
            for (uint32_t id : m_placed)
                if (const Entity* e = GetEntity(id))
                    (IsAwake(*e) ? run.placedAwake : run.placedWaiting).insert(id);
            run.gatesAtStart = CountGates();
            m_waiting = run.placedWaiting;
            m_hadHero = true;
        }
        // Waves: waiting enemies that wake, and whether the enemies awake before are all gone.
        std::set<uint32_t> woke;
        for (uint32_t id : m_waiting) {
            const Entity* e = GetEntity(id);
            if (e && IsAwake(*e))
                woke.insert(id);
        }
        if (!woke.empty()) {
            ++run.waves;
            for (const auto& entry : g_players.back()->m_entities)
                if (IsAwake(*entry.second) && !woke.count(entry.first) &&
                    (run.placedAwake.count(entry.first) || run.placedWaiting.count(entry.first)))
                    ++run.wokeEarly;
            for (uint32_t id : woke)
                m_waiting.erase(id);
        }
        Entity* exit = LevelBot::FindExitPortal();
        Entity* hero = g_localPlayer ? g_localPlayer->m_hero : nullptr;
        if (exit && run.exitOpenedAt < 0.0f) {
            run.exitOpenedAt = g_gameTime;
            run.gatesWhenExitOpened = CountGates();
            run.aliveWhenExitOpened = 0;
            for (uint32_t id : run.placedAwake)
                run.aliveWhenExitOpened += GetEntity(id) ? 1 : 0;
            for (uint32_t id : run.placedWaiting)
                run.aliveWhenExitOpened += GetEntity(id) ? 1 : 0;
        }
        if (exit && hero && glm::length(exit->GetPosition() - hero->GetPosition()) < 0.8f)
            run.heroInExit = true;
        if (m_hadHero && !hero)
            ++run.heroDeaths;
        m_hadHero = hero != nullptr;
        run.shots = m_bot.m_shots;
    }

    uint32_t m_nowMs = 1000;
    float m_levelTime = 0.0f;
    bool m_started = false;
    bool m_hadHero = false;
    int m_levelEnds = 0;
    std::set<uint32_t> m_placed;   // the level file's enemies that can die
    std::set<uint32_t> m_waiting;  // those of them still waiting for their wave
    NoWindowTargets m_window;
    EventRouter m_router{m_window};
    LevelBot m_bot;

public:
    // Once the input system exists: the test player's events go where the window's would.
    void ConnectInput() { m_router.SetInputTargets(g_inputSystem); }
};

// The chain of levels as the files name it, from the first one.
std::vector<std::string> ChainFromFiles(const std::filesystem::path& data, const std::string& first) {
    std::vector<std::string> chain;
    for (std::string file = first; !file.empty() && chain.size() < 20;) {
        chain.push_back(file);
        std::istringstream text(ReadWholeFile(data / file));
        std::string line;
        file.clear();
        while (std::getline(text, line)) {
            std::istringstream words(line);
            std::string key, equals, value;
            if (words >> key >> equals && key == "nextlevel" && equals == "=")
                file = (words >> value) ? value : "";
        }
    }
    return chain;
}

// The expectations a level's script sets: how many waves, and whether its gates open.
struct LevelPlan {
    const char* file;
    int waves;
    bool gatesOpen;
};

TEST(LevelChainTest, EveryShippedLevelIsPlayedToItsExitAndTheNextOneLoads) {
    const std::filesystem::path data = QUILL_DATA_ROOT;
    ShippedDataRun run;
    LogCapture log;

    const std::vector<std::string> chain = ChainFromFiles(data, "Levels/TutorialLevel.txt");
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(data / "Levels"))
        shipped.insert("Levels/" + entry.path().filename().string());
    EXPECT_EQ(std::set<std::string>(chain.begin(), chain.end()), shipped) << "every shipped level is on the chain";

    LevelChainFactory factory;
    std::string program = "QuillEngine", option = "-nomenu";
    char* argv[] = {program.data(), option.data()};
    Core::Create(2, argv, factory);
    ASSERT_EQ(g_core->m_state, CORE_GAME);
    factory.ConnectInput();
    g_core->Run();
    const CoreState endState = g_core->m_state;
    g_core->Shutdown();
    delete g_core;
    g_core = nullptr;
    g_gameTime = 0.0f;

    const LevelPlan plans[] = {
        {"Levels/TutorialLevel.txt", 1, false},
        {"Levels/Level1.txt", 1, false},
        {"Levels/Level2.txt", 2, true},
        {"Levels/Level3.txt", 3, false},
    };
    std::vector<std::string> played;
    for (const LevelRun& run : factory.m_runs)
        played.push_back(run.file);
    EXPECT_EQ(played, chain);
    for (const LevelRun& run : factory.m_runs) {
        SCOPED_TRACE(run.file);
        std::printf("%s: exit open at %.1f s, ended at %.1f s, %d shots, %d hero deaths\n", run.file.c_str(),
                    static_cast<double>(run.exitOpenedAt), static_cast<double>(run.endedAt), run.shots,
                    run.heroDeaths);
        EXPECT_FALSE(run.placedAwake.empty());
        EXPECT_EQ(run.wokeEarly, 0) << "a later wave woke while the wave before stood";
        EXPECT_GE(run.exitOpenedAt, 0.0f) << "the exit never opened";
        EXPECT_EQ(run.aliveWhenExitOpened, 0) << "the exit opened with enemies left";
        EXPECT_TRUE(run.heroInExit);
        EXPECT_TRUE(run.ended) << "the level did not end";
        EXPECT_GT(run.endedAt, run.exitOpenedAt);
        for (const LevelPlan& plan : plans) {
            if (run.file != plan.file)
                continue;
            EXPECT_EQ(run.waves, plan.waves);
            if (plan.gatesOpen) {
                EXPECT_GT(run.gatesAtStart, 0);
            }
            EXPECT_EQ(run.gatesWhenExitOpened, plan.gatesOpen ? 0 : run.gatesAtStart);
        }
    }
    const std::vector<MSG_TYPE>& messages = factory.m_messages;
    EXPECT_EQ(CountOf(messages, MSG_SKIP_LEVEL), 0);
    EXPECT_EQ(CountOf(messages, MSG_CHEAT_ALMOST_ENDLEVEL), 0);
    EXPECT_EQ(CountOf(messages, MSG_LAUNCH_SCORESCREEN), static_cast<int>(chain.size()))
        << "each level ends on its scores";
    EXPECT_EQ(CountOf(messages, MSG_EXITGAME), 1) << "the last level leaves the game";
    EXPECT_EQ(endState, CORE_MAIN_MENU);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("Script error"), std::string::npos) << text;
    EXPECT_EQ(text.find("Assert"), std::string::npos) << text;
    std::printf("%d frames\n", factory.m_frames);

}

} // namespace
