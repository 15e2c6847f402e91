// The minimap's pixels without GL: generation and its refused sizes, where a marker lands
// relative to the hero (truncation, the circle, the texture's edges), the light test, the
// painting order, and the markers of a world around its local hero.
#include "UserInterface/Minimap.h"

#include "HudWorld.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const glm::vec4 kClear(0.0f);
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Every pixel that is not clear, as (column, row).
std::set<std::pair<int, int>> PaintedPixels(const Minimap& map) {
    std::set<std::pair<int, int>> painted;
    for (int row = 0; row < map.GetHeight(); ++row)
        for (int column = 0; column < map.GetWidth(); ++column)
            if (map.GetPixel(column, row) != kClear)
                painted.insert({column, row});
    return painted;
}

const std::vector<glm::ivec2> kOneCell = {{0, 0}};
const glm::vec2 kHero(100.0f, 100.0f);

bool Lit(const glm::vec2&) { return true; }

MinimapMarker At(const glm::vec2& fromHero, const glm::vec3& colour = {0, 1, 0}, bool always = true,
                 const std::vector<glm::ivec2>* offsets = &kOneCell) {
    return MinimapMarker{kHero + fromHero, colour, always, offsets};
}

TEST(MinimapTest, GenerateClearsTheMapAndMarksTheCentre) {
    Minimap map;
    EXPECT_FALSE(map.IsGenerated());
    ASSERT_TRUE(map.Generate(128, 128));
    EXPECT_FLOAT_EQ(map.GetRadius(), 64.0f);
    EXPECT_EQ(PaintedPixels(map), (std::set<std::pair<int, int>>{{64, 64}}));
    EXPECT_EQ(map.GetPixel(64, 64), kRed);

    ASSERT_TRUE(map.Generate(200, 101));
    EXPECT_FLOAT_EQ(map.GetRadius(), 75.0f);  // (100 + 50) / 2: the halves are whole pixels
    EXPECT_EQ(PaintedPixels(map), (std::set<std::pair<int, int>>{{100, 50}}));
}

TEST(MinimapTest, SizesOutsideTheLimitsAreRefusedAndTheMapStays) {
    Minimap map;
    ASSERT_TRUE(map.Generate(16, 8));
    struct Row {
        int width, height;
        bool accepted;
    };
    const Row rows[] = {{0, 10, false},    {10, 0, false},      {-1, 5, false},     {5, -2147483647 - 1, false},
                        {1025, 1, false},  {1, 1025, false},    {65536, 65536, false}, {1, 1, true},
                        {1024, 1024, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        LogCapture log;
        const int oldWidth = map.GetWidth();
        EXPECT_EQ(map.Generate(row.width, row.height), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(map.GetWidth(), row.width);
            EXPECT_EQ(map.GetHeight(), row.height);
            continue;
        }
        EXPECT_EQ(map.GetWidth(), oldWidth);
        EXPECT_NE(log.Text().find("GenerateMinimap: size " + std::to_string(row.width) + " x " +
                                  std::to_string(row.height) + " refused"),
                  std::string::npos);
    }
}

TEST(MinimapTest, MarkersPaintATwoByTwoBlockWhereTheyStandFromTheHero) {
    // On a 128 x 128 map: radius 64, the hero at column 64, row 64, world +y upwards.
    struct Row {
        const char* name;
        glm::vec2 fromHero;
        std::set<std::pair<int, int>> painted;  // (column, row)
    };
    const Row rows[] = {
        {"at the hero", {0, 0}, {{63, 63}, {64, 63}, {63, 64}, {64, 64}}},
        {"on the circle, top row", {0, 64}, {{63, 0}, {64, 0}}},
        {"just outside the circle", {1, 64}, {}},
        {"right and down", {10, -20}, {{73, 83}, {74, 83}, {73, 84}, {74, 84}}},
        {"fractions truncate towards the hero", {-0.9f, 0.9f}, {{63, 63}, {64, 63}, {63, 64}, {64, 64}}},
        {"negative offsets truncate too", {-1.5f, -2.5f}, {{62, 65}, {63, 65}, {62, 66}, {63, 66}}},
        {"left edge: the block's left half drops", {-64, 0}, {{0, 63}, {0, 64}}},
        {"bottom edge inside the circle", {0, -63}, {{63, 126}, {64, 126}, {63, 127}, {64, 127}}},
        {"beyond the bottom edge", {0, -64}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Minimap map;
        ASSERT_TRUE(map.Generate(128, 128));
        map.Paint(kHero, {At(row.fromHero)}, Lit);
        EXPECT_EQ(PaintedPixels(map), row.painted);
    }
}

TEST(MinimapTest, RowsOfANonSquareMapAreItsWidthLong) {
    Minimap map;
    ASSERT_TRUE(map.Generate(200, 100));
    map.Paint(kHero, {At({70, -20})}, Lit);
    EXPECT_EQ(PaintedPixels(map), (std::set<std::pair<int, int>>{{169, 69}, {170, 69}, {169, 70}, {170, 70}}));
}

TEST(MinimapTest, FootprintsUnlitTilesAndPaintingOrder) {
    Minimap map;
    ASSERT_TRUE(map.Generate(64, 64));
    const std::vector<glm::ivec2> wide = {{-2, 0}, {0, 0}, {2, 0}};
    // Only world x below 100 is lit: the wide marker's left cell shows unless it always shows.
    auto westLit = [](const glm::vec2& world) { return world.x < 100.0f; };
    map.Paint(kHero, {At({0, 10}, {0, 0, 1}, false, &wide)}, westLit);
    EXPECT_EQ(PaintedPixels(map), (std::set<std::pair<int, int>>{{29, 21}, {30, 21}, {29, 22}, {30, 22}}));
    map.Paint(kHero, {At({0, 10}, {0, 0, 1}, true, &wide)}, westLit);
    EXPECT_EQ(PaintedPixels(map).size(), 12u);

    // The world point tested is the marker's cell, not the hero-relative one.
    std::vector<glm::vec2> asked;
    map.Paint(kHero, {At({3, 4}, {0, 0, 1}, false)}, [&](const glm::vec2& w) {
        asked.push_back(w);
        return false;
    });
    EXPECT_EQ(asked, std::vector<glm::vec2>{kHero + glm::vec2(3, 4)});
    EXPECT_TRUE(PaintedPixels(map).empty());  // the centre mark went with the first repaint

    // Two markers on one pixel: the later one's colour.
    map.Paint(kHero, {At({5, 5}, {1, 0, 0}), At({5, 5}, {0, 1, 0})}, Lit);
    EXPECT_EQ(map.GetPixel(37, 27), glm::vec4(0, 1, 0, 1));
}

const char* kMarkedWorld = R"(
[Hero]
type = Entity
body = RoundBody
minimap = HeroMarker
[Coin]
type = Entity
minimap = CoinMarker
[Exit]
type = Entity
minimap = ExitMarker
[Brute]
type = Entity
body = WideBody
minimap = CoinMarker
[RoundBody]
type = Body
shape = Circle
radius = 0.5
mass = 1
[WideBody]
type = Body
shape = AAB
width = 3
height = 1
static = 1
[HeroMarker]
type = Minimap
color = 0, 0, 1
alwaysvisible = 1
[CoinMarker]
type = Minimap
color = 1, 1, 0
[ExitMarker]
type = Minimap
color = 0, 1, 0
alwaysvisible = 1
)";

class MinimapWorldTest : public HudWorld {};

TEST_F(MinimapWorldTest, MarkersOfTheWorldShowAroundTheLocalHero) {
    // 40 x 40 tiles of 2 units: the hero at (20, 20) on a 32 x 32 map (radius 16).
    StartHud(kMarkedWorld, 40, 40, 2);
    Minimap& map = m_ui->GetMinimap();
    map.Update();  // before Generate: nothing to paint, no crash
    ASSERT_TRUE(map.Generate(32, 32));
    const std::set<std::pair<int, int>> centreOnly = {{16, 16}};
    map.Update();  // no hero yet: the picture stays
    EXPECT_EQ(PaintedPixels(map), centreOnly);

    SpawnLocalHero("Hero", {20, 20});
    Entity* coin = Spawn("Coin", {24, 20});
    Spawn("Exit", {20, 10});
    map.Update();
    // The hero (always shown) on its own pixels; the exit 10 units down; the coin is dark.
    EXPECT_EQ(map.GetPixel(16, 16), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(map.GetPixel(15, 15), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(map.GetPixel(16, 26), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(map.GetPixel(20, 16), glm::vec4(0));
    EXPECT_EQ(PaintedPixels(map).size(), 8u);

    // A light over the coin's tile shows it from the next repaint on.
    Level::MoveLight(1.0f, glm::vec2(-1.0f), coin->GetPosition());
    map.Update();
    EXPECT_EQ(map.GetPixel(20, 16), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(PaintedPixels(map).size(), 12u);
    Level::MoveLight(1.0f, coin->GetPosition(), glm::vec2(-1.0f));

    // A body three units wide on tiles of 2 covers offsets -1 to 1 along x.
    Level::MoveLight(6.0f, glm::vec2(-1.0f), glm::vec2(20.0f, 28.0f));
    Spawn("Brute", {20, 28});
    map.Update();
    for (int column = 14; column <= 17; ++column)
        EXPECT_EQ(map.GetPixel(column, 8), glm::vec4(1, 1, 0, 1)) << "column " << column;
    EXPECT_EQ(map.GetPixel(13, 8), glm::vec4(0));
    EXPECT_EQ(map.GetPixel(18, 8), glm::vec4(0));

    // After the hero dies the map keeps its last picture.
    const glm::vec4 before = map.GetPixel(16, 26);
    Kill(Human()->m_hero);
    Spawn("Exit", {20, 30});
    map.Update();
    EXPECT_EQ(map.GetPixel(16, 26), before);
    EXPECT_EQ(map.GetPixel(16, 6), glm::vec4(0));
}

} // namespace
