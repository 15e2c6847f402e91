// The Lua state manager: the state's life, running script files, the one procedure by which the
// engine calls into Lua, and the controller notification.
#include "Script/LuaStateManager.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Main/Messages.h"
#include "Script/LuaApi.h"
#include "Script/LuaHelpers.h"
#include "Script/LuaProcess.h"

#include <lua.hpp>
#include <luabind/function.hpp>
#include <luabind/luabind.hpp>

#include <iostream>

LuaStateManager* g_luaStateManager = nullptr;
uint32_t LuaStateManager::s_lastSerial = 0;

namespace {

// The most distinct error lines whose repeats are counted; further lines are always logged.
constexpr size_t kCountedErrorLines = 1024;

// A script error as one log line: the binding's messages list their candidates on lines of their own.
std::string OneLine(std::string text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}

// The two file runners under the names scripts see. The manager is no class of the binding, so
// no script can supply the first argument: a script's call fails, and only the engine runs files.
void ExecuteStringFromScript(LuaStateManager& manager, const std::string& path) {
    manager.ExecuteString(path);
}

void ExecuteFileFromScript(LuaStateManager& manager, const std::string& path) {
    manager.ExecuteFile(path);
}

// Protected body of a call by name: (name, arguments...). The global is looked up when the call
// runs, so a missing function is an error of the call like any other.
int CallGlobalBody(lua_State* L) {
    lua_getglobal(L, lua_tostring(L, 1));
    if (lua_isnil(L, -1))
        return luaL_error(L, "the global function %s is not defined", lua_tostring(L, 1));
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

} // namespace

// ---------------------------------------------------------------- life

LuaStateManager* LuaStateManager::Create(const std::vector<ScriptApiHook>& apiHooks) {
    g_luaStateManager = new LuaStateManager(apiHooks);
    return g_luaStateManager;
}

LuaStateManager::LuaStateManager(const std::vector<ScriptApiHook>& apiHooks) : m_apiHooks(apiHooks) {
    m_state = luaL_newstate();
    if (!m_state)
        QASSERT(!"Error initializing Lua state");
    luaL_openlibs(m_state);
    luabind::open(m_state);
    m_serial = ++s_lastSerial;
}

LuaStateManager::~LuaStateManager() {
    // Normally the world released these already; a manager used without one does it here.
    ReleaseWorldObjects();
    // References released while the state closes, or later, must find no state to touch.
    if (g_luaStateManager == this)
        g_luaStateManager = nullptr;
    m_serial = 0;
    lua_close(m_state);
    m_state = nullptr;
}

void LuaStateManager::Initialize() {
    luabind::module(m_state)[luabind::def("ExecuteString", &ExecuteStringFromScript),
                             luabind::def("ExecuteFile", &ExecuteFileFromScript)];
    RegisterLuaApi(*this, m_apiHooks);
}

void LuaStateManager::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_CONTROLLER_ACTIVE || !m_state)
        return;
    const bool active = static_cast<ControllerActiveMsg*>(msg)->m_active != 0;
    PushGlobalCall("ControllerActive");
    lua_pushboolean(m_state, active ? 1 : 0);
    Call(2, "ControllerActive");
}

void LuaStateManager::ReleaseWorldObjects() {
    std::vector<uint32_t> ids;
    ids.swap(m_unattachedProcesses);
    for (uint32_t id : ids) {
        LuaProcess* process = LuaProcess::Find(id);
        if (!process || process->IsDestroyed() || process->m_attached)
            continue;
        process->FlagForDeletion();
        process->OnDestroy(true);
    }
}

void LuaStateManager::ForgetUnattachedProcess(uint32_t id) {
    for (size_t i = m_unattachedProcesses.size(); i-- > 0;) {
        if (m_unattachedProcesses[i] == id) {
            m_unattachedProcesses.erase(m_unattachedProcesses.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------- files

bool LuaStateManager::RunFile(const std::string& path, std::string& error) {
    const int base = lua_gettop(m_state);
    lua_pushcfunction(m_state, &AddScriptLocation);
    // Text only: a precompiled chunk is unchecked bytecode that could corrupt the interpreter.
    int status = luaL_loadfilex(m_state, path.c_str(), "t");
    if (status == LUA_OK)
        status = lua_pcall(m_state, 0, LUA_MULTRET, base + 1);
    if (status != LUA_OK)
        error = ErrorText(m_state, -1);
    lua_settop(m_state, base);
    return status == LUA_OK;
}

void LuaStateManager::ExecuteFile(const std::string& path) {
    std::string error;
    if (RunFile(path, error))
        return;
    std::cout << error << std::endl;
    Log("Script file %s failed: %s", path.c_str(), OneLine(error).c_str());
}

void LuaStateManager::ExecuteString(const std::string& path) {
    std::string error;
    (void)RunFile(path, error);
}

// ---------------------------------------------------------------- calls into Lua

void LuaStateManager::PushGlobalCall(const char* name) {
    lua_pushcfunction(m_state, &CallGlobalBody);
    lua_pushstring(m_state, name);
}

bool LuaStateManager::Call(int nargs, const std::string& what) {
    const int function = lua_gettop(m_state) - nargs;
    QASSERT(function >= 1);
    lua_pushcfunction(m_state, &AddScriptLocation);
    lua_insert(m_state, function);
    const int status = lua_pcall(m_state, nargs, 0, function);
    if (status == LUA_OK) {
        lua_remove(m_state, function);
        return true;
    }
    const std::string message = ErrorText(m_state, -1);
    lua_pop(m_state, 2);
    LogScriptError(what, message);
    return false;
}

void LuaStateManager::LogScriptError(const std::string& what, const std::string& message) {
    const std::string line = "Script error in " + what + ": " + OneLine(message);
    auto it = m_errorCounts.find(line);
    if (it == m_errorCounts.end()) {
        if (m_errorCounts.size() < kCountedErrorLines)
            m_errorCounts[line] = 1;
        Log("%s", line.c_str());
        return;
    }
    if (it->second >= kRepeatedErrorLines)
        return;
    ++it->second;
    if (it->second == kRepeatedErrorLines)
        Log("%s (repeated %d times; further repeats are not logged)", line.c_str(), kRepeatedErrorLines);
    else
        Log("%s", line.c_str());
}
