// Light components on a real level grid: the tile counts after enable, disable, move, light
// power-ups and destruction in every order, the light list and the nearest-light query.
#include "Game/LightComponent.h"

#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "TestEntities.h"
#include "Game/Level.h"
#include "Graphics/LightCollector.h"
#include "Main/Messages.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Places lights on a 10 by 10 grid of 2-unit tiles and compares every tile's light count with a
// prediction that does not use the component's own code. Disc computes the counts of one light,
// Counts reads the real grid in the same order, and the tests add discs together where lights
// overlap. Lights change through component calls, owner moves and power-up messages, and the
// counts must follow at once, since no step is run. Lights made by MakeLight share one definition,
// which is why an edit through one of them can be checked on another. The last test drives
// LightCoverage alone, with a recording callback in place of a level.
constexpr int kMapSize = 10;
constexpr int kTileSize = 2;

class LightComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes in this text repeat kMapSize and kTileSize. Disc and Counts use the constants,
        // so both must change together.
        WriteWholeFile(m_folder.Path() / "Level.txt",
                       "[INFO]\nmapsizex=10\nmapsizey=10\ntilesize=2\n");
        m_level = std::make_unique<Level>();
        // A fatal failure here makes gtest skip the test body, so no test runs on a level that did
        // not load.
        ASSERT_TRUE(m_level->Load((m_folder.Path() / "Level.txt").string()));
        // No design text is read in this fixture, so the factory function and the values are put
        // into the definition by hand.
        m_lightDef.create = &LightComponent::Create;
        m_lightDef.m_radius = 5.0f;
        m_lightDef.m_height = 3.0f;
        m_entityDef.name = "Torch";
        // The owner's height is added to the light's own: 2 + 3 gives the z of 5 that the
        // placement test expects.
        m_entityDef.height = 2.0f;
        m_entityDef.components.push_back(&m_lightDef);
    }

    void TearDown() override {
        // Destroying a light takes its coverage off the tiles, so the entities must go while the
        // level still has its grid.
        m_entities.DestroyAll();
        m_level->FreeTiles();
        m_level.reset();
    }

    Entity* MakeLight(const glm::vec2& position) { return m_entities.Make(&m_entityDef, position); }
    void Destroy(Entity* entity) { m_entities.Destroy(entity); }

    // The cast is unchecked: the entity must have been made from a definition that holds a light.
    static LightComponent* Light(Entity* entity) {
        return static_cast<LightComponent*>(entity->GetComponent(CT_LIGHT));
    }

    // Applying and removing each send their own PowerupInfo, so a removal can be matched to its
    // power-up by content but not by address. The info is a local and lives only as long as this
    // call.
    static void SendLightPowerup(Entity* entity, float radius, bool apply) {
        PowerupInfo info;
        info.m_type = PU_LIGHT;
        info.m_radius = radius;
        ApplyPowerupMsg msg;
        msg.m_info = &info;
        msg.m_apply = apply ? 1 : 0;
        entity->HandleMessage(&msg);
    }

    // The counts one light of this radius at this place puts on the grid, from the coverage
    // rule: tiles within (radius * 1.3 + 0.5) / tilesize of the light's tile.
    static std::vector<int> Disc(float radius, const glm::vec2& position) {
        std::vector<int> counts(kMapSize * kMapSize, 0);
        // A negative place stands for a light that is off. Without this test the truncating
        // conversion would count it as a lit one: int(-1.0f) / 2 is 0, the first tile.
        if (position.x < 0.0f || position.y < 0.0f)
            return counts;
        // Integer division gives the tile: 9.0 becomes 9 / 2 = 4, so a light anywhere in a tile
        // has the same disc.
        const int tx = int(position.x) / kTileSize;
        const int ty = int(position.y) / kTileSize;
        // Radius 5 gives (6.5 + 0.5) / 2 = 3.5 tiles, radius 8 gives 5.45, radius 2 gives 1.55 and
        // radius 1 gives 0.9, which leaves just the light's own tile.
        const float r = (radius * 1.3f + 0.5f) / float(kTileSize);
        // The loops visit grid tiles only, so a disc over the border is cut off there. The
        // comparison is strict and on squares: for 3.5 tiles the limit is 12.25, so an offset of
        // (3, 1) with 10 is inside and (3, 2) with 13 is outside.
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                if (float((x - tx) * (x - tx) + (y - ty) * (y - ty)) < r * r)
                    counts[size_t(y * kMapSize + x)] = 1;
        return counts;
    }

    // The rows are walked with y outside and x inside, which matches the index y * kMapSize + x in
    // Disc, so the two vectors can be compared directly.
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                counts.push_back(m_level->GetTile(x, y).lights);
        return counts;
    }

    // The list holds ILightSource pointers, so the component is converted to that base before
    // comparing. Counting instead of finding also shows a light that was entered twice.
    static long InLightList(LightComponent* light) {
        return std::count(g_lightList.begin(), g_lightList.end(), static_cast<ILightSource*>(light));
    }

    static int Sum(const std::vector<int>& counts) {
        int sum = 0;
        for (int c : counts)
            sum += c;
        return sum;
    }

    // Members are destroyed in reverse order, so m_entities goes before the definitions that its
    // entities point to.
    TempFolder m_folder;
    std::unique_ptr<Level> m_level;
    LightDef m_lightDef{"TorchLight"};
    EntityDef m_entityDef;
    TestEntities m_entities;
};

// The values convert to int so that they can be sorted and permuted, and a failing order is traced
// as digits: 02134 is disable, move, enable, power-up on, power-up off.
enum LightOp { OP_DISABLE, OP_ENABLE, OP_MOVE, OP_POWERUP_ON, OP_POWERUP_OFF, OP_COUNT };

} // namespace

TEST_F(LightComponentTest, PlacementMarksTheDiscAndPowerupsChangeIt) {
    Entity* torch = MakeLight(glm::vec2(9.0f, 9.0f));  // tile (4, 4)
    // Radius 5 over tiles of 2: within 3.5 tiles, 37 tiles by hand.
    EXPECT_EQ(Sum(Counts()), 37);
    EXPECT_EQ(Counts(), Disc(5.0f, glm::vec2(9.0f, 9.0f)));
    // The boost adds to the radius: 5 + 3 = 8. Small whole numbers are exact in float, so after
    // the removal the radius can be compared for equality with 5.
    SendLightPowerup(torch, 3.0f, true);
    EXPECT_EQ(Counts(), Disc(8.0f, glm::vec2(9.0f, 9.0f)));
    SendLightPowerup(torch, 3.0f, false);
    EXPECT_EQ(Counts(), Disc(5.0f, glm::vec2(9.0f, 9.0f)));
    EXPECT_EQ(Light(torch)->GetRadius(), 5.0f);
    EXPECT_EQ(Light(torch)->GetLightPosition(), glm::vec3(9.0f, 9.0f, 5.0f));
}

TEST_F(LightComponentTest, EveryOrderOfOperationsThenDestroyLeavesOnlyTheNeighbour) {
    const glm::vec2 start(0.5f, 0.5f);  // tile (0, 0): its removal goes through (-1, -1)
    const glm::vec2 moved(5.0f, 3.0f);  // tile (2, 1): both places overlap the neighbour
    // The counts stop at 0, so only an overlapping neighbour shows a light taken off twice.
    const glm::vec2 neighbourAt(3.5f, 1.5f);
    // The neighbour stays lit through all the orders, and its disc is the base that each expected
    // grid starts from.
    Entity* neighbour = MakeLight(neighbourAt);
    const std::vector<int> neighbourDisc = Disc(5.0f, neighbourAt);
    const std::vector<std::vector<int>> opSets = {
        {OP_DISABLE, OP_ENABLE, OP_MOVE, OP_POWERUP_ON, OP_POWERUP_OFF},
        {OP_DISABLE, OP_DISABLE, OP_ENABLE, OP_MOVE, OP_POWERUP_ON, OP_POWERUP_OFF},  // dies disabled
    };
    int orders = 0;
    for (std::vector<int> ops : opSets) {
        // next_permutation stops after the last order in sorting sequence, so it has to start from
        // the sorted one to visit them all. Equal elements are not swapped for each other, so the
        // doubled disable gives 360 distinct orders, not 720.
        std::sort(ops.begin(), ops.end());
        do {
            // More enables than disables, or a removal before its power-up, is a fault of the
            // caller, not a light order.
            int disables = 0;
            bool powered = false;
            bool valid = true;
            for (int op : ops) {
                // This is the nesting depth of disables. It is checked after each operation,
                // because an order can end at a legal depth and still have gone below 0 on the
                // way.
                disables += op == OP_DISABLE ? 1 : op == OP_ENABLE ? -1 : 0;
                powered = powered || op == OP_POWERUP_ON;
                valid = valid && disables >= 0 && (op != OP_POWERUP_OFF || powered);
            }
            // In a do-while loop, continue jumps to the condition, so next_permutation still
            // advances past the refused order.
            if (!valid)
                continue;
            ++orders;
            std::string trace;
            for (int op : ops)
                trace += std::to_string(op);
            SCOPED_TRACE(trace);

            Entity* torch = MakeLight(start);
            LightComponent* light = Light(torch);
            glm::vec2 position = start;
            float radius = 5.0f;
            // The validity pass left the final depth here, 1 for the second set, so the count
            // starts again for the real run.
            disables = 0;
            for (int op : ops) {
                switch (op) {
                case OP_DISABLE: light->Disable(); ++disables; break;
                case OP_ENABLE: light->Enable(); --disables; break;
                // The expected place and radius change even while the light is disabled. The grid
                // shows them only once the light is enabled again.
                case OP_MOVE: torch->SetPosition(moved); position = moved; break;
                case OP_POWERUP_ON: SendLightPowerup(torch, 3.0f, true); radius = 8.0f; break;
                case OP_POWERUP_OFF: SendLightPowerup(torch, 3.0f, false); radius = 5.0f; break;
                default: break;
                }
                std::vector<int> expected = neighbourDisc;
                // The light counts only at depth 0, so after two disables a single enable must
                // still leave the neighbour's disc alone.
                if (disables == 0) {
                    const std::vector<int> own = Disc(radius, position);
                    for (size_t i = 0; i < expected.size(); ++i)
                        expected[i] += own[i];
                }
                EXPECT_EQ(Counts(), expected) << "after op " << op;
                EXPECT_EQ(InLightList(light), disables == 0 ? 1 : 0);
            }
            // Orders of the second set end at depth 1, so here a light that has already left the
            // grid is destroyed. Subtracting it again would lower the neighbour's counts.
            Destroy(torch);
            EXPECT_EQ(Counts(), neighbourDisc);
            EXPECT_EQ(InLightList(light), 0);
            // The flagged objects are deleted only after the list check, which still uses the
            // light's pointer.
            GameObj::DeleteFlagged();
        } while (std::next_permutation(ops.begin(), ops.end()));
    }
    // This guards against a validity filter that refuses nearly everything. The first set has 120
    // / 4 = 30 valid orders and the second 360 * 2/3 * 1/2 = 120, so 150 are run.
    EXPECT_GT(orders, 60);
    Destroy(neighbour);
    EXPECT_EQ(Sum(Counts()), 0);
}

// Both lights stand on the same tile, so each covered tile goes from 2 to 1 at the first disable.
// A second removal would bring it to 0 and take the other light's coverage away.
TEST_F(LightComponentTest, DestroyedWhileDisabledDoesNotTakeItsCoverageOffTwice) {
    Entity* keep = MakeLight(glm::vec2(9.0f, 9.0f));
    Entity* torch = MakeLight(glm::vec2(9.0f, 9.0f));
    Light(torch)->Disable();
    Light(torch)->Disable();  // nested disables
    Destroy(torch);
    EXPECT_EQ(Counts(), Disc(5.0f, glm::vec2(9.0f, 9.0f)));
    Destroy(keep);
    for (int c : Counts())
        EXPECT_EQ(c, 0);
}

// The lights are on tiles (4, 4) and (5, 4), so most of their discs overlap and hold 2. Switching
// one off must leave exactly the other's disc.
TEST_F(LightComponentTest, OverlappingLightsAddUpAndComeOffSymmetrically) {
    Entity* a = MakeLight(glm::vec2(9.0f, 9.0f));
    Entity* b = MakeLight(glm::vec2(11.0f, 9.0f));
    std::vector<int> both = Disc(5.0f, glm::vec2(9.0f, 9.0f));
    const std::vector<int> second = Disc(5.0f, glm::vec2(11.0f, 9.0f));
    for (size_t i = 0; i < both.size(); ++i)
        both[i] += second[i];
    EXPECT_EQ(Counts(), both);
    Light(a)->Disable();
    EXPECT_EQ(Counts(), second);
    Light(a)->Enable();
    EXPECT_EQ(Counts(), both);
    Destroy(a);
    Destroy(b);
    EXPECT_EQ(Sum(Counts()), 0);
}

TEST_F(LightComponentTest, FindClosestTakesEnabledLightsAndTheLowestIdOnATie) {
    EXPECT_EQ(LightComponent::FindClosest(glm::vec2(0.0f)), nullptr);
    Entity* near = MakeLight(glm::vec2(1.0f, 1.0f));
    // A disabled light is no candidate, even when it is the only one or the nearest.
    Light(near)->Disable();
    EXPECT_EQ(LightComponent::FindClosest(glm::vec2(0.0f)), nullptr);
    Entity* far = MakeLight(glm::vec2(15.0f, 15.0f));
    EXPECT_EQ(LightComponent::FindClosest(glm::vec2(0.0f)), Light(far));
    Light(near)->Enable();
    EXPECT_EQ(LightComponent::FindClosest(glm::vec2(0.0f)), Light(near));
    // Two at the same distance: the lower object id wins.
    Entity* left = MakeLight(glm::vec2(5.0f, 9.0f));
    // Both stand 4 units from the middle, while the two earlier lights are more than 8 away and
    // cannot win.
    Entity* right = MakeLight(glm::vec2(13.0f, 9.0f));
    const glm::vec2 middle(9.0f, 9.0f);
    // The expected winner is worked out from the ids, so the test does not depend on the order in
    // which they were given out.
    LightComponent* first = Light(left)->GetId() < Light(right)->GetId() ? Light(left) : Light(right);
    EXPECT_EQ(LightComponent::FindClosest(middle), first);
}

TEST_F(LightComponentTest, SetDefColorReachesEveryLightOfTheDefinition) {
    Entity* a = MakeLight(glm::vec2(1.0f, 1.0f));
    Entity* b = MakeLight(glm::vec2(5.0f, 5.0f));
    Light(a)->SetDefColor(glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(Light(b)->GetColour(), glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(m_lightDef.m_colour, glm::vec3(0.5f, 0.25f, 1.0f));
}

TEST_F(LightComponentTest, EditorRadiusAndHeightReachEveryLightOfTheDefinitionAndItsCoverage) {
    // This definition keeps the default height, which the check further down expects to be 1.
    LightDef otherDef{"LampLight"};
    otherDef.create = &LightComponent::Create;
    otherDef.m_radius = 2.0f;
    EntityDef lamp;
    lamp.components.push_back(&otherDef);
    const glm::vec2 atA(3.0f, 3.0f);
    const glm::vec2 atB(15.0f, 15.0f);
    const glm::vec2 atLamp(9.0f, 17.0f);
    Entity* a = MakeLight(atA);
    Entity* b = MakeLight(atB);
    Entity* other = m_entities.Make(&lamp, atLamp);
    // One light is disabled before the edit, so that the edit meets both a light with coverage and
    // one without.
    Light(b)->Disable();

    Light(a)->SetDefRadius(1.0f);
    // The lit light's disc shrinks at once; the disabled one keeps no coverage until enabled,
    // and then with the new radius; the other definition's light keeps its own.
    std::vector<int> expected = Disc(1.0f, atA);
    // The lamp covers 9 tiles and the edited torch 1, and they do not touch, so a change to the
    // wrong light would show.
    const std::vector<int> lampDisc = Disc(2.0f, atLamp);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] += lampDisc[i];
    EXPECT_EQ(Counts(), expected);
    Light(b)->Enable();
    const std::vector<int> bDisc = Disc(1.0f, atB);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] += bDisc[i];
    EXPECT_EQ(Counts(), expected);
    EXPECT_EQ(Light(b)->GetRadius(), 1.0f);
    EXPECT_EQ(Light(other)->GetRadius(), 2.0f);
    EXPECT_EQ(m_lightDef.m_radius, 1.0f);

    // The edit goes through the other torch this time, so the first one gets its new height only
    // by way of the shared definition.
    Light(b)->SetDefHeight(0.5f);
    EXPECT_EQ(Light(a)->GetLightPosition(), glm::vec3(3.0f, 3.0f, 2.5f));  // owner height 2 + 0.5
    EXPECT_EQ(Light(b)->GetLightHeight(), 0.5f);
    EXPECT_EQ(Light(other)->GetLightHeight(), 1.0f);
    EXPECT_EQ(m_lightDef.m_height, 0.5f);

    // Taking the lights off after the edit leaves no count behind.
    Destroy(a);
    Destroy(b);
    // The lamp's definitions are locals of this test, so it is destroyed here and not left to
    // TearDown, which runs after they are gone.
    Destroy(other);
    EXPECT_EQ(Sum(Counts()), 0);
}

TEST(LightCoverageTest, UnmarkAndMoveDoNothingWhenNotOn) {
    struct Call {
        float radius;
        glm::vec2 from;
        glm::vec2 to;
    };
    // A static can be used in the lambda without a capture. It also outlives the test, so it is
    // cleared for a repeated run.
    static std::vector<Call> calls;
    calls.clear();
    LightCoverage coverage([](float radius, const glm::vec2& from, const glm::vec2& to) {
        calls.push_back({radius, from, to});
    });
    coverage.Unmark();
    coverage.Move(glm::vec2(3.0f));
    EXPECT_TRUE(calls.empty());
    coverage.Mark(5.0f, glm::vec2(1.0f));
    coverage.Mark(7.0f, glm::vec2(2.0f));  // the first mark comes off first
    // The calls are now mark 5, unmark 5, mark 7, unmark 7. The second Unmark adds none, which
    // makes four, with the removals at 1 and 3.
    coverage.Unmark();
    coverage.Unmark();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].radius, 5.0f);
    EXPECT_EQ(calls[1].from, glm::vec2(1.0f));
    EXPECT_EQ(calls[3].radius, 7.0f);
    EXPECT_EQ(calls[3].from, glm::vec2(2.0f));
    // A removal is reported as a move to (-1, -1), the place that stands for nowhere.
    EXPECT_EQ(calls[3].to, glm::vec2(-1.0f));
}
