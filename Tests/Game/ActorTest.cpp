// The actor's one current action: a new one aborts the old, a disabled actor refuses, and
// disabling or ending the actor aborts what runs; action power-ups scale its speed; an action
// picks the nearest interactive in front of the actor, or shows the no-action indicator.
#include "Game/Actor.h"

#include "Game/ActionProcess.h"
#include "Game/CombatWorld.h"
#include "Game/ComponentDefs.h"
#include "Game/Interactive.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An entity section names each component as a key with the section that defines it, so Doer gets
// its Actor from DoerActor. No interactive and no noaction is given, so the current action in
// these tests is whatever they set by hand.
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
    // m_actor is used again in OnAbort, so the actor must still be reachable when the abort comes,
    // even when the actor's own end causes it.
    explicit Chore(Actor* actor) : m_actor(actor) {}
    void OnUpdate(float) override {}
    // Passing this tells the actor which action ended. An aborted old action can report after a
    // new one has taken its place, and the actor must then keep the new one.
    void OnAbort() override { m_actor->ClearCurrentAction(this); }
    Smart<Actor> m_actor;
};

class ActorTest : public CombatWorld {
public:
    // The chore is attached but not started; that takes a Step. The tests read its state through
    // this raw pointer right after an abort, before the next Step lets the process list drop it.
    Chore* NewChore(Actor* actor) {
        Chore* chore = new Chore(actor);
        m_logic->AttachProcess(chore);
        return chore;
    }
};

// One actor is taken through replacing, disabling, refusing, enabling and dying, so each block
// relies on the state that the block before left.
TEST_F(ActorTest, OneCurrentActionAtATime) {
    Start(kDesign);
    Entity* doer = Spawn("Doer", {2.0f, 2.0f});
    Actor* actor = Get<Actor>(doer, CT_ACTOR);
    Chore* first = NewChore(actor);
    EXPECT_TRUE(actor->SetCurrentAction(first));
    EXPECT_TRUE(actor->SetCurrentAction(first)) << "the same action again is kept";
    // Setting the same action twice must not count as replacing it, which would abort it. No step
    // has run yet, so the chore is still waiting to start.
    EXPECT_EQ(first->GetState(), IProcess::UNINITIALIZED);
    // This step starts the first chore, so the replacement below aborts an action that is running
    // and not just pending.
    Step();
    Chore* second = NewChore(actor);
    EXPECT_TRUE(actor->SetCurrentAction(second));
    EXPECT_EQ(first->GetState(), IProcess::ABORTED);
    EXPECT_EQ(actor->GetCurrentAction(), second);
    // The aborted chore is cleaned up in this step. The current action is checked again afterwards
    // because a late end report could have cleared it.
    Step();
    EXPECT_EQ(actor->GetCurrentAction(), second) << "the old action's end leaves the new one";

    actor->Disable();
    EXPECT_EQ(second->GetState(), IProcess::ABORTED);
    EXPECT_EQ(actor->GetCurrentAction(), nullptr) << "an ended action is never handed out";
    // The refused chore is already attached and would never end by itself, so the actor has to
    // abort it as well as return false.
    Chore* refused = NewChore(actor);
    EXPECT_FALSE(actor->SetCurrentAction(refused));
    EXPECT_EQ(refused->GetState(), IProcess::ABORTED);
    actor->Enable();
    Step();

    // The actor accepts actions again after Enable. The step starts this one, so killing the
    // entity meets a running action.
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
    // The rows share one actor, so a factor left behind by one row would show in the next. A boost
    // of 0.5 gives a factor of 0.5, while zero, negative and NaN boosts leave 1, and removing a
    // refused boost must change nothing either.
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

// The three interactives share a range of 1.5 and differ in arc: Narrow leaves it at the default,
// Wide has 20 degrees and Round the full circle. Dots is the actor's indicator and has an Attach
// component so that it can follow the actor.
const char* kChoiceDesign = R"(
[Dots]
type = Entity
attach = DotsAttach
[DotsAttach]
type = Attach
[Doer]
type = Entity
actor = DoerActor
[DoerActor]
type = Actor
noaction = Dots
[Narrow]
type = Entity
interactive = NarrowUse
[Wide]
type = Entity
interactive = WideUse
[Round]
type = Entity
interactive = RoundUse
[NarrowUse]
type = Interactive
action = Destroy
range = 1.5
[WideUse]
type = Interactive
action = Destroy
range = 1.5
arc = 20
[RoundUse]
type = Interactive
action = Destroy
range = 1.5
arc = 360
)";

// Interactives placed around an actor at (5.5, 5.5) by distance and bearing (degrees), in
// creation order; the one chosen, or -1 when none qualifies and the indicator shows.
TEST_F(ActorTest, ChoosesTheNearestInteractiveInFront) {
    struct Item {
        const char* def;
        float distance;
        float bearing;
    };
    // The arc is a full width, so half of it counts to each side: with 10, a bearing 4 degrees off
    // passes and 6 fails. Angles wrap: facing -355 is the same as 5, which is 3 degrees from a
    // bearing of 8. The range is exclusive, so an item at exactly 1.5 is out.
    struct Row {
        const char* name;
        float facing;
        std::vector<Item> items;
        int chosen;
    } rows[] = {
        {"the nearer of 1.4 and 1.0", 0.0f, {{"Wide", 1.4f, 0.0f}, {"Wide", 1.0f, 0.0f}}, 1},
        {"behind the actor", 0.0f, {{"Wide", 1.0f, 180.0f}}, -1},
        {"at the actor's own place", 0.0f, {{"Round", 0.0f, 0.0f}}, -1},
        {"arc 10: 4 degrees off", 0.0f, {{"Narrow", 1.0f, 4.0f}}, 0},
        {"arc 10: 6 degrees off", 0.0f, {{"Narrow", 1.0f, 6.0f}}, -1},
        {"facing 350 against a bearing of -5", 350.0f, {{"Wide", 1.0f, -5.0f}}, 0},
        {"facing -355 against a bearing of 8", -355.0f, {{"Wide", 1.0f, 8.0f}}, 0},
        {"equal distances keep the first listed", 45.0f, {{"Round", 1.0f, 90.0f}, {"Round", 1.0f, 0.0f}}, 0},
        {"out of range", 0.0f, {{"Round", 1.5f, 0.0f}}, -1},
        {"the nearest is out of its arc", 0.0f, {{"Narrow", 0.8f, 30.0f}, {"Round", 1.2f, 60.0f}}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh world, since interactives or Dots left from the row before would
        // change the choice and the count.
        Start(kChoiceDesign);
        const glm::vec2 at(5.5f, 5.5f);
        Entity* doer = Spawn("Doer", at);
        doer->SetRotation(row.facing);
        std::vector<Interactive*> items;
        for (const Item& item : row.items) {
            const float a = item.bearing * 0.017453292f;
            Entity* e = Spawn(item.def, at + item.distance * glm::vec2(std::cos(a), std::sin(a)));
            items.push_back(Get<Interactive>(e, CT_INTERACTIVE));
        }
        Interactive* expected = row.chosen < 0 ? nullptr : items[static_cast<size_t>(row.chosen)];
        // The choice is asked for directly first and then made again through the message. The
        // single Dots counted below therefore also shows that asking alone makes no indicator.
        EXPECT_EQ(Get<Actor>(doer, CT_ACTOR)->ChooseInteractive(), expected);
        PerformActionMsg perform;
        perform.m_entityId = doer->GetId();
        Send(perform);
        for (Interactive* item : items) {
            EXPECT_EQ(item->GetCurrentProcess() != nullptr, item == expected);
        }
        EXPECT_EQ(Count("Dots"), expected ? 0 : 1);
        Step();
        if (!expected) {
            const Entity* dots = nullptr;
            for (const auto& entry : g_entities)
                if (entry.second->GetDef()->name == "Dots")
                    dots = entry.second;
            // The next line reads through dots, so the test has to leave here if none was found.
            ASSERT_NE(dots, nullptr);
            EXPECT_EQ(Get<AttachComponent>(dots, CT_ATTACH)->GetProcess()->GetTarget(), doer);
        }
        Stop();
    }
}

// Orders from the network may name an actor that stands off the grid: they are logged and
// ignored, with nothing made.
TEST_F(ActorTest, ActionsOffTheLevelAreIgnored) {
    Start(kChoiceDesign);
    Entity* doer = Spawn("Doer", {-3.0f, 4.0f});
    // No interactive is near, so on the level this order would bring up the Dots indicator. An
    // unchanged entity count shows that it was dropped before that.
    const size_t entities = g_entities.size();
    LogCapture log;
    PerformActionMsg perform;
    perform.m_entityId = doer->GetId();
    Send(perform);
    CancelActionMsg cancel;
    cancel.m_entityId = doer->GetId();
    Send(cancel);
    EXPECT_EQ(g_entities.size(), entities);
    EXPECT_NE(log.Text().find("off the level"), std::string::npos);
}

} // namespace
