// Shared by the world tests: a recording fake component of any type with its create
// functions, a message recorder, a scripted session, and a fixture with a real Core, a
// temporary working folder and a GameLogic made from design and level texts.
#pragma once

#include "Base/GameObj.h"
#include "Base/Log.h"
#include "Base/TextSerializer.h"
#include "Game/Component.h"
#include "Game/Design.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/GameSession.h"
#include "Game/Level.h"
#include "Game/Player.h"
#include "Main/Core.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
#include "Support/NoSystemsFactory.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- fake components

class FakeComponent;

// What every fake component did, in order: "<type> <event>".
inline std::vector<std::string>& FakeEvents() {
    static std::vector<std::string> s_events;
    return s_events;
}
// Called by every fake component's HandleMessage after it records the message.
inline std::function<void(FakeComponent&, IMessage*)>& FakeMessageHook() {
    static std::function<void(FakeComponent&, IMessage*)> s_hook;
    return s_hook;
}
// Called by every fake component's PostInit.
inline std::function<void(FakeComponent&)>& FakePostInitHook() {
    static std::function<void(FakeComponent&)> s_hook;
    return s_hook;
}

class FakeComponent : public Component {
public:
    explicit FakeComponent(ComponentType type) : m_type(type) {}
    ComponentType GetType() const override { return m_type; }
    void PostInit() override {
        Record("postinit");
        if (FakePostInitHook())
            FakePostInitHook()(*this);
    }
    void HandleMessage(IMessage* msg) override {
        Record("msg " + msg->GetName());
        if (FakeMessageHook())
            FakeMessageHook()(*this, msg);
    }
    void OnPositionChanged(const glm::vec2&, const glm::vec2& newPos) override {
        Record("pos " + std::to_string(static_cast<int>(newPos.x)) + "," + std::to_string(static_cast<int>(newPos.y)));
    }
    void OnRotationChanged(float degrees) override { Record("rot " + std::to_string(static_cast<int>(degrees))); }
    void OnDisable() override { Record("disable"); }
    void OnEnable() override { Record("enable"); }
    void OnDestroy(bool silent) override { Record(silent ? "destroy silent" : "destroy"); }

    void Record(const std::string& event) { FakeEvents().push_back(std::to_string(m_type) + " " + event); }

private:
    ComponentType m_type;
};

template <size_t T>
Component* CreateFakeComponent() {
    return new FakeComponent(static_cast<ComponentType>(T));
}

template <size_t... I>
std::array<ComponentCreateFn, NUM_COMPONENT_TYPES> MakeFakeFactories(std::index_sequence<I...>) {
    return {{&CreateFakeComponent<I>...}};
}

// Gives every component definition of the design the fake of its type.
inline void InstallFakeComponents(const Design& design) {
    static const std::array<ComponentCreateFn, NUM_COMPONENT_TYPES> s_factories =
        MakeFakeFactories(std::make_index_sequence<NUM_COMPONENT_TYPES>());
    for (ComponentDef* def : design.GetComponentDefs())
        def->create = s_factories[static_cast<size_t>(def->type)];
}

// ---------------------------------------------------------------- messages and session

class MessageRecorder : public ISystem {
public:
    std::string GetName() override { return "Recorder"; }
    void Update(float) override {}
    void HandleMessage(IMessage* msg) override {
        types.push_back(msg->type);
        if (msg->type == MSG_CREATE_HERO) {
            const CreateHeroMsg* hero = static_cast<CreateHeroMsg*>(msg);
            heroes.emplace_back(hero->m_player, hero->m_entityId);
        }
        if (msg->type == MSG_PLAYSOUND)
            sounds.push_back(static_cast<PlaySoundMsg*>(msg)->m_name);
    }
    int Count(MSG_TYPE type) const {
        int n = 0;
        for (MSG_TYPE t : types)
            n += t == type ? 1 : 0;
        return n;
    }

    std::vector<MSG_TYPE> types;
    std::vector<std::pair<Player*, uint32_t>> heroes;
    std::vector<std::string> sounds;
};

class ScriptedSession : public IGameSession {
public:
    int GetPlayerCount() const override { return playerCount; }
    std::string GetPlayerName(int index) const override { return "P" + std::to_string(index + 1); }
    int GetLocalPlayerIndex() const override { return localIndex; }
    std::string GetLevelFileName() const override { return levelFile; }
    void SetLevelFile(const std::string& file) override { levelFile = file; }
    void RequestRestart() override {
        ++restarts;
        RestartMsg msg;
        GameLogic::Send(msg);
    }

    int playerCount = 1;
    int localIndex = 0;
    std::string levelFile = "Levels/Test.txt";
    int restarts = 0;
};

class RecordingScripts : public ILevelScriptRunner {
public:
    void ExecuteFile(const std::string& file) override {
        files.push_back(file);
        entitiesAtRun.push_back(g_entities.size());
    }
    std::vector<std::string> files;
    std::vector<size_t> entitiesAtRun;
};

// Every live entity as "owner:definition@x,y/degrees", sorted, then each player's hero: the
// world as a level file describes it, whatever the creation order.
inline std::vector<std::string> WorldPicture() {
    std::vector<std::string> picture;
    for (const auto& entry : g_entities) {
        const Entity* e = entry.second;
        picture.push_back(e->GetOwner()->m_name + ":" + e->GetDef()->name + "@" + FloatToText(e->GetPosition().x) +
                          "," + FloatToText(e->GetPosition().y) + "/" + FloatToText(e->GetRotation()));
    }
    std::sort(picture.begin(), picture.end());
    for (const Player* player : g_players) {
        if (player->m_hero)
            picture.push_back("hero of " + player->m_name + ": " + player->m_hero->GetDef()->name + "@" +
                              FloatToText(player->m_hero->GetPosition().x) + "," +
                              FloatToText(player->m_hero->GetPosition().y));
    }
    return picture;
}

// ---------------------------------------------------------------- fixture

// A Core in the game state with the recorder as its only persistent system, run inside a
// temporary working folder.
class WorldFixture : public ::testing::Test {
public:
    // The folder the world runs in: a fresh temporary one unless a test needs another.
    virtual std::filesystem::path WorkFolder() { return m_folder.Path(); }

    void SetUp() override {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_folder.Path() / "Levels");
        std::filesystem::current_path(WorkFolder());
        m_core = std::make_unique<Core>(m_factory);
        g_core = m_core.get();
        m_core->m_state = CORE_GAME;
        m_core->m_nextState = CORE_GAME;
        m_core->m_systems.push_back(&m_recorder);
        FakeEvents().clear();
        FakeMessageHook() = nullptr;
        FakePostInitHook() = nullptr;
    }

    void TearDown() override {
        EndWorld();
        m_core->m_systems.clear();
        m_core.reset();
        FakeMessageHook() = nullptr;
        FakePostInitHook() = nullptr;
        std::filesystem::current_path(m_oldFolder);
        EXPECT_EQ(GameObj::GetLiveCount(), 0);
        // The world leaves -1 behind; other tests' log lines expect the clock at 0.
        g_gameTime = 0.0f;
    }

    void Write(const std::string& relative, const std::string& text) { WriteWholeFile(m_folder.Path() / relative, text); }

    // design.txt and Levels/Test.txt, then a GameLogic of the Core's state, initialised.
    void StartWorld(const std::string& design, const std::string& level, bool editor = false) {
        Write("design.txt", design);
        Write("Levels/Test.txt", level);
        m_core->m_state = editor ? CORE_LEVEL_EDITOR : CORE_GAME;
        StartLevel("Levels/Test.txt");
        InstallFakeComponents(*g_design);
    }

    // A GameLogic of the Core's state for a level file of the working folder, initialised.
    void StartLevel(const std::string& file) {
        m_session.levelFile = file;
        GameLogicServices services;
        services.session = &m_session;
        services.scripts = &m_scripts;
        services.resources = m_resources;
        m_logic = GameLogic::Create(services);
        m_core->m_stateSystems.push_back(m_logic);
        m_logic->Initialize();
    }

    // As Core::ClearStateSystems: one last step, then the destructor (which reports leaks).
    void EndWorld() {
        if (!m_logic)
            return;
        m_logic->Update(0.0f);
        m_core->m_stateSystems.clear();
        delete m_logic;
        m_logic = nullptr;
    }

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            m_logic->Update(1.0f / 60.0f);
    }

    template <class T>
    void Send(T msg) {
        m_core->SendMessage(&msg);
    }

    TempFolder m_folder;
    std::filesystem::path m_oldFolder;
    NoSystemsFactory m_factory;
    std::unique_ptr<Core> m_core;
    MessageRecorder m_recorder;
    ScriptedSession m_session;
    RecordingScripts m_scripts;
    IDesignResources* m_resources = nullptr;  // none: the test designs draw nothing
    GameLogic* m_logic = nullptr;
};

// A design with components of several types and an entity with a corpse.
inline const char* kWorldDesign = R"(
[Knight]
type = Entity
life = KnightLife
script = KnightScript
body = KnightBody
corpse = Bones
deathsound = Scream

[Bones]
type = Entity
life = KnightLife
createsound = Rattle

[Coin]
type = Entity
life = KnightLife

[Marker]
type = Entity

[KnightBody]
type = Body
shape = Circle
radius = 0.5
mass = 1

[KnightScript]
type = Script

[KnightLife]
type = Life
health = 3
)";

// A 10 x 8 level of tile size 2 placing a knight and a marker for player 1.
inline const char* kWorldLevel = R"(
[INFO]
mapsizex = 10
mapsizey = 8
tilesize = 2
nextlevel =
scriptfile = Scripts/Test.lua

[ENTITIES]
player1 = Marker(1|1), Knight(3|4)
enemy = Coin(2.5|2.5|90)
neutral = Marker(0.5|0.5)
)";
