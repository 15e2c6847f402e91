// Movement in a headless world: move orders with and without paths, arrival at speed, the
// completion and start messages, direction moves, facing, disabling, power-up factors,
// refused outside values, and the same world stepped twice to the same bits.
#include "Game/AnimationComponent.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/MoveComponent.h"
#include "Game/RenderComponent.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Main/Messages.h"
#include "Support/LogCapture.h"
#include "MotionWorld.h"
#include "TestEntities.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Gives orders to entities by messages through the Core and checks what the following steps make
// of them: velocity, facing, position, the recorded messages and the number of processes. An order
// is accepted or refused at once, but a running move is a process, so its effects show only after
// a Step, which updates the logic and then the physics. Velocities are therefore read after
// damping. Directly finished orders report without any step. The second fixture adds a real model
// and clips to watch the animation follow the same moves.
const char* kDesign = R"(
[Walker]
type = Entity
move = WalkerMove
body = WalkerBody

[WalkerMove]
type = Move
speed = 3

[WalkerBody]
type = Body
shape = Circle
radius = 0.3
mass = 1

[Runner]
type = Entity
move = RunnerMove
body = WalkerBody

[RunnerMove]
type = Move
speed = 12

[Ghost]
type = Entity
move = WalkerMove

[Wall]
type = Entity
body = WallBody

[WallBody]
type = Body
shape = Box
width = 1
height = 1
static = 1
)";

class MoveComponentTest : public MotionWorld {
public:
    // The base SetUp must come first: it makes the Levels folder and enters the temporary folder,
    // and Start needs both.
    void SetUp() override {
        MotionWorld::SetUp();
        Start(kDesign, 12, 12, 1);
    }
    // The casts here are unchecked, and GetComponent decides what comes back for an entity without
    // the component, so use these on entities whose definition has it.
    static MoveComponent* MoveOf(Entity* e) { return static_cast<MoveComponent*>(e->GetComponent(CT_MOVE)); }
    static Body* BodyOf(Entity* e) { return static_cast<Body*>(e->GetComponent(CT_BODY)); }

    void Order(Entity* e, glm::vec2 target, bool usePath) {
        MoveOrderMsg msg;
        msg.m_entityId = e->GetId();
        msg.m_x = target.x;
        msg.m_y = target.y;
        msg.m_usePath = usePath ? 1 : 0;
        Send(msg);
    }
    // This works for message types that carry m_entityId, m_x and m_y, so direction and facing
    // orders can share it.
    template <class Msg>
    void SendVector(Entity* e, glm::vec2 d) {
        Msg msg;
        msg.m_entityId = e->GetId();
        msg.m_x = d.x;
        msg.m_y = d.y;
        Send(msg);
    }
    void Direction(Entity* e, glm::vec2 d) { SendVector<MoveInDirectionMsg>(e, d); }
    void Face(Entity* e, glm::vec2 d) { SendVector<SetDirectionMsg>(e, d); }
    void StopMoving(Entity* e) {
        StopMovingMsg msg;
        msg.m_entityId = e->GetId();
        Send(msg);
    }
    // The message carries a pointer to the caller's info, so apply and removal can pass the same
    // object, which must outlive the call.
    void Powerup(Entity* e, PowerupInfo& info, bool apply) {
        ApplyPowerupMsg msg;
        msg.m_entityId = e->GetId();
        msg.m_info = &info;
        msg.m_apply = apply ? 1 : 0;
        Send(msg);
    }
    // The success flags of the MoveCompleteMsgs so far, in order.
    std::vector<int> Completions() const {
        std::vector<int> flags;
        for (const RecordedMsg& m : m_core.OfType(MSG_MOVE_COMPLETE))
            flags.push_back(m.value);
        return flags;
    }
    // Steps until a MoveCompleteMsg arrives or the limit passes; the steps taken.
    int StepUntilComplete(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!m_core.OfType(MSG_MOVE_COMPLETE).empty())
                return i;
        }
        return -1;
    }
    // A wall across x = 5 from y = 0 to y = 6.
    void BuildWall() {
        for (int y = 0; y <= 6; ++y)
            Spawn("Wall", {5.5f, y + 0.5f});
    }
};

float Length(glm::vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

TEST_F(MoveComponentTest, OrderToOwnPositionIsDoneAtOnceAndEndsARunningMove) {
    Entity* walker = Spawn("Walker", {2.5f, 2.5f});
    m_core.Clear();
    // The target is 0.005 away, close enough to count as arrived, so success is reported before
    // any step and no process is made.
    Order(walker, {2.505f, 2.5f}, false);
    EXPECT_EQ(Completions(), std::vector<int>{1});
    EXPECT_EQ(ProcessCount(), 0u);

    m_core.Clear();
    Order(walker, {7.5f, 2.5f}, false);
    Step();
    // The order succeeds at once and also aborts the running move, so two reports follow, the
    // success now and the failure with the next step.
    Order(walker, walker->GetPosition(), false);
    EXPECT_EQ(Completions(), std::vector<int>{1});
    Step();
    // The aborted move was still the current one: it reports failure on the next update.
    EXPECT_EQ(Completions(), (std::vector<int>{1, 0}));
    EXPECT_EQ(BodyOf(walker)->m_velocity, glm::vec2(0, 0));
}

TEST_F(MoveComponentTest, OrdersOffTheLevelAreDoneAtOnce) {
    Entity* walker = Spawn("Walker", {2.5f, 2.5f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    // The level spans 0 to 12 on both axes, and each target leaves it on another side. The NaN
    // needs a check of its own, because every ordered comparison with NaN is false.
    for (const glm::vec2& target : {glm::vec2(-1, 3), glm::vec2(3, -0.5f), glm::vec2(12.5f, 3),
                                    glm::vec2(3, 40), glm::vec2(nan, 3)}) {
        m_core.Clear();
        Order(walker, target, true);
        // The report is success, not failure, so whoever waits for the move goes on and does not
        // take the target for unreachable.
        EXPECT_EQ(Completions(), std::vector<int>{1}) << target.x << "," << target.y;
        EXPECT_EQ(ProcessCount(), 0u);
    }
    EXPECT_NE(log.Text().find("non-finite target"), std::string::npos);
}

TEST_F(MoveComponentTest, PathMoveGoesRoundTheWallAndArrivesAtTheGoalCentre) {
    BuildWall();
    Entity* walker = Spawn("Walker", {2.5f, 2.5f});
    m_core.Clear();
    Order(walker, {7.2f, 2.9f}, true);
    // The start message is sent while the order is handled, before the first step.
    const std::vector<RecordedMsg> moving = m_core.OfType(MSG_MOVE_START_END);
    ASSERT_EQ(moving.size(), 1u);
    EXPECT_EQ(moving[0].value, 1);
    int steps = 0;
    // The limit of 1200 steps is 20 s, or about 60 units at speed 3, far more than the way round
    // the wall, so a walker that is stuck ends the loop and fails below.
    while (Completions().empty() && steps < 1200) {
        Step();
        ++steps;
        // This is checked at every step, because a walker that cut through the wall could still
        // reach the goal and pass the checks at the end.
        ASSERT_EQ(Level::GetCollisionData(walker->GetPosition()), 0) << "inside a wall at step " << steps;
    }
    EXPECT_EQ(Completions(), std::vector<int>{1});
    // The goal tile's centre, not the point asked for.
    EXPECT_LT(Length(walker->GetPosition() - glm::vec2(7.5f, 2.5f)), 0.15f);
    EXPECT_GT(walker->GetPosition().y, 0.0f);
    EXPECT_EQ(BodyOf(walker)->m_velocity, glm::vec2(0, 0));
    // Arrival adds no further message of this type: the end of the move is told by the completion
    // message alone.
    EXPECT_EQ(m_core.OfType(MSG_MOVE_START_END).size(), 1u);
    Step(5);
    EXPECT_EQ(Completions().size(), 1u) << "one completion only";
    EXPECT_EQ(ProcessCount(), 0u);
}

TEST_F(MoveComponentTest, FastMovesArriveWhenAStepPassesTheWayPoint) {
    // At speed 12 a step moves 0.5: from 1.25 away the body goes 0.75, 0.25, then past the
    // point by 0.25, never inside the 0.1 circle.
    struct Row {
        const char* name;
        float distance;
        bool usePath;
    } rows[] = {
        {"two steps then inside", 1.05f, false},
        {"jumps across the circle", 1.25f, false},
        {"along a path of tiles", 6.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Entity* runner = Spawn("Runner", {2.5f, 6.5f});
        // StepUntilComplete would otherwise see the completion of the row before and return after
        // one step.
        m_core.Clear();
        Order(runner, {2.5f + row.distance, 6.5f}, row.usePath);
        const int steps = StepUntilComplete(60);
        EXPECT_GT(steps, 0) << "the move must end";
        EXPECT_EQ(Completions(), std::vector<int>{1});
        EXPECT_LT(std::fabs(runner->GetPosition().x - (2.5f + row.distance)), 0.5f);
        // The runner is removed by hand and the step deletes it, so the next one starts from the
        // same place without it in the way.
        runner->FlagForDeletion();
        runner->OnDestroy(false);
        Step();
    }
}

TEST_F(MoveComponentTest, NoRouteFailsAtOnceWithoutAProcess) {
    // A ring of walls round tile (9, 9).
    for (const glm::vec2& p : {glm::vec2(8, 8), glm::vec2(9, 8), glm::vec2(10, 8), glm::vec2(8, 9),
                               glm::vec2(10, 9), glm::vec2(8, 10), glm::vec2(9, 10), glm::vec2(10, 10)})
        Spawn("Wall", p + glm::vec2(0.5f, 0.5f));
    Entity* walker = Spawn("Walker", {2.5f, 2.5f});
    m_core.Clear();
    Order(walker, {9.5f, 9.5f}, true);
    EXPECT_EQ(Completions(), std::vector<int>{0});
    // A failed search is reported inside the order itself, and the move never counts as started:
    // no start message, no process and no current move.
    EXPECT_TRUE(m_core.OfType(MSG_MOVE_START_END).empty());
    EXPECT_EQ(ProcessCount(), 0u);
    EXPECT_EQ(MoveOf(walker)->GetCurrentProcess(), nullptr);

    // A path order inside the entity's own tile also finds no path, and fails the same way.
    m_core.Clear();
    // Start and target are both in tile (2, 2), but 0.57 apart, too far to count as arrived. A
    // direct order could still walk there.
    Order(walker, {2.9f, 2.9f}, true);
    EXPECT_EQ(Completions(), std::vector<int>{0});
    Step();
    EXPECT_EQ(walker->GetPosition(), glm::vec2(2.5f, 2.5f));
}

TEST_F(MoveComponentTest, DirectionMovesAtSpeedAndFacesTheMotion) {
    Entity* walker = Spawn("Walker", {5.5f, 5.5f});
    Direction(walker, {1, 1});
    Step();
    // The factor 0.998245537 is the damping of one step, which turns 3 into about 2.9947.
    const glm::vec2 v = BodyOf(walker)->m_velocity;
    // The direction is made unit first: sqrt(2) long moves at speed 3, not 3 sqrt(2). The
    // step's damping has already acted on the body's velocity.
    EXPECT_NEAR(Length(v), 3.0f * 0.998245537f, 1e-5f);
    // Facing is the angle of the direction in degrees, measured from the x axis: (1, 1) gives 45,
    // (0, -2) gives -90 and (-1, 0) gives 180.
    EXPECT_FLOAT_EQ(walker->GetRotation(), 45.0f);

    // A zero vector has no direction and cannot be made unit length. The move runs on as before,
    // and StopMoving is what ends it.
    Direction(walker, {0, 0});
    Step();
    EXPECT_FLOAT_EQ(walker->GetRotation(), 45.0f) << "(0, 0) keeps the old direction";
    EXPECT_GT(Length(BodyOf(walker)->m_velocity), 2.9f);

    Direction(walker, {0, -2});
    Step();
    EXPECT_FLOAT_EQ(walker->GetRotation(), -90.0f);
    EXPECT_EQ(ProcessCount(), 1u) << "the running direction move took the new direction";

    StopMoving(walker);
    Step();
    EXPECT_EQ(BodyOf(walker)->m_velocity, glm::vec2(0, 0));
    EXPECT_EQ(ProcessCount(), 0u);
    EXPECT_TRUE(m_core.OfType(MSG_MOVE_COMPLETE).empty()) << "direction moves report nothing";
}

TEST_F(MoveComponentTest, StopThenDirectionInOneStepKeepsTheInput) {
    Entity* walker = Spawn("Walker", {5.5f, 5.5f});
    Direction(walker, {1, 0});
    Step();
    StopMoving(walker);
    // No step lies between the stop and the new direction, so the stopped move has not been
    // cleaned up yet. Its late end must not clear the velocity or the facing of the new one.
    Direction(walker, {0, 1});
    Step();
    EXPECT_FLOAT_EQ(walker->GetRotation(), 90.0f);
    EXPECT_GT(BodyOf(walker)->m_velocity.y, 2.9f);
}

TEST_F(MoveComponentTest, DisabledComponentIgnoresOrdersButStops) {
    Entity* walker = Spawn("Walker", {5.5f, 5.5f});
    MoveComponent* move = MoveOf(walker);
    Order(walker, {9.5f, 5.5f}, false);
    Step();
    IProcess* running = move->GetCurrentProcess();
    ASSERT_NE(running, nullptr);
    // The pause keeps a live process in the component, so the checks below can tell that refused
    // orders leave it alone and that StopMoving still reaches it.
    running->Pause(true);  // a paused move survives the disable
    move->Disable();
    // Disabling stops the body at once, without waiting for a step.
    EXPECT_EQ(BodyOf(walker)->m_velocity, glm::vec2(0, 0));
    m_core.Clear();
    Order(walker, {1.5f, 1.5f}, false);
    Direction(walker, {0, 1});
    Face(walker, {-1, 0});
    // Refused orders send nothing, not even a failure, so a caller cannot wait for a completion
    // from a disabled component.
    EXPECT_TRUE(m_core.OfType(MSG_MOVE_COMPLETE).empty());
    EXPECT_TRUE(m_core.OfType(MSG_MOVE_START_END).empty());
    EXPECT_EQ(move->GetCurrentProcess(), running);
    EXPECT_EQ(walker->GetRotation(), 0.0f);
    StopMoving(walker);
    // The process is only marked as aborted here. It stays in the process list until the next
    // step, so the pointer can still be read.
    EXPECT_EQ(running->GetState(), IProcess::ABORTED) << "stopping works while disabled";
    Step();
    EXPECT_EQ(ProcessCount(), 0u);
    move->Enable();
    Face(walker, {-1, 0});
    EXPECT_FLOAT_EQ(walker->GetRotation(), 180.0f);
}

TEST_F(MoveComponentTest, HeldDirectionKeepsTheFacing) {
    Entity* walker = Spawn("Walker", {5.5f, 5.5f});
    MoveOf(walker)->DisableDirection();
    // Holds nest, so two of these need two calls of EnableDirection.
    MoveOf(walker)->DisableDirection();
    m_core.Clear();
    Direction(walker, {0, 1});
    Step(3);
    EXPECT_EQ(walker->GetRotation(), 0.0f);
    // No direction message is sent while the facing is held, so listeners do not see a turn that
    // did not happen.
    EXPECT_TRUE(m_core.OfType(MSG_DIR).empty());
    EXPECT_GT(walker->GetPosition().y, 5.5f) << "it moves all the same";
    MoveOf(walker)->EnableDirection();
    Step();
    EXPECT_EQ(walker->GetRotation(), 0.0f) << "still held once";
    MoveOf(walker)->EnableDirection();
    // The facing catches up during the step without a new order, because the direction move is
    // still running.
    Step();
    EXPECT_FLOAT_EQ(walker->GetRotation(), 90.0f);
    // Both holds are already released, so one more call ends the program with code 1. EXPECT_EXIT
    // runs it in a child process, which leaves this world as it was. The empty pattern accepts
    // whatever is printed.
    EXPECT_EXIT(MoveOf(walker)->EnableDirection(), ::testing::ExitedWithCode(1), "");
}

TEST_F(MoveComponentTest, SpeedFactorOfMovePowerups) {
    Entity* walker = Spawn("Walker", {1.5f, 5.5f});
    MoveComponent* move = MoveOf(walker);
    PowerupInfo boost;
    boost.m_type = PU_MOVE;
    boost.m_maxSpeedBoost = 2.0f;
    PowerupInfo other;
    other.m_type = PU_LIGHT;
    other.m_maxSpeedBoost = 5.0f;

    Powerup(walker, boost, true);
    Powerup(walker, other, true);
    // The other power-up has a different type and is ignored. Had its boost counted too, the
    // factor would be 2 * 5 = 10.
    EXPECT_EQ(move->GetSpeedFactor(), 2.0f);
    Powerup(walker, boost, false);
    // Removal divides by the same boost that was multiplied in: 1 * 2 / 2.
    EXPECT_EQ(move->GetSpeedFactor(), 1.0f) << "applied and removed gives 1.0";

    // The design default 0 would divide by zero on removal: ignored both ways.
    PowerupInfo zero;
    zero.m_type = PU_MOVE;
    Powerup(walker, zero, true);
    Powerup(walker, zero, false);
    EXPECT_EQ(move->GetSpeedFactor(), 1.0f);

    // A direction move takes the factor at the next step.
    Direction(walker, {1, 0});
    Step();
    Powerup(walker, boost, true);
    Step();
    // Speed 3 times the factor 2 is 6, again with one step of damping.
    EXPECT_NEAR(BodyOf(walker)->m_velocity.x, 6.0f * 0.998245537f, 1e-5f);
    Powerup(walker, boost, false);
    // The direction move is ended and cleared by a step first, so the next part measures the
    // waypoint move alone.
    StopMoving(walker);
    Step();

    // A waypoint move only at its next way point.
    Order(walker, {10.5f, 5.5f}, false);
    Step();
    Powerup(walker, boost, true);
    Step();
    // The velocity was set when the move set out for its way point, before the boost, so it stays
    // at 3 although the factor is already 2.
    EXPECT_NEAR(BodyOf(walker)->m_velocity.x, 3.0f * 0.998245537f, 1e-5f);
}

TEST_F(MoveComponentTest, NonFiniteDirectionsAreRefused) {
    Entity* walker = Spawn("Walker", {5.5f, 5.5f});
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // Making this unit length would divide infinity by infinity and give NaN, which would then
    // spread into velocity and position.
    Direction(walker, {inf, 0});
    Face(walker, {0, std::numeric_limits<float>::quiet_NaN()});
    Step();
    // A refused direction leaves no trace: no process, no turn and no movement, just the two
    // warnings in the log.
    EXPECT_EQ(ProcessCount(), 0u);
    EXPECT_EQ(walker->GetRotation(), 0.0f);
    EXPECT_EQ(walker->GetPosition(), glm::vec2(5.5f, 5.5f));
    const std::string text = log.Text();
    EXPECT_NE(text.find("refused MSG_MOVE_IN_DIRECTION"), std::string::npos) << text;
    EXPECT_NE(text.find("refused MSG_SET_DIRECTION"), std::string::npos) << text;
}

TEST_F(MoveComponentTest, MovingWithoutABodyIsAFault) {
    Entity* ghost = Spawn("Ghost", {5.5f, 5.5f});
    // The Ghost has a move component but no body. The order and the step both run in the child
    // process, so the exit does not end the other tests.
    EXPECT_EXIT(
        {
            Direction(ghost, {1, 0});
            Step();
        },
        ::testing::ExitedWithCode(1), "");
}

// Several walkers crossing paths round walls: the same orders give the same bits.
TEST_F(MoveComponentTest, SameOrdersGiveTheSameWorld) {
    // Everything that shapes the outcome is inside the lambda: the spawn order, the order of the
    // messages and the step counts. Fast and slow walkers alternate, and their goals are mirrored
    // so that the paths cross.
    const auto run = [this] {
        BuildWall();
        std::vector<Entity*> walkers;
        for (int i = 0; i < 6; ++i)
            walkers.push_back(Spawn(i % 2 ? "Runner" : "Walker", {1.5f + i % 3, 1.5f + static_cast<float>(i)}));
        for (size_t i = 0; i < walkers.size(); ++i)
            Order(walkers[i], {9.5f - static_cast<float>(i % 3), 8.5f - static_cast<float>(i)}, true);
        Step(120);
        // One walker changes from a path to a direction move halfway, so the switch is covered by
        // the comparison too.
        Direction(walkers[0], {-1, 0.5f});
        Step(60);
        return WorldHash();
    };
    const uint64_t first = run();
    // The second run gets a completely new world. The hash takes positions and rotations in id
    // order but not the ids themselves, so new ids do not matter as long as their order is the
    // same.
    MotionWorld::Stop();
    m_core.Clear();
    Start(kDesign, 12, 12, 1);
    EXPECT_EQ(run(), first);
}

// A walker with the shipped hero model and its clips, read without GL: the animation
// follows the motion.
class AnimatedWalkerTest : public MoveComponentTest {
public:
    void SetUp() override {
        // The base starts the world first, since the component definitions taken from g_design
        // below exist only after that.
        MoveComponentTest::SetUp();
        m_model = Model::Load(std::string(QUILL_DATA_ROOT) + "/Assets/Model/Hero.bin");
        ASSERT_TRUE(m_model);
        m_material.m_model = m_model.get();
        m_renderDef.create = &RenderComponent::Create;
        m_renderDef.material = &m_material;
        m_animationDef.create = &AnimationComponent::Create;
        m_animationDef.m_firstFrame = 0;
        m_animationDef.m_lastFrame = 170;
        m_animationDef.filmClips = {MakeFilmClip("Idle", 0, 20, 0, "", 2.0f, ANIM_IDLE),
                                    MakeFilmClip("Walk", 25, 45, 0, "Idle", 0.8f, ANIM_MOVE)};
        m_animationDef.startingAnimation[ANIM_IDLE] = "Idle";
        m_animationDef.startingAnimation[ANIM_MOVE] = "Walk";
        m_walkerDef.name = "AnimatedWalker";
        // The definition mixes parts owned by this fixture with parts from the design text, so it
        // is usable only while that design is loaded.
        m_walkerDef.components = {&m_renderDef, g_design->GetComponentDef("WalkerMove"),
                                  g_design->GetComponentDef("WalkerBody"), &m_animationDef};
    }
    void TearDown() override {
        // The entities go before the definitions they point to.
        MotionWorld::Stop();
        m_renderDef.material = nullptr;
        // The base stops the world again, which does nothing the second time because m_logic is
        // null by then, and goes on to restore the folder.
        MoveComponentTest::TearDown();
    }
    // This definition is not registered in the design, so Spawn could not find it by name.
    Entity* SpawnAnimated(glm::vec2 position) { return Entity::Create(&m_walkerDef, g_neutralPlayer, position); }
    static std::string Clip(Entity* e) {
        return static_cast<AnimationComponent*>(e->GetComponent(CT_ANIMATION))->GetPlayback().GetCurrentName();
    }

    // The material points to the model, and the render definition to the material. Declared in
    // this order, each is destroyed before what it points to.
    std::unique_ptr<Model> m_model;
    Material m_material;
    RenderDef m_renderDef{"WalkerRender", nullptr};
    AnimationDef m_animationDef{"WalkerAnimation"};
    EntityDef m_walkerDef;
};

TEST_F(AnimatedWalkerTest, MovesPlayTheMoveClipAndEndOnItsFollowUp) {
    Entity* walker = SpawnAnimated({1.5f, 5.5f});
    ASSERT_EQ(Clip(walker), "Idle");

    Direction(walker, {1, 0});
    Step(2);
    EXPECT_EQ(Clip(walker), "Walk");
    StopMoving(walker);
    Step();
    EXPECT_EQ(Clip(walker), "Idle") << "a stopped direction move goes on to the follow-up";

    Order(walker, {4.5f, 5.5f}, false);
    Step(2);
    EXPECT_EQ(Clip(walker), "Walk");
    // The recorder was not cleared, but the direction move before this reported nothing, so the
    // first completion is this order's own. 300 steps is 5 s for a walk of about one.
    ASSERT_GT(StepUntilComplete(300), 0);
    EXPECT_EQ(Completions(), std::vector<int>{1});
    EXPECT_EQ(Clip(walker), "Idle") << "a finished waypoint move goes on to the follow-up";

    // While the direction is held (an attack), moving leaves the animation alone.
    MoveOf(walker)->DisableDirection();
    Direction(walker, {0, 1});
    Step(3);
    // The entity moves, but its clip stays the same, so an animation that holds the direction is
    // not replaced by the walk.
    EXPECT_EQ(Clip(walker), "Idle");
    EXPECT_GT(walker->GetPosition().y, 5.5f);
    MoveOf(walker)->EnableDirection();
    // As with the facing, the running move picks up its clip in the step after the hold is
    // released, with no new order.
    Step();
    EXPECT_EQ(Clip(walker), "Walk");
}

} // namespace
