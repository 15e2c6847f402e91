// Script: the game's Lua 5.2 scripting. The LuaStateManager state system owns the one Lua state
// of a game or editor state, fills it with the engine's script interface and runs the start-up
// and level scripts; the script and AI components hand entities' events and behaviour to Lua;
// scripts run processes of their own. A script's fault never ends the game: it is logged with
// the script's source and line and the game goes on. Other subsystems add their own functions
// through a registration hook (ScriptBinding.h) and never see Lua.
#pragma once

#include "Script/LuaStateManager.h"
#include "Script/ScriptBinding.h"

class Design;

// Gives the design's Script and AI definitions their component classes. Call it after the game's
// own factories are installed (it leaves the other types alone). Without a LuaStateManager the
// components call nothing.
void InstallScriptComponents(const Design& design);
