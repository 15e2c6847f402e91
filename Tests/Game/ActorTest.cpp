// The actor's one current action: a new one aborts the old, a disabled actor refuses, and
// disabling or ending the actor aborts what runs; action power-ups scale its speed.
#include "Game/Actor.h"

#include "Game/CombatWorld.h"
#include "Game/ComponentDefs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const char* kDesign = R"(
[Doer]
type = Entity
actor = DoerActor
[DoerActor]
type = Actor
)";

// Runs until ended from outside; tells the actor when it ends, as actions do.
class Chore : public IProcess {
public:
    explicit Chore(Actor* actor) : m_actor(actor) {}
    void OnUpdate(float) override {}
    void OnAbort() override { m_actor->ClearCurrentAction(this); }
    Smart<Actor> m_actor;
};

class ActorTest : public CombatWorld {
public:
    Chore* NewChore(Actor* actor) {
        Chore* chore = new Chore(actor);
        m_logic->AttachProcess(chore);
        return chore;
    }
};

TEST_F(ActorTest, OneCurrentActionAtATime) {
    Start(kDesign);
    Entity* doer = Spawn("Doer", {2.0f, 2.0f});
    Actor* actor = Get<Actor>(doer, CT_ACTOR);
    Chore* first = NewChore(actor);
    EXPECT_TRUE(actor->SetCurrentAction(first));
    EXPECT_TRUE(actor->SetCurrentAction(first)) << "the same action again is kept";
    EXPECT_EQ(first->GetState(), IProcess::UNINITIALIZED);
    Step();
    Chore* second = NewChore(actor);
    EXPECT_TRUE(actor->SetCurrentAction(second));
    EXPECT_EQ(first->GetState(), IProcess::ABORTED);
    EXPECT_EQ(actor->GetCurrentAction(), second);
    Step();
    EXPECT_EQ(actor->GetCurrentAction(), second) << "the old action's end leaves the new one";

    actor->Disable();
    EXPECT_EQ(second->GetState(), IProcess::ABORTED);
    EXPECT_EQ(actor->GetCurrentAction(), nullptr) << "an ended action is never handed out";
    Chore* refused = NewChore(actor);
    EXPECT_FALSE(actor->SetCurrentAction(refused));
    EXPECT_EQ(refused->GetState(), IProcess::ABORTED);
    actor->Enable();
    Step();

    Chore* last = NewChore(actor);
    EXPECT_TRUE(actor->SetCurrentAction(last));
    Step();
    Kill(doer);
    EXPECT_EQ(last->GetState(), IProcess::ABORTED);
    Step(2);
}

TEST_F(ActorTest, ActionPowerupsScaleTheSpeedAndRefuseBadBoosts) {
    Start(kDesign);
    Entity* doer = Spawn("Doer", {2.0f, 2.0f});
    Actor* actor = Get<Actor>(doer, CT_ACTOR);
    PowerupInfo info;
    info.m_type = PU_ACTION;
    struct Row {
        float boost;
        float during;
    } rows[] = {{0.5f, 0.5f}, {0.0f, 1.0f}, {-2.0f, 1.0f}, {std::nanf(""), 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boost);
        info.m_speedBoost = row.boost;
        ApplyPowerup(doer, info, true);
        EXPECT_EQ(actor->GetActionSpeedFactor(), row.during);
        ApplyPowerup(doer, info, false);
        EXPECT_EQ(actor->GetActionSpeedFactor(), 1.0f);
    }
}

} // namespace
