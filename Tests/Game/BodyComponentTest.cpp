// The body and trigger-body components in a headless world: definition values, velocity
// messages, static tile marks, the physics lists through disable and enable, the level
// editor's definition changes, and collisions and triggers reaching both entities.
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/TriggerBody.h"
#include "Main/Messages.h"
#include "Support/LogCapture.h"
#include "MotionWorld.h"
#include "Physics/Shape.h"

#include <cmath>
#include <limits>

namespace {

// OtherBallBody has the radius and mass of BallBody but is a definition of its own, and it leaves
// damping to the default. Coin uses BallBody and ZoneTrigger together, which places a body inside
// its own trigger. Sizes are full widths: a Zone of 2 reaches 1 from its centre.
const char* kDesign = R"(
[Pillar]
type = Entity
body = PillarBody

[PillarBody]
type = Body
shape = Circle
radius = 0.5
static = 1
mass = 10

[LongWall]
type = Entity
body = LongWallBody

[LongWallBody]
type = Body
shape = Box
width = 3
height = 1
static = 1

[Ball]
type = Entity
body = BallBody

[BallBody]
type = Body
shape = Circle
radius = 0.4
mass = 2
restitution = 0.5
damping = 0.8
friction = 0.3

[OtherBall]
type = Entity
body = OtherBallBody

[OtherBallBody]
type = Body
shape = Circle
radius = 0.4
mass = 2

[Zone]
type = Entity
triggerbody = ZoneTrigger

[ZoneTrigger]
type = TriggerBody
shape = Box
width = 2
height = 2

[Coin]
type = Entity
body = BallBody
triggerbody = ZoneTrigger
)";

// Each test starts with an empty 10 by 10 level built from kDesign, with physics and a core that
// records the messages sent. The casts in the helpers are unchecked, so an entity passed to them
// must have that component.
class BodyComponentTest : public MotionWorld {
public:
    void SetUp() override {
        MotionWorld::SetUp();
        Start(kDesign, 10, 10, 1);
    }
    static Body* BodyOf(Entity* e) { return static_cast<Body*>(e->GetComponent(CT_BODY)); }
    static TriggerBody* TriggerOf(Entity* e) { return static_cast<TriggerBody*>(e->GetComponent(CT_TRIGGERBODY)); }
    // This is a count of the static bodies on the tile under the point, not a flag, so overlapping
    // bodies add up and each has to take off exactly what it put on.
    static int Marks(float x, float y) { return Level::GetCollisionData(glm::vec2(x, y)); }
    // The message is only built here; the test sends it.
    static SetVelocityMsg Velocity(Entity* e, float x, float y) {
        SetVelocityMsg msg;
        msg.m_entityId = e->GetId();
        msg.m_x = x;
        msg.m_y = y;
        return msg;
    }
};

TEST_F(BodyComponentTest, DefinitionValuesAreCopied) {
    Entity* ball = Spawn("Ball", {5, 5});
    Body* body = BodyOf(ball);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_mass, 2.0f);
    // The inverse mass is derived from the mass: 1 / 2 is 0.5.
    EXPECT_EQ(body->m_invMass, 0.5f);
    EXPECT_EQ(body->m_restitution, 0.5f);
    EXPECT_EQ(body->m_friction, 0.3f);
    EXPECT_EQ(body->m_damping, 0.8f);
    EXPECT_FALSE(body->m_static);
    EXPECT_EQ(body->m_position, glm::vec2(5, 5)) << "the first placement reaches the body";
    EXPECT_TRUE(body->IsRegistered());

    // A static body never moves: inverse mass 0 even with a mass.
    Body* pillar = BodyOf(Spawn("Pillar", {2.5f, 2.5f}));
    EXPECT_EQ(pillar->m_mass, 10.0f);
    EXPECT_EQ(pillar->m_invMass, 0.0f);
}

TEST_F(BodyComponentTest, VelocityMessages) {
    Entity* ball = Spawn("Ball", {5, 5});
    Body* body = BodyOf(ball);
    ball->SetRotation(30.0f);
    // Messages recorded so far, such as those from turning the ball, are dropped so that the
    // MSG_DIR checks see only what the velocity messages cause.
    m_core.Clear();

    // A zero vector has no direction, so no facing can be taken from it and no direction message
    // is due.
    Send(Velocity(ball, 0, 0));
    EXPECT_EQ(body->m_velocity, glm::vec2(0, 0));
    EXPECT_EQ(ball->GetRotation(), 30.0f) << "a zero velocity keeps the facing";
    EXPECT_TRUE(m_core.OfType(MSG_DIR).empty());

    Send(Velocity(ball, 0, -1));
    EXPECT_EQ(body->m_velocity, glm::vec2(0, -1));
    // The facing is the angle of the velocity: (0, -1) points straight down, which is -90 degrees.
    EXPECT_FLOAT_EQ(ball->GetRotation(), -90.0f);
    EXPECT_EQ(m_core.OfType(MSG_DIR).size(), 1u);

    EntityMovingMsg started;
    started.m_entityId = ball->GetId();
    started.m_start = 1;
    Send(started);
    EXPECT_EQ(body->m_velocity, glm::vec2(0, -1)) << "a start changes nothing";
    EntityMovingMsg ended = started;
    ended.m_start = 0;
    Send(ended);
    EXPECT_EQ(body->m_velocity, glm::vec2(0, 0));

    // The ball is at rest after the message above, so it needs a velocity again before the stop
    // can be seen to work.
    Send(Velocity(ball, 3, 4));
    StopMovingMsg stop;
    stop.m_entityId = ball->GetId();
    Send(stop);
    EXPECT_EQ(body->m_velocity, glm::vec2(0, 0));
}

TEST_F(BodyComponentTest, NonFiniteVelocityIsRefused) {
    Entity* ball = Spawn("Ball", {5, 5});
    Body* body = BodyOf(ball);
    // A valid velocity comes first, so that a refused one can be told from one that was set to
    // zero.
    Send(Velocity(ball, 1, 2));
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bad value stands in x, in y and then in both, so checking a single component would not
    // be enough.
    for (const glm::vec2& bad : {glm::vec2(nan, 0), glm::vec2(0, inf), glm::vec2(-inf, nan)}) {
        Send(Velocity(ball, bad.x, bad.y));
        EXPECT_EQ(body->m_velocity, glm::vec2(1, 2));
    }
    EXPECT_NE(log.Text().find("refused SetVelocityMsg for entity " + std::to_string(ball->GetId())),
              std::string::npos);
}

TEST_F(BodyComponentTest, StaticBodiesMarkTheirFootprint) {
    // The circle spans exactly 1.0 to 2.0 on both axes. Touching the edge of a neighbouring tile
    // does not mark it, as the sum of 0 below shows.
    Entity* pillar = Spawn("Pillar", {1.5f, 1.5f});
    EXPECT_EQ(Marks(1.5f, 1.5f), 1) << "a circle of radius 0.5 marks one tile";
    EXPECT_EQ(Marks(0.5f, 1.5f) + Marks(2.5f, 1.5f) + Marks(1.5f, 0.5f) + Marks(1.5f, 2.5f), 0);
    // The box spans 4.0 to 7.0 in x and 5.0 to 6.0 in y, which covers tiles 4, 5 and 6 of one row.
    Entity* wall = Spawn("LongWall", {5.5f, 5.5f});
    EXPECT_EQ(Marks(4.5f, 5.5f) + Marks(5.5f, 5.5f) + Marks(6.5f, 5.5f), 3) << "a 3-wide box marks three";
    EXPECT_EQ(Marks(3.5f, 5.5f) + Marks(7.5f, 5.5f) + Marks(5.5f, 4.5f), 0);
    Spawn("Ball", {8.5f, 8.5f});
    EXPECT_EQ(Marks(8.5f, 8.5f), 0) << "moving bodies mark nothing";

    pillar->SetPosition({3.5f, 1.5f});
    EXPECT_EQ(Marks(1.5f, 1.5f), 0);
    EXPECT_EQ(Marks(3.5f, 1.5f), 1);
    // The circle now reaches over the tile's edge, but its centre is still in the same tile, so
    // the mark stays where it was.
    pillar->SetPosition({3.2f, 1.9f});
    EXPECT_EQ(Marks(3.5f, 1.5f), 1) << "a move within the tile changes nothing";

    // A disabled body leaves the physics list but still owns its marks, and they must come off
    // when it is destroyed, as the last check confirms.
    BodyOf(wall)->Disable();
    EXPECT_EQ(Marks(5.5f, 5.5f), 1) << "disabling keeps the marks";
    EXPECT_FALSE(BodyOf(wall)->IsRegistered());

    // The entity is ended by hand, flagged first and then destroyed, so that the tile can be read
    // at once without a step.
    pillar->FlagForDeletion();
    pillar->OnDestroy(false);
    EXPECT_EQ(Marks(3.5f, 1.5f), 0) << "destruction frees the tile";
    wall->FlagForDeletion();
    wall->OnDestroy(false);
    EXPECT_EQ(Marks(4.5f, 5.5f) + Marks(5.5f, 5.5f) + Marks(6.5f, 5.5f), 0);
}

TEST_F(BodyComponentTest, DisableAndEnableKeepTheListInStep) {
    // Two radii of 0.4 touch below a distance of 0.8. Both b and c are 0.6 from a but 1.2 from
    // each other, so every contact here involves a.
    Entity* a = Spawn("Ball", {5, 5});
    Entity* b = Spawn("OtherBall", {5.6f, 5});
    Entity* c = Spawn("OtherBall", {4.4f, 5});
    Body* body = BodyOf(a);
    // Disabling is counted: two calls need two calls of Enable before the body is back in the
    // list.
    body->Disable();
    body->Disable();
    body->Enable();
    EXPECT_FALSE(body->IsRegistered()) << "still disabled once";
    m_core.Clear();
    Step();
    EXPECT_TRUE(m_core.OfType(MSG_COLLIDE).empty()) << "b and c do not touch, a is out";
    body->Enable();
    EXPECT_TRUE(body->IsRegistered());
    // With no velocity left, the three balls still overlap as placed when the next step runs.
    for (Entity* e : {a, b, c})
        BodyOf(e)->m_velocity = glm::vec2(0, 0);
    m_core.Clear();
    Step();
    // a joined the end of the list: the pairs are (b, a) and (c, a) now.
    const std::vector<RecordedMsg> collisions = m_core.OfType(MSG_COLLIDE);
    // The size is asserted because the lines below index into the list.
    ASSERT_EQ(collisions.size(), 2u);
    EXPECT_EQ(collisions[0].first, b->GetId());
    EXPECT_EQ(collisions[0].second, a->GetId());
    EXPECT_EQ(collisions[1].first, c->GetId());
    EXPECT_EQ(collisions[1].second, a->GetId());
}

TEST_F(BodyComponentTest, StepMovesTheEntityAndReportsContactsToBoth) {
    Entity* pillar = Spawn("Pillar", {5.5f, 5.5f});
    // The centres are 0.8 apart and the radii add up to 0.9, so the two overlap from the start,
    // and the ball is sent further in.
    Entity* ball = Spawn("Ball", {4.7f, 5.5f});
    Send(Velocity(ball, 2, 0));
    m_core.Clear();
    Step();
    const std::vector<RecordedMsg> collisions = m_core.OfType(MSG_COLLIDE);
    ASSERT_EQ(collisions.size(), 1u);
    // The pillar is earlier in the list, both are circles: (pillar, ball).
    EXPECT_EQ(collisions[0].first, pillar->GetId());
    EXPECT_EQ(collisions[0].second, ball->GetId());
    // The pillar's inverse mass is 0, so the whole correction falls on the ball.
    EXPECT_EQ(pillar->GetPosition(), glm::vec2(5.5f, 5.5f));
    EXPECT_EQ(ball->GetPosition(), BodyOf(ball)->m_position) << "the owner follows its body";
    EXPECT_LT(ball->GetPosition().x, 4.7f + 2.5f * 2.0f * kStepDt) << "pushed back from the pillar";
}

TEST_F(BodyComponentTest, TriggersReportBothEntitiesButNeverTheirOwn) {
    // The zone covers 4 to 6 on both axes, so the ball at 5.5 is inside, while the coin is far
    // from it and touches only its own trigger. One recorded message therefore proves both halves
    // of the rule.
    Entity* zone = Spawn("Zone", {5, 5});
    Entity* ball = Spawn("Ball", {5.5f, 5});
    Spawn("Coin", {1.5f, 1.5f});  // a body inside its own trigger volume
    m_core.Clear();
    Step();
    const std::vector<RecordedMsg> triggers = m_core.OfType(MSG_TRIGGER);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].first, ball->GetId());
    EXPECT_EQ(triggers[0].second, zone->GetId());
    EXPECT_EQ(m_physics->GetTriggerAt({5.9f, 5.9f}), TriggerOf(zone));

    // Disabling takes the volume out of the step and out of the point query alike.
    TriggerOf(zone)->Disable();
    m_core.Clear();
    Step();
    EXPECT_TRUE(m_core.OfType(MSG_TRIGGER).empty());
    EXPECT_EQ(m_physics->GetTriggerAt({5.9f, 5.9f}), nullptr);
    TriggerOf(zone)->Enable();
    // Around (8, 8) the zone reaches 9, so the point at 8.9 is inside only if the volume has moved
    // along.
    zone->SetPosition({8, 8});
    EXPECT_EQ(m_physics->GetTriggerAt({8.9f, 8.9f}), TriggerOf(zone)) << "the volume follows its owner";
    zone->FlagForDeletion();
    zone->OnDestroy(false);
    EXPECT_EQ(m_physics->GetTriggerAt({8.9f, 8.9f}), nullptr);
}

TEST_F(BodyComponentTest, EditorMassAndDampingReachOnlyTheSameDefinition) {
    Entity* a = Spawn("Ball", {2, 2});
    Entity* b = Spawn("Ball", {4, 4});
    Entity* other = Spawn("OtherBall", {6, 6});
    // Both Ball entities share one definition. Setting its mass through a changes the definition
    // and every body made from it, with the inverse recomputed: 1 / 4 is 0.25.
    BodyOf(a)->SetDefMass(4.0f);
    EXPECT_EQ(BodyOf(b)->m_invMass, 0.25f);
    EXPECT_EQ(BodyOf(a)->GetBodyDef()->m_mass, 4.0f);
    EXPECT_EQ(BodyOf(other)->m_mass, 2.0f) << "another definition object is left alone";
    // A mass of 0 gives an inverse of 0, so the body counts as immovable and nothing divides by
    // zero.
    BodyOf(b)->SetDefMass(0.0f);
    EXPECT_EQ(BodyOf(a)->m_invMass, 0.0f);
    BodyOf(a)->SetDefDamping(0.5f);
    EXPECT_EQ(BodyOf(b)->m_damping, 0.5f);
    // OtherBallBody names no damping, so this is the default value, untouched by the change to
    // BallBody.
    EXPECT_EQ(BodyOf(other)->m_damping, 0.9f);
}

TEST_F(BodyComponentTest, EditorShapeChangeMovesStaticMarksAndFreesTheOldShape) {
    // Both pillars stand on marks made with the old circle. The change has to take those off and
    // place new ones with the box, or the removal at the end would not match what was placed.
    Entity* p1 = Spawn("Pillar", {1.5f, 1.5f});
    Entity* p2 = Spawn("Pillar", {5.5f, 7.5f});
    // Run under the address sanitizer: the old circle is freed, and nothing reads it after.
    BodyOf(p1)->SetDefShape(new ShapeAAB(1.5f, 0.5f));
    // The shape belongs to the shared definition and bodies only point to it, so p2 has to be
    // pointed to the new one before the old is freed.
    EXPECT_EQ(BodyOf(p2)->m_pBodyShape, BodyOf(p1)->GetBodyDef()->m_shape);
    // ShapeAAB takes half sizes: 1.5 and 0.5 make a box 3 wide and 1 high, from 0 to 3 around p1.
    EXPECT_EQ(Marks(0.5f, 1.5f) + Marks(1.5f, 1.5f) + Marks(2.5f, 1.5f), 3);
    EXPECT_EQ(Marks(4.5f, 7.5f) + Marks(5.5f, 7.5f) + Marks(6.5f, 7.5f), 3);
    for (Entity* e : {p1, p2}) {
        e->FlagForDeletion();
        e->OnDestroy(false);
    }
    // Every count back to 0, none wrapped round to 255.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Marks(x + 0.5f, y + 0.5f), 0) << x << "," << y;
    }
}

TEST_F(BodyComponentTest, TriggerShapeChangeReachesEveryTrigger) {
    // With the old box z2 reached from 6 to 8, so (7.5, 7.5) was inside. It is about 0.71 from the
    // centre and outside the new radius of 0.25, while (7.1, 7.1) is about 0.14 away and inside.
    // The change is made through z1 and checked on z2.
    Entity* z1 = Spawn("Zone", {2, 2});
    Entity* z2 = Spawn("Zone", {7, 7});
    TriggerOf(z1)->SetDefShape(new ShapeCircle(0.25f));
    EXPECT_EQ(m_physics->GetTriggerAt({7.5f, 7.5f}), nullptr) << "the new, smaller shape";
    EXPECT_EQ(m_physics->GetTriggerAt({7.1f, 7.1f}), TriggerOf(z2));
}

TEST_F(BodyComponentTest, CopyTakesStateButKeepsItsShape) {
    Entity* from = Spawn("Ball", {2, 2});
    Entity* to = Spawn("Pillar", {6.5f, 6.5f});
    BodyOf(from)->m_velocity = glm::vec2(1, -1);
    // The shape belongs to the definition of the body's own entity. Taking over the other pointer
    // would tie the pillar to a shape that its definition does not control.
    Shape* ownShape = BodyOf(to)->m_pBodyShape;
    BodyOf(to)->CopyFrom(BodyOf(from));
    EXPECT_EQ(BodyOf(to)->m_velocity, glm::vec2(1, -1));
    EXPECT_EQ(BodyOf(to)->m_mass, 2.0f);
    // The static flag is part of the copied state, so the pillar counts as a moving body from here
    // on.
    EXPECT_FALSE(BodyOf(to)->m_static);
    EXPECT_EQ(BodyOf(to)->m_pBodyShape, ownShape);
    // Static again before its end, so that the marks it placed are taken off.
    BodyOf(to)->m_static = true;
}

// Assertions: "m_pBodyShape", "m_pTriggerBodyShape" and "shape".
TEST(BodyComponentDeathTest, DefinitionWithoutAShapeIsAFault) {
    // Each case runs in a child process and must end with exit code 1. Here the definition never
    // gets a shape, so handing it to the component is what fails.
    EXPECT_EXIT(
        {
            BodyDef def("Broken");
            Component* body = Body::Create();
            body->SetDef(&def);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            TriggerBodyDef def("Broken");
            Component* trigger = TriggerBody::Create();
            trigger->SetDef(&def);
        },
        ::testing::ExitedWithCode(1), "");
    // This definition has a shape and passes SetDef, so the exit comes from replacing that shape
    // with null.
    EXPECT_EXIT(
        {
            BodyDef def("Fine");
            def.m_shape = new ShapeCircle(1.0f);
            Body* body = static_cast<Body*>(Body::Create());
            body->SetDef(&def);
            body->SetDefShape(nullptr);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
