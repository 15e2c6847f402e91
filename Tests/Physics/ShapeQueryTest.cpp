// Shape containment, body registration and the physics area, radius and point queries.
#include "Physics/Physics.h"

#include "Main/Messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A body whose owner is itself: the owner pointer only travels through the physics, which
// never dereferences it, and the tests turn it back into the body.
class FakeBody : public RigidBody {
public:
    // The position is stored twice, as the body's own m_position and as the owner's position, so a
    // test can later move one and leave the other behind. Mass is 1 for each fake body; with
    // isStatic set the inverse mass becomes 0.
    FakeBody(Shape* shape, glm::vec2 pos, bool isStatic = false) : m_ownerPos(pos) {
        m_pBodyShape = shape;
        m_position = pos;
        m_static = isStatic;
        SetMass(1.0f, isStatic);
    }
    // The method is const but has to return a non-const pointer, hence the const_cast under the
    // reinterpret_cast. BodyOf reverses both.
    Entity* GetOwnerEntity() const override {
        return reinterpret_cast<Entity*>(const_cast<FakeBody*>(this));
    }
    glm::vec2 GetOwnerPosition() const override { return m_ownerPos; }
    glm::vec2 m_ownerPos;
};

// Unlike FakeBody it has a single position, which also serves as the owner's, and its owner is
// null. Tests therefore recognise a trigger by the volume pointer that GetTriggerAt returns, never
// through BodyOf.
class FakeTrigger : public TriggerVolume {
public:
    FakeTrigger(Shape* shape, glm::vec2 pos) {
        m_pTriggerBodyShape = shape;
        m_position = pos;
    }
    Entity* GetOwnerEntity() const override { return nullptr; }
    glm::vec2 GetOwnerPosition() const override { return m_position; }
};

// The cast is unchecked: it is valid only for a pointer that came from FakeBody::GetOwnerEntity.
FakeBody* BodyOf(Entity* owner) {
    return reinterpret_cast<FakeBody*>(owner);
}

struct Line {
    glm::vec3 from, to, colour;
};

// Keeps the lines in the order they were drawn, so a test can tell by index which outline a line
// belongs to.
class RecordingLines : public IDebugLines {
public:
    void AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) override {
        m_lines.push_back({from, to, colour});
    }
    std::vector<Line> m_lines;
};

class PhysicsFixture : public ::testing::Test {
public:
    void SetUp() override { m_physics.reset(Physics::Create()); }
    // The physics goes first, while the bodies in m_bodies and the fixture's shapes still exist,
    // because it holds raw pointers to the bodies. Destroying it must also clear the global, or
    // the next test would start with a stale g_physics.
    void TearDown() override {
        m_physics.reset();
        EXPECT_EQ(g_physics, nullptr);
    }
    // The fixture owns the body through a unique_ptr, so the returned reference and the pointer
    // given to the physics stay valid when the vector grows.
    FakeBody& Add(Shape* shape, glm::vec2 pos, bool isStatic = false) {
        m_bodies.push_back(std::make_unique<FakeBody>(shape, pos, isStatic));
        m_physics->AddBody(m_bodies.back().get());
        return *m_bodies.back();
    }
    // Returns the bodies in the order the query reports them. The lambda captures nothing; the
    // result vector reaches it through the void context pointer.
    std::vector<FakeBody*> Visit(glm::vec2 centre, float radius) {
        std::vector<FakeBody*> seen;
        m_physics->ForEachBodyInRadius(
            [](void* ctx, Entity* owner) { static_cast<std::vector<FakeBody*>*>(ctx)->push_back(BodyOf(owner)); },
            &seen, centre, radius);
        return seen;
    }

    std::unique_ptr<Physics> m_physics;
    ShapeCircle m_unitCircle{1.0f};
    ShapeAAB m_box{1.0f, 0.5f};
    std::vector<std::unique_ptr<FakeBody>> m_bodies;
};

TEST(ShapeTest, ContainsIsStrict) {
    const ShapeCircle circle(1.0f);
    const ShapeAAB box(1.0f, 0.5f);
    struct Row {
        const char* name;
        const Shape* shape;
        glm::vec2 centre, point;
        bool inside;
    };
    // The rim and edge rows use numbers that a float holds exactly, so rounding cannot hide the
    // boundary: (3, 3) is exactly 1 from (2, 3), equal to the radius, and a less-or-equal test in
    // Contains would fail that row.
    const Row rows[] = {
        {"circle centre", &circle, {2, 3}, {2, 3}, true},
        {"circle inside", &circle, {2, 3}, {2.5f, 3.5f}, true},
        {"circle rim", &circle, {2, 3}, {3, 3}, false},
        {"circle rim below", &circle, {2, 3}, {2, 2}, false},
        {"circle outside", &circle, {2, 3}, {3.01f, 3}, false},
        {"box inside", &box, {0, 0}, {0.99f, -0.49f}, true},
        {"box right edge", &box, {0, 0}, {1, 0}, false},
        {"box top edge", &box, {0, 0}, {0, 0.5f}, false},
        {"box corner", &box, {0, 0}, {-1, -0.5f}, false},
        {"box outside", &box, {0, 0}, {0, 0.51f}, false},
        {"box moved centre", &box, {10, 10}, {10.5f, 10.25f}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.shape->Contains(r.centre, r.point), r.inside);
    }
}

// CopyShape hands over a new object that the caller must delete, so each result goes straight into
// a unique_ptr. The kind is asserted before the static_cast, since a downcast to the wrong shape
// would be undefined.
TEST(ShapeTest, CopyKeepsKindAndSize) {
    std::unique_ptr<Shape> circle(CopyShape(ShapeCircle(0.75f)));
    ASSERT_EQ(circle->GetType(), SHAPE_CIRCLE);
    EXPECT_EQ(static_cast<ShapeCircle*>(circle.get())->m_radius, 0.75f);
    std::unique_ptr<Shape> box(CopyShape(ShapeAAB(2.0f, 3.0f)));
    ASSERT_EQ(box->GetType(), SHAPE_AAB);
    EXPECT_EQ(static_cast<ShapeAAB*>(box.get())->m_halfWidth, 2.0f);
    EXPECT_EQ(static_cast<ShapeAAB*>(box.get())->m_halfHeight, 3.0f);
}

TEST(RigidBodyTest, InverseMassFollowsMassAndStatic) {
    struct Row {
        float mass;
        bool isStatic;
        float invMass;
    };
    // Mass 4 gives 1 / 4 = 0.25. Zero, negative and static masses all give an inverse of 0, while
    // m_mass still keeps the value passed in, even -2.
    const Row rows[] = {{4.0f, false, 0.25f}, {0.0f, false, 0.0f}, {-2.0f, false, 0.0f},
                        {5.0f, true, 0.0f}, {0.0f, true, 0.0f}};
    ShapeCircle shape(1.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mass " << r.mass << " static " << r.isStatic);
        FakeBody body(&shape, {0, 0});
        // The constructor has already set mass 1, so this second call must overwrite both fields.
        // In the row with mass 0 an inverse left over from the first call would show up as 1.
        body.SetMass(r.mass, r.isStatic);
        EXPECT_EQ(body.m_mass, r.mass);
        EXPECT_EQ(body.m_invMass, r.invMass);
    }
}

// With nothing registered the queries must answer false, null or no visit, even for a radius of
// 100.
TEST_F(PhysicsFixture, CreateSetsTheGlobalAndName) {
    EXPECT_EQ(g_physics, m_physics.get());
    EXPECT_EQ(m_physics->GetName(), "Physics");
    EXPECT_FALSE(m_physics->IsAreaOccupied({0, 0}, 100.0f));
    EXPECT_EQ(m_physics->GetBodyAt({0, 0}), nullptr);
    EXPECT_EQ(m_physics->GetTriggerAt({0, 0}), nullptr);
    EXPECT_TRUE(Visit({0, 0}, 100.0f).empty());
}

TEST_F(PhysicsFixture, AreaOverlapIsStrictForCirclesAndBoxes) {
    ShapeCircle circle(1.0f);
    ShapeAAB box(1.0f, 1.0f);
    struct Row {
        const char* name;
        Shape* shape;
        glm::vec2 centre;
        float radius;
        bool occupied;
    };
    const Row rows[] = {
        // Centres 3 apart, radii 1 + 2: touching exactly.
        {"circles touching", &circle, {3, 0}, 2.0f, false},
        {"circles overlapping", &circle, {2.75f, 0}, 2.0f, true},
        {"circles apart", &circle, {0, 4}, 2.0f, false},
        // Box face at x = 1; query circle reaching exactly to it.
        {"box face touching", &box, {3, 0}, 2.0f, false},
        {"box face overlapping", &box, {2.75f, 0}, 2.0f, true},
        // Corner (1, 1) to (4, 5) is 5 long.
        {"box corner touching", &box, {4, 5}, 5.0f, false},
        {"box corner overlapping", &box, {4, 5}, 5.25f, true},
        {"query centre inside box", &box, {0.5f, -0.5f}, 0.01f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row's body sits at the origin and only the query moves. The body is removed at the
        // end of the row, both to keep it out of the next row's answer and because the physics
        // must not keep a pointer to a local that is about to die.
        FakeBody body(r.shape, {0, 0});
        m_physics->AddBody(&body);
        EXPECT_EQ(m_physics->IsAreaOccupied(r.centre, r.radius), r.occupied);
        // The occupancy test and the visiting query have to agree on the same strict rule. The
        // last row needs the inside case: (0.5, -0.5) is 0.5 from the nearest face, far beyond the
        // radius of 0.01, yet it counts as overlapping.
        EXPECT_EQ(Visit(r.centre, r.radius).size(), r.occupied ? 1u : 0u);
        EXPECT_TRUE(m_physics->RemoveBody(&body));
    }
}

// A static body is ignored by both radius queries, although the query centre lies inside it, but
// the point query still finds it.
TEST_F(PhysicsFixture, StaticBodiesCountOnlyForPointQueries) {
    FakeBody& wall = Add(&m_box, {0, 0}, true);
    EXPECT_FALSE(m_physics->IsAreaOccupied({0, 0}, 2.0f));
    EXPECT_TRUE(Visit({0, 0}, 2.0f).empty());
    EXPECT_EQ(m_physics->GetBodyAt({0.5f, 0.25f}), &wall);
}

TEST_F(PhysicsFixture, PointQueriesUseTheOwnerPositionAndListOrder) {
    FakeBody& first = Add(&m_unitCircle, {0, 0});
    FakeBody& second = Add(&m_unitCircle, {0.5f, 0});
    // The point is 0.25 from both centres, so both circles contain it and the one registered first
    // wins. At x = 1.25 it is outside the first circle and 0.75 from the second.
    EXPECT_EQ(m_physics->GetBodyAt({0.25f, 0}), &first);
    EXPECT_EQ(m_physics->GetBodyAt({1.25f, 0}), &second);
    EXPECT_EQ(m_physics->GetBodyAt({1.5f, 0}), nullptr);  // on second's rim
    // Between steps the owner may have moved away from the body's own position.
    first.m_ownerPos = {10, 0};
    // With its owner at (10, 0), the first body no longer answers near the origin and the next
    // match in the list is returned.
    EXPECT_EQ(m_physics->GetBodyAt({0.25f, 0}), &second);
    EXPECT_EQ(m_physics->GetBodyAt({10.5f, 0}), &first);
    EXPECT_TRUE(m_physics->IsAreaOccupied({-0.5f, 0}, 0.1f));  // first's own position

    // Both triggers share a centre but differ in height: (5.9, 5) is inside both, so list order
    // picks a; (5, 5.75) is above the box's half height of 0.5 and only in the circle; (5, 6) is
    // on the circle's rim, so nothing contains it.
    FakeTrigger a(&m_box, {5, 5});
    FakeTrigger b(&m_unitCircle, {5, 5});
    m_physics->AddTrigger(&a);
    m_physics->AddTrigger(&b);
    EXPECT_EQ(m_physics->GetTriggerAt({5.9f, 5}), &a);
    EXPECT_EQ(m_physics->GetTriggerAt({5, 5.75f}), &b);
    EXPECT_EQ(m_physics->GetTriggerAt({5, 6}), nullptr);
    EXPECT_TRUE(m_physics->RemoveTrigger(&a));
    // Removing something that is not registered reports false and changes nothing, as the next
    // query shows by finding b.
    EXPECT_FALSE(m_physics->RemoveTrigger(&a));
    EXPECT_EQ(m_physics->GetTriggerAt({5.9f, 5}), &b);
}

// Point queries return the first match and radius queries visit in list order, so the list
// position is visible behaviour. Removing a and adding it again changes the order from a, b to b,
// a.
TEST_F(PhysicsFixture, RemovalAndReAddingMovesABodyToTheEnd) {
    FakeBody& a = Add(&m_unitCircle, {0, 0});
    FakeBody& b = Add(&m_unitCircle, {0, 0});
    EXPECT_EQ(m_physics->GetBodyAt({0, 0}), &a);
    EXPECT_TRUE(m_physics->RemoveBody(&a));
    EXPECT_FALSE(a.IsRegistered());
    EXPECT_FALSE(m_physics->RemoveBody(&a));
    m_physics->AddBody(&a);
    EXPECT_EQ(m_physics->GetBodyAt({0, 0}), &b);
    EXPECT_EQ(Visit({0, 0}, 1.0f), (std::vector<FakeBody*>{&b, &a}));
}

TEST_F(PhysicsFixture, RegisteringTwiceAsserts) {
    FakeBody& a = Add(&m_unitCircle, {0, 0});
    // The death test runs the second AddBody in a child process that must exit with code 1. The
    // physics in this process is untouched, so the normal teardown still works.
    EXPECT_EXIT(m_physics->AddBody(&a), ::testing::ExitedWithCode(1), "");
}

// What a chain explosion does: the callback removes, adds or re-adds bodies.
struct RemovalCase {
    const char* name;
    int removeOnVisit;  // index removed when the first body is visited, -1 none
    bool addNew;        // register a fresh overlapping body on the first visit
    // Indices into the fixture's m_bodies, in visiting order.
    std::vector<int> expected;
};

// Removing body 0 during its own visit must not make the query skip body 1, and a body removed
// before its turn must not be visited: with body 1 removed, the sequence is 0, 2, 3.
TEST_F(PhysicsFixture, RadiusQuerySurvivesChangesFromTheCallback) {
    const RemovalCase cases[] = {
        {"remove the current body", 0, false, {0, 1, 2, 3}},
        {"remove the next body", 1, false, {0, 2, 3}},
        {"remove the last body", 3, false, {0, 1, 2}},
        {"add a body", -1, true, {0, 1, 2, 3}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old physics is destroyed before its bodies and before the next Create. A lone
        // reset(Create()) would construct the new one while the old one still exists, and
        // g_physics follows both creation and destruction.
        m_physics.reset();
        m_bodies.clear();
        m_physics.reset(Physics::Create());
        for (int i = 0; i < 4; ++i)
            Add(&m_unitCircle, {static_cast<float>(i) * 0.1f, 0});
        Add(&m_unitCircle, {50, 50});  // outside the radius

        // Carries what a capturing lambda would have captured, since the callback gets only a void
        // pointer. It reaches the fixture through self, which works because the fixture's members
        // are public.
        struct Ctx {
            PhysicsFixture* self;
            const RemovalCase* c;
            std::vector<int> seen;
            std::unique_ptr<FakeBody> fresh;
        } ctx{this, &c, {}, nullptr};
        m_physics->ForEachBodyInRadius(
            [](void* p, Entity* owner) {
                Ctx& x = *static_cast<Ctx*>(p);
                FakeBody* body = BodyOf(owner);
                for (size_t i = 0; i < x.self->m_bodies.size(); ++i) {
                    if (x.self->m_bodies[i].get() == body)
                        x.seen.push_back(static_cast<int>(i));
                }
                // The size is 1 only during the first recorded visit, so the change to the list
                // happens once per case.
                if (x.seen.size() != 1)
                    return;
                if (x.c->removeOnVisit >= 0) {
                    EXPECT_TRUE(x.self->m_physics->RemoveBody(x.self->m_bodies[x.c->removeOnVisit].get()));
                }
                if (x.c->addNew) {
                    // The new body belongs to ctx, so it outlives the query that is still running.
                    x.fresh = std::make_unique<FakeBody>(&x.self->m_unitCircle, glm::vec2(0, 0));
                    x.self->m_physics->AddBody(x.fresh.get());
                }
            },
            &ctx, {0, 0}, 1.0f);
        EXPECT_EQ(ctx.seen, c.expected);
        // Must be unregistered before ctx goes out of scope and deletes it, as the physics still
        // has its pointer.
        if (ctx.fresh) {
            EXPECT_TRUE(m_physics->RemoveBody(ctx.fresh.get()));
        }
    }
}

TEST_F(PhysicsFixture, BodiesOfOneDefinitionShareTheShape) {
    ShapeCircle shared(0.5f);
    Add(&shared, {0, 0});
    Add(&shared, {3, 0});
    EXPECT_FALSE(m_physics->IsAreaOccupied({1.5f, 0}, 0.75f));
    // The bodies point to the shape and do not copy it, so the change takes effect without
    // registering again. The query at 1.5 reaches 0.75 + 0.5 = 1.25 at first, short of both
    // centres; with radius 1 it reaches 1.75 and overlaps both.
    shared.m_radius = 1.0f;  // the editor resizing the definition's shape
    EXPECT_EQ(Visit({1.5f, 0}, 0.75f).size(), 2u);
    EXPECT_NE(m_physics->GetBodyAt({3.9f, 0}), nullptr);
}

TEST_F(PhysicsFixture, DebugDrawOutlinesBodiesAndTriggers) {
    RecordingLines lines;
    m_physics->SetDebugLines(&lines);
    ShapeAAB box(1.0f, 2.0f);
    // Static, so the step that Update runs leaves its velocity line as set.
    FakeBody& crate = Add(&box, {1, 1}, true);
    crate.m_velocity = {3, 0};
    FakeTrigger zone(&m_unitCircle, {-4, 0});
    m_physics->AddTrigger(&zone);

    m_physics->Update(1.0f / 60.0f);
    EXPECT_TRUE(lines.m_lines.empty()) << "drawing starts off";
    ToggleDrawBodyMsg toggle;
    m_physics->HandleMessage(&toggle);
    m_physics->Update(1.0f / 60.0f);
    // Four box edges, one velocity line, then 32 segments for the trigger's circle. The count is
    // asserted because the checks below index into the vector.
    ASSERT_EQ(lines.m_lines.size(), 4u + 1u + 32u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines.m_lines[i].colour, glm::vec3(1, 0, 0));
        EXPECT_EQ(lines.m_lines[i].from.z, 0.0f);
    }
    // The box has centre (1, 1) and half sizes 1 and 2, so its corners run from (0, -1) to (2, -1)
    // and (2, 3), and the fourth edge ends where the first began.
    EXPECT_EQ(lines.m_lines[0].from, glm::vec3(0, -1, 0));
    EXPECT_EQ(lines.m_lines[1].from, glm::vec3(2, -1, 0));
    EXPECT_EQ(lines.m_lines[2].from, glm::vec3(2, 3, 0));
    EXPECT_EQ(lines.m_lines[3].to, glm::vec3(0, -1, 0));
    EXPECT_EQ(lines.m_lines[4].from, glm::vec3(1, 1, 0));
    // The velocity line ends at position plus velocity: (1, 1) + (3, 0) = (4, 1).
    EXPECT_EQ(lines.m_lines[4].to, glm::vec3(4, 1, 0));
    EXPECT_EQ(lines.m_lines[5].colour, glm::vec3(0, 1, 0));
    EXPECT_EQ(lines.m_lines[5].from, glm::vec3(-3, 0, 0));
    // The outline has to close at its starting point, (-4 + 1, 0). A tolerance is used here
    // because the end of a full turn is computed and may be off by rounding.
    EXPECT_NEAR(lines.m_lines.back().to.x, -3.0f, 1e-5f);
    EXPECT_NEAR(lines.m_lines.back().to.y, 0.0f, 1e-5f);

    lines.m_lines.clear();
    m_physics->HandleMessage(&toggle);
    m_physics->Update(1.0f / 60.0f);
    EXPECT_TRUE(lines.m_lines.empty()) << "toggled twice is off again";
    ShapeCircle circle(0.5f);
    FakeBody ball(&circle, {0, 0});
    m_physics->RemoveTrigger(&zone);
    m_physics->RemoveBody(&crate);
    m_physics->AddBody(&ball);
    // Called directly, DebugDraw draws even while the toggle is off, and no step runs that could
    // move the ball. The 33 lines are 32 circle segments in the lighter colour and a red velocity
    // line.
    m_physics->DebugDraw();
    ASSERT_EQ(lines.m_lines.size(), 33u);
    EXPECT_EQ(lines.m_lines[0].colour, glm::vec3(1, 0.5f, 0.5f));
    EXPECT_EQ(lines.m_lines[32].colour, glm::vec3(1, 0, 0));
    m_physics->RemoveBody(&ball);
}

} // namespace
