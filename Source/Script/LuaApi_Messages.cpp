// SendMessage for scripts: the twelve message types a script may send, each built from the keys
// of its parameter table in a fixed order with every key's Lua type checked. A wrong or missing
// key fails the script's call with a Lua error naming it, and nothing is delivered.
#include "Script/LuaApi.h"

#include "Base/Log.h"
#include "Game/Player.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Network/Network.h"
#include "Script/LuaHelpers.h"

#include <lua.hpp>
#include <luabind/object.hpp>

#include <cmath>

namespace {

// Reads the keys of one message's parameter table, which sits at the top of the stack.
class ParamReader {
public:
    // Keeps the name's pointer, not a copy, so the string must outlive the reader. Each getter
    // that succeeds leaves the stack as it found it, which keeps the table on top for the next
    // key.
    ParamReader(lua_State* L, const char* messageName) : m_L(L), m_messageName(messageName) {}

    // The key's value when it is a number; invalid names the check in the error.
    double Number(const char* key, const char* invalid) {
        // Push has compared the exact Lua type, so the text "5" is refused here although
        // lua_tonumber would convert it.
        Push(key, LUA_TNUMBER, invalid);
        const double value = lua_tonumber(m_L, -1);
        lua_pop(m_L, 1);
        return value;
    }
    uint32_t Id(const char* key, const char* invalid) {
        const double value = Number(key, invalid);
        // 0 passes, unlike in EntityIdFromScript, so a script can fill an id key with no entity.
        // NaN, 1.5 and negative numbers fail.
        if (!(value >= 0.0 && value <= 4294967295.0) || value != std::floor(value))
            Fail(key, invalid, "a whole number from 0 expected");
        return static_cast<uint32_t>(value);
    }
    int32_t Int(const char* key, const char* invalid) {
        const double value = Number(key, invalid);
        // The bounds are open and lie one outside the int range because the cast drops the
        // fraction: 2147483647.9 still becomes 2147483647, while 2147483648 is refused. A damage
        // of 3.7 is accepted and becomes 3.
        if (!(value > -2147483649.0 && value < 2147483648.0))
            Fail(key, invalid, "a number within the int range expected");
        return static_cast<int32_t>(value);
    }
    bool Bool(const char* key, const char* invalid) {
        Push(key, LUA_TBOOLEAN, invalid);
        const bool value = lua_toboolean(m_L, -1) != 0;
        lua_pop(m_L, 1);
        return value;
    }
    std::string String(const char* key, const char* invalid) {
        Push(key, LUA_TSTRING, invalid);
        size_t length = 0;
        // The text is copied before the pop, since Lua may free the string once it is off the
        // stack. Using the length keeps any zero bytes inside it.
        const char* text = lua_tolstring(m_L, -1, &length);
        std::string value(text, length);
        lua_pop(m_L, 1);
        return value;
    }
    glm::vec2 Vec2(const char* key, const char* invalid) {
        Push(key, LUA_TTABLE, invalid);
        glm::vec2 value(0.0f);
        std::string error;
        // The key being a table is not enough. ReadVec2 also checks both elements, and its text
        // becomes the detail of the error.
        if (!ReadVec2(m_L, -1, value, error))
            Fail(key, invalid, error.c_str());
        lua_pop(m_L, 1);
        return value;
    }

private:
    void Push(const char* key, int type, const char* invalid) {
        // A missing key reads as nil and so fails the type test. On success the value stays on the
        // stack for the getter to pop.
        PushField(m_L, -1, key);
        if (lua_type(m_L, -1) != type) {
            const std::string got = luaL_typename(m_L, -1);
            Fail(key, invalid, (std::string(lua_typename(m_L, type)) + " expected, got " + got).c_str());
        }
    }
    [[noreturn]] void Fail(const char* key, const char* invalid, const char* detail) {
        // A missing damage key ends the text with: Invalid damage (key 'damage': number expected,
        // got nil). The throw skips the rest of the getter and of BuildAndSend.
        RaiseScriptError(m_L, std::string("SendMessage(") + m_messageName + "): " + invalid + " (key '" + key + "': " +
                                  detail + ")");
    }

    lua_State* m_L;
    const char* m_messageName;
};

// The message lives on the caller's stack, so the address passed on is good only until this call
// returns. Without a core the message is dropped.
void Deliver(IMessage& msg) {
    if (g_core)
        g_core->SendMessage(&msg);
}

void DeliverLogged(IMessage& msg) {
    Deliver(msg);
    // The line is written after delivery, and also when there was no core to deliver to.
    Log("SendLuaMessage: %s", msg.GetName().c_str());
}

bool IsScriptMessage(double value, MSG_TYPE& type) {
    // Range and wholeness are tested before the cast, so only numbers of existing message types
    // reach the switch.
    if (!(value >= 0.0 && value < kMessageTypeCount) || value != std::floor(value))
        return false;
    type = static_cast<MSG_TYPE>(static_cast<uint32_t>(value));
    // The gate for scripts: a type missing here is ignored even if a builder exists. A new one
    // needs a case here and a builder in BuildAndSend, or in SendLuaMessage if it has no
    // parameters.
    switch (type) {
    case MSG_EXITGAME:
    case MSG_QUIT:
    case MSG_NEXT_LEVEL:
    case MSG_MOVE_ORDER:
    case MSG_STOP_MOVING:
    case MSG_DAMAGE_TARGET:
    case MSG_SET_DIRECTION:
    case MSG_USE_ATTACK:
    case MSG_PLAYSOUND:
    case MSG_PLAYMUSIC:
    case MSG_DESTROY_UIELEMENT:
    case MSG_LAUNCH_SCORESCREEN:
        return true;
    default:
        return false;
    }
}

// Builds and delivers the message from the reader's table; the keys are read in their order.
void BuildAndSend(MSG_TYPE type, ParamReader& r) {
    // Every case reads all its keys before it delivers, so a bad last key still means nothing was
    // sent. Keep that order when adding a key.
    switch (type) {
    case MSG_MOVE_ORDER: {
        MoveOrderMsg msg;
        msg.m_entityId = r.Id("entity", "Invalid entity");
        const glm::vec2 position = r.Vec2("position", "Invalid position");
        msg.m_usePath = r.Bool("pathing", "Invalid pathing variable") ? 1 : 0;
        msg.m_x = position.x;
        msg.m_y = position.y;
        DeliverLogged(msg);
        break;
    }
    case MSG_STOP_MOVING: {
        StopMovingMsg msg;
        msg.m_entityId = r.Id("entity", "Invalid entity");
        Deliver(msg);
        break;
    }
    case MSG_DAMAGE_TARGET: {
        DamageTargetMsg msg;
        msg.m_entityId = r.Id("entity", "Invalid entity");
        msg.m_attackerId = r.Id("attacker", "Invalid entity");
        msg.m_damage = r.Int("damage", "Invalid damage");
        DeliverLogged(msg);
        break;
    }
    // This case calls the network system itself and does not go through Deliver, so it does not
    // depend on g_core.
    case MSG_SET_DIRECTION: {
        SetDirectionMsg msg;
        msg.m_entityId = r.Id("entity", "Invalid entity");
        const glm::vec2 direction = r.Vec2("direction", "Invalid direction");
        msg.m_x = direction.x;
        msg.m_y = direction.y;
        // Recorded and shared like player input. Without a game to carry it (no network system,
        // or one still looking for its server) it goes nowhere.
        if (g_network && g_network->m_nwState != NWS_SEARCHING_SERVER &&
            g_network->m_nwState != NWS_WAITING_FOR_PLAYERS)
            g_network->SendGameMessage(&msg);
        break;
    }
    case MSG_USE_ATTACK: {
        UseAttackMsg msg;
        msg.m_entityId = r.Id("entity", "Invalid entity");
        msg.m_targetId = r.Id("target", "Invalid target");
        msg.m_slot = r.Int("weapon", "Invalid weapon");
        const glm::vec2 direction = r.Vec2("direction", "Invalid direction");
        msg.m_dirX = direction.x;
        msg.m_dirY = direction.y;
        DeliverLogged(msg);
        break;
    }
    case MSG_PLAYSOUND: {
        const std::string sound = r.String("sound", "Invalid sound name");
        const glm::vec2 position = r.Vec2("position", "Invalid position");
        // A position with a negative coordinate plays the sound without a place.
        Player* source = position.x >= 0.0f && position.y >= 0.0f ? g_neutralPlayer : nullptr;
        PlaySoundMsg msg(sound, position, source, 1.0f);
        Deliver(msg);
        break;
    }
    case MSG_PLAYMUSIC: {
        PlayMusicMsg msg(r.String("music", "Invalid music name"));
        Deliver(msg);
        break;
    }
    case MSG_DESTROY_UIELEMENT: {
        DestroyUIElementMsg msg;
        // Read as an int so that the negative player numbers pass, then stored unsigned: -1
        // becomes 4294967295.
        msg.m_player = static_cast<uint32_t>(r.Int("player", "Invalid player"));
        msg.m_elementId = r.Id("elementID", "Invalid ID");
        Deliver(msg);
        break;
    }
    default:
        break;
    }
}

} // namespace

void SendLuaMessage(lua_State* L, double typeValue, const luabind::object& params) {
    MSG_TYPE type = MSG_NONE;
    if (!IsScriptMessage(typeValue, type))
        return;
    // These four messages carry no parameters, so they leave before params is looked at and its
    // type does not matter to them.
    switch (type) {
    case MSG_EXITGAME: {
        ExitGameMsg msg;
        Deliver(msg);
        return;
    }
    case MSG_QUIT: {
        MessageQuit msg;
        Deliver(msg);
        return;
    }
    case MSG_NEXT_LEVEL: {
        NextLevelMsg msg;
        Deliver(msg);
        return;
    }
    case MSG_LAUNCH_SCORESCREEN: {
        LaunchScoreScreenMsg msg;
        Deliver(msg);
        return;
    }
    default:
        break;
    }
    // The reader points into this string, so it has to stay alive until BuildAndSend returns.
    const std::string name = GetMessageName(type);
    // The table must be on top of the stack while the reader works, because ParamReader looks up
    // each key at index -1.
    params.push(L);
    if (lua_type(L, -1) != LUA_TTABLE)
        RaiseScriptError(L, "SendMessage(" + name + "): the parameters must be a table, got " +
                                luaL_typename(L, -1));
    ParamReader reader(L, name.c_str());
    BuildAndSend(type, reader);
    lua_pop(L, 1);
}
