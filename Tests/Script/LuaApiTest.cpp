// The engine functions for scripts, each called from Lua against a small headless world: a 4 x 4
// level of tile size 2 with three human players (the third without a hero), an enemy, a torch
// and a crate; then the registration's names and values, and the print functions.
#include "Script/LuaApi.h"

#include "Base/Random.h"
#include "Game/LightComponent.h"
#include "Game/ManaComponent.h"
#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Each definition carries only the parts a test relies on: Marker has no components, Torch has a
// light but no attach component, and Caster starts with 20 mana and regen 0, so its mana cannot
// drift while a test runs. Crate is 1.6 wide and so stays inside its 2 x 2 tile.
const char* kApiDesign = R"(
[Hero]
type = Entity
move = HeroMove

[Marker]
type = Entity

[Torch]
type = Entity
light = TorchLight

[Crate]
type = Entity
body = CrateBody

[NoMana]
type = Entity
attach = Follow

[Caster]
type = Entity
mana = CasterMana

[Follower]
type = Entity
attach = Follow

[HeroMove]
type = Move
speed = 4

[TorchLight]
type = Light
radius = 1

[CasterMana]
type = Mana
mana = 20
regen = 0
nomana = NoMana

[Follow]
type = Attach

[CrateBody]
type = Body
shape = Square
width = 1.6
height = 1.6
static = 1
)";

// Level positions are in tiles: the heroes stand at (1, 1) and (3, 1), the enemies at (7, 1), (7, 3) and
// (7, 7), the torch, crate and follower at (1, 7), (5, 1) and (5, 7).
const char* kApiLevel = R"(
[INFO]
mapsizex = 4
mapsizey = 4
tilesize = 2
nextlevel = Levels/Test.txt
scriptfile = Scripts/Test.lua

[ENTITIES]
player1 = Hero(0.5|0.5)
player2 = Hero(1.5|0.5)
enemy = Marker(3.5|0.5), Marker(3.5|1.5), Caster(3.5|3.5)
neutral = Torch(0.5|3.5), Crate(2.5|0.5), Follower(2.5|3.5)
)";

// A vector result as "x,y", or "nil".
const char* kHelpers = "function V(v) if v == nil then return 'nil' end return v[1] .. ',' .. v[2] end";

// Starts the small world for each test and puts the ids of its entities into Lua globals, so that
// scripts can name them as hero1, torch or caster. Tests then call engine functions through Run,
// which reports success, or Eval, which gives the result as text.
class LuaApiTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        // The level names this script file, so an empty one is put in place before the world
        // starts.
        Write("Scripts/Test.lua", "");
        // Must be set before the world starts. The level places heroes for players 1 and 2 only,
        // which leaves the third without one, and makes 0..2 the range of human player slots.
        m_session.playerCount = 3;
        StartScriptedWorld(kApiDesign, kApiLevel);
        ASSERT_TRUE(Run(kHelpers));
        // Only the first two players may be dereferenced here, since the third has no hero.
        SetGlobal("hero1", g_players[0]->m_hero->GetId());
        SetGlobal("hero2", g_players[1]->m_hero->GetId());
        // Takes whichever enemy entity comes first in the container. The tests use it only for its
        // owner, so it does not matter which of the three it is.
        SetGlobal("enemy", g_players.back()->m_entities.begin()->first);
        SetGlobal("torch", Find("Torch"));
        SetGlobal("crate", Find("Crate"));
        SetGlobal("caster", Find("Caster"));
        SetGlobal("follower", Find("Follower"));
    }
    // Gives the id of the first entity made from the named definition. That is unambiguous for the
    // names looked up here, as the level places one of each; Hero and Marker occur twice and are
    // reached through their players instead.
    static uint32_t Find(const std::string& name) {
        for (const auto& entry : g_entities) {
            if (entry.second->GetDef()->name == name)
                return entry.first;
        }
        // The same value CreateEntity hands back when it makes nothing. A wrong name is not
        // reported here and shows up only in the expectations that use the id.
        return 0;
    }
    // Reads a global as Eval prints it, so an expected id has the same text form as the result it
    // is compared with.
    std::string Id(const char* name) { return Eval(name); }
};

// With tile size 2, x = 3.9 lies in the tile from 2 to 4, whose centre is 3. A position off the
// level gives -1 for both coordinates: {-0.5, 3} yields -1,-1 although y = 3 alone would be
// inside. From {3, 2}, hero2 at (3, 1) is 1 away and hero1 at (1, 1) about 2.24. An id that is
// unknown, negative or fractional gives nil for a position.
TEST_F(LuaApiTest, QueriesAnswerFromTheWorld) {
    struct Row {
        const char* expression;
        std::string expected;
    } rows[] = {
        {"V(GetPosition(hero1))", "1,1"},
        {"V(GetPosition(123456))", "nil"},
        {"V(GetPosition(-1))", "nil"},
        {"V(GetPosition(hero1 + 0.5))", "nil"},
        {"V(GetCellCenter({-0.5, 3}))", "-1,-1"},
        {"V(GetCellCenter({3.9, 0}))", "3,1"},
        {"V(GetCellCenter({7.99, 5}))", "7,5"},
        {"GetClosestLight({2, 6})", Id("torch")},
        {"GetClosestPlayer({3, 2})", Id("hero2")},
        {"GetClosestPlayer({0, 0})", Id("hero1")},
        {"GetPlayerID()", Id("hero1")},
        {"GetCollisionData({5, 1})", "1"},
        {"GetCollisionData({1, 1})", "0"},
        {"GetCollisionData({-1, 1})", "-1"},
        {"GetCollisionData({100, 1})", "-1"},
        {"GetNumberOfPlayers()", "3"},
        {"GetPlayerType(hero2)", "1"},
        {"GetPlayerType(enemy)", "-1"},
        {"GetPlayerType(torch)", "-2"},
        {"GetPlayerType(99999)", "-2"},
        {"GetInteractivePlayerType()", "0"},
        {"IsMainPlayer(hero1)", "true"},
        {"IsMainPlayer(enemy)", "false"},
        {"IsMainPlayer(0)", "true"},  // player 3 has no hero
        {"IsUsingController()", "false"},
        {"GetPosition('a')", "error: No matching overload"},
        {"GetPosition()", "error: No matching overload"},
        {"GetCellCenter({x = 1, y = 2})", "error: GetCellCenter: element 1 of the vector is not a finite number"},
        {"GetCellCenter(5)", "error: GetCellCenter: a vector {x, y} expected, got number"},
        {"GetClosestPlayer({0, 0/0})", "error: GetClosestPlayer: element 2 of the vector is not a finite number"},
        {"IsMainPlayer('a')", "error: No matching overload"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        const std::string got = Eval(row.expression);
        // An expected error is matched as a prefix, because the message may go on after the quoted
        // part. Other results must match in full.
        if (row.expected.compare(0, 6, "error:") == 0)
            EXPECT_EQ(got.compare(0, row.expected.size(), row.expected), 0) << got;
        else
            EXPECT_EQ(got, row.expected);
    }
}

TEST_F(LuaApiTest, RandomNumbersAreTheGameGeneratorsDraws) {
    // Copying the generator copies its state, so the next two draws can be foretold without
    // advancing the game's own sequence. The calls below must stay in this order, and each may
    // take just one draw, or the values shift.
    std::mt19937 copy = g_gameRandom;
    const uint32_t first = copy();
    const uint32_t second = copy();
    EXPECT_EQ(Eval("string.format('%d', RandInt())"), std::to_string(first));
    // Nine significant digits tell any two floats apart, so equal text means the same float came
    // through Lua.
    EXPECT_EQ(Eval("string.format('%.9g', RandFloat())"), [&] {
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(DrawToUnitFloat(second)));
        return std::string(text);
    }());
}

// The positions are random, so both functions are tried 20 times. Tile centres in this level are
// 1, 3, 5 and 7, each leaving 1 when divided by 2; a centre of -1 would leave -1 and fail, as
// would the collision value -1 given outside the level.
TEST_F(LuaApiTest, EmptyAndUnlitPositionsAreTileCentresWithoutObstacles) {
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        for (const char* function : {"GetEmptyPosition()", "GetUnlitPosition()"}) {
            std::istringstream in(Eval(std::string("V(") + function + ")"));
            float x = 0.0f;
            float y = 0.0f;
            char comma = 0;
            // Text such as nil or an error message does not parse as two numbers, and ends the
            // test here with the function's name.
            ASSERT_TRUE(in >> x >> comma >> y) << function;
            EXPECT_EQ(Level::GetCollisionData(glm::vec2(x, y)), 0) << x << "," << y;
            EXPECT_EQ(std::fmod(x, 2.0f), 1.0f);
            EXPECT_EQ(std::fmod(y, 2.0f), 1.0f);
            // The character at index 3 is U in GetUnlitPosition and E in GetEmptyPosition, so
            // darkness is demanded of the former only.
            if (function[3] == 'U') {
                EXPECT_FALSE(Level::IsLit(glm::vec2(x, y))) << x << "," << y;
            }
        }
    }
    EXPECT_NE(LogText().find("Finding unlit position took "), std::string::npos);
}

// With scores 10, 10 and 5, both leaders get rank 1 and the last gets 3, not 2. Among equals the
// higher player index is listed first, hence the order 1,0,2. The result goes into a global
// because a local would not outlive its chunk, and Eval runs another.
TEST_F(LuaApiTest, ScoresRankEqualScoresAlike) {
    g_players[0]->m_score = 10;
    g_players[1]->m_score = 10;
    g_players[2]->m_score = 5;
    ASSERT_TRUE(Run("local s = GetPlayerScores()\n"
                    "scores = s.players .. ':' .. table.concat(s.playerID, ',') .. ':' .. table.concat(s.rank, ',')"));
    EXPECT_EQ(Eval("scores"), "3:1,0,2:1,1,3");
}

// A call ends in one of three ways: an unknown definition returns 0 without an error, a bad slot,
// vector or name raises one, and otherwise the new id comes back. Slots count from 0, so slot 1
// belongs to P2.
TEST_F(LuaApiTest, CreateEntityPlacesADefinitionForAPlayerSlot) {
    struct Row {
        const char* call;
        const char* owner;  // the new entity's player, "" when none is made
        const char* error;  // part of the error, "" for none
    } rows[] = {
        {"CreateEntity('Marker', 1, {3, 5})", "P2", ""},
        {"CreateEntity('Marker', PLAYER_ENEMY, {3, 5})", "Enemy", ""},
        {"CreateEntity('Marker', PLAYER_NEUTRAL, {3, 5})", "Neutral", ""},
        {"CreateEntity('NoSuchThing', 0, {3, 5})", "", ""},
        {"CreateEntity('Marker', 3, {3, 5})", "", "CreateEntity: player 3 is none of PLAYER_NEUTRAL, PLAYER_ENEMY or 0..2"},
        {"CreateEntity('Marker', -3, {3, 5})", "", "CreateEntity: player -3 is none of"},
        {"CreateEntity('Marker', 0.5, {3, 5})", "", "CreateEntity: player 0.5 is none of"},
        {"CreateEntity('Marker', 0, {3})", "", "CreateEntity: element 2 of the vector"},
        {"CreateEntity(nil, 0, {3, 5})", "", "No matching overload"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // Taken anew for each row, since successful rows leave their entity in the world. It shows
        // that a refused call adds nothing.
        const size_t before = g_entities.size();
        const std::string got = Eval(row.call);
        if (*row.error) {
            EXPECT_NE(got.find(row.error), std::string::npos) << got;
            EXPECT_EQ(g_entities.size(), before);
            continue;
        }
        if (!*row.owner) {
            EXPECT_EQ(got, "0");
            EXPECT_EQ(g_entities.size(), before);
            continue;
        }
        const Entity* made = GetEntity(static_cast<uint32_t>(std::stoul(got)));
        ASSERT_NE(made, nullptr) << got;
        EXPECT_EQ(made->GetOwner()->m_name, row.owner);
        EXPECT_EQ(made->GetPosition(), glm::vec2(3.0f, 5.0f));
    }
}

TEST_F(LuaApiTest, ChangesReachTheWorld) {
    // Unknown and negative ids are passed over without an error, so the whole chunk succeeds.
    ASSERT_TRUE(Run("DestroyEntity(hero2)\nDestroyEntity(123456)\nDestroyEntity(-4)"));
    EXPECT_EQ(g_players[1]->m_hero, nullptr);
    EXPECT_EQ(m_logic->m_processes->GetPendingCount(), 1u) << "the destroyed hero respawns";

    ASSERT_TRUE(Run("DestroyAllEnemies()"));
    EXPECT_TRUE(g_players.back()->m_entities.empty());

    ASSERT_TRUE(Run("LoadNextLevel()"));
    EXPECT_TRUE(g_levelFinished);
    // The flag is a global, so it is cleared to keep it from outlasting this test.
    g_levelFinished = false;
}

// The comparison includes equality: 20 mana covers a cost of 20 but not 20.5. An entity without
// mana fails even a cost of 0, and shows no indicator. The indicator count is a running total over
// the rows, so the row that makes one stands last.
TEST_F(LuaApiTest, HasManaComparesWithoutSpendingAndShowsTheIndicatorWhenShort) {
    struct Row {
        const char* call;
        const char* result;
        size_t indicators;  // NoMana entities afterwards
    } rows[] = {
        {"HasMana(caster, 0)", "true", 0},
        {"HasMana(caster, 20)", "true", 0},
        {"HasMana(torch, 0)", "false", 0},
        {"HasMana(123456, 0)", "false", 0},
        {"HasMana(caster)", "error: No matching overload", 0},
        {"HasMana(caster, 20.5)", "false", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        const std::string got = Eval(row.call);
        EXPECT_EQ(got.compare(0, std::strlen(row.result), row.result), 0) << got;
        size_t indicators = 0;
        for (const auto& entry : g_entities)
            indicators += entry.second->GetDef()->name == "NoMana";
        EXPECT_EQ(indicators, row.indicators);
    }
    const Entity* caster = GetEntity(static_cast<uint32_t>(std::stoul(Eval("caster"))));
    // Still the full 20 after two successful checks, which shows that asking costs nothing.
    EXPECT_EQ(static_cast<ManaComponent*>(caster->GetComponent(CT_MANA))->GetMana(), 20.0f);
}

TEST_F(LuaApiTest, AttachEntityMakesTheFirstFollowTheSecond) {
    // The torch has no attach component, so its call changes nothing and it stays at (1, 7). The
    // last call names an unknown target and must leave the follower tied to hero2, whose position
    // (3, 1) it takes over from (5, 7).
    ASSERT_TRUE(Run("AttachEntity(follower, hero2)\nAttachEntity(torch, hero2)\nAttachEntity(follower, 123456)"));
    StepWorld(2);
    EXPECT_EQ(Eval("V(GetPosition(follower))"), "3,1");
    EXPECT_EQ(Eval("V(GetPosition(torch))"), "1,7");
}

// The disable count runs 2 after two disables, 1 and then 0 after two toggles, 1 after a third
// toggle, and 0 again after the enable. The light is on only at 0, and an enable at 0 is an error
// that leaves it on.
TEST_F(LuaApiTest, ComponentsAreSwitchedByTheirDisableCount) {
    Component* light = GetEntity(static_cast<uint32_t>(std::stoul(Eval("torch"))))->GetComponent(CT_LIGHT);
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(Run("DisableComponent(torch, LIGHT)\nDisableComponent(torch, LIGHT)"));
    // Asked at the torch's own position, so distance cannot be the reason for nil: a disabled
    // light is not found.
    EXPECT_EQ(Eval("GetClosestLight({1, 7})"), "nil");
    // Toggling a light disabled twice takes one step back: it stays off.
    ASSERT_TRUE(Run("ToggleLight(torch)"));
    EXPECT_FALSE(light->IsEnabled());
    ASSERT_TRUE(Run("ToggleLight(torch)"));
    EXPECT_TRUE(light->IsEnabled());
    ASSERT_TRUE(Run("ToggleLight(torch)\nEnableComponent(torch, LIGHT)"));
    EXPECT_TRUE(light->IsEnabled());
    // One enable too many is the script's fault, not the component's.
    EXPECT_FALSE(Run("EnableComponent(torch, LIGHT)"));
    EXPECT_NE(LogText().find("EnableComponent: component 5 of entity"), std::string::npos);
    EXPECT_TRUE(light->IsEnabled());
    // Unlike the surplus enable, these are ignored without an error: component numbers that do not
    // exist, a hero without a light, and an unknown entity.
    ASSERT_TRUE(Run("DisableComponent(torch, 99)\nDisableComponent(torch, 2.5)\nDisableComponent(torch, -1)\n"
                    "ToggleLight(hero1)\nEnableComponent(12345, LIGHT)"));
    EXPECT_TRUE(light->IsEnabled());
}

TEST_F(LuaApiTest, RenderTextRefusesValuesNoScreenHas) {
    EXPECT_TRUE(Run("RenderText('Wave 2', 10, 20, 0.5)"));
    EXPECT_FALSE(Run("RenderText('Wave 2', 0/0, 20, 0.5)"));
    // 1e300 is a finite Lua number but far beyond what a float or an int can hold, so a check for
    // finiteness alone would let it through.
    EXPECT_FALSE(Run("RenderText('Wave 2', 10, 1e300, 0.5)"));
    EXPECT_FALSE(Run("RenderText(nil, 10, 20, 0.5)"));
}

// Floats print with six significant digits and no trailing zeros, and writeInt drops the fraction,
// so 7.9 becomes 7.
TEST_F(LuaApiTest, PrintFunctionsWriteOneLineEach) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Run("writeBool(true)\nwriteBool(false)\nwriteString('hall')\nwriteFloat(1/3)\nwriteFloat(2.5)\n"
                    "writeInt(7.9)\nwriteInt(-3)"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "true\nfalse\nhall\n0.333333\n2.5\n7\n-3\n");
}

TEST_F(LuaApiTest, EveryNameIsRegisteredWithItsValue) {
    for (const char* function :
         {"SendMessage", "GetPosition", "GetCellCenter", "GetClosestLight", "GetClosestPlayer", "DestroyAllEnemies",
          "GetPlayerID", "GetEmptyPosition", "GetCollisionData", "ToggleLight", "RandFloat", "RandInt",
          "GetNumberOfPlayers", "CreateEntity", "DestroyEntity", "EnableComponent", "DisableComponent", "RenderText",
          "LoadNextLevel", "GetPlayerScores", "IsUsingController", "IsMainPlayer", "GetUnlitPosition",
          "GetPlayerType", "GetInteractivePlayerType", "HasMana", "AttachEntity", "writeBool", "writeString", "writeFloat", "writeInt",
          "CreateProcess", "AttachProcess"}) {
        SCOPED_TRACE(function);
        EXPECT_EQ(Eval(std::string("type(") + function + ")"), "function");
    }
    // A message's value is its index in this list. The loop would follow a reordered list without
    // complaint; the fixed values 0 and 84 in the table below guard against a shift.
    const std::vector<std::string>& names = g_messageNames;
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Eval(names[i]), std::to_string(i)) << names[i];
    // The numbers are written out instead of taken from the C++ constants, so that renumbering
    // those fails here before it changes what scripts see.
    struct Row {
        const char* name;
        int value;
    } rows[] = {
        {"MSG_NONE", 0},         {"MSG_LEVEL_EDITOR_SET_LEVELFILE", 84}, {"PLAYER_NEUTRAL", -2},
        {"PLAYER_ENEMY", -1},    {"PLAYER_1", 0},        {"PLAYER_4", 3},     {"SDL_BUTTON_LEFT", 1},
        {"SDL_BUTTON_MIDDLE", 2}, {"SDL_BUTTON_RIGHT", 3}, {"SDL_SCANCODE_A", 4}, {"SDL_SCANCODE_M", 16},
        {"SDL_SCANCODE_Z", 29},  {"RENDER", 0},          {"MOVE", 1},         {"BODY", 2},
        {"TRIGGERBODY", 3},      {"AI", 4},              {"LIGHT", 5},        {"WEAPON", 6},
        {"COMBAT", 7},           {"EXPLODE", 8},         {"SCRIPT", 9},       {"ANIMATION", 10},
        {"LIFE", 11},            {"MANA", 12},           {"COLLECTABLE", 13}, {"SPAWN", 14},
        {"BUILDER", 15},         {"STUN", 16},           {"MINIMAP", 17},     {"INTERACTIVE", 18},
        {"POWERUP", 19},         {"INVENTORY", 20},      {"EMITTER", 21},     {"ACTOR", 22},
        {"SPRITEANIMATION", 23}, {"ATTACH", 24},         {"PU_MOVE", 0},      {"PU_DISABLE", 1},
        {"PU_COMBAT", 2},        {"PU_LIGHT", 3},        {"PU_LIFE", 4},      {"PU_MANA", 5},
        {"PU_ACTION", 6},        {"Process.UNINITIALIZED", 0}, {"Process.REMOVED", 1},
        {"Process.RUNNING", 2},  {"Process.PAUSED", 3},  {"Process.SUCCEEDED", 4}, {"Process.FAILED", 5},
        {"Process.ABORTED", 6},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.name), std::to_string(row.value)) << row.name;
    // Names left out of the registration read as nil in Lua, like any undefined global.
    EXPECT_EQ(Eval("PU_INVALID"), "nil");
    EXPECT_EQ(Eval("SDL_SCANCODE_1"), "nil");
}

// Start-up scripts run before the world exists: what would make objects there is refused, and
// the world then starts as if nothing happened.
class LuaApiStartTest : public ScriptFixture {};

// Uses the plain fixture because LuaApiTest would already have started the world. The scripts must
// be written first, as they run during the start. Marker and player slot 0 are valid once the
// level runs, so the refusal comes from the timing alone. Both messages are expected, so the first
// failure must not keep the second script from running.
TEST_F(LuaApiStartTest, MakingObjectsBeforeTheWorldStartsIsRefused) {
    Write("Scripts/LuaInit.lua", "CreateEntity('Marker', 0, {1, 1})");
    Write("UIScripts/initUI.lua", "CreateProcess({OnUpdate = function() end})");
    // The errors of start-up scripts are looked for on standard output, so capturing begins before
    // the start.
    testing::internal::CaptureStdout();
    StartScriptedWorld(kApiDesign, kApiLevel);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("CreateEntity: no level is running"), std::string::npos) << printed;
    EXPECT_NE(printed.find("CreateProcess: no level is running"), std::string::npos) << printed;
    EXPECT_TRUE(g_gameLogic->m_running);
}

} // namespace
