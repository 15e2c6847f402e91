// The Lua stack helpers the Script folder's files share: raising a script error from engine
// code, protected field reads, the {x, y} vector form, error texts, and the handle objects of
// the classes other subsystems add. Internal to Script.
#pragma once

#include "Script/ScriptBinding.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

struct lua_State;

// Pushes the text and throws the binding library's error, which the function binding turns into
// a Lua error of the calling script. Only from inside a function a script called.
[[noreturn]] void RaiseScriptError(lua_State* L, const std::string& text);

// Pushes table[key] of the table at tableIndex, read in protected mode (a metamethod may fail);
// a failure raises it as a script error.
void PushField(lua_State* L, int tableIndex, const char* key);

// Reads the vector form {x, y} at index; false with the reason when the value is not a table or
// its elements 1 and 2 are not finite numbers.
[[nodiscard]] bool ReadVec2(lua_State* L, int index, glm::vec2& out, std::string& error);
// As ReadVec2, raising the reason as a script error, prefixed with what the vector is.
[[nodiscard]] glm::vec2 ReadVec2OrRaise(lua_State* L, int index, const char* what);
// Pushes a new table {x, y}.
void PushVec2(lua_State* L, const glm::vec2& value);

// The error value at index as text: strings and numbers as they are, other values named by type.
[[nodiscard]] std::string ErrorText(lua_State* L, int index);
// The message handler of every protected call: prefixes the error with the source and line of
// the innermost script function on the stack, unless it already starts with them.
int AddScriptLocation(lua_State* L);

// Pushes an object of a class added with ScriptRegistry::AddClass; asserts that it was added.
void PushHandle(lua_State* L, const char* className, uint32_t id);
// The registry name of a class's metatable.
[[nodiscard]] std::string HandleMetatableName(const char* className);
void PushScriptArg(lua_State* L, const ScriptArg& arg);

// Makes and reads ScriptRefs for the Script folder's own code.
class ScriptRefAccess {
public:
    // Pins the value at index in the running LuaStateManager's state.
    [[nodiscard]] static ScriptRef Make(lua_State* L, int index);
    // Pushes the referenced value; false, pushing nothing, when the reference is empty or its
    // state has closed.
    static bool Push(lua_State* L, const ScriptRef& ref);
};
