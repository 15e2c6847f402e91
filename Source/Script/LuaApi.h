// The engine's script interface as the Lua state manager installs it: the engine functions,
// the registration hooks of other subsystems, the constants, the print functions and the
// process interface, then the start-up scripts. Internal to Script.
#pragma once

#include "Script/ScriptBinding.h"

#include <cstdint>
#include <vector>

class LuaStateManager;
struct lua_State;

namespace luabind {
namespace adl {
class object;
}
using adl::object;
} // namespace luabind

// Installs the whole interface into the manager's state, in this order: the engine functions,
// the hooks, the constants, the print functions, the process interface; then runs
// "Scripts/LuaInit.lua" and "UIScripts/initUI.lua".
void RegisterLuaApi(LuaStateManager& manager, const std::vector<ScriptApiHook>& hooks);

// The class "Process" and the globals CreateProcess and AttachProcess.
void RegisterProcessScript(lua_State* L);

// SendMessage(type, params): builds one of the twelve message types scripts may send from the
// table's keys and delivers it; other types do nothing.
void SendLuaMessage(lua_State* L, double type, const luabind::object& params);

// True while a world runs that scripts may add to: the game logic is initialised and a level is
// loaded (its script runs while the level is placed, before the world counts as running).
[[nodiscard]] bool IsWorldOpen();

// An entity id from a script number: a whole number 1..2^32-1; false for anything else.
[[nodiscard]] bool EntityIdFromScript(double value, uint32_t& id);
