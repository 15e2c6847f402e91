// The Lua state manager: the state system that owns the Lua state of one game or editor state.
// Created first of the state systems and destroyed last, so the state outlives every script
// reference of the world and the HUD; every game start, restart and level change gets a fresh
// state. It is also the world's level script runner.
#pragma once

#include "Game/Level.h"
#include "Main/ISystem.h"
#include "Script/ScriptBinding.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct lua_State;

class LuaStateManager : public ISystem, public ILevelScriptRunner {
public:
    // A fresh Lua state with the standard libraries and the binding library; sets
    // g_luaStateManager. The hooks add other subsystems' interfaces in Initialize.
    static LuaStateManager* Create(const std::vector<ScriptApiHook>& apiHooks = {});
    explicit LuaStateManager(const std::vector<ScriptApiHook>& apiHooks);
    // Closes the state, which frees every script object; clears g_luaStateManager.
    ~LuaStateManager() override;
    LuaStateManager(const LuaStateManager&) = delete;
    LuaStateManager& operator=(const LuaStateManager&) = delete;

    // Registers the engine's script interface and the hooks', then runs "Scripts/LuaInit.lua"
    // and "UIScripts/initUI.lua" (each even when the other failed).
    void Initialize() override;
    std::string GetName() override { return "Lua State Manager"; }
    void Update(float) override {}
    // MSG_CONTROLLER_ACTIVE calls the scripts' ControllerActive(active).
    void HandleMessage(IMessage* msg) override;

    // Runs a Lua text file (precompiled chunks are refused). A file that is missing, does not
    // compile or fails while running has its error printed on standard output and logged; the
    // caller goes on, and what the chunk did before the error stays done.
    void ExecuteFile(const std::string& path) override;
    // The same, silent on failure.
    void ExecuteString(const std::string& path);
    // Releases the script processes no process manager holds (made and never started).
    void ReleaseWorldObjects() override;

    // Calls the value below the nargs arguments on top of the stack in protected mode, keeping
    // no results. A failure is logged as "Script error in <what>: <message>" (identical lines at
    // most kRepeatedErrorLines times) and false returned. Either way the function and its
    // arguments are gone from the stack afterwards.
    bool Call(int nargs, const std::string& what);
    // Pushes what Call needs to call the global function name, looked up when the call runs (a
    // missing one fails the call): push the arguments next, then Call(1 + their count, ...).
    void PushGlobalCall(const char* name);
    [[nodiscard]] lua_State* GetState() const { return m_state; }
    // Tells this state from every earlier one of the run; never 0.
    [[nodiscard]] uint32_t GetSerial() const { return m_serial; }

    // Script processes made and not yet attached, by object id, released at world end.
    void TrackUnattachedProcess(uint32_t id) { m_unattachedProcesses.push_back(id); }
    void ForgetUnattachedProcess(uint32_t id);

    static constexpr int kRepeatedErrorLines = 5;

private:
    // Loads and runs the file; false with the error message when it failed.
    [[nodiscard]] bool RunFile(const std::string& path, std::string& error);
    void LogScriptError(const std::string& what, const std::string& message);

    lua_State* m_state = nullptr;  // owned
    uint32_t m_serial = 0;
    std::vector<ScriptApiHook> m_apiHooks;
    std::vector<uint32_t> m_unattachedProcesses;
    // How often each error line was logged; bounded, see LogScriptError.
    std::map<std::string, int> m_errorCounts;

    // The serial of the last state made in this run.
    static uint32_t s_lastSerial;
};

extern LuaStateManager* g_luaStateManager;
