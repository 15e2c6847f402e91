// The engine functions for scripts, the constants and the print functions, and the order in
// which a new Lua state gets them. Each function finds what it needs through the world's
// registries; an id that names no live entity gives the answer for none, and values that would
// break the world are refused with a Lua error in the calling script.
#include "Script/LuaApi.h"

#include "Base/Log.h"
#include "Base/Random.h"
#include "Game/Component.h"
#include "Game/ComponentDefs.h"
#include "Game/Design.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Game/AttachComponent.h"
#include "Game/LightComponent.h"
#include "Game/ManaComponent.h"
#include "Game/Player.h"
#include "Graphics/Graphics.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"
#include "Script/LuaHelpers.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <list>

namespace {

// Tries GetUnlitPosition makes before it gives up on a level whose empty tiles are all lit.
constexpr int kUnlitPositionTries = 1000;

// ---------------------------------------------------------------- conversions

Entity* EntityFromScript(double value) {
    // The range test comes first, so 0, a negative number, 12.5 or NaN gives null without a
    // registry lookup.
    uint32_t id = 0;
    return EntityIdFromScript(value, id) ? GetEntity(id) : nullptr;
}

// The object takes its own reference to the table that PushVec2 left on the stack, so the pop
// keeps the stack level and the table stays alive.
luabind::object Vec2Object(lua_State* L, const glm::vec2& value) {
    PushVec2(L, value);
    luabind::object table(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return table;
}

// A malformed position leaves by exception from ReadVec2OrRaise. The name in function opens the
// error text, so the script's author sees which call was wrong.
glm::vec2 ReadPosition(lua_State* L, const luabind::object& pos, const char* function) {
    pos.push(L);
    const glm::vec2 value = ReadVec2OrRaise(L, -1, function);
    lua_pop(L, 1);
    return value;
}

// A script number as Lua would print it.
std::string NumberText(double value) {
    // The longest %.14g text is a sign, 14 digits, a point and an exponent such as e+308, which
    // fits well within 32 characters. A whole number prints without a fraction: 3.0 becomes "3".
    char text[32];
    std::snprintf(text, sizeof(text), "%.14g", value);
    return text;
}

// The last entry of g_players is the enemy and the humans stand before it, so three entries mean
// two humans. The empty test keeps 0 - 1 from wrapping to a huge size_t, which the loops below
// would use as their bound.
size_t HumanCount() {
    return g_players.empty() ? 0 : g_players.size() - 1;
}

// A level object alone is not enough, because the tile queries need its tiles to be there as well.
bool LevelLoaded() {
    return g_level && g_level->HasTiles();
}

// ---------------------------------------------------------------- queries

luabind::object GetPosition(lua_State* L, double id) {
    const Entity* entity = EntityFromScript(id);
    return entity ? Vec2Object(L, entity->GetPosition()) : luabind::object();
}

// Finds the centre of the tile that holds the position. With tiles of 32, (70.9, 10) truncates to
// (70, 10), falls in tile (2, 0) and gives (80, 16). There is no upper bound: a position beyond
// the map gives the centre of a tile beyond the map.
luabind::object GetCellCenter(lua_State* L, const luabind::object& pos) {
    // The position is read before the level test, so a malformed one raises an error even when no
    // level is loaded.
    const glm::vec2 p = ReadPosition(L, pos, "GetCellCenter");
    if (!LevelLoaded())
        return luabind::object();
    // Whole tiles of the truncated position; in doubles, so no position can overflow an int.
    const double tileSize = static_cast<double>(g_level->m_tileSize);
    // One negative coordinate is enough to leave both axes at tile -1. With tiles of 32, (-5, 100)
    // gives (-16, -16), not a point in the row of y = 100.
    double tileX = -1.0;
    double tileY = -1.0;
    if (p.x >= 0.0f && p.y >= 0.0f) {
        tileX = std::floor(std::trunc(static_cast<double>(p.x)) / tileSize);
        tileY = std::floor(std::trunc(static_cast<double>(p.y)) / tileSize);
    }
    return Vec2Object(L, glm::vec2(static_cast<float>((tileX + 0.5) * tileSize),
                                   static_cast<float>((tileY + 0.5) * tileSize)));
}

// The answer is the id of the entity that owns the light, not the light itself. A light without an
// owner counts as none and gives an empty object.
luabind::object GetClosestLight(lua_State* L, const luabind::object& pos) {
    const LightComponent* light = LightComponent::FindClosest(ReadPosition(L, pos, "GetClosestLight"));
    if (!light || !light->GetOwner())
        return luabind::object();
    return luabind::object(L, static_cast<double>(light->GetOwner()->GetId()));
}

double GetClosestPlayer(lua_State* L, const luabind::object& pos) {
    return static_cast<double>(FindClosestHero(ReadPosition(L, pos, "GetClosestPlayer")));
}

// 0 stands for "no hero". It can't be mistaken for an entity, since EntityIdFromScript accepts ids
// from 1 up. A double holds every 32-bit id exactly.
double GetPlayerID() {
    return g_localPlayer && g_localPlayer->m_hero ? static_cast<double>(g_localPlayer->m_hero->GetId()) : 0.0;
}

luabind::object GetEmptyPosition(lua_State* L) {
    if (!LevelLoaded())
        return luabind::object();
    const glm::vec2 position = Level::GetRandomEmptyPosition();
    // A negative coordinate is how the search reports that it found nothing. It becomes an empty
    // object here, so the script gets no off-map point.
    if (position.x < 0.0f || position.y < 0.0f)
        return luabind::object();
    return Vec2Object(L, position);
}

double GetCollisionData(lua_State* L, const luabind::object& pos) {
    const glm::vec2 p = ReadPosition(L, pos, "GetCollisionData");
    // Without a level the answer is -1 and the level code is not called.
    return LevelLoaded() ? static_cast<double>(Level::GetCollisionData(p)) : -1.0;
}

double GetNumberOfPlayers() {
    return static_cast<double>(HumanCount());
}

// Builds two parallel arrays in ranking order: playerID[i] and rank[i] describe the same player,
// and "players" gives their length. The index starts at 1, as Lua's arrays do.
luabind::object GetPlayerScores(lua_State* L) {
    std::list<Player*> ranked;
    GetRankedPlayers(ranked);
    luabind::object ids = luabind::newtable(L);
    luabind::object ranks = luabind::newtable(L);
    int i = 1;
    for (const Player* player : ranked) {
        ids[i] = player->m_id;
        ranks[i] = player->GetRank();
        ++i;
    }
    luabind::object scores = luabind::newtable(L);
    scores["playerID"] = ids;
    scores["rank"] = ranks;
    scores["players"] = static_cast<int>(ranked.size());
    return scores;
}

bool IsUsingController() {
    return g_windowsSystem && g_windowsSystem->m_gameWindow.m_controller != nullptr;
}

bool IsMainPlayer(double value) {
    uint32_t id = 0;
    // 0 skips the id check and leaves id at 0, which the loop below matches against a human player
    // who has no hero. Other values must be valid ids.
    if (value != 0.0 && !EntityIdFromScript(value, id))
        return false;
    for (size_t i = 0; i < HumanCount(); ++i) {
        const Entity* hero = g_players[i]->m_hero;
        if ((hero ? hero->GetId() : 0u) == id)
            return true;
    }
    return false;
}

luabind::object GetUnlitPosition(lua_State* L) {
    if (!LevelLoaded())
        return luabind::object();
    for (int tries = 1; tries <= kUnlitPositionTries; ++tries) {
        // A failed search gives an off-map position, which counts as unlit.
        const glm::vec2 position = Level::GetRandomEmptyPosition();
        // Each try draws a new random tile and the first unlit one wins, so the number of tries
        // grows with the share of empty tiles that are lit.
        if (!Level::IsLit(position)) {
            Log("Finding unlit position took %d iteratons", tries);
            return Vec2Object(L, position);
        }
    }
    Log("GetUnlitPosition: no unlit empty tile in %d tries", kUnlitPositionTries);
    return luabind::object();
}

// The slot of a player: -2 neutral, -1 the enemy, the index of a human player; -2 for none.
int PlayerTypeOf(const Player* player) {
    // The empty test must come before back() below, which needs at least one player. A null owner
    // counts as neutral.
    if (!player || player == g_neutralPlayer || g_players.empty())
        return PLAYER_NEUTRAL;
    if (player == g_players.back())
        return PLAYER_ENEMY;
    // With g_players holding A, B and the enemy, A gives 0 and B gives 1. PlayerFromScript maps
    // the same numbers back, so the two must change together.
    for (size_t i = 0; i < HumanCount(); ++i) {
        if (g_players[i] == player)
            return static_cast<int>(i);
    }
    return PLAYER_NEUTRAL;
}

int GetPlayerType(double id) {
    const Entity* entity = EntityFromScript(id);
    return entity ? PlayerTypeOf(entity->GetOwner()) : PLAYER_NEUTRAL;
}

// Gives the local player's index among the humans, or -1 when no human slot holds the local
// player.
int GetInteractivePlayerType() {
    for (size_t i = 0; i < HumanCount(); ++i) {
        if (g_players[i] == g_localPlayer)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- changes

void DestroyAllEnemies() {
    // The enemy is the last entry, so entities of the humans and of the neutral player are not
    // asked to go.
    if (!g_players.empty())
        g_players.back()->DestroyAllEntities();
}

void ToggleLight(double id) {
    const Entity* entity = EntityFromScript(id);
    Component* light = entity ? entity->GetComponent(CT_LIGHT) : nullptr;
    if (!light)
        return;
    // Enable is called only on a component that is disabled, which keeps the rule of one Enable
    // per Disable that EnableComponent enforces with an error.
    if (light->IsEnabled())
        light->Disable();
    else
        light->Enable();
}

bool HasMana(double id, double amount) {
    const Entity* entity = EntityFromScript(id);
    ManaComponent* mana = entity ? static_cast<ManaComponent*>(entity->GetComponent(CT_MANA)) : nullptr;
    if (!mana)
        return false;
    // Having exactly the amount is enough: 20 mana covers a cost of 20. No mana is spent here.
    if (amount <= static_cast<double>(mana->GetMana()))
        return true;
    // When the mana falls short, this question has an effect: ShowOutOfMana runs, and what it
    // returns becomes the script's answer.
    return mana->ShowOutOfMana();
}

void AttachEntity(double id, double targetId) {
    const Entity* entity = EntityFromScript(id);
    Entity* target = EntityFromScript(targetId);
    AttachComponent* attach = entity ? static_cast<AttachComponent*>(entity->GetComponent(CT_ATTACH)) : nullptr;
    // Both ids must name live entities and the first must carry an attach component. Otherwise the
    // call does nothing and raises no error.
    if (attach && target)
        attach->AttachTo(target);
}

// The player a script names: -2 neutral, -1 the enemy, else a human player's index.
Player* PlayerFromScript(lua_State* L, double value) {
    const double humans = static_cast<double>(HumanCount());
    if (value == PLAYER_NEUTRAL && g_neutralPlayer)
        return g_neutralPlayer;
    if (value == PLAYER_ENEMY && !g_players.empty())
        return g_players.back();
    // The comparison is done in doubles before the cast, so NaN, 1.5 and negative numbers fail it.
    // With two humans, 0 and 1 pass, while 2, the enemy's slot in g_players, is refused and must
    // be named by PLAYER_ENEMY.
    if (value >= 0.0 && value < humans && value == std::floor(value))
        return g_players[static_cast<size_t>(value)];
    // RaiseScriptError throws, so no path reaches the end of the function without a player.
    RaiseScriptError(L, "CreateEntity: player " + NumberText(value) + " is none of PLAYER_NEUTRAL, PLAYER_ENEMY or 0.." +
                            std::to_string(static_cast<int>(HumanCount()) - 1));
}

// All arguments are checked before anything is created, so a refused call leaves the world
// unchanged.
double CreateEntity(lua_State* L, const std::string& name, double player, const luabind::object& pos) {
    if (!IsWorldOpen() || !g_design)
        RaiseScriptError(L, "CreateEntity: no level is running");
    Player* owner = PlayerFromScript(L, player);
    const glm::vec2 position = ReadPosition(L, pos, "CreateEntity");
    EntityDef* def = g_design->GetEntityDef(name);
    // An unknown definition name is no script error. The script gets 0, which is never a valid
    // entity id, and can test for it.
    if (!def)
        return 0.0;
    return static_cast<double>(Entity::Create(def, owner, position)->GetId());
}

void DestroyEntity(double id) {
    Entity* entity = EntityFromScript(id);
    // A second call for an entity already destroyed ends here, so OnDestroy is not run again from
    // this function.
    if (!entity || entity->IsDestroyed())
        return;
    entity->FlagForDeletion();
    entity->OnDestroy(false);
}

Component* ComponentFromScript(double id, double type) {
    const Entity* entity = EntityFromScript(id);
    // The range is tested in negated form so that NaN fails too, and before the cast, because
    // converting a double that int can't hold is undefined. A fraction such as 3.5 is refused and
    // not rounded to a neighbouring type.
    if (!entity || !(type >= 0.0 && type < NUM_COMPONENT_TYPES) || type != std::floor(type))
        return nullptr;
    return entity->GetComponent(static_cast<ComponentType>(static_cast<int>(type)));
}

void EnableComponent(lua_State* L, double id, double type) {
    Component* component = ComponentFromScript(id, type);
    // A missing entity, component or type is ignored. Only enabling what is already enabled raises
    // an error.
    if (!component)
        return;
    // One Enable per Disable: a further one would break the component's count.
    if (component->IsEnabled())
        RaiseScriptError(L, "EnableComponent: component " + NumberText(type) + " of entity " + NumberText(id) +
                                " is not disabled");
    component->Enable();
}

// Unlike EnableComponent, this accepts a component in either state, so a script may disable one
// that is already disabled.
void DisableComponent(double id, double type) {
    Component* component = ComponentFromScript(id, type);
    if (component)
        component->Disable();
}

void RenderText(lua_State* L, const std::string& text, double x, double y, double scale) {
    constexpr double kLimit = 1.0e7;  // window pixels and scales far beyond any screen
    // NaN and infinity fail these comparisons, and the negation turns that into the error. The
    // test stands before the graphics check, so bad numbers raise even when there is nothing to
    // draw on.
    if (!(std::fabs(x) < kLimit && std::fabs(y) < kLimit && std::fabs(scale) < kLimit))
        RaiseScriptError(L, "RenderText: x, y and scale must be finite numbers of a sensible size");
    if (g_graphics)
        g_graphics->QueueHudText({text, glm::vec2(static_cast<float>(x), static_cast<float>(y)),
                                  static_cast<float>(scale), false, glm::vec3(1.0f)});
}

void LoadNextLevel() {
    // Only a flag is set. No level changes during this call, and the calling script runs on to its
    // end in the current one.
    g_levelFinished = true;
}

// ---------------------------------------------------------------- print functions

void WriteBool(bool value) {
    std::cout << (value ? "true" : "false") << std::endl;
}

void WriteString(const std::string& text) {
    std::cout << text << std::endl;
}

void WriteFloat(float value) {
    // Streams print six significant digits by default, so 0.1234567 appears as 0.123457.
    std::cout << value << std::endl;
}

void WriteInt(int value) {
    std::cout << value << std::endl;
}

// ---------------------------------------------------------------- registration

void RegisterEngineFunctions(lua_State* L) {
    using luabind::def;
    // A module without a name puts the functions among Lua's globals. luabind supplies a
    // lua_State* parameter itself, so scripts leave it out: CreateEntity takes a name, a player
    // and a position. A new engine function has to be listed here before scripts can call it.
    luabind::module(L)[def("SendMessage", &SendLuaMessage), def("GetPosition", &GetPosition),
                       def("GetCellCenter", &GetCellCenter), def("GetClosestLight", &GetClosestLight),
                       def("GetClosestPlayer", &GetClosestPlayer), def("DestroyAllEnemies", &DestroyAllEnemies),
                       def("GetPlayerID", &GetPlayerID), def("GetEmptyPosition", &GetEmptyPosition),
                       def("GetCollisionData", &GetCollisionData), def("ToggleLight", &ToggleLight),
                       def("HasMana", &HasMana), def("RandFloat", &RandFloat), def("RandInt", &RandInt),
                       def("GetNumberOfPlayers", &GetNumberOfPlayers), def("CreateEntity", &CreateEntity),
                       def("DestroyEntity", &DestroyEntity), def("EnableComponent", &EnableComponent),
                       def("DisableComponent", &DisableComponent), def("RenderText", &RenderText),
                       def("LoadNextLevel", &LoadNextLevel), def("GetPlayerScores", &GetPlayerScores),
                       def("IsUsingController", &IsUsingController), def("IsMainPlayer", &IsMainPlayer),
                       def("GetUnlitPosition", &GetUnlitPosition), def("GetPlayerType", &GetPlayerType),
                       def("GetInteractivePlayerType", &GetInteractivePlayerType),
                       def("AttachEntity", &AttachEntity)];
}

// A script name with its number. The names are string literals, so the pointers stay valid for the
// whole run.
struct NamedValue {
    const char* name;
    int value;
};

// The script names of the component types and power-up kinds; the values come from the enums.
constexpr NamedValue kComponentTypes[] = {
    {"RENDER", CT_RENDER},           {"MOVE", CT_MOVE},
    {"BODY", CT_BODY},               {"TRIGGERBODY", CT_TRIGGERBODY},
    {"AI", CT_AI},                   {"LIGHT", CT_LIGHT},
    {"WEAPON", CT_WEAPON},           {"COMBAT", CT_COMBAT},
    {"EXPLODE", CT_EXPLODE},         {"SCRIPT", CT_SCRIPT},
    {"ANIMATION", CT_ANIMATION},     {"LIFE", CT_LIFE},
    {"MANA", CT_MANA},               {"COLLECTABLE", CT_COLLECTABLE},
    {"SPAWN", CT_SPAWN},             {"BUILDER", CT_BUILDER},
    {"STUN", CT_STUN},               {"MINIMAP", CT_MINIMAP},
    {"INTERACTIVE", CT_INTERACTIVE}, {"POWERUP", CT_POWERUP},
    {"INVENTORY", CT_INVENTORY},     {"EMITTER", CT_EMITTER},
    {"ACTOR", CT_ACTOR},             {"SPRITEANIMATION", CT_SPRITEANIMATION},
    {"ATTACH", CT_ATTACH},
};
// A component type added to the enum without a script name stops the build here. Only the count is
// compared, so a type listed twice in place of another would pass.
static_assert(sizeof(kComponentTypes) / sizeof(kComponentTypes[0]) == NUM_COMPONENT_TYPES);

// No count check guards this table: a new power-up kind stays unknown to scripts until it is added
// by hand.
constexpr NamedValue kPowerupTypes[] = {
    {"PU_MOVE", PU_MOVE},   {"PU_DISABLE", PU_DISABLE}, {"PU_COMBAT", PU_COMBAT}, {"PU_LIGHT", PU_LIGHT},
    {"PU_LIFE", PU_LIFE},   {"PU_MANA", PU_MANA},       {"PU_ACTION", PU_ACTION},
};

// Scripts pass these values to CreateEntity and compare them with GetPlayerType, so they must
// agree with PlayerFromScript and PlayerTypeOf.
constexpr NamedValue kPlayerTypes[] = {
    {"PLAYER_NEUTRAL", PLAYER_NEUTRAL}, {"PLAYER_ENEMY", PLAYER_ENEMY}, {"PLAYER_1", PLAYER_1},
    {"PLAYER_2", PLAYER_2},             {"PLAYER_3", PLAYER_3},         {"PLAYER_4", PLAYER_4},
};

// SDL's mouse button numbers and letter scan codes, which scripts compare with input.
constexpr NamedValue kMouseButtons[] = {
    {"SDL_BUTTON_LEFT", 1}, {"SDL_BUTTON_MIDDLE", 2}, {"SDL_BUTTON_RIGHT", 3}};
constexpr int kScancodeA = 4;

void RegisterConstants(ScriptRegistry& registry) {
    for (const NamedValue& entry : kPlayerTypes)
        registry.AddConstant(entry.name, entry.value);
    for (const NamedValue& entry : kMouseButtons)
        registry.AddConstant(entry.name, entry.value);
    // The codes follow the alphabet without gaps: A is 4, D is 4 + 3 = 7 and Z is 29.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        registry.AddConstant((std::string("SDL_SCANCODE_") + letter).c_str(), kScancodeA + (letter - 'A'));
    // A message's constant is its index in the name list. SendLuaMessage casts that number
    // straight back to MSG_TYPE, so the list must keep the order of the enum, or scripts would
    // send a different message from the one they name.
    const std::vector<std::string>& names = g_messageNames;
    for (size_t i = 0; i < names.size(); ++i)
        registry.AddConstant(names[i].c_str(), static_cast<double>(i));
    for (const NamedValue& entry : kComponentTypes)
        registry.AddConstant(entry.name, entry.value);
    for (const NamedValue& entry : kPowerupTypes)
        registry.AddConstant(entry.name, entry.value);
}

void RegisterPrintFunctions(lua_State* L) {
    using luabind::def;
    luabind::module(L)[def("writeBool", &WriteBool), def("writeString", &WriteString), def("writeFloat", &WriteFloat),
                       def("writeInt", &WriteInt)];
}

} // namespace

// The terms run from left to right, so the process manager is looked at only once the game logic
// exists. CreateEntity depends on this answer before it touches the world.
bool IsWorldOpen() {
    return g_gameLogic && g_gameLogic->m_processes && LevelLoaded();
}

// NaN fails the negated range test, and the range is tested before the cast because converting a
// double outside uint32_t is undefined. On false, id keeps its old value, so a caller that goes on
// must have set it first.
bool EntityIdFromScript(double value, uint32_t& id) {
    if (!(value >= 1.0 && value <= 4294967295.0) || value != std::floor(value))
        return false;
    id = static_cast<uint32_t>(value);
    return true;
}

void RegisterLuaApi(LuaStateManager& manager, const std::vector<ScriptApiHook>& hooks) {
    lua_State* L = manager.GetState();
    RegisterEngineFunctions(L);
    ScriptRegistry registry(L);
    // The hooks run before the constants are added, so a hook can't count on finding a constant in
    // the state.
    for (ScriptApiHook hook : hooks)
        hook(registry);
    RegisterConstants(registry);
    RegisterPrintFunctions(L);
    RegisterProcessScript(L);
    // The start-up scripts come last because their top-level code runs at once and may use
    // anything registered above. Globals that the first script sets are there for the second.
    manager.ExecuteFile("Scripts/LuaInit.lua");
    manager.ExecuteFile("UIScripts/initUI.lua");
}
