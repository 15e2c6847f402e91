// Shared by the scripting tests: the world fixture with a real Lua state manager in front of the
// game logic, start-up scripts written into the working folder, and helpers that run Lua text
// and read Lua values back.
#pragma once

#include "Game/ComponentFactories.h"
#include "Game/HeadlessResources.h"
#include "Game/WorldFixture.h"
#include "Physics/Physics.h"
#include "Script/Script.h"
#include "Support/LogCapture.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The smallest world: one entity without components for player 1 on a 4 x 4 level, whose script
// is Scripts/Test.lua.
inline const char* kMarkerDesign = R"(
[Marker]
type = Entity
)";

inline const char* kMarkerLevel = R"(
[INFO]
mapsizex = 4
mapsizey = 4
tilesize = 1
nextlevel =
scriptfile = Scripts/Test.lua

[ENTITIES]
player1 = Marker(1.5|1.5)
)";

class ScriptFixture : public WorldFixture {
public:
    void SetUp() override {
        WorldFixture::SetUp();
        std::filesystem::create_directories(m_folder.Path() / "Scripts");
        std::filesystem::create_directories(m_folder.Path() / "UIScripts");
        Write("Scripts/LuaInit.lua", "");
        Write("UIScripts/initUI.lua", "");
        m_log = std::make_unique<LogCapture>();
    }

    void TearDown() override {
        EndScripts();
        m_log.reset();
        WorldFixture::TearDown();
    }

    // The world, the physics and the Lua state end, in the order the Core ends them.
    void EndScripts() {
        EndWorld();
        delete m_physics;
        m_physics = nullptr;
        m_core->m_stateSystems.clear();
        delete m_lua;
        m_lua = nullptr;
    }

    // The Lua state manager, first of the state systems, initialised (start-up scripts run).
    void StartLua(const std::vector<ScriptApiHook>& hooks = {}) {
        m_lua = LuaStateManager::Create(hooks);
        m_core->m_stateSystems.insert(m_core->m_stateSystems.begin(), m_lua);
        m_lua->Initialize();
    }

    // Lua first, then a world of the design and level texts with the game's component classes
    // (those that need no display) and the script components, and the physics.
    void StartScriptedWorld(const std::string& design, const std::string& level) {
        Write("design.txt", design);
        Write("Levels/Test.txt", level);
        StartWorldFromFile("Levels/Test.txt");
    }

    // The same for a level file of the working folder (or an absolute path).
    void StartWorldFromFile(const std::string& levelFile) {
        if (!m_lua)
            StartLua();
        if (!m_physics)
            m_physics = Physics::Create();
        m_session.levelFile = levelFile;
        GameLogicServices services;
        services.session = &m_session;
        services.scripts = m_lua;
        services.resources = &m_headless;
        services.installComponents = &InstallAll;
        m_logic = GameLogic::Create(services);
        m_core->m_stateSystems.push_back(m_logic);
        m_core->m_stateSystems.push_back(m_physics);
        m_logic->Initialize();
    }

    // Fixed steps of the world and the physics, as the network system runs them.
    void StepWorld(int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_logic->Update(1.0f / 60.0f);
            m_physics->Update(1.0f / 60.0f);
        }
    }

    // Sets a Lua global to a number, for scripts that need the world's ids.
    void SetGlobal(const char* name, double value) {
        lua_pushnumber(L(), value);
        lua_setglobal(L(), name);
    }

    static void InstallAll(const Design& design) {
        InstallComponentFactories(design);
        InstallScriptComponents(design);
    }

    lua_State* L() const { return m_lua->GetState(); }

    // Runs the text as a chunk named "test" through the engine's call procedure.
    bool Run(const std::string& code) {
        const int base = lua_gettop(L());
        if (luaL_loadbuffer(L(), code.data(), code.size(), "=test") != LUA_OK) {
            ADD_FAILURE() << lua_tostring(L(), -1);
            lua_settop(L(), base);
            return false;
        }
        const bool ok = m_lua->Call(0, "test");
        EXPECT_EQ(lua_gettop(L()), base) << "the call left the stack unbalanced";
        return ok;
    }

    // The value of a Lua expression as text (tostring), "error: ..." when it fails.
    std::string Eval(const std::string& expression) {
        const int base = lua_gettop(L());
        const std::string code = "return tostring((" + expression + "))";
        std::string result;
        if (luaL_loadbuffer(L(), code.data(), code.size(), "=eval") != LUA_OK ||
            lua_pcall(L(), 0, 1, 0) != LUA_OK)
            result = std::string("error: ") + lua_tostring(L(), -1);
        else
            result = lua_tostring(L(), -1);
        lua_settop(L(), base);
        return result;
    }

    // The log written since the fixture started.
    std::string LogText() { return m_log->Text(); }

    HeadlessDesignResources m_headless;
    LuaStateManager* m_lua = nullptr;
    Physics* m_physics = nullptr;
    std::unique_ptr<LogCapture> m_log;
};
