// Script processes: the callbacks, the Lua class "Process" with CreateProcess and AttachProcess,
// and the checks that keep a script from attaching a process twice or into its own chain.
#include "Script/LuaProcess.h"

#include "Game/GameLogic.h"
#include "Script/LuaApi.h"
#include "Script/LuaHelpers.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

// ---------------------------------------------------------------- the process

LuaProcess* LuaProcess::Find(uint32_t id) {
    return dynamic_cast<LuaProcess*>(GameObj::Find(id));
}

void LuaProcess::OnDestroy(bool silent) {
    if (!silent)
        return;
    IProcess* child = GetChild();
    if (!child || child->IsDestroyed())
        return;
    child->FlagForDeletion();
    child->OnDestroy(true);
}

void LuaProcess::CallBack(const ScriptRef& function, const char* name) {
    if (function.IsSet())
        CallScriptFunction(function, {ScriptArg::Ref(m_self)},
                           std::string(name) + " of script process " + std::to_string(GetId()));
}

void LuaProcess::OnInit() {
    m_state = RUNNING;
    CallBack(m_onInit, "OnInit");
}

void LuaProcess::OnUpdate(float dt) {
    m_elapsed += dt;
    if (m_elapsed < m_frequency)
        return;
    CallScriptFunction(m_onUpdate, {ScriptArg::Ref(m_self), ScriptArg::Number(m_elapsed)},
                       "OnUpdate of script process " + std::to_string(GetId()));
    m_elapsed = 0.0f;
}

void LuaProcess::OnSuccess() {
    CallBack(m_onSuccess, "OnSuccess");
}

void LuaProcess::OnFail() {
    CallBack(m_onFail, "OnFail");
}

void LuaProcess::OnAbort() {
    CallBack(m_onAbort, "OnAbort");
}

// ---------------------------------------------------------------- the scripts' side

namespace {

// What a script holds of a process: its object id. Process() makes one naming no process (0).
struct ProcessHandle {
    uint32_t id = 0;
};

ScriptRef ReadCallback(lua_State* L, const char* key) {
    PushField(L, -1, key);
    ScriptRef ref;
    if (lua_type(L, -1) == LUA_TFUNCTION)
        ref = ScriptRefAccess::Make(L, -1);
    lua_pop(L, 1);
    return ref;
}

luabind::object CreateProcess(lua_State* L, const luabind::object& table) {
    if (!IsWorldOpen())
        RaiseScriptError(L, "CreateProcess: no level is running");
    table.push(L);
    if (lua_type(L, -1) != LUA_TTABLE)
        RaiseScriptError(L, std::string("CreateProcess: a table of callbacks expected, got ") + luaL_typename(L, -1));
    PushField(L, -1, "OnUpdate");
    const int updateType = lua_type(L, -1);
    lua_pop(L, 1);
    if (updateType == LUA_TNIL)
        RaiseScriptError(L, "CreateProcess: OnUpdate function not found");
    if (updateType != LUA_TFUNCTION)
        RaiseScriptError(L, "CreateProcess: Incorrect OnUpdate type. OnUpdate must be a lua function");
    LuaProcess* process = new LuaProcess();
    process->m_onInit = ReadCallback(L, "OnInit");
    process->m_onUpdate = ReadCallback(L, "OnUpdate");
    process->m_onSuccess = ReadCallback(L, "OnSuccess");
    process->m_onFail = ReadCallback(L, "OnFail");
    process->m_onAbort = ReadCallback(L, "OnAbort");
    PushField(L, -1, "frequency");
    if (lua_type(L, -1) == LUA_TNUMBER)
        process->m_frequency = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 2);
    luabind::object self(L, ProcessHandle{process->GetId()});
    self.push(L);
    process->m_self = ScriptRefAccess::Make(L, -1);
    lua_pop(L, 1);
    g_luaStateManager->TrackUnattachedProcess(process->GetId());
    return self;
}

// The process a script's value names; raises for anything that is no Process object, or one
// whose process was never made or is gone.
LuaProcess* ProcessFromScript(lua_State* L, const luabind::object& value, const char* function) {
    ProcessHandle* handle = nullptr;
    try {
        handle = luabind::object_cast<ProcessHandle*>(value);
    } catch (const luabind::cast_failed&) {
        handle = nullptr;
    }
    if (!handle) {
        value.push(L);
        const std::string type = luaL_typename(L, -1);
        lua_pop(L, 1);
        RaiseScriptError(L, std::string(function) + ": a Process expected, got " + type);
    }
    if (handle->id == 0)
        RaiseScriptError(L, std::string(function) + ": a Process made by Process() has no callbacks; use CreateProcess");
    LuaProcess* process = LuaProcess::Find(handle->id);
    if (!process || process->IsDestroyed())
        RaiseScriptError(L, std::string(function) + ": the process has ended");
    return process;
}

// A process may join a manager or a chain once, before it has started.
void CheckAttachable(lua_State* L, const LuaProcess* process, const char* function) {
    if (process->m_attached || process->GetState() != IProcess::UNINITIALIZED)
        RaiseScriptError(L, std::string(function) + ": the process is already attached");
}

void MarkAttached(LuaProcess* process) {
    process->m_attached = true;
    if (g_luaStateManager)
        g_luaStateManager->ForgetUnattachedProcess(process->GetId());
}

void AttachLuaProcess(lua_State* L, const luabind::object& value) {
    value.push(L);
    const bool isNil = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (isNil)
        return;
    LuaProcess* process = ProcessFromScript(L, value, "AttachProcess");
    CheckAttachable(L, process, "AttachProcess");
    if (!IsWorldOpen())
        RaiseScriptError(L, "AttachProcess: no level is running");
    g_gameLogic->AttachProcess(process);
    MarkAttached(process);
}

LuaProcess* Resolve(const ProcessHandle& handle) {
    LuaProcess* process = handle.id ? LuaProcess::Find(handle.id) : nullptr;
    return process && !process->IsDestroyed() ? process : nullptr;
}

void AttachChild(ProcessHandle& self, lua_State* L, const luabind::object& value) {
    value.push(L);
    const bool isNil = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (isNil)
        return;
    LuaProcess* parent = Resolve(self);
    if (!parent)
        RaiseScriptError(L, "AttachChild: the process it is called on has ended or was made by Process()");
    LuaProcess* child = ProcessFromScript(L, value, "AttachChild");
    CheckAttachable(L, child, "AttachChild");
    // The child is unattached, so its chain is its own: finding the parent there means a loop.
    for (const IProcess* p = child; p; p = p->GetChild()) {
        if (p == parent)
            RaiseScriptError(L, "AttachChild: a process cannot follow itself");
    }
    parent->AttachChild(Smart<IProcess>(child));
    MarkAttached(child);
}

void Succeed(ProcessHandle& self, lua_State* L) {
    LuaProcess* process = Resolve(self);
    if (!process)
        return;
    if (process->IsDead())
        RaiseScriptError(L, "Succeed: the process has already ended");
    process->Succeed();
}

void Fail(ProcessHandle& self, lua_State* L) {
    LuaProcess* process = Resolve(self);
    if (!process)
        return;
    if (!process->IsAlive())
        RaiseScriptError(L, "Fail: the process is not running");
    process->Fail();
}

void Pause(ProcessHandle& self, bool pause) {
    if (LuaProcess* process = Resolve(self))
        process->Pause(pause);
}

void Abort(ProcessHandle& self) {
    if (LuaProcess* process = Resolve(self))
        process->Abort();
}

// A process that has gone reads as REMOVED; one never made as UNINITIALIZED.
int GetState(const ProcessHandle& self) {
    if (self.id == 0)
        return IProcess::UNINITIALIZED;
    const LuaProcess* process = LuaProcess::Find(self.id);
    return process ? process->GetState() : IProcess::REMOVED;
}

bool IsAlive(const ProcessHandle& self) {
    const int state = GetState(self);
    return state == IProcess::RUNNING || state == IProcess::PAUSED;
}

bool IsDead(const ProcessHandle& self) {
    return GetState(self) >= IProcess::SUCCEEDED;
}

bool IsPaused(const ProcessHandle& self) {
    return GetState(self) == IProcess::PAUSED;
}

} // namespace

void RegisterProcessScript(lua_State* L) {
    using luabind::def;
    using luabind::value;
    luabind::module(L)[luabind::class_<ProcessHandle>("Process")
                           .def(luabind::constructor<>())
                           .def("Succeed", &Succeed)
                           .def("Fail", &Fail)
                           .def("Pause", &Pause)
                           .def("Abort", &Abort)
                           .def("IsAlive", &IsAlive)
                           .def("IsDead", &IsDead)
                           .def("IsPaused", &IsPaused)
                           .def("AttachChild", &AttachChild)
                           .property("state", &GetState)
                           .enum_("STATE")[value("UNINITIALIZED", IProcess::UNINITIALIZED),
                                           value("REMOVED", IProcess::REMOVED), value("RUNNING", IProcess::RUNNING),
                                           value("PAUSED", IProcess::PAUSED),
                                           value("SUCCEEDED", IProcess::SUCCEEDED),
                                           value("FAILED", IProcess::FAILED), value("ABORTED", IProcess::ABORTED)],
                       def("CreateProcess", &CreateProcess), def("AttachProcess", &AttachLuaProcess)];
}
