// Script processes: the callbacks, the Lua class "Process" with CreateProcess and AttachProcess,
// and the checks that keep a script from attaching a process twice or into its own chain.
#include "Script/LuaProcess.h"

#include "Game/GameLogic.h"
#include "Script/LuaApi.h"
#include "Script/LuaHelpers.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>

#include <cstring>

// ---------------------------------------------------------------- the process

LuaProcess* LuaProcess::Find(uint32_t id) {
    // A dynamic_cast gives null for an id that names some other kind of game object, just as for
    // one that names nothing. A process already flagged as destroyed can still be found, so
    // callers that need a live one test IsDestroyed themselves.
    return dynamic_cast<LuaProcess*>(GameObj::Find(id));
}

// Handles one link of the chain only; the child's own OnDestroy(true) deals with the next. With A
// followed by B and C, A flags B, and B, being a script process too, flags C. When not silent, the
// child is left alone.
void LuaProcess::OnDestroy(bool silent) {
    if (!silent)
        return;
    IProcess* child = GetChild();
    if (!child || child->IsDestroyed())
        return;
    child->FlagForDeletion();
    child->OnDestroy(true);
}

// A callback the script left out, or one whose Lua state has closed, is skipped without an error.
// The text built here labels a failure in the log, such as "OnInit of script process 12".
void LuaProcess::CallBack(const ScriptRef& function, const char* name) {
    if (function.IsSet())
        CallScriptFunction(function, {ScriptArg::Ref(m_self)},
                           std::string(name) + " of script process " + std::to_string(GetId()));
}

void LuaProcess::OnInit() {
    // Set before the callback, so a script that asks self:IsAlive() inside OnInit already gets
    // true.
    m_state = RUNNING;
    CallBack(m_onInit, "OnInit");
}

// With a frequency of 0.5 and steps of 0.2 the sum goes 0.2, 0.4, 0.6; the third step calls
// OnUpdate with about 0.6. The 0.1 beyond the interval is dropped, not carried over. A frequency
// of 0 passes the test on every step.
void LuaProcess::OnUpdate(float dt) {
    m_elapsed += dt;
    if (m_elapsed < m_frequency)
        return;
    CallScriptFunction(m_onUpdate, {ScriptArg::Ref(m_self), ScriptArg::Number(m_elapsed)},
                       "OnUpdate of script process " + std::to_string(GetId()));
    // Runs whether or not the call succeeded, so an OnUpdate that fails is tried again only after
    // another full interval.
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

// The class scripts see. Its objects name a process by object id; Process() makes one that
// names none (id 0).
constexpr const char* kProcessClass = "Process";

// Expects the callbacks table on top of the stack and leaves it there, so calls can follow one
// another. A missing field or one that is not a function gives an empty reference, which CallBack
// later skips.
ScriptRef ReadCallback(lua_State* L, const char* key) {
    PushField(L, -1, key);
    ScriptRef ref;
    if (lua_type(L, -1) == LUA_TFUNCTION)
        ref = ScriptRefAccess::Make(L, -1);
    lua_pop(L, 1);
    return ref;
}

void CreateProcess(ScriptCall& call) {
    lua_State* L = call.GetState();
    // The checks down to the type of OnUpdate come before the process is made, so a refused call
    // creates nothing.
    if (!IsWorldOpen())
        call.RaiseError("CreateProcess: no level is running");
    if (lua_type(L, 1) != LUA_TTABLE)
        call.RaiseError(std::string("CreateProcess: a table of callbacks expected, got ") + luaL_typename(L, 1));
    // A copy goes on top because the field reads below, ReadCallback's included, address the table
    // as index -1.
    lua_pushvalue(L, 1);
    PushField(L, -1, "OnUpdate");
    const int updateType = lua_type(L, -1);
    lua_pop(L, 1);
    // Told apart from a wrong type so the script learns whether OnUpdate is absent or merely not a
    // function.
    if (updateType == LUA_TNIL)
        call.RaiseError("CreateProcess: OnUpdate function not found");
    if (updateType != LUA_TFUNCTION)
        call.RaiseError("CreateProcess: Incorrect OnUpdate type. OnUpdate must be a lua function");
    LuaProcess* process = new LuaProcess();
    process->m_onInit = ReadCallback(L, "OnInit");
    process->m_onUpdate = ReadCallback(L, "OnUpdate");
    process->m_onSuccess = ReadCallback(L, "OnSuccess");
    process->m_onFail = ReadCallback(L, "OnFail");
    process->m_onAbort = ReadCallback(L, "OnAbort");
    PushField(L, -1, "frequency");
    // Strict about the type: a string such as "0.5" is ignored and the frequency stays 0, which
    // means OnUpdate on every step.
    if (lua_type(L, -1) == LUA_TNUMBER)
        process->m_frequency = static_cast<float>(lua_tonumber(L, -1));
    // Removes the frequency value and the copy of the table.
    lua_pop(L, 2);
    PushHandle(L, kProcessClass, process->GetId());
    // Pinned once so that callbacks and the caller share the same Lua object. The object holds
    // only the id, so a script that keeps it does not keep the process alive.
    process->m_self = ScriptRefAccess::Make(L, -1);
    lua_pop(L, 1);
    // Until it is attached, the state manager's list is how world end finds this process;
    // MarkAttached takes it off again.
    g_luaStateManager->TrackUnattachedProcess(process->GetId());
    call.ReturnRef(process->m_self);
}

// The process the argument names; raises when it was never made or is gone.
LuaProcess* ProcessArgument(ScriptCall& call, int index, const char* function) {
    const uint32_t id = call.GetHandle(index, kProcessClass);
    // GetHandle has already refused values of other classes, so 0 can only come from an object
    // made by Process().
    if (id == 0)
        call.RaiseError(std::string(function) + ": a Process made by Process() has no callbacks; use CreateProcess");
    LuaProcess* process = LuaProcess::Find(id);
    if (!process || process->IsDestroyed())
        call.RaiseError(std::string(function) + ": the process has ended");
    return process;
}

// A process may join a manager or a chain once, before it has started.
void CheckAttachable(ScriptCall& call, const LuaProcess* process, const char* function) {
    // The flag is tested besides the state, so an attachment counts even while the process has yet
    // to start.
    if (process->m_attached || process->GetState() != IProcess::UNINITIALIZED)
        call.RaiseError(std::string(function) + ": the process is already attached");
}

// Called after the process has been handed over. From then on ReleaseWorldObjects passes it by,
// and its manager or parent is responsible for it.
void MarkAttached(LuaProcess* process) {
    process->m_attached = true;
    if (g_luaStateManager)
        g_luaStateManager->ForgetUnattachedProcess(process->GetId());
}

void AttachProcess(ScriptCall& call) {
    // AttachProcess(nil) does nothing, and so does AttachChild(nil); leaving the argument out is
    // still an argument count error.
    if (call.IsNil(1))
        return;
    LuaProcess* process = ProcessArgument(call, 1, "AttachProcess");
    CheckAttachable(call, process, "AttachProcess");
    if (!IsWorldOpen())
        call.RaiseError("AttachProcess: no level is running");
    g_gameLogic->AttachProcess(process);
    MarkAttached(process);
}

// The live process a method was called on, or null.
LuaProcess* Self(const ScriptCall& call) {
    // Id 0, from Process(), is sorted out before any lookup.
    LuaProcess* process = call.GetSelf() ? LuaProcess::Find(call.GetSelf()) : nullptr;
    return process && !process->IsDestroyed() ? process : nullptr;
}

void AttachChild(ScriptCall& call) {
    if (call.IsNil(1))
        return;
    LuaProcess* parent = Self(call);
    if (!parent)
        call.RaiseError("AttachChild: the process it is called on has ended or was made by Process()");
    LuaProcess* child = ProcessArgument(call, 1, "AttachChild");
    CheckAttachable(call, child, "AttachChild");
    // The child is unattached, so its chain is its own: finding the parent there means a loop.
    for (const IProcess* p = child; p; p = p->GetChild()) {
        // After b:AttachChild(a), a call a:AttachChild(b) walks b, then a, and finds the parent.
        // The first step alone catches a:AttachChild(a). A loop would keep walks along GetChild
        // from ending.
        if (p == parent)
            call.RaiseError("AttachChild: a process cannot follow itself");
    }
    parent->AttachChild(Smart<IProcess>(child));
    MarkAttached(child);
}

// On an object whose process is gone this does nothing, like Fail, Pause and Abort; only a live
// process in an unsuitable state raises an error.
void Succeed(ScriptCall& call) {
    LuaProcess* process = Self(call);
    if (!process)
        return;
    if (process->IsDead())
        call.RaiseError("Succeed: the process has already ended");
    process->Succeed();
}

void Fail(ScriptCall& call) {
    LuaProcess* process = Self(call);
    if (!process)
        return;
    if (!process->IsAlive())
        call.RaiseError("Fail: the process is not running");
    process->Fail();
}

void Pause(ScriptCall& call) {
    // Read before the process is looked up, so a wrong argument raises an error even on an object
    // whose process has gone.
    const bool pause = call.GetBool(1);
    if (LuaProcess* process = Self(call))
        process->Pause(pause);
}

void Abort(ScriptCall& call) {
    if (LuaProcess* process = Self(call))
        process->Abort();
}

// A process that has gone reads as REMOVED; one never made as UNINITIALIZED.
int StateOf(uint32_t id) {
    if (id == 0)
        return IProcess::UNINITIALIZED;
    const LuaProcess* process = LuaProcess::Find(id);
    // Unlike Self, this does not test IsDestroyed: a process flagged for deletion but still
    // findable reports its own last state.
    return process ? process->GetState() : IProcess::REMOVED;
}

void IsAlive(ScriptCall& call) {
    const int state = StateOf(call.GetSelf());
    call.ReturnBool(state == IProcess::RUNNING || state == IProcess::PAUSED);
}

void IsDead(ScriptCall& call) {
    // Depends on the numeric order of IProcess::STATE: any state placed at or after SUCCEEDED
    // counts as dead.
    call.ReturnBool(StateOf(call.GetSelf()) >= IProcess::SUCCEEDED);
}

void IsPaused(ScriptCall& call) {
    call.ReturnBool(StateOf(call.GetSelf()) == IProcess::PAUSED);
}

// __index of Process objects: the read-only "state", else the class's methods (upvalue 1).
int IndexProcess(lua_State* L) {
    // The type is tested first because lua_tostring would turn a number key into a string in place
    // and gives null for other types.
    if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), "state") == 0) {
        uint32_t id = 0;
        std::memcpy(&id, lua_touserdata(L, 1), sizeof(id));
        lua_pushinteger(L, StateOf(id));
        return 1;
    }
    lua_pushvalue(L, 2);
    // A raw read, so an unknown name gives nil without running a metamethod. The state constants
    // live in the same table and can be read through an object too.
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

// Process(): an object naming no process.
int ConstructProcess(lua_State* L) {
    // Called through __call, which passes the class table and any arguments; they are ignored.
    PushHandle(L, kProcessClass, 0);
    return 1;
}

struct StateName {
    const char* name;
    IProcess::STATE state;
};

// Copied into the class table at registration, so a script can write p.state == Process.RUNNING.
constexpr StateName kStates[] = {
    {"UNINITIALIZED", IProcess::UNINITIALIZED}, {"REMOVED", IProcess::REMOVED}, {"RUNNING", IProcess::RUNNING},
    {"PAUSED", IProcess::PAUSED},               {"SUCCEEDED", IProcess::SUCCEEDED}, {"FAILED", IProcess::FAILED},
    {"ABORTED", IProcess::ABORTED},
};

} // namespace

// AddClass has to come first: it creates both the global class table and the metatable that the
// later steps fetch and extend.
void RegisterProcessScript(lua_State* L) {
    ScriptRegistry registry(L);
    registry.AddClass(kProcessClass, {{"Succeed", 0, &Succeed},
                                      {"Fail", 0, &Fail},
                                      {"Pause", 1, &Pause},
                                      {"Abort", 0, &Abort},
                                      {"IsAlive", 0, &IsAlive},
                                      {"IsDead", 0, &IsDead},
                                      {"IsPaused", 0, &IsPaused},
                                      {"AttachChild", 1, &AttachChild}});
    registry.AddFunction("CreateProcess", 1, &CreateProcess);
    registry.AddFunction("AttachProcess", 1, &AttachProcess);
    // The class table: its states as constants, and Process() as its constructor.
    lua_getglobal(L, kProcessClass);
    for (const StateName& entry : kStates) {
        lua_pushinteger(L, entry.state);
        lua_setfield(L, -2, entry.name);
    }
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &ConstructProcess);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    // Objects look "state" up live; everything else in the class table.
    luaL_getmetatable(L, HandleMetatableName(kProcessClass).c_str());
    // The metatable is on top and the class table below it; the copy becomes upvalue 1 of
    // IndexProcess.
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, &IndexProcess, 1);
    // Replaces the __index that AddClass pointed straight at the class table, which could not
    // compute "state".
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);
}
