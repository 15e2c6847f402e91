// The registration hook's side of the binding: functions and handle classes bound through plain
// Lua C functions that call the registered ScriptFunction, argument reading, results, and
// ScriptRefs with the calls back into Lua.
#include "Script/ScriptBinding.h"

#include "Base/Assert.h"
#include "Script/LuaHelpers.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>
#include <luabind/error.hpp>

#include <cmath>
#include <cstring>
#include <exception>

// ---------------------------------------------------------------- ScriptRef

ScriptRef::~ScriptRef() {
    Reset();
}

// The source is emptied so that the registry slot has one owner and is released once.
ScriptRef::ScriptRef(ScriptRef&& other) noexcept : m_ref(other.m_ref), m_serial(other.m_serial) {
    other.m_ref = LUA_NOREF;
    other.m_serial = 0;
}

ScriptRef& ScriptRef::operator=(ScriptRef&& other) noexcept {
    // Without this test, moving a reference onto itself would release the slot before copying it.
    if (this != &other) {
        Reset();
        m_ref = other.m_ref;
        m_serial = other.m_serial;
        other.m_ref = LUA_NOREF;
        other.m_serial = 0;
    }
    return *this;
}

// The serial shows whether the slot number still means anything. A reference made in state 3 and
// dropped while state 4 runs must not release its number there, since state 4 may use the same
// slot for another value.
void ScriptRef::Reset() {
    // A reference into a closed state has nothing left to release.
    if (m_ref != LUA_NOREF && g_luaStateManager && g_luaStateManager->GetSerial() == m_serial)
        luaL_unref(g_luaStateManager->GetState(), LUA_REGISTRYINDEX, m_ref);
    // Cleared in either case, so a second Reset does nothing.
    m_ref = LUA_NOREF;
    m_serial = 0;
}

bool ScriptRef::IsSet() const {
    // An empty reference has serial 0, which no running state has, so it stops here as well.
    if (!g_luaStateManager || g_luaStateManager->GetSerial() != m_serial)
        return false;
    // LUA_REFNIL is what luaL_ref gives for nil, so a pinned nil counts as not set.
    return m_ref != LUA_NOREF && m_ref != LUA_REFNIL;
}

bool ScriptRef::IsFunction() const {
    if (!IsSet())
        return false;
    lua_State* L = g_luaStateManager->GetState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    const bool isFunction = lua_type(L, -1) == LUA_TFUNCTION;
    lua_pop(L, 1);
    return isFunction;
}

// ---------------------------------------------------------------- ScriptArg

ScriptArg ScriptArg::Number(double value) {
    ScriptArg arg(NUMBER);
    arg.number = value;
    return arg;
}

ScriptArg ScriptArg::Bool(bool value) {
    ScriptArg arg(BOOLEAN);
    arg.boolean = value;
    return arg;
}

ScriptArg ScriptArg::String(const std::string& value) {
    ScriptArg arg(STRING);
    arg.text = value;
    return arg;
}

ScriptArg ScriptArg::Handle(const char* className, uint32_t id) {
    QASSERT(className);
    ScriptArg arg(HANDLE);
    arg.className = className;
    arg.id = id;
    return arg;
}

ScriptArg ScriptArg::Ref(const ScriptRef& ref) {
    ScriptArg arg(REF);
    // Keeps the address, not a copy: the ScriptRef has to outlive the argument, as it does when
    // the argument is built inside the call to CallScriptFunction.
    arg.ref = &ref;
    return arg;
}

// ---------------------------------------------------------------- ScriptCall

ScriptCall::ScriptCall(lua_State* state, const char* functionName, int firstArg)
    : m_state(state), m_functionName(functionName), m_firstArg(firstArg) {}

// Results already pushed lie above the arguments and are taken off. A method with the object, two
// arguments and one result on the stack has top 4 and firstArg 2, so 4 - 2 + 1 - 1 gives 2.
int ScriptCall::GetArgCount() const {
    const int count = lua_gettop(m_state) - m_firstArg + 1 - m_results;
    return count > 0 ? count : 0;
}

// A missing argument counts as nil too.
bool ScriptCall::IsNil(int index) const {
    return lua_isnoneornil(m_state, StackIndex(index));
}

void ScriptCall::RaiseError(const std::string& text) const {
    RaiseScriptError(m_state, text);
}

// Gives texts such as "bad argument #1 to 'Pause' (boolean expected, got nil)". Like RaiseError it
// does not return, so the getters go on only with a value of the right type.
void ScriptCall::RaiseArgError(int index, const char* expected) const {
    RaiseError(std::string("bad argument #") + std::to_string(index) + " to '" + m_functionName + "' (" + expected +
               " expected, got " + luaL_typename(m_state, StackIndex(index)) + ")");
}

// Tests the actual type, so Lua's usual conversion is off: the string "5" is refused.
double ScriptCall::GetNumber(int index) const {
    if (lua_type(m_state, StackIndex(index)) != LUA_TNUMBER)
        RaiseArgError(index, "number");
    return lua_tonumber(m_state, StackIndex(index));
}

int ScriptCall::GetInt(int index) const {
    const double value = GetNumber(index);
    // The cast drops the fraction, so the limits are the first whole numbers outside int:
    // 2147483647.9 passes and becomes 2147483647, while 2147483648 is refused. Casting a value out
    // of range, or a NaN, would be undefined behaviour.
    if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0)
        RaiseError(std::string("bad argument #") + std::to_string(index) + " to '" + m_functionName +
                   "' (a number within the int range expected)");
    return static_cast<int>(value);
}

bool ScriptCall::GetBool(int index) const {
    // Lua's truth rule is not applied: nil or 0 is an error here, not false or true.
    if (lua_type(m_state, StackIndex(index)) != LUA_TBOOLEAN)
        RaiseArgError(index, "boolean");
    return lua_toboolean(m_state, StackIndex(index)) != 0;
}

std::string ScriptCall::GetString(int index) const {
    // Numbers are refused too; lua_tolstring would otherwise convert one in place on the stack.
    if (lua_type(m_state, StackIndex(index)) != LUA_TSTRING)
        RaiseArgError(index, "string");
    size_t length = 0;
    const char* text = lua_tolstring(m_state, StackIndex(index), &length);
    // Built with the length, so zero bytes inside a Lua string survive.
    return std::string(text, length);
}

glm::vec2 ScriptCall::GetVec2(int index) const {
    glm::vec2 value(0.0f);
    std::string error;
    if (!ReadVec2(m_state, StackIndex(index), value, error))
        RaiseError(std::string("bad argument #") + std::to_string(index) + " to '" + m_functionName + "' (" + error +
                   ")");
    return value;
}

// Compares the value's metatable with the one registered for the class, so an object of another
// class is refused. Only the class is checked: the id may be 0 or name something already gone,
// which the caller must handle.
uint32_t ScriptCall::GetHandle(int index, const char* className) const {
    void* block = luaL_testudata(m_state, StackIndex(index), HandleMetatableName(className).c_str());
    if (!block)
        RaiseArgError(index, className);
    uint32_t id = 0;
    std::memcpy(&id, block, sizeof(id));
    return id;
}

// A field that is absent or not a function gives an empty reference, not an error. Use IsFieldNil
// to tell the two cases apart.
ScriptRef ScriptCall::GetFunctionField(int index, const char* key) const {
    if (lua_type(m_state, StackIndex(index)) != LUA_TTABLE)
        RaiseArgError(index, "table");
    PushField(m_state, StackIndex(index), key);
    ScriptRef ref;
    if (lua_type(m_state, -1) == LUA_TFUNCTION)
        ref = ScriptRefAccess::Make(m_state, -1);
    lua_pop(m_state, 1);
    return ref;
}

bool ScriptCall::IsFieldNil(int index, const char* key) const {
    if (lua_type(m_state, StackIndex(index)) != LUA_TTABLE)
        RaiseArgError(index, "table");
    PushField(m_state, StackIndex(index), key);
    const bool isNil = lua_isnil(m_state, -1);
    lua_pop(m_state, 1);
    return isNil;
}

ScriptRef ScriptCall::GetRef(int index) const {
    // Without this check an index past the arguments could reach a result already pushed: with one
    // argument and one result, index 2 would pin the result.
    if (index > GetArgCount())
        RaiseArgError(index, "value");
    return ScriptRefAccess::Make(m_state, StackIndex(index));
}

// The Return methods push one value and count it, so the order of the calls is the order in which
// the script receives the results. The count must match the pushes, since GetArgCount and RunBound
// rely on it.
void ScriptCall::ReturnNil() {
    lua_pushnil(m_state);
    ++m_results;
}

void ScriptCall::ReturnNumber(double value) {
    lua_pushnumber(m_state, value);
    ++m_results;
}

void ScriptCall::ReturnBool(bool value) {
    lua_pushboolean(m_state, value ? 1 : 0);
    ++m_results;
}

void ScriptCall::ReturnString(const std::string& text) {
    lua_pushlstring(m_state, text.data(), text.size());
    ++m_results;
}

void ScriptCall::ReturnVec2(const glm::vec2& value) {
    PushVec2(m_state, value);
    ++m_results;
}

void ScriptCall::ReturnHandle(const char* className, uint32_t id) {
    PushHandle(m_state, className, id);
    ++m_results;
}

void ScriptCall::ReturnRef(const ScriptRef& ref) {
    // An empty reference still yields one value, nil, which keeps the count right.
    if (!ScriptRefAccess::Push(m_state, ref))
        lua_pushnil(m_state);
    ++m_results;
}

// ---------------------------------------------------------------- bound functions

namespace {

// What a bound function or method keeps as its upvalues.
enum BoundUpvalue { UPVALUE_FUNCTION = 1, UPVALUE_ARGCOUNT = 2, UPVALUE_NAME = 3, UPVALUE_CLASS = 4 };

// Leaves three values on the stack in the order of BoundUpvalue. The caller closes over them at
// once, or pushes the class name first as the fourth.
void PushBound(lua_State* L, const char* name, int argCount, ScriptFunction function) {
    void* block = lua_newuserdata(L, sizeof(function));
    // The bytes of the function pointer go into a userdata block, because a function pointer does
    // not portably convert to the void pointer of a light userdata. RunBound copies them back the
    // same way.
    std::memcpy(block, &function, sizeof(function));
    lua_pushinteger(L, argCount);
    lua_pushstring(L, name);
}

// Runs the registered function with the stack's arguments from firstArg. Returns the number of
// results, or -1 with the error message on top of the stack. Holds every C++ object of the call,
// so that none is alive when the caller raises the Lua error.
int RunBound(lua_State* L, int firstArg, uint32_t self) {
    ScriptFunction function = nullptr;
    std::memcpy(&function, lua_touserdata(L, lua_upvalueindex(UPVALUE_FUNCTION)), sizeof(function));
    const int argCount = static_cast<int>(lua_tointeger(L, lua_upvalueindex(UPVALUE_ARGCOUNT)));
    // The name stays pinned as an upvalue for the whole call.
    const char* name = lua_tostring(L, lua_upvalueindex(UPVALUE_NAME));
    // The object of a method is not counted: for p:Pause(true) the top is 2 and firstArg is 2,
    // giving 1. The count must match exactly, so optional arguments have to be passed as nil.
    const int given = lua_gettop(L) - firstArg + 1;
    if (given != argCount) {
        lua_pushfstring(L, "No matching overload found for '%s': it takes %d argument(s), got %d", name, argCount,
                        given);
        return -1;
    }
    // No exception may pass through the interpreter's own frames, so whatever the function throws
    // ends here as a message on the stack.
    try {
        ScriptCall call(L, name, firstArg);
        call.SetSelf(self);
        function(call);
        // The results are the topmost values, which is where Lua takes them from.
        return call.GetResultCount();
    } catch (const luabind::error&) {
        // The message is already on top of the stack.
    } catch (const std::exception& e) {
        // luabind::error derives from std::exception, so its handler has to come first; otherwise
        // its what() text would cover the script's message.
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushstring(L, "an unknown C++ exception");
    }
    return -1;
}

int CallBoundFunction(lua_State* L) {
    // A plain function has no object, so its arguments start at 1 and self is 0. lua_error may
    // leave by longjmp, which runs no destructors; only an int is alive here by then.
    const int results = RunBound(L, 1, 0);
    if (results < 0)
        return lua_error(L);
    return results;
}

// The object of a method call at stack index 1; false with the error message pushed when it is
// none of the class's. Keeps its strings to itself, so the caller raises with no C++ object alive.
bool ReadSelf(lua_State* L, uint32_t& self) {
    const char* className = lua_tostring(L, lua_upvalueindex(UPVALUE_CLASS));
    const char* name = lua_tostring(L, lua_upvalueindex(UPVALUE_NAME));
    void* block = luaL_testudata(L, 1, HandleMetatableName(className).c_str());
    if (!block) {
        // Mostly answers a dot used for a colon: p.Pause(true) gives "'Pause' called on a boolean
        // value, not a Process (use object:Pause(...))".
        lua_pushfstring(L, "'%s' called on a %s value, not a %s (use object:%s(...))", name, luaL_typename(L, 1),
                        className, name);
        return false;
    }
    std::memcpy(&self, block, sizeof(self));
    return true;
}

int CallBoundMethod(lua_State* L) {
    uint32_t self = 0;
    if (!ReadSelf(L, self))
        return lua_error(L);
    // The object sits at index 1, so the script's own arguments start at 2.
    const int results = RunBound(L, 2, self);
    if (results < 0)
        return lua_error(L);
    return results;
}

// Checks nothing: the caller must know that index holds a handle's block, which begins with the
// id.
uint32_t HandleId(lua_State* L, int index) {
    uint32_t id = 0;
    std::memcpy(&id, lua_touserdata(L, index), sizeof(id));
    return id;
}

int HandlesEqual(lua_State* L) {
    // Ids of different classes may coincide, so the metatables are compared first. Two objects
    // made separately for one id are equal, and so are any two made by Process().
    const bool sameClass = lua_getmetatable(L, 1) && lua_getmetatable(L, 2) && lua_rawequal(L, -1, -2);
    lua_pushboolean(L, sameClass && HandleId(L, 1) == HandleId(L, 2));
    return 1;
}

int HandleText(lua_State* L) {
    // Gives the class name and the id, such as "Process 12".
    lua_pushfstring(L, "%s %d", lua_tostring(L, lua_upvalueindex(1)), static_cast<int>(HandleId(L, 1)));
    return 1;
}

} // namespace

// ---------------------------------------------------------------- ScriptRegistry

void ScriptRegistry::AddFunction(const char* name, int argCount, ScriptFunction function) {
    QASSERT(name && function && argCount >= 0);
    PushBound(m_state, name, argCount, function);
    // The 3 must match what PushBound pushed. AddClass closes over 4, as ReadSelf also needs the
    // class name.
    lua_pushcclosure(m_state, &CallBoundFunction, 3);
    lua_setglobal(m_state, name);
}

// Builds the method table first and the metatable on top of it, then stores the table as a global
// under the class name. Scripts can therefore reach the methods through an object or through the
// class itself.
void ScriptRegistry::AddClass(const char* className, const std::vector<ScriptMethod>& methods) {
    QASSERT(className);
    lua_createtable(m_state, 0, static_cast<int>(methods.size()));
    for (const ScriptMethod& method : methods) {
        QASSERT(method.name && method.function && method.argCount >= 0);
        PushBound(m_state, method.name, method.argCount, method.function);
        lua_pushstring(m_state, className);
        lua_pushcclosure(m_state, &CallBoundMethod, 4);
        lua_setfield(m_state, -2, method.name);
    }
    const bool fresh = luaL_newmetatable(m_state, HandleMetatableName(className).c_str()) != 0;
    // luaL_newmetatable gives 0 for a name already registered, so a class may be added once per
    // Lua state.
    QASSERT(fresh);
    lua_pushvalue(m_state, -2);
    // Sends lookups on an object to the method table. RegisterProcessScript later puts its own
    // function here for Process.
    lua_setfield(m_state, -2, "__index");
    lua_pushcfunction(m_state, &HandlesEqual);
    lua_setfield(m_state, -2, "__eq");
    lua_pushstring(m_state, className);
    lua_pushcclosure(m_state, &HandleText, 1);
    lua_setfield(m_state, -2, "__tostring");
    // Scripts can neither read nor replace the metatable of an engine object.
    lua_pushboolean(m_state, 0);
    // With false stored here, getmetatable returns false and setmetatable raises an error.
    lua_setfield(m_state, -2, "__metatable");
    // Drops the metatable, which the registry keeps, so that the method table is on top for
    // lua_setglobal.
    lua_pop(m_state, 1);
    lua_setglobal(m_state, className);
}

void ScriptRegistry::AddConstant(const char* name, double value) {
    QASSERT(name);
    lua_pushnumber(m_state, value);
    lua_setglobal(m_state, name);
}

// ---------------------------------------------------------------- calls into Lua

bool CallScriptFunction(const ScriptRef& function, std::initializer_list<ScriptArg> args, const std::string& what) {
    if (!g_luaStateManager)
        return false;
    lua_State* L = g_luaStateManager->GetState();
    // An unset function ends here with nothing pushed and nothing logged, so false can mean "not
    // called" as well as "failed".
    if (!ScriptRefAccess::Push(L, function))
        return false;
    for (const ScriptArg& arg : args)
        PushScriptArg(L, arg);
    // Call expects the function directly below its arguments, as pushed above, and removes them
    // all whether or not it succeeds.
    return g_luaStateManager->Call(static_cast<int>(args.size()), what);
}
