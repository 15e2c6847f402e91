// The script component: each routed event reaches the definition's handler with its id and a
// table of the event's values; the owner's player slot on destruction in play; nothing at a
// silent destruction; and a missing or failing handler is logged while the world goes on.
#include "Script/ScriptComponent.h"

#include "Game/ComponentDefs.h"
#include "Main/Messages.h"
#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

// Only OnWatcher is defined by the recorder script. Other names a handler that no script defines,
// and the level does not place one, so its error appears only in the test that creates it.
const char* kScriptDesign = R"(
[Watcher]
type = Entity
script = WatcherScript

[Other]
type = Entity
script = OtherScript

[WatcherScript]
type = Script
messagehandler = OnWatcher

[OtherScript]
type = Script
messagehandler = NoSuchHandler
)";

// One Watcher for each of the two players, the enemy and the neutral side, which makes four
// creation events.
const char* kScriptLevel = R"(
[INFO]
mapsizex = 4
mapsizey = 4
tilesize = 1
nextlevel =
scriptfile = Scripts/Test.lua

[ENTITIES]
player1 = Watcher(1.5|1.5)
player2 = Watcher(2.5|1.5)
enemy = Watcher(1.5|2.5)
neutral = Watcher(2.5|2.5)
)";

// Every call as "event id key=value ..." with the table's keys sorted, "event id -" without one.
const char* kRecorder = R"(
calls = {}
function OnWatcher(event, id, info)
    local text = event .. ' ' .. (id == watched and 'W' or tostring(id))
    if info == nil then
        text = text .. ' -'
    else
        local keys = {}
        for k in pairs(info) do keys[#keys + 1] = k end
        table.sort(keys)
        for _, k in ipairs(keys) do text = text .. ' ' .. k .. '=' .. tostring(info[k]) end
    end
    calls[#calls + 1] = text
end
)";

class ScriptComponentTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        Write("Scripts/Test.lua", "");
        // This replaces the empty start-up script of the base fixture. It must be written before
        // the world starts, or OnWatcher would be undefined when the level's entities are created.
        Write("Scripts/LuaInit.lua", kRecorder);
        m_session.playerCount = 2;
        StartScriptedWorld(kScriptDesign, kScriptLevel);
        // Player 1 has a single Watcher in the level, so the first entry of the map is that one.
        m_watcher = g_players[0]->m_entities.begin()->second;
        // The global is set only after the world has started, so the creation events are recorded
        // with plain ids and later ones with W.
        SetGlobal("watched", m_watcher->GetId());
    }
    std::string Calls() {
        // Reading also empties the list, so each result holds only the calls since the last
        // reading. An empty list gives an empty string.
        const std::string calls = Eval("table.concat(calls, ' | ')");
        EXPECT_TRUE(Run("calls = {}"));
        return calls;
    }
    Entity* m_watcher = nullptr;
};

TEST_F(ScriptComponentTest, CreationCallsTheHandlerWithTwoArguments) {
    EXPECT_EQ(Eval("#calls"), "4");
    EXPECT_EQ(Eval("calls[1]"), "71 " + std::to_string(m_watcher->GetId()) + " -");
    // The recorder cannot tell a missing third argument from a nil one. select('#', ...) counts a
    // trailing nil too, so 2 proves that nothing was passed after the id.
    EXPECT_TRUE(Run("n = 0\nfunction OnWatcher(...) n = select('#', ...) end"));
    Entity* made = Entity::Create(g_design->GetEntityDef("Watcher"), g_players[0], glm::vec2(1.5f, 1.5f));
    EXPECT_EQ(Eval("n"), "2");
    made->FlagForDeletion();
    made->OnDestroy(true);
}

TEST_F(ScriptComponentTest, EachHandledMessageBecomesAnEventWithItsTable) {
    // The power-up message carries a pointer to this record, so the record has to live until its
    // row is sent.
    PowerupInfo light;
    light.m_type = PU_LIGHT;
    const uint32_t w = m_watcher->GetId();
    struct Row {
        const char* name;
        std::function<void()> send;
        const char* call;  // "" for no call
    } rows[] = {
        {"move complete", [&] { MoveCompleteMsg m; m.m_entityId = w; m.m_success = 1; m_watcher->HandleMessage(&m); },
         "26 W success=true"},
        {"hit", [&] { DamageTargetMsg m; m.m_entityId = w; m.m_damage = 9; m_watcher->HandleMessage(&m); }, "75 W"},
        {"move stopped", [&] { EntityMovingMsg m; m.m_entityId = w; m_watcher->HandleMessage(&m); }, "31 W start=false"},
        {"collide", [&] { CollideMsg m; m.m_entityA = w; m_watcher->HandleMessage(&m); }, "33 W"},
        {"trigger by a body", [&] { TriggerMsg m; m.m_bodyId = 42; m.m_triggerId = w; m_watcher->HandleMessage(&m); },
         "36 W entity=42"},
        {"trigger without a body", [&] { TriggerMsg m; m.m_triggerId = w; m_watcher->HandleMessage(&m); }, ""},
        {"power-up", [&] {
             ApplyPowerupMsg m;
             m.m_entityId = w;
             m.m_info = &light;
             m.m_apply = 1;
             m.m_powerupId = 77;
             m_watcher->HandleMessage(&m);
         }, "45 W apply=true powerup=3 powerupID=77"},
        {"power-up without a record", [&] { ApplyPowerupMsg m; m.m_entityId = w; m_watcher->HandleMessage(&m); },
         "45 W apply=false powerup=-1 powerupID=0"},
        {"direction", [&] { DirMsg m; m.m_entityId = w; m_watcher->HandleMessage(&m); }, ""},
        {"move order", [&] { MoveOrderMsg m; m.m_entityId = w; m_watcher->HandleMessage(&m); }, ""},
    };
    // The four creation events are dropped, so that the first row sees only its own call.
    ASSERT_TRUE(Run("calls = {}"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.send();
        // The whole text must match, so an extra call fails the row too. "75 W" without a dash
        // means that the handler got an empty table, not nil.
        EXPECT_EQ(Calls(), row.call);
    }
}

TEST_F(ScriptComponentTest, DestructionInPlayTellsTheOwnersSlotAndASilentOneNothing) {
    // With -1 as the watched id, the recorder writes the ids as numbers, as the expected text
    // does.
    ASSERT_TRUE(Run("calls = {}\nwatched = -1"));
    std::vector<uint32_t> ids;
    for (Player* player : {g_players[1], g_players.back(), g_neutralPlayer}) {
        // The id is noted before the destruction, because the expected text is built after the
        // entities are gone.
        ids.push_back(player->m_entities.begin()->first);
        SetGlobal("id", ids.back());
        ASSERT_TRUE(Run("DestroyEntity(id)"));
    }
    // The calls come in the order of destruction. Player 2 is reported as slot 1, the enemy as -1
    // and the neutral side as -2.
    EXPECT_EQ(Calls(), "72 " + std::to_string(ids[0]) + " playerType=1 | 72 " + std::to_string(ids[1]) +
                           " playerType=-1 | 72 " + std::to_string(ids[2]) + " playerType=-2");
    // Player 1's Watcher is still there and goes with the world. The Lua state outlives the world,
    // so the recorder can still be read to show that no call came.
    EndWorld();
    EXPECT_EQ(Calls(), "");
}

TEST_F(ScriptComponentTest, AMissingOrFailingHandlerIsLoggedAndTheWorldGoesOn) {
    // Creation is itself an event, so the missing handler is met inside Create, which still
    // returns a usable entity.
    Entity* other = Entity::Create(g_design->GetEntityDef("Other"), g_players[0], glm::vec2(2.5f, 2.5f));
    EXPECT_NE(LogText().find("Script error in message handler NoSuchHandler (event 71, entity " +
                             std::to_string(other->GetId()) + "): the global function NoSuchHandler is not defined"),
              std::string::npos)
        << LogText();
    ASSERT_TRUE(Run("function OnWatcher(event, id, info)\n  local x = info.missing.field\nend"));
    DamageTargetMsg hit;
    hit.m_entityId = m_watcher->GetId();
    m_watcher->HandleMessage(&hit);
    EXPECT_NE(LogText().find("(event 75, entity " + std::to_string(m_watcher->GetId()) +
                             "): test:2: attempt to index field 'missing'"),
              std::string::npos)
        << LogText();
    // Further steps after both errors show that neither stopped the game logic.
    StepWorld(3);
    EXPECT_TRUE(m_logic->m_running);
}

// Without a Lua state (a headless world of another subsystem's tests) the component is inert.
class ScriptComponentWithoutLuaTest : public ScriptFixture {};

// The world is put together by hand because StartScriptedWorld would start a Lua state. Without
// one, Run, Eval and SetGlobal cannot be used, so the log is what the test examines.
TEST_F(ScriptComponentWithoutLuaTest, DoesNothing) {
    m_physics = Physics::Create();
    Write("design.txt", kScriptDesign);
    Write("Levels/Test.txt", kScriptLevel);
    GameLogicServices services;
    services.session = &m_session;
    services.scripts = &m_scripts;
    services.resources = &m_headless;
    services.installComponents = &InstallAll;
    m_logic = GameLogic::Create(services);
    m_core->m_stateSystems.push_back(m_logic);
    m_logic->Initialize();
    Entity* watcher = g_players[0]->m_entities.begin()->second;
    // The component must be present, or the silence checked below would prove nothing.
    ASSERT_NE(watcher->GetComponent(CT_SCRIPT), nullptr);
    DamageTargetMsg hit;
    hit.m_entityId = watcher->GetId();
    watcher->HandleMessage(&hit);
    watcher->FlagForDeletion();
    // A hit and a destruction in play both call the handler when Lua runs; here both must pass
    // without an error.
    watcher->OnDestroy(false);
    StepWorld(2);
    EXPECT_EQ(LogText().find("Script error"), std::string::npos);
}

} // namespace
