// The minimap footprint by body shape and tile size, and the registry the HUD reads.
#include "Game/MinimapComponent.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

namespace {

// Spawns one marker for each body shape and checks the half size and tile offsets it derived, then
// checks that the registry gains and loses a marker along with its entity. The definitions differ
// in their body and share one Minimap definition, so differences in footprint come from the body
// and the tile size. MinimapFootprint is also called directly, to fix the order of its offsets.
const char* kDesign = R"(
[Round]
type = Entity
body = RoundBody
minimap = Marker
[Long]
type = Entity
body = LongBody
minimap = Marker
[Dot]
type = Entity
body = DotBody
minimap = Marker
[Huge]
type = Entity
body = HugeBody
minimap = Marker
[Loose]
type = Entity
minimap = Marker
[RoundBody]
type = Body
shape = Circle
radius = 0.5
static = 1
[LongBody]
type = Body
shape = Square
width = 6
height = 2
static = 1
[DotBody]
type = Body
shape = Circle
radius = 0
static = 1
[HugeBody]
type = Body
shape = Circle
radius = 1e30
mass = 1
[Marker]
type = Minimap
color = 1, 0.5, 0
alwaysvisible = 1
)";

class MinimapComponentTest : public CombatWorld {};

TEST_F(MinimapComponentTest, FootprintByShapeAndTileSize) {
    struct Row {
        const char* name;
        const char* def;
        int tileSize;
        glm::ivec2 half;
        size_t offsets;
    } rows[] = {
        {"radius 0.5 on tiles of 2", "Round", 2, {1, 1}, 1},
        {"box of half extents 3 by 1 on tiles of 2", "Long", 2, {3, 1}, 5},
        {"tile size 1: half 0 becomes 1", "Long", 1, {3, 1}, 5},
        {"radius 0", "Dot", 2, {0, 0}, 0},
        {"no body", "Loose", 2, {1, 1}, 1},
        {"a body larger than any level", "Huge", 2, {256, 256}, 511u * 511u},
    };
    // The offset count follows from the half size as (2 * x - 1) * (2 * y - 1): half (3, 1) gives
    // 5 * 1 and (256, 256) gives 511 * 511. A half of 0 gives none. The cap of 256 keeps a radius
    // such as 1e30 from asking for an endless list.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The tile size belongs to the level, so each row needs a world of its own. Stop must come
        // before the next Start, which overwrites the pointers to the systems.
        Start(kDesign, 20, 20, row.tileSize);
        const Entity* e = Spawn(row.def, {10.0f, 10.0f});
        const MinimapComponent* marker = Get<MinimapComponent>(e, CT_MINIMAP);
        EXPECT_EQ(marker->GetHalfSize(), row.half);
        EXPECT_EQ(marker->GetOffsets().size(), row.offsets);
        Stop();
    }
    // Offsets run from -(half - 1) to half - 1 on each axis, so half 3 gives -2 to 2 and half 1
    // gives just 0.
    const std::vector<glm::ivec2> five = MinimapFootprint(3, 1);
    const std::vector<glm::ivec2> expected = {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(five, expected);
    const std::vector<glm::ivec2> nine = MinimapFootprint(2, 2);
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine[0], glm::ivec2(-1, -1));
    EXPECT_EQ(nine[1], glm::ivec2(-1, 0)) << "dy is the inner loop";
}

TEST_F(MinimapComponentTest, RegistryHoldsMarkersUntilTheyAreDeleted) {
    Start(kDesign);
    // Sizes are compared with the count before the spawn, so the test does not need an empty
    // registry.
    const size_t before = MinimapComponent::GetRegistry().size();
    Entity* e = Spawn("Round", {3.0f, 3.0f});
    const MinimapComponent* marker = Get<MinimapComponent>(e, CT_MINIMAP);
    ASSERT_EQ(MinimapComponent::GetRegistry().size(), before + 1);
    // The key is the marker component's own id, not its entity's.
    EXPECT_EQ(MinimapComponent::GetRegistry().at(marker->GetId()), marker);
    EXPECT_EQ(marker->GetColour(), glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_TRUE(marker->IsAlwaysVisible());
    Kill(e);
    EXPECT_EQ(MinimapComponent::GetRegistry().size(), before + 1) << "flagged, not yet deleted";
    // The step deletes what was flagged, and only then does the marker leave the registry. Until
    // that point a reader of the registry can still meet markers of killed entities.
    Step();
    EXPECT_EQ(MinimapComponent::GetRegistry().size(), before);
}

} // namespace
