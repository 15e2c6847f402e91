// The physics step: the contact generators as a table, the integrator against hand-computed
// values, both resolution passes, message order, capacity, and determinism (a pinned state
// hash, independence from addresses, and the broad phase equal to all-pairs bit for bit).
#include "Physics/Physics.h"

#include "Main/Messages.h"
#include "Support/BitHash.h"
#include "Support/RecordingCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// Drives the physics step with fake bodies and triggers whose fields the tests set and read
// directly. The table tests call the contact and trigger functions by shape pair without a Physics
// object, while the fixture tests register bodies, call Step with kDt and inspect positions,
// contacts or the messages a RecordingCore collected. The determinism tests build equal scenes
// from one seed in separate Physics objects and compare their results after stepping. Those
// comparisons need both scenes to make the same random draws in the same order, so pushes and
// velocity resets are applied to both before they step.
constexpr float kDt = 0.016666668f;

// A body with an id of its own; the owner pointer is only compared, never dereferenced.
class FakeBody : public RigidBody {
public:
    // The owner pointer is made from the id, so different ids give different owners and a nonzero
    // id is not null. Damping is set to 1, which leaves velocity unchanged, so that expected
    // values can be worked out by hand.
    FakeBody(uint32_t id, Shape* shape, glm::vec2 pos, bool isStatic, float mass = 1.0f)
        : m_id(id), m_owner(reinterpret_cast<Entity*>(static_cast<uintptr_t>(id) << 4)) {
        m_pBodyShape = shape;
        m_position = pos;
        m_ownerPos = pos;
        m_static = isStatic;
        m_damping = 1.0f;
        SetMass(mass, isStatic);
    }
    Entity* GetOwnerEntity() const override { return m_owner; }
    // Returns a separate copy of the position, which changes only through WritePositionToOwner; a
    // test can thus see whether the step wrote it back.
    glm::vec2 GetOwnerPosition() const override { return m_ownerPos; }
    uint32_t GetOwnerId() const override { return m_id; }
    void WritePositionToOwner() override {
        m_ownerPos = m_position;
        // Counted so that a test can tell a write of an unchanged position from no write at all.
        ++m_writes;
    }

    uint32_t m_id;
    Entity* m_owner;
    glm::vec2 m_ownerPos;
    int m_writes = 0;
};

class FakeTrigger : public TriggerVolume {
public:
    // A null owner means the trigger belongs to no body, so no body is excluded from it. A test
    // that needs the exclusion passes a body's owner.
    FakeTrigger(uint32_t id, Shape* shape, glm::vec2 pos, Entity* owner = nullptr)
        : m_id(id), m_owner(owner) {
        m_pTriggerBodyShape = shape;
        m_position = pos;
    }
    Entity* GetOwnerEntity() const override { return m_owner; }
    glm::vec2 GetOwnerPosition() const override { return m_position; }
    uint32_t GetOwnerId() const override { return m_id; }

    uint32_t m_id;
    Entity* m_owner;
};

class PhysicsStepTest : public ::testing::Test {
public:
    void SetUp() override { m_physics.reset(Physics::Create()); }
    // The Physics object goes first, while the bodies registered with it still exist.
    void TearDown() override {
        m_physics.reset();
        m_bodies.clear();
    }
    // Ids start at 1 and follow the order of registration, which the message tests rely on. The
    // bodies are held through unique_ptr, so the pointer given to Physics and the returned
    // reference stay valid when the vector grows.
    FakeBody& Add(Shape* shape, glm::vec2 pos, bool isStatic = false, float mass = 1.0f) {
        m_bodies.push_back(std::make_unique<FakeBody>(static_cast<uint32_t>(m_bodies.size() + 1), shape,
                                                      pos, isStatic, mass));
        m_physics->AddBody(m_bodies.back().get());
        return *m_bodies.back();
    }
    FakeTrigger& AddTrigger(Shape* shape, glm::vec2 pos, Entity* owner = nullptr) {
        // Trigger ids start at 100 to keep them apart from body ids in recorded messages; this
        // holds for fewer than 100 bodies.
        m_triggers.push_back(std::make_unique<FakeTrigger>(static_cast<uint32_t>(100 + m_triggers.size()),
                                                           shape, pos, owner));
        m_physics->AddTrigger(m_triggers.back().get());
        return *m_triggers.back();
    }
    // One step with only these bodies registered, for the rows of a table.
    void StepOnly(std::initializer_list<FakeBody*> bodies) {
        for (FakeBody* body : bodies)
            m_physics->AddBody(body);
        m_physics->Step(kDt);
        // The rows pass local bodies, so they must be unregistered before they go out of scope. It
        // also gives the next row an empty world.
        for (FakeBody* body : bodies)
            EXPECT_TRUE(m_physics->RemoveBody(body));
    }

    RecordingCore m_core;
    std::unique_ptr<Physics> m_physics;
    std::vector<std::unique_ptr<FakeBody>> m_bodies;
    std::vector<std::unique_ptr<FakeTrigger>> m_triggers;
    ShapeCircle m_circle{0.5f};
    ShapeCircle m_unitCircle{1.0f};
    // Box sizes are half extents: this box reaches 1 to each side, so a circle of radius 0.5
    // touches it at a centre distance of 1.5.
    ShapeAAB m_unitBox{1.0f, 1.0f};
};

// ---------------------------------------------------------------- generators

TEST(ContactGeneratorTest, ShapePairsAsATable) {
    ShapeCircle r1(1.0f), r05(0.5f);
    ShapeAAB box11(1.0f, 1.0f), box12(1.0f, 2.0f);
    // The normal points from the recorded b to the recorded a. Circles of radius 1 at 0 and 1.5
    // overlap by 2 - 1.5 = 0.5 with normal (-1, 0). A circle centred inside a box leaves by the
    // nearest face: at x = 0.5 the face is 0.5 away, and adding the radius 0.5 gives a penetration
    // of 1.
    struct Row {
        const char* name;
        Shape* shapeA;
        glm::vec2 pA;
        Shape* shapeB;
        glm::vec2 pB;
        bool contact;
        bool aIsA;  // the first body of the call is recorded as a
        glm::vec2 normal;
        float penetration;
    } rows[] = {
        {"circles apart", &r1, {0, 0}, &r1, {3, 0}, false, true, {}, 0},
        {"circles touching", &r1, {0, 0}, &r1, {2, 0}, false, true, {}, 0},
        {"circles overlapping", &r1, {0, 0}, &r1, {1.5f, 0}, true, true, {-1, 0}, 0.5f},
        {"circles diagonal", &r1, {3, 4}, &r1, {0, 0}, false, true, {}, 0},
        {"circles concentric", &r1, {2, 2}, &r05, {2, 2}, true, true, {0, 0}, 1.5f},
        {"circle and box apart", &r05, {2, 0}, &box11, {0, 0}, false, true, {}, 0},
        {"circle touching box", &r05, {1.5f, 0}, &box11, {0, 0}, false, true, {}, 0},
        {"circle overlapping box", &r05, {1.25f, 0}, &box11, {0, 0}, true, true, {1, 0}, 0.25f},
        {"circle inside box, x smaller", &r05, {0.5f, 0}, &box12, {0, 0}, true, true, {1, 0}, 1.0f},
        {"circle inside box, -x smaller", &r05, {-0.5f, 0}, &box12, {0, 0}, true, true, {-1, 0}, 1.0f},
        {"circle inside box, y smaller", &r05, {0, -1.5f}, &box12, {0, 0}, true, true, {0, -1}, 1.0f},
        {"circle inside box, tie goes to y", &r05, {0.5f, 0.5f}, &box11, {0, 0}, true, true, {0, 1}, 1.0f},
        {"box and circle: the circle is a", &box11, {0, 0}, &r05, {1.25f, 0}, true, false, {1, 0}, 0.25f},
        {"boxes apart", &box11, {0, 0}, &box11, {2.5f, 0}, false, true, {}, 0},
        {"boxes touching", &box11, {0, 0}, &box11, {2, 0}, false, true, {}, 0},
        {"boxes, x smaller", &box11, {0, 0}, &box11, {1.5f, 0.5f}, true, true, {-1, 0}, 0.5f},
        {"boxes, y smaller: (B, A)", &box11, {0, 0}, &box11, {0.5f, 1.5f}, true, false, {0, 1}, 0.5f},
        {"boxes, equal overlap: (B, A)", &box11, {0, 0}, &box11, {1, 1}, true, false, {0, 1}, 1.0f},
        {"boxes, equal overlap below", &box11, {0, 0}, &box11, {1, -1}, true, false, {0, -1}, 1.0f},
    };
    // The order must match the index formula used below: a circle's type is 0 and a box's is 1, so
    // circle with box is entry 1 and box with circle entry 2.
    const ContactGenerator generators[4] = {GenerateCircleCircle, GenerateCircleBox, GenerateBoxCircle,
                                            GenerateBoxBox};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeBody a(1, row.shapeA, row.pA, false);
        FakeBody b(2, row.shapeB, row.pB, false);
        // Unequal values show that the contact takes the smaller one, also where the generator
        // records the bodies in swapped order.
        a.m_restitution = 0.7f;
        b.m_restitution = 0.3f;
        Contact c;
        const int index = row.shapeA->GetType() * 2 + row.shapeB->GetType();
        ASSERT_EQ(generators[index](&a, row.pA, &b, row.pB, c), row.contact);
        // Without a contact nothing is promised about c, so its fields are left unchecked.
        if (!row.contact)
            continue;
        EXPECT_EQ(c.a, row.aIsA ? &a : &b);
        EXPECT_EQ(c.b, row.aIsA ? &b : &a);
        EXPECT_EQ(c.normal, row.normal);
        EXPECT_FLOAT_EQ(c.penetration, row.penetration);
        EXPECT_EQ(c.restitution, 0.3f);
    }
}

TEST(ContactGeneratorTest, TriggerTestsAsATable) {
    ShapeCircle r1(1.0f);
    ShapeAAB box11(1.0f, 1.0f);
    // Touching does not count as overlap. The corner rows show that the true distance is used:
    // from (1.7, 1.7) to the corner (1, 1) it is about 0.99, inside radius 1, and from (1.8, 1.8)
    // about 1.13. A test on bounding boxes would accept both.
    struct Row {
        const char* name;
        Shape* body;
        glm::vec2 pB;
        Shape* trigger;
        glm::vec2 pT;
        bool overlap;
    } rows[] = {
        {"circles overlapping", &r1, {0, 0}, &r1, {1.9f, 0}, true},
        {"circles touching", &r1, {0, 0}, &r1, {2, 0}, false},
        {"circle body near a box trigger corner", &r1, {1.7f, 1.7f}, &box11, {0, 0}, true},
        {"circle body past a box trigger corner", &r1, {1.8f, 1.8f}, &box11, {0, 0}, false},
        {"box body, circle trigger overlapping", &box11, {0, 0}, &r1, {0, 1.9f}, true},
        {"box body, circle trigger touching", &box11, {0, 0}, &r1, {2, 0}, false},
        {"boxes overlapping", &box11, {0, 0}, &box11, {1.9f, -1.9f}, true},
        {"boxes touching", &box11, {0, 0}, &box11, {2, 0}, false},
    };
    // Indexed by body type times two plus trigger type, so the body's shape comes first in each
    // name.
    const TriggerTest tests[4] = {TestCircleCircle, TestCircleBox, TestBoxCircle, TestBoxBox};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeBody body(1, row.body, row.pB, false);
        FakeTrigger trigger(2, row.trigger, row.pT);
        EXPECT_EQ(tests[row.body->GetType() * 2 + row.trigger->GetType()](body, row.pB, trigger, row.pT),
                  row.overlap);
    }
}

// ---------------------------------------------------------------- integration

TEST_F(PhysicsStepTest, FreeMotionCoversTwoAndAHalfTimesVelocityTimesDt) {
    FakeBody& body = Add(&m_circle, {0, 0});
    body.m_velocity = {1, 0};
    m_physics->Step(kDt);
    // 2.5 * dt, to within one unit in the last place.
    const float expected = 2.5f * kDt;
    // The allowed error is the gap between the expected value and the next float toward zero. An
    // exact comparison would depend on how the step groups its additions.
    EXPECT_LE(std::fabs(body.m_position.x - expected), expected - std::nextafter(expected, 0.0f));
    EXPECT_EQ(body.m_position.y, 0.0f);
    EXPECT_EQ(body.m_velocity, glm::vec2(1, 0));
    EXPECT_EQ(body.m_prevPosition, glm::vec2(0, 0));
    EXPECT_EQ(body.m_ownerPos, body.m_position) << "the owner follows the body";
}

TEST_F(PhysicsStepTest, ConstantForceFollowsTheStagedFormula) {
    FakeBody& body = Add(&m_circle, {1, 2}, false, 2.0f);
    body.m_velocity = {3, -1};
    // With mass 2 the expected x is 1 + 0.125 + 0.00083, about 1.12583, and the x velocity ends at
    // 3 + 2.5 * 2 / 60, about 3.0833.
    body.m_force = {4, 8};  // a = (2, 4)
    m_physics->Step(kDt);
    // The expected values are computed in double so that their own rounding stays far below the
    // tolerance.
    const double dt = kDt;
    EXPECT_NEAR(body.m_position.x, 1.0 + 2.5 * 3.0 * dt + 1.5 * 2.0 * dt * dt, 1e-6);
    EXPECT_NEAR(body.m_position.y, 2.0 - 2.5 * dt + 1.5 * 4.0 * dt * dt, 1e-6);
    EXPECT_NEAR(body.m_velocity.x, 3.0 + 2.5 * 2.0 * dt, 1e-6);
    EXPECT_NEAR(body.m_velocity.y, -1.0 + 2.5 * 4.0 * dt, 1e-6);
    EXPECT_EQ(body.m_force, glm::vec2(0, 0)) << "forces are used once";
}

TEST_F(PhysicsStepTest, DampingAndTheSpeedLimit) {
    // Speeds above 1000 are scaled down with their direction kept: (-3000, 4000) has length 5000
    // and becomes (-600, 800). In the overflow row 3e20 squared exceeds the float range, so a
    // plain float length would be infinite and the result lost.
    struct Row {
        const char* name;
        glm::vec2 velocity;
        float damping;
        glm::vec2 expected;
    } rows[] = {
        // 0.9^(1/60) = 0.998245537...
        {"default damping", {1, 0}, 0.9f, {0.998245537f, 0}},
        {"no damping", {0, -2}, 1.0f, {0, -2}},
        {"above the limit", {2000, 0}, 1.0f, {1000, 0}},
        {"above the limit on a diagonal", {-3000, 4000}, 1.0f, {-600, 800}},
        {"square overflows", {3e20f, 4e20f}, 1.0f, {600, 800}},
        {"at the limit", {0, 1000}, 1.0f, {0, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeBody body(1, &m_circle, {0, 0}, false);
        body.m_velocity = row.velocity;
        body.m_damping = row.damping;
        StepOnly({&body});
        // The tolerance is relative to the expected component, so a component expected to be 0
        // must be exactly 0.
        EXPECT_NEAR(body.m_velocity.x, row.expected.x, std::fabs(row.expected.x) * 1e-6f);
        EXPECT_NEAR(body.m_velocity.y, row.expected.y, std::fabs(row.expected.y) * 1e-6f);
    }
}

TEST_F(PhysicsStepTest, NonFiniteMotionIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component is enough: the position stays, and velocity and force are cleared
    // entirely, including a finite velocity of (1, 0) that came with a bad force.
    struct Row {
        const char* name;
        glm::vec2 velocity;
        glm::vec2 force;
    } rows[] = {
        {"NaN velocity", {nan, 0}, {0, 0}},
        {"infinite velocity", {0, -inf}, {0, 0}},
        {"infinite force", {1, 0}, {inf, 0}},
        {"NaN force", {1, 0}, {0, nan}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeBody body(1, &m_circle, {3, 4}, false);
        body.m_velocity = row.velocity;
        body.m_force = row.force;
        StepOnly({&body});
        EXPECT_EQ(body.m_position, glm::vec2(3, 4));
        EXPECT_EQ(body.m_velocity, glm::vec2(0, 0));
        EXPECT_EQ(body.m_force, glm::vec2(0, 0));
    }
}

// ---------------------------------------------------------------- resolution

TEST_F(PhysicsStepTest, EqualMassesSplitEachCorrection) {
    FakeBody& a = Add(&m_unitCircle, {0, 0});
    // Two unit circles 1.5 apart overlap by 0.5, so the first correction is 0.4, or 0.2 for each
    // body.
    FakeBody& b = Add(&m_unitCircle, {1.5f, 0});
    m_physics->Step(kDt);
    // 0.8 of the overlap per correction, half to each: 0.2, then 0.04, then 0.008, leaving
    // 0.004, which is within the slop.
    EXPECT_NEAR(a.m_position.x, -0.248f, 1e-6f);
    EXPECT_NEAR(b.m_position.x, 1.748f, 1e-6f);
    ASSERT_EQ(m_physics->GetContactCount(), 1);
    const Contact& c = m_physics->GetContact(0);
    EXPECT_NEAR(c.penetration, 0.004f, 1e-6f);
    // The record holds the last move alone, not the sum of 0.248 that the body travelled.
    EXPECT_NEAR(c.moveB.x, 0.008f, 1e-6f) << "the latest correction, b pushed along +x";
}

TEST_F(PhysicsStepTest, StaticBodiesNeverMove) {
    FakeBody& wall = Add(&m_unitBox, {0, 0}, true);
    // Given an inverse mass all the same, as a broken definition could.
    wall.m_invMass = 1.0f;
    // Both are zero at the start, so any change below must come from the step treating the wall as
    // movable.
    wall.m_velocity = {0, 0};
    FakeBody& ball = Add(&m_circle, {1.25f, 0});
    // The ball already overlaps the wall by 0.25 and moves further in, so both the position and
    // the velocity pass have a reason to act on the pair.
    ball.m_velocity = {-6, 0};
    for (int i = 0; i < 5; ++i)
        m_physics->Step(kDt);
    EXPECT_EQ(wall.m_position, glm::vec2(0, 0));
    EXPECT_EQ(wall.m_velocity, glm::vec2(0, 0));
    EXPECT_GT(ball.m_position.x, 1.25f) << "the ball was pushed out instead";
}

TEST_F(PhysicsStepTest, ShallowContactKeepsItsPlaceButLosesItsApproach) {
    FakeBody& a = Add(&m_unitCircle, {0, 0});
    // The overlap is 2 - 1.995 = 0.005, below the 0.01 that the position pass tolerates.
    FakeBody& b = Add(&m_unitCircle, {1.995f, 0});
    // Slow enough that the motion of one step, about 0.000004, does not carry the overlap past
    // that limit.
    a.m_velocity = {0.0001f, 0};
    m_physics->Step(kDt);
    ASSERT_EQ(m_physics->GetContactCount(), 1);
    EXPECT_LE(m_physics->GetContact(0).penetration, 0.01f);
    EXPECT_EQ(b.m_position.x, 1.995f) << "not moved by the position pass";
    // The approach of 0.0001 ends with both bodies at the common velocity of 0.00005. The velocity
    // pass thus acts on a contact the position pass skips.
    EXPECT_FLOAT_EQ(a.m_velocity.x, 0.00005f) << "equal masses share the approach";
    EXPECT_FLOAT_EQ(b.m_velocity.x, 0.00005f);
}

TEST_F(PhysicsStepTest, RestitutionDecidesTheRebound) {
    struct Row {
        const char* name;
        float restitution;
        float expected;  // the ball's velocity after meeting the wall
    } rows[] = {
        {"restitution 0 removes the approach", 0.0f, 0.0f},
        {"restitution 1 reverses it", 1.0f, 3.0f},
        {"restitution 0.5 halves it", 0.5f, 1.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeBody wall(1, &m_unitBox, {0, 0}, true);
        FakeBody ball(2, &m_circle, {1.3f, 0}, false);
        // The contact uses the smaller restitution, so a wall at 1 leaves the ball's value to
        // decide.
        wall.m_restitution = 1.0f;
        ball.m_restitution = row.restitution;
        // An approach at 3 must leave at 3 times the restitution. The wall is static and takes no
        // share of the impulse.
        ball.m_velocity = {-3, 0};
        StepOnly({&wall, &ball});
        EXPECT_NEAR(ball.m_velocity.x, row.expected, 1e-6f);
    }
}

TEST_F(PhysicsStepTest, ConcentricPairEndsWithinTheIterationLimit) {
    FakeBody& a = Add(&m_unitCircle, {2, 2});
    FakeBody& b = Add(&m_unitCircle, {2, 2});
    m_physics->Step(kDt);
    ASSERT_EQ(m_physics->GetContactCount(), 1);
    // The normal of a concentric pair is zero, so corrections move nothing and the penetration
    // stays at 2. Such a contact remains the deepest, and only the iteration limit can end the
    // pass.
    EXPECT_EQ(m_physics->GetContact(0).penetration, 2.0f) << "no normal to separate along";
    EXPECT_EQ(a.m_position, glm::vec2(2, 2));
    EXPECT_EQ(b.m_position, glm::vec2(2, 2));
}

TEST_F(PhysicsStepTest, ImmovablePairIsLeftAlone) {
    // Two moving bodies that were given no mass cannot be pushed: no division by zero.
    FakeBody& a = Add(&m_unitCircle, {0, 0}, false, 0.0f);
    // The centres are 1 apart, an overlap of 1, so the pair does become a contact that resolution
    // has to leave alone.
    FakeBody& b = Add(&m_unitCircle, {1, 0}, false, 0.0f);
    a.m_velocity = {1, 0};
    m_physics->Step(kDt);
    EXPECT_TRUE(std::isfinite(a.m_position.x) && std::isfinite(b.m_position.x));
    EXPECT_EQ(b.m_position, glm::vec2(1, 0));
    // With no inverse mass on either side there is no impulse to share, so the approach remains as
    // it was.
    EXPECT_EQ(a.m_velocity, glm::vec2(1, 0));
}

// ---------------------------------------------------------------- order and messages

TEST_F(PhysicsStepTest, RestingContactReportsOnceEveryStep) {
    Add(&m_unitBox, {0, 0}, true);               // id 1
    // The box ends at y = 1 and the circle reaches down to 0.95, an overlap of 0.05.
    FakeBody& ball = Add(&m_circle, {0, 1.45f});  // id 2: the circle is a
    for (int step = 0; step < 3; ++step) {
        // Set again before each step, because resolving the contact takes the approach away and
        // the ball would no longer press down.
        ball.m_velocity = {0, -1};
        // Cleared per step, so the size of 1 below means one report per step, however many
        // corrections the passes made.
        m_core.Clear();
        m_physics->Step(kDt);
        const std::vector<RecordedMsg> collisions = m_core.OfType(MSG_COLLIDE);
        ASSERT_EQ(collisions.size(), 1u);
        EXPECT_EQ(collisions[0].first, 2u);
        EXPECT_EQ(collisions[0].second, 1u);
        EXPECT_TRUE(m_core.OfType(MSG_TRIGGER).empty());
    }
}

TEST_F(PhysicsStepTest, SlidingContactKeepsItsTangentialSpeed) {
    Add(&m_unitBox, {0, 0}, true);
    FakeBody& ball = Add(&m_circle, {0, 1.45f});
    ball.m_velocity = {2, -1};
    m_physics->Step(kDt);
    EXPECT_EQ(m_core.OfType(MSG_COLLIDE).size(), 1u);
    EXPECT_FLOAT_EQ(ball.m_velocity.x, 2.0f) << "no friction";
    // Gravity plays no part here: the downward speed is given by hand, and the contact has to
    // bring it to exactly 0.
    EXPECT_EQ(ball.m_velocity.y, 0.0f) << "restitution 0 ends the approach";
}

TEST_F(PhysicsStepTest, TriggersReportEveryStepAndNeverPush) {
    FakeBody& ball = Add(&m_circle, {0, 0});  // id 1
    // The zone spans x from -0.5 to 1.5, so the ball's centre lies inside it from the start. The
    // second step shows that reports are not limited to the moment of entry.
    FakeTrigger& zone = AddTrigger(&m_unitBox, {0.5f, 0});
    for (int step = 0; step < 2; ++step) {
        m_core.Clear();
        m_physics->Step(kDt);
        const std::vector<RecordedMsg> triggers = m_core.OfType(MSG_TRIGGER);
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers[0].first, 1u);
        EXPECT_EQ(triggers[0].second, zone.m_id);
    }
    EXPECT_EQ(ball.m_position, glm::vec2(0, 0));
}

TEST_F(PhysicsStepTest, NoReportsForStaticPairsStaticTriggersOrOwnTrigger) {
    // The two walls overlap, as does the first with the trigger below, yet pairs of static bodies
    // and static bodies in triggers are left out.
    FakeBody& wallA = Add(&m_unitBox, {0, 0}, true);
    Add(&m_unitBox, {0.5f, 0}, true);
    AddTrigger(&m_unitBox, {0, 0});  // only static bodies in it
    FakeBody& coin = Add(&m_circle, {10, 10});
    // The trigger has the same owner pointer as the coin, and that equality excludes the pair. Any
    // other moving body there would be reported.
    AddTrigger(&m_unitCircle, {10, 10}, coin.m_owner);  // the coin's own pick-up volume
    m_physics->Step(kDt);
    EXPECT_TRUE(m_core.m_messages.empty());
    EXPECT_EQ(m_physics->GetContactCount(), 0);
    EXPECT_EQ(wallA.m_writes, 1) << "static bodies still write their position";
}

TEST_F(PhysicsStepTest, ListOrderDecidesContactOrder) {
    // This circle overlaps both others by 0.2, while those two are 1.6 apart and do not meet.
    FakeBody& a = Add(&m_circle, {0, 0});
    Add(&m_circle, {0.8f, 0});
    Add(&m_circle, {-0.8f, 0});
    const glm::vec2 start[3] = {{0, 0}, {0.8f, 0}, {-0.8f, 0}};
    // Puts the circles back before stepping, since the step pushes them apart and a second run
    // would find no overlap. Positions go by creation order, which registering again does not
    // change.
    const auto pairs = [&] {
        m_core.Clear();
        for (size_t i = 0; i < 3; ++i)
            m_bodies[i]->m_position = start[i];
        m_physics->Step(kDt);
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const RecordedMsg& m : m_core.OfType(MSG_COLLIDE))
            out.emplace_back(m.first, m.second);
        return out;
    };
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(pairs(), (Pairs{{1, 2}, {1, 3}}));
    // Re-registering a moves it to the end of the list.
    ASSERT_TRUE(m_physics->RemoveBody(&a));
    m_physics->AddBody(&a);
    // The list is now 2, 3, 1. The body earlier in the list becomes a, so both pairs turn round as
    // well as following the new order.
    EXPECT_EQ(pairs(), (Pairs{{2, 1}, {3, 1}}));
}

TEST_F(PhysicsStepTest, OverflowKeepsTheFirstOverlapsFound) {
    // 48 circles on one spot make 1128 pairs; 16 bodies in 16 triggers make 256 overlaps.
    for (int i = 0; i < 48; ++i)
        Add(&m_circle, {static_cast<float>(i) * 0.001f, 0});
    // All 48 circles lie within the 16 triggers, which makes 768 overlaps: 200 are kept and 568
    // dropped.
    for (int t = 0; t < 16; ++t)
        AddTrigger(&m_unitCircle, {0, 0});
    // Restores positions and velocities, so that each run starts from the same state and differs
    // only in the broad phase setting.
    const auto run = [&](bool broad) {
        m_physics->SetBroadPhaseEnabled(broad);
        for (size_t i = 0; i < m_bodies.size(); ++i) {
            m_bodies[i]->m_position = glm::vec2(static_cast<float>(i) * 0.001f, 0);
            m_bodies[i]->m_velocity = glm::vec2(0, 0);
        }
        m_physics->Step(kDt);
        std::vector<uint32_t> kept;
        // Packs a pair into one number, a times 1000 plus b, which is unambiguous while ids stay
        // below 1000.
        for (int i = 0; i < m_physics->GetContactCount(); ++i)
            kept.push_back(m_physics->GetContact(i).a->GetOwnerId() * 1000 + m_physics->GetContact(i).b->GetOwnerId());
        for (int i = 0; i < m_physics->GetTriggerPairCount(); ++i)
            kept.push_back(m_physics->GetTriggerPair(i).body->GetOwnerId() * 1000 +
                           m_physics->GetTriggerPair(i).trigger->GetOwnerId());
        return kept;
    };
    const std::vector<uint32_t> first = run(false);
    EXPECT_EQ(m_physics->GetContactCount(), Physics::kMaxContacts);
    // 48 * 47 / 2 is 1128 pairs, and the 104 beyond the room must be counted as dropped.
    EXPECT_EQ(m_physics->GetDroppedContactCount(), 1128 - 1024);
    EXPECT_EQ(m_physics->GetTriggerPairCount(), Physics::kMaxTriggerPairs);
    EXPECT_EQ(m_physics->GetDroppedTriggerPairCount(), 16 * 48 - 200);
    // Walk order: body 1 with 2..48, body 2 with 3..48, ...; bodies 1 to 33 make 1023
    // pairs, so the last contact kept is (34, 35). Then 16 triggers per body, 200 in all.
    ASSERT_EQ(first.size(), 1024u + 200u);
    EXPECT_EQ(first[0], 1002u);
    EXPECT_EQ(first[1023], 34035u);
    EXPECT_EQ(first[1024], 1100u);
    // Bodies 1 to 12 fill 12 * 16 = 192 places and body 13 gets the last 8, triggers 100 to 107.
    EXPECT_EQ(first.back(), 13107u);
    EXPECT_EQ(first, run(false)) << "the same drop set on a repeat";
    EXPECT_EQ(first, run(true)) << "and with the broad phase";
}

// ---------------------------------------------------------------- determinism

// A mixed scene: a ring of static walls on a grid, moving circles and boxes inside it,
// some with forces, a few triggers. Built from the standard Mersenne Twister's raw draws only.
class Scene {
public:
    Scene(Physics& physics, int bodyCount, uint32_t seed) : m_random(seed) {
        for (int i = 0; i < bodyCount; ++i) {
            // Four bodies in five are static walls; those with i divisible by 5 move.
            const bool wall = i % 5 != 0;
            glm::vec2 pos;
            if (wall) {
                // Numbers the walls without gaps although every fifth body is skipped: i = 4 gives
                // 4 and i = 6 gives 5. Forty go in a row and the rows are 3 apart, so i = 199
                // gives k = 160 and the position (0, 12).
                const int k = i / 5 * 4 + i % 5;
                pos = glm::vec2(static_cast<float>(k % 40), static_cast<float>(k / 40 * 3));
            } else {
                pos = glm::vec2(Uniform(0.0f, 40.0f), Uniform(0.0f, 40.0f));
            }
            // The movers are multiples of 5, so their parity alternates between balls and crates.
            Shape* shape = wall ? &m_wallShape : (i % 2 == 0 ? static_cast<Shape*>(&m_ballShape) : &m_crateShape);
            m_bodies.push_back(std::make_unique<FakeBody>(static_cast<uint32_t>(i + 1), shape, pos, wall));
            FakeBody& body = *m_bodies.back();
            // Drawn for walls too. A new draw anywhere in this loop shifts all later values and
            // with them the pinned hash.
            body.m_restitution = Uniform(0.0f, 1.0f);
            body.m_damping = 0.9f;
            if (!wall) {
                body.m_velocity = glm::vec2(Uniform(-8.0f, 8.0f), Uniform(-8.0f, 8.0f));
                body.SetMass(Uniform(0.5f, 3.0f), false);
            }
            physics.AddBody(&body);
        }
        // One trigger per 20 bodies plus one, so even the smallest scene has some; ids from 10000
        // keep them apart from bodies.
        for (int t = 0; t < bodyCount / 20 + 1; ++t) {
            m_triggers.push_back(std::make_unique<FakeTrigger>(static_cast<uint32_t>(10000 + t),
                                                               t % 2 ? static_cast<Shape*>(&m_zoneBox) : &m_zoneCircle,
                                                               glm::vec2(Uniform(0.0f, 40.0f), Uniform(0.0f, 40.0f))));
            physics.AddTrigger(m_triggers.back().get());
        }
    }
    // Bodies the grid cannot bucket or must bucket widely: a wall spanning many cells, bodies
    // and triggers far away, a box given a negative size, a static body at NaN.
    void AddOddities(Physics& physics) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // The far positions and the NaN test how a position becomes a cell index, and the negative
        // half width tests bounds whose minimum lies above their maximum. All of them must behave
        // as in the all-pairs walk.
        const struct {
            Shape* shape;
            glm::vec2 pos;
            bool isStatic;
        } odd[] = {
            {&m_longWall, {20, 20}, true},
            {&m_ballShape, {5e6f, 3}, false},
            {&m_negativeBox, {Uniform(5, 35), Uniform(5, 35)}, false},
            {&m_wallShape, {nan, 4}, true},
            {&m_crateShape, {-2e6f, -2e6f}, true},
        };
        for (const auto& o : odd) {
            m_bodies.push_back(std::make_unique<FakeBody>(static_cast<uint32_t>(m_bodies.size() + 1), o.shape,
                                                          o.pos, o.isStatic));
            // Given to static bodies as well, so the comparison would notice if one of them moved
            // differently.
            m_bodies.back()->m_velocity = glm::vec2(Uniform(-3, 3), Uniform(-3, 3));
            physics.AddBody(m_bodies.back().get());
        }
        m_triggers.push_back(std::make_unique<FakeTrigger>(20000, &m_longWall, glm::vec2(20, 10)));
        m_triggers.push_back(std::make_unique<FakeTrigger>(20001, &m_zoneCircle, glm::vec2(5e6f, 3)));
        // Registers the two triggers just added; the earlier ones were registered by the
        // constructor.
        for (size_t t = m_triggers.size() - 2; t < m_triggers.size(); ++t)
            physics.AddTrigger(m_triggers[t].get());
    }
    // Every few steps some movers get a push, drawn from the scene's own generator.
    void Push(int step) {
        // Step 0 counts as a multiple of 7, so a push comes before the first step.
        if (step % 7 != 0)
            return;
        for (auto& body : m_bodies) {
            // The static test comes first, so walls use no draw. The draws do not depend on
            // positions, so two equal scenes receive equal forces even if their motion differs.
            if (!body->m_static && m_random() % 3 == 0)
                body->m_force = glm::vec2(Uniform(-50.0f, 50.0f), Uniform(-50.0f, 50.0f));
        }
    }
    // Every position and velocity, field by field.
    uint64_t Hash() const {
        BitHash hash;
        for (const auto& body : m_bodies) {
            for (float f : {body->m_position.x, body->m_position.y, body->m_velocity.x, body->m_velocity.y})
                hash.Add(f);
        }
        return hash.Get();
    }

    std::vector<std::unique_ptr<FakeBody>> m_bodies;
    std::vector<std::unique_ptr<FakeTrigger>> m_triggers;

private:
    float Uniform(float lo, float hi) {
        // Takes the top 24 bits of a draw, which a float holds exactly, and scales them by 2^-24
        // into the range from 0 up to but not including 1. A draw of 2^31 gives 0.5, so Uniform(0,
        // 40) returns 20. The standard distributions are avoided because their results may differ
        // between libraries.
        return lo + (hi - lo) * static_cast<float>(m_random() >> 8) * (1.0f / 16777216.0f);
    }
    std::mt19937 m_random;
    // The bodies point to these shapes, which belong to the scene, so the scene must outlive its
    // last step.
    ShapeAAB m_wallShape{0.5f, 0.5f};
    ShapeCircle m_ballShape{0.4f};
    ShapeAAB m_crateShape{0.35f, 0.3f};
    ShapeCircle m_zoneCircle{1.5f};
    ShapeAAB m_zoneBox{2.0f, 1.0f};
    ShapeAAB m_longWall{40.0f, 0.5f};
    ShapeAAB m_negativeBox{-0.5f, 0.7f};
};

// Steps a scene and hashes it; the messages are counted into messages.
uint64_t RunScene(int bodyCount, uint32_t seed, int steps, bool broad, bool interleave, size_t* messages,
                  bool queue = true) {
    RecordingCore core;
    std::unique_ptr<Physics> physics(Physics::Create());
    physics->SetBroadPhaseEnabled(broad);
    physics->SetContactQueueEnabled(queue);
    // Blocks of changing size, held until the end of the run, so that later allocations inside the
    // steps land at other addresses.
    std::vector<std::unique_ptr<int[]>> noise;
    Scene scene(*physics, bodyCount, seed);
    for (int step = 0; step < steps; ++step) {
        if (interleave)
            noise.emplace_back(new int[static_cast<size_t>(step % 13 + 1) * 37]);
        scene.Push(step);
        physics->Step(kDt);
    }
    // Callers that want the hash alone pass null.
    if (messages)
        *messages = core.m_messages.size();
    return scene.Hash();
}

TEST(PhysicsDeterminismTest, PinnedSceneHash) {
    size_t messages = 0;
    const uint64_t hash = RunScene(200, 7, 600, true, false, &messages);
    // More than one message per step on average, which guards against a scene that passes because
    // nothing ever meets.
    EXPECT_GT(messages, 600u) << "the scene collides and triggers";
    // Fails on any change of formula, order or build flags (FMA, fast-math).
    EXPECT_EQ(hash, 2440009523403887133ull);
    EXPECT_EQ(RunScene(200, 7, 600, true, true, nullptr), hash) << "addresses must not matter";
    EXPECT_EQ(RunScene(200, 7, 600, false, false, nullptr), hash) << "all-pairs gives the same bits";
    EXPECT_EQ(RunScene(200, 7, 600, true, false, nullptr, false), hash) << "the scan gives the same bits";
}

TEST(PhysicsDeterminismTest, AnotherProcessComputesTheSameBits) {
    // The child process below runs the same scene with shifted allocations. It has no other way to
    // return a value, so it compares the hashes itself and reports through its exit code.
    const uint64_t here = RunScene(120, 11, 300, true, false, nullptr);
    EXPECT_EXIT(
        {
            const uint64_t there = RunScene(120, 11, 300, true, true, nullptr);
            std::exit(there == here ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The broad phase against the all-pairs walk over many random scenes, every fourth with bodies
// the grid cannot bucket: every contact, in order, and the full state after every step, to the
// bit.
TEST(PhysicsDeterminismTest, BroadPhaseMatchesAllPairsOnRandomScenes) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Scenes grow from 27 bodies at seed 1 to 300 at seed 40.
        const int bodyCount = 20 + static_cast<int>(seed) * 7;
        const bool odd = seed % 4 == 0;
        RecordingCore core;
        std::unique_ptr<Physics> broad(Physics::Create());
        Scene broadScene(*broad, bodyCount, seed);
        // Called on both scenes at the same point, since the oddities take draws from the scene's
        // generator.
        if (odd)
            broadScene.AddOddities(*broad);
        // Two systems side by side: the global names the second.
        g_physics = nullptr;
        std::unique_ptr<Physics> oracle(Physics::Create());
        oracle->SetBroadPhaseEnabled(false);
        Scene oracleScene(*oracle, bodyCount, seed);
        if (odd)
            oracleScene.AddOddities(*oracle);
        for (int step = 0; step < 60; ++step) {
            broadScene.Push(step);
            oracleScene.Push(step);
            broad->Step(kDt);
            oracle->Step(kDt);
            // Checked first and fatally, because the loop below indexes both systems by this one
            // count.
            ASSERT_EQ(broad->GetContactCount(), oracle->GetContactCount()) << "step " << step;
            for (int i = 0; i < broad->GetContactCount(); ++i) {
                // Compared by id, since the two scenes own different body objects with equal ids.
                ASSERT_EQ(broad->GetContact(i).a->GetOwnerId(), oracle->GetContact(i).a->GetOwnerId());
                ASSERT_EQ(broad->GetContact(i).b->GetOwnerId(), oracle->GetContact(i).b->GetOwnerId());
            }
            ASSERT_EQ(broad->GetTriggerPairCount(), oracle->GetTriggerPairCount()) << "step " << step;
            for (int i = 0; i < broad->GetTriggerPairCount(); ++i) {
                ASSERT_EQ(broad->GetTriggerPair(i).body->GetOwnerId(), oracle->GetTriggerPair(i).body->GetOwnerId());
                ASSERT_EQ(broad->GetTriggerPair(i).trigger->GetOwnerId(),
                          oracle->GetTriggerPair(i).trigger->GetOwnerId());
            }
            // A hash also works for the body at NaN, whose coordinates would compare unequal to
            // themselves as floats.
            ASSERT_EQ(broadScene.Hash(), oracleScene.Hash()) << "step " << step;
        }
    }
}

// A crowd pressed together in a small square: walls on random tiles, a long wall across, and
// circles and boxes of assorted masses and restitutions (a few massless, some bouncing back
// less than they came, a few on top of one another) on random spots, many overlapping from the
// start. Every other mover walks: its velocity is set again before each step.
class CrowdScene {
public:
    CrowdScene(Physics& physics, uint32_t seed, int walls, int movers, float side) : m_random(seed) {
        // The side is cut to whole tiles, and half is added to the tile number to centre a wall on
        // it. Draws may repeat a tile, so walls can lie on one another.
        const int tiles = static_cast<int>(side);
        for (int i = 0; i < walls; ++i) {
            const glm::vec2 pos(static_cast<float>(m_random() % static_cast<uint32_t>(tiles)) + 0.5f,
                                static_cast<float>(m_random() % static_cast<uint32_t>(tiles)) + 0.5f);
            AddBody(physics, &m_wallShape, pos, true, 1.0f);
        }
        AddBody(physics, &m_longWall, glm::vec2(side * 0.5f, side * 0.5f), true, 1.0f);
        m_bodies.back()->m_invMass = 1.0f;  // a static body given a mass all the same
        Shape* shapes[] = {&m_ball, &m_bigBall, &m_crate};
        for (int i = 0; i < movers; ++i) {
            glm::vec2 pos(Uniform(0.0f, side), Uniform(0.0f, side));
            // Takes the place of the mover added just before, which gives a concentric pair
            // without a normal. Its own position draws are already spent, so the later draws do
            // not shift.
            if (i % 25 == 24)
                pos = m_bodies.back()->m_position;
            // A mass of 0 makes a mover that cannot be pushed. No draw is taken in that case.
            const float mass = i % 15 == 0 ? 0.0f : Uniform(0.5f, 3.0f);
            FakeBody& body = AddBody(physics, shapes[m_random() % 3], pos, false, mass);
            body.m_restitution = Uniform(-0.2f, 1.0f);
            body.m_velocity = glm::vec2(Uniform(-4.0f, 4.0f), Uniform(-4.0f, 4.0f));
            if (i % 2 == 0) {
                m_walkers.push_back(&body);
                // The starting velocity is kept as the heading, at the same index as its walker.
                m_headings.push_back(body.m_velocity);
            }
        }
        for (int t = 0; t < 6; ++t) {
            m_triggers.push_back(std::make_unique<FakeTrigger>(static_cast<uint32_t>(50000 + t), &m_zone,
                                                               glm::vec2(Uniform(0.0f, side), Uniform(0.0f, side))));
            physics.AddTrigger(m_triggers.back().get());
        }
    }
    // Must run before each step: collisions and damping take speed away, and restoring it keeps
    // the crowd pressing, so contacts stay numerous.
    void Walk() {
        for (size_t i = 0; i < m_walkers.size(); ++i)
            m_walkers[i]->m_velocity = m_headings[i];
    }

    std::vector<std::unique_ptr<FakeBody>> m_bodies;

private:
    // Ids follow the order of adding, starting at 1, so bodies with equal ids in two scenes of one
    // seed correspond. The returned reference stays valid as the vector grows, which the list of
    // walkers depends on.
    FakeBody& AddBody(Physics& physics, Shape* shape, glm::vec2 pos, bool isStatic, float mass) {
        m_bodies.push_back(
            std::make_unique<FakeBody>(static_cast<uint32_t>(m_bodies.size() + 1), shape, pos, isStatic, mass));
        m_bodies.back()->m_damping = 0.9f;
        physics.AddBody(m_bodies.back().get());
        return *m_bodies.back();
    }
    float Uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(m_random() >> 8) * (1.0f / 16777216.0f);
    }

    std::mt19937 m_random;
    // These pointers do not own their bodies; m_bodies does.
    std::vector<FakeBody*> m_walkers;
    std::vector<glm::vec2> m_headings;
    std::vector<std::unique_ptr<FakeTrigger>> m_triggers;
    ShapeAAB m_wallShape{0.5f, 0.5f};
    ShapeAAB m_longWall{6.0f, 0.5f};
    ShapeCircle m_ball{0.3f};
    ShapeCircle m_bigBall{0.45f};
    ShapeAAB m_crate{0.3f, 0.25f};
    ShapeCircle m_zone{1.5f};
};

// Comparing bits is stricter than comparing floats: 0 and -0 differ, while a NaN equals the same
// NaN.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every record of the latest step, to the bit: the pairs, depths, latest moves and separating
// velocities of the contacts, then the trigger pairs.
std::vector<uint32_t> StepRecords(const Physics& physics) {
    // The counts come first, so a different number of contacts is visible before any record, and
    // the dropped count is compared along with the kept contacts.
    std::vector<uint32_t> out{static_cast<uint32_t>(physics.GetContactCount()),
                              static_cast<uint32_t>(physics.GetDroppedContactCount())};
    for (int i = 0; i < physics.GetContactCount(); ++i) {
        const Contact& c = physics.GetContact(i);
        // Eight words per contact: two ids and six floats. Ids stand in for pointers, which differ
        // between the two systems.
        out.insert(out.end(), {c.a->GetOwnerId(), c.b->GetOwnerId(), Bits(c.penetration), Bits(c.separatingVelocity),
                               Bits(c.moveA.x), Bits(c.moveA.y), Bits(c.moveB.x), Bits(c.moveB.y)});
    }
    for (int i = 0; i < physics.GetTriggerPairCount(); ++i)
        out.insert(out.end(), {physics.GetTriggerPair(i).body->GetOwnerId(), physics.GetTriggerPair(i).trigger->GetOwnerId()});
    return out;
}

// Three words per message in the order of sending, so a difference in order counts as much as one
// in content.
std::vector<uint32_t> Flatten(const std::vector<RecordedMsg>& messages) {
    std::vector<uint32_t> out;
    for (const RecordedMsg& m : messages)
        out.insert(out.end(), {static_cast<uint32_t>(m.type), m.first, m.second});
    return out;
}

// Covers each body in order, with position before velocity. Two scenes can be compared because
// their bodies were added in the same order.
uint64_t HashBodies(const std::vector<std::unique_ptr<FakeBody>>& bodies) {
    BitHash hash;
    for (const auto& body : bodies) {
        for (float f : {body->m_position.x, body->m_position.y, body->m_velocity.x, body->m_velocity.y})
            hash.Add(f);
    }
    return hash.Get();
}

// The queued resolution against the scan on crowded scenes, step by step: every record, every
// message in order, and every position and velocity, to the bit.
TEST(PhysicsDeterminismTest, ContactQueueMatchesTheScanOnCrowdedScenes) {
    const struct {
        const char* name;
        int walls;
        int movers;
        float side;
        int steps;
        bool overflows;  // more overlaps than the contact room holds
    } rows[] = {
        {"a hundred contacts", 40, 120, 12.0f, 40, false},
        {"hundreds of contacts", 120, 360, 16.0f, 25, false},
        {"the contact room overflows", 150, 700, 15.0f, 8, true},
    };
    for (const auto& row : rows) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << row.name << ", seed " << seed);
            RecordingCore core;
            std::unique_ptr<Physics> queued(Physics::Create());
            CrowdScene queuedScene(*queued, seed, row.walls, row.movers, row.side);
            // Cleared before the second system is created, so that both can exist at once.
            g_physics = nullptr;
            std::unique_ptr<Physics> scanned(Physics::Create());
            // Switched off before the first step, so this system resolves by scanning from start
            // to end.
            scanned->SetContactQueueEnabled(false);
            CrowdScene scannedScene(*scanned, seed, row.walls, row.movers, row.side);
            int mostContacts = 0;
            int dropped = 0;
            for (int step = 0; step < row.steps; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                queuedScene.Walk();
                scannedScene.Walk();
                // Both systems report to the same core, so the first one's messages must be copied
                // out and the core cleared before the second one steps.
                core.Clear();
                queued->Step(kDt);
                const std::vector<uint32_t> queuedMessages = Flatten(core.m_messages);
                core.Clear();
                scanned->Step(kDt);
                // Records are compared before messages and bodies, because they show most directly
                // which contact was resolved differently.
                ASSERT_EQ(StepRecords(*queued), StepRecords(*scanned));
                ASSERT_EQ(queuedMessages, Flatten(core.m_messages));
                ASSERT_EQ(HashBodies(queuedScene.m_bodies), HashBodies(scannedScene.m_bodies));
                // Both are gathered over the whole run: the peak number of contacts and the sum of
                // those dropped.
                mostContacts = std::max(mostContacts, queued->GetContactCount());
                dropped += queued->GetDroppedContactCount();
            }
            // The scene is as crowded as its row says.
            EXPECT_GE(mostContacts, row.overflows ? Physics::kMaxContacts : row.movers / 2);
            // Works both ways: the overflowing row must drop at least one contact, and the others
            // must drop none.
            EXPECT_EQ(dropped > 0, row.overflows);
        }
    }
}

} // namespace
