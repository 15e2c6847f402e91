// The AI component: the behaviour call at creation, UpdateAI at the update interval in game
// steps, the countdown frozen while the component is disabled, the process's end with its
// entity, and missing or failing script functions logged while the world goes on.
#include "Script/AIComponent.h"

#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

const char* kAIDesign = R"(
[Sentry]
type = Entity
ai = SentryAI

[Idler]
type = Entity
ai = IdlerAI

[SentryAI]
type = AI
updateinterval = 0.5
behaviorname = Sentry

[IdlerAI]
type = AI
behaviorname = Missing
)";

const char* kAILevel = R"(
[INFO]
mapsizex = 4
mapsizey = 4
tilesize = 1
nextlevel =
scriptfile = Scripts/Test.lua

[ENTITIES]
player1 = Sentry(0.5|0.5)
enemy = Sentry(1.5|1.5)
)";

// The behaviour notes its arguments; UpdateAI notes the step of every call.
const char* kBehaviours = R"(
made, updates, step = {}, {}, 0
function Sentry(id, interval) made[#made + 1] = interval end
function UpdateAI(id) if id == watched then updates[#updates + 1] = step end end
)";

class AIComponentTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        Write("Scripts/Test.lua", "");
        Write("Scripts/LuaInit.lua", kBehaviours);
        StartScriptedWorld(kAIDesign, kAILevel);
        m_sentry = g_players.back()->m_entities.begin()->second;
        SetGlobal("watched", m_sentry->GetId());
    }
    // Steps the world, numbering the steps for UpdateAI.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(Run("step = step + 1"));
            StepWorld();
        }
    }
    AIComponent* AI() const { return static_cast<AIComponent*>(m_sentry->GetComponent(CT_AI)); }
    Entity* m_sentry = nullptr;
};

TEST_F(AIComponentTest, TheBehaviourRunsOnceAtCreationWithTheInterval) {
    EXPECT_EQ(Eval("table.concat(made, ',')"), "0.5,0.5");
}

TEST_F(AIComponentTest, UpdateAIRunsEveryIntervalOfGameTime) {
    Steps(95);
    EXPECT_EQ(Eval("table.concat(updates, ',')"), "30,60,90");
}

TEST_F(AIComponentTest, DisablingFreezesTheCountdown) {
    Steps(10);
    const float timer = AI()->GetProcess()->GetTimer();
    SetGlobal("sentry", m_sentry->GetId());
    ASSERT_TRUE(Run("DisableComponent(sentry, AI)"));
    Steps(100);
    EXPECT_EQ(Eval("#updates"), "0");
    EXPECT_EQ(AI()->GetProcess()->GetTimer(), timer);
    ASSERT_TRUE(Run("EnableComponent(sentry, AI)"));
    Steps(40);
    EXPECT_EQ(Eval("table.concat(updates, ',')"), "130");
}

TEST_F(AIComponentTest, TheProcessEndsWithItsEntity) {
    Steps(31);
    ASSERT_EQ(Eval("#updates"), "1");
    const AIProcess* process = AI()->GetProcess();
    ASSERT_NE(process, nullptr);
    m_sentry->FlagForDeletion();
    m_sentry->OnDestroy(false);
    EXPECT_TRUE(process->IsDead());
    Steps(60);
    EXPECT_EQ(Eval("#updates"), "1");
}

TEST_F(AIComponentTest, MissingFunctionsAreLoggedAndTheWorldGoesOn) {
    Entity* idler = Entity::Create(g_design->GetEntityDef("Idler"), g_players.back(), glm::vec2(2.5f, 2.5f));
    EXPECT_NE(LogText().find("Script error in behaviour Missing of entity " + std::to_string(idler->GetId()) +
                             ": the global function Missing is not defined"),
              std::string::npos)
        << LogText();
    // The idler's interval is the definition's default, 1 s.
    ASSERT_TRUE(Run("UpdateAI = nil"));
    Steps(70);
    EXPECT_NE(LogText().find("Script error in UpdateAI(" + std::to_string(idler->GetId()) +
                             "): the global function UpdateAI is not defined"),
              std::string::npos);
    EXPECT_TRUE(m_logic->m_running);
}

} // namespace
