// The script component: its player slot, and each routed event turned into a call of the
// definition's message handler with a fresh table of the event's values.
#include "Script/ScriptComponent.h"

#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Player.h"
#include "Main/Messages.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>

// Routes an entity's events to one global Lua function. BeginCall pushes the function named by the
// definition, the event number and the owner's id onto the shared Lua stack; the caller may add
// one table, and FinishCall then makes the call. Every BeginCall that returns true must be
// followed by FinishCall, with nothing left on the stack in between except that table. Until
// SetDef has stored a definition, BeginCall refuses and events are dropped.
Component* ScriptComponent::Create() {
    return new ScriptComponent();
}

// The cast is unchecked, so def must be a ScriptDef or null.
void ScriptComponent::SetDef(ComponentDef* def) {
    m_scriptDef = static_cast<ScriptDef*>(def);
    Component::SetDef(def);
}

void ScriptComponent::Initialize(Entity* owner, ComponentDef* def) {
    Component::Initialize(owner, def);
    const Player* player = owner->GetOwner();
    m_playerType = PLAYER_NEUTRAL;
    // The empty test also guards back() below, which needs at least one player.
    if (player == g_neutralPlayer || g_players.empty())
        return;
    if (player == g_players.back()) {
        m_playerType = PLAYER_ENEMY;
        return;
    }
    // The last player was handled above, so the loop stops before it. With three players, the
    // first two get 0 and 1 and the third PLAYER_ENEMY; an owner not in the list stays neutral.
    for (size_t i = 0; i + 1 < g_players.size(); ++i) {
        if (g_players[i] == player)
            m_playerType = static_cast<int>(i);
    }
}

bool ScriptComponent::BeginCall(int event) {
    // Tested before anything is pushed, so a refusal leaves the stack as it was.
    if (!g_luaStateManager || !m_scriptDef)
        return false;
    lua_State* L = g_luaStateManager->GetState();
    g_luaStateManager->PushGlobalCall(m_scriptDef->m_messageHandler.c_str());
    lua_pushinteger(L, event);
    lua_pushnumber(L, static_cast<lua_Number>(m_owner->GetId()));
    return true;
}

void ScriptComponent::FinishCall(int event, int nargs) {
    g_luaStateManager->Call(nargs, "message handler " + m_scriptDef->m_messageHandler + " (event " +
                                       std::to_string(event) + ", entity " + std::to_string(m_owner->GetId()) + ")");
}

void ScriptComponent::PostInit() {
    if (BeginCall(MSG_ON_CREATE))
        FinishCall(MSG_ON_CREATE, 3);
}

void ScriptComponent::OnDestroy(bool silent) {
    // The silent test comes first: a call begun and then abandoned would leave its values on the
    // stack.
    if (silent || !BeginCall(MSG_ON_DESTROY))
        return;
    lua_State* L = g_luaStateManager->GetState();
    lua_createtable(L, 0, 1);
    lua_pushinteger(L, m_playerType);
    lua_setfield(L, -2, "playerType");
    FinishCall(MSG_ON_DESTROY, 4);
}

namespace {

// The handler's event for a routed message; 0 for a message the handler does not get. The
// table is made only for those: collisions and direction changes arrive every step.
int EventOf(const IMessage* msg) {
    switch (msg->type) {
    case MSG_MOVE_COMPLETE:
    case MSG_MOVE_START_END:
    case MSG_COLLIDE:
    case MSG_APPLY_POWERUP:
        return static_cast<int>(msg->type);
    // The script sees MSG_ON_HIT here, so the event number can differ from msg->type.
    case MSG_DAMAGE_TARGET:
        return static_cast<int>(MSG_ON_HIT);
    case MSG_TRIGGER:
        return static_cast<const TriggerMsg*>(msg)->m_bodyId != 0 ? static_cast<int>(MSG_TRIGGER) : 0;
    default:
        return 0;
    }
}

// The new table of a message EventOf accepted.
void PushEventTable(lua_State* L, IMessage* msg) {
    lua_createtable(L, 0, 3);
    switch (msg->type) {
    case MSG_MOVE_COMPLETE:
        lua_pushboolean(L, static_cast<MoveCompleteMsg*>(msg)->m_success != 0);
        lua_setfield(L, -2, "success");
        break;
    case MSG_MOVE_START_END:
        lua_pushboolean(L, static_cast<EntityMovingMsg*>(msg)->m_start != 0);
        lua_setfield(L, -2, "start");
        break;
    case MSG_TRIGGER:
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<TriggerMsg*>(msg)->m_bodyId));
        lua_setfield(L, -2, "entity");
        break;
    case MSG_APPLY_POWERUP: {
        const ApplyPowerupMsg* powerup = static_cast<ApplyPowerupMsg*>(msg);
        lua_pushboolean(L, powerup->m_apply != 0);
        lua_setfield(L, -2, "apply");
        lua_pushinteger(L, powerup->m_info ? powerup->m_info->m_type : PU_INVALID);
        lua_setfield(L, -2, "powerup");
        lua_pushnumber(L, static_cast<lua_Number>(powerup->m_powerupId));
        lua_setfield(L, -2, "powerupID");
        break;
    }
    // Hits and collisions carry no values, but the handler still gets an empty table as its third
    // argument.
    default:
        break;
    }
}

} // namespace

void ScriptComponent::HandleMessage(IMessage* msg) {
    const int event = EventOf(msg);
    // Both tests precede the table, so a dropped message costs no allocation.
    if (event == 0 || !BeginCall(event))
        return;
    PushEventTable(g_luaStateManager->GetState(), msg);
    FinishCall(event, 4);
}
