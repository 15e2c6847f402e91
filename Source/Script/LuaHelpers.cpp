// Stack helpers of the Lua binding: script errors raised from engine code, protected field reads,
// vectors, error texts with the script's location, handle objects and ScriptRefs.
#include "Script/LuaHelpers.h"

#include "Base/Assert.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>
#include <luabind/error.hpp>

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- errors

void RaiseScriptError(lua_State* L, const std::string& text) {
    // The text goes on the stack first because luabind takes the value on top as the error.
    // Throwing, and not calling lua_error here, lets the C++ objects of the callers be destroyed
    // on the way out. The caller must therefore run below a luabind call that catches it.
    lua_pushlstring(L, text.data(), text.size());
    throw luabind::error(L);
}

namespace {

// Protected body of PushField: (table, key) -> table[key].
int GetFieldBody(lua_State* L) {
    // Honours an __index metamethod, which may run script code and fail. That is why the lookup
    // has its own protected function.
    lua_gettable(L, 1);
    return 1;
}

} // namespace

void PushField(lua_State* L, int tableIndex, const char* key) {
    // A relative index would shift with the pushes below: -1 would then name the function and not
    // the table.
    tableIndex = lua_absindex(L, tableIndex);
    lua_pushcfunction(L, &GetFieldBody);
    lua_pushvalue(L, tableIndex);
    lua_pushstring(L, key);
    // A failure in the lookup comes back as a status and is raised again as a C++ exception, so no
    // Lua jump crosses C++ frames. On success exactly one value has been added to the stack.
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        const std::string text = ErrorText(L, -1);
        lua_pop(L, 1);
        RaiseScriptError(L, text);
    }
}

std::string ErrorText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t length = 0;
        // A number is copied first: lua_tolstring would turn the stack slot itself into a string.
        lua_pushvalue(L, index);
        const char* text = lua_tolstring(L, -1, &length);
        std::string result(text, length);
        lua_pop(L, 1);
        return result;
    }
    // Tables, nil and other values have no text of their own, so nil gives "(error object is a nil
    // value)".
    return std::string("(error object is a ") + lua_typename(L, type) + " value)";
}

int AddScriptLocation(lua_State* L) {
    std::string message = ErrorText(L, 1);
    lua_Debug ar;
    // Level 0 is this function itself, so the search starts with its caller. C functions have no
    // current line and are passed over until the first script line is found.
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0)
            continue;
        const std::string where = std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
        // Lua's own error() already puts the location in front, so "a.lua:12: boom" raised at that
        // line is left as it is.
        if (message.compare(0, where.size(), where) != 0)
            message = where + message;
        break;
    }
    lua_pushlstring(L, message.data(), message.size());
    return 1;
}

// ---------------------------------------------------------------- vectors

bool ReadVec2(lua_State* L, int index, glm::vec2& out, std::string& error) {
    // Reads elements 1 and 2 and ignores further ones. out is written only when both are good, so
    // on false it keeps its old value.
    if (lua_type(L, index) != LUA_TTABLE) {
        error = std::string("a vector {x, y} expected, got ") + luaL_typename(L, index);
        return false;
    }
    index = lua_absindex(L, index);
    float values[2] = {0.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        lua_rawgeti(L, index, i + 1);
        const bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
        const double value = isNumber ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        // The limit lies just under the largest float, about 3.4e38, so the cast below can't
        // overflow. Numbers given as text are refused as well.
        if (!isNumber || !std::isfinite(value) || std::fabs(value) > 3.0e38) {
            error = "element " + std::to_string(i + 1) + " of the vector is not a finite number";
            return false;
        }
        values[i] = static_cast<float>(value);
    }
    out = glm::vec2(values[0], values[1]);
    return true;
}

// With what as "GetCellCenter", a bad y gives "GetCellCenter: element 2 of the vector is not a
// finite number".
glm::vec2 ReadVec2OrRaise(lua_State* L, int index, const char* what) {
    glm::vec2 value(0.0f);
    std::string error;
    if (!ReadVec2(L, index, value, error))
        RaiseScriptError(L, std::string(what) + ": " + error);
    return value;
}

void PushVec2(lua_State* L, const glm::vec2& value) {
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, static_cast<lua_Number>(value.x));
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, static_cast<lua_Number>(value.y));
    lua_rawseti(L, -2, 2);
}

// ---------------------------------------------------------------- handles and arguments

std::string HandleMetatableName(const char* className) {
    // This name is the metatable's key in Lua's registry, so registering a class and pushing its
    // handles must both build it here.
    return std::string("Quill script class ") + className;
}

void PushHandle(lua_State* L, const char* className, uint32_t id) {
    // The userdata holds a copy of the id and no pointer, so a handle that a script keeps can't
    // dangle.
    void* block = lua_newuserdata(L, sizeof(uint32_t));
    std::memcpy(block, &id, sizeof(id));
    luaL_getmetatable(L, HandleMetatableName(className).c_str());
    // An unregistered class name would leave nil on the stack here.
    QASSERT(lua_type(L, -1) == LUA_TTABLE);
    lua_setmetatable(L, -2);
}

// Pushes exactly one value for each kind, so the caller's argument count stays right even when a
// reference is empty or outdated and nil takes its place.
void PushScriptArg(lua_State* L, const ScriptArg& arg) {
    switch (arg.kind) {
    case ScriptArg::NUMBER:
        lua_pushnumber(L, arg.number);
        break;
    case ScriptArg::BOOLEAN:
        lua_pushboolean(L, arg.boolean ? 1 : 0);
        break;
    case ScriptArg::STRING:
        lua_pushlstring(L, arg.text.data(), arg.text.size());
        break;
    case ScriptArg::HANDLE:
        PushHandle(L, arg.className, arg.id);
        break;
    case ScriptArg::REF:
        if (!arg.ref || !ScriptRefAccess::Push(L, *arg.ref))
            lua_pushnil(L);
        break;
    case ScriptArg::NIL:
    default:
        lua_pushnil(L);
        break;
    }
}

// ---------------------------------------------------------------- references

ScriptRef ScriptRefAccess::Make(lua_State* L, int index) {
    ScriptRef ref;
    if (!g_luaStateManager)
        return ref;
    // luaL_ref pops what it stores, so a copy is pushed and the caller's slot stays where it was.
    lua_pushvalue(L, index);
    ref.m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ref.m_serial = g_luaStateManager->GetSerial();
    return ref;
}

bool ScriptRefAccess::Push(lua_State* L, const ScriptRef& ref) {
    // Reference numbers mean something only in the state that made them: after a new state, the
    // same number could name another value. On false nothing has been pushed, and the caller must
    // fill the place itself.
    if (!g_luaStateManager || ref.m_serial != g_luaStateManager->GetSerial() || ref.m_ref == LUA_NOREF)
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref.m_ref);
    return true;
}
