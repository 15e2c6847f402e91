// The grid path finder on small hand-made grids: refusals, the neighbour and corner rules,
// path shape, a pinned path where many ties exist, optimality against a plain Dijkstra, and
// routes identical to a plain-container search over many random levels.
#include "Game/PathFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

// Rows are given top to bottom as text, '#' blocked; row 0 of the text is the largest y.
class TextGrid : public IPathGrid {
public:
    TextGrid(const std::vector<std::string>& rows, int tileSize)
        : m_rows(rows), m_tileSize(tileSize) {}
    int GetSizeX() const override { return static_cast<int>(m_rows[0].size()); }
    int GetSizeY() const override { return static_cast<int>(m_rows.size()); }
    int GetTileSize() const override { return m_tileSize; }
    // The bounds check makes the grid itself a test: the path finder has to reject coordinates
    // outside the level before it asks whether a tile is blocked.
    bool IsBlocked(int x, int y) const override {
        EXPECT_TRUE(x >= 0 && x < GetSizeX() && y >= 0 && y < GetSizeY()) << x << "," << y;
        // The text is turned upside down so that y grows upwards: with three rows, y = 0 reads the
        // last string and y = 2 the first.
        return m_rows[m_rows.size() - 1 - static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
    }

private:
    std::vector<std::string> m_rows;
    int m_tileSize;
};

// The centre of a tile on tiles of size 2, the fixture's tile size.
glm::vec2 Centre(int x, int y, float tile = 2.0f) {
    return glm::vec2((static_cast<float>(x) + 0.5f) * tile, (static_cast<float>(y) + 0.5f) * tile);
}

// The list starts with one stray point, so each test that expects an empty result also proves that
// old contents are cleared on refusal. The copy into a vector lets tests compare whole paths and
// index sizes easily.
std::vector<glm::vec2> Find(const IPathGrid& grid, glm::vec2 start, glm::vec2 goal) {
    std::list<glm::vec2> path{glm::vec2(99.0f, 99.0f)};  // must be discarded
    FindPathOnGrid(grid, start, goal, path);
    return std::vector<glm::vec2>(path.begin(), path.end());
}

// Expected way points go through the same centre formula as single points. Small tile numbers plus
// a half are exact in float, so paths can be compared with plain equality.
std::vector<glm::vec2> Tiles(std::initializer_list<std::pair<int, int>> cells, float tile = 2.0f) {
    std::vector<glm::vec2> out;
    for (const auto& c : cells)
        out.push_back(Centre(c.first, c.second, tile));
    return out;
}

const std::vector<std::string> kOpen5 = {".....", ".....", ".....", ".....", "....."};

TEST(PathFinderTest, RefusalsGiveAnEmptyPathWithoutSearching) {
    // Five by three tiles of size 2 cover 10 by 6 units, so x = 10 and y = 6 are the first values
    // off the level, and (5, 3) falls in the blocked tile (2, 1). A start at x = 10.5 would be
    // column 5, and the index 0 * 5 + 5 is also that of tile (0, 1), hence the aliasing row.
    const TextGrid grid({".....", "..#..", "....."}, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        glm::vec2 start, goal;
    } rows[] = {
        {"same tile, positions differ", {0.2f, 0.2f}, {1.9f, 1.7f}},
        {"goal blocked", {0.5f, 0.5f}, {5.0f, 3.0f}},
        {"goal off the grid in x", {0.5f, 0.5f}, {10.0f, 1.0f}},
        {"goal off the grid in y", {0.5f, 0.5f}, {1.0f, 6.0f}},
        {"goal at a negative coordinate", {0.5f, 0.5f}, {-0.5f, 1.0f}},
        {"goal NaN", {0.5f, 0.5f}, {nan, 1.0f}},
        {"goal infinite", {0.5f, 0.5f}, {1.0f, inf}},
        {"goal beyond int range", {0.5f, 0.5f}, {3e9f, 1.0f}},
        {"start off the grid aliases no tile", {10.5f, 0.5f}, {1.0f, 5.0f}},
        {"start negative", {-1.0f, 0.5f}, {1.0f, 5.0f}},
        {"start NaN", {nan, nan}, {1.0f, 5.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Find(grid, row.start, row.goal).empty());
        EXPECT_EQ(GetLastPathExpandedCount(), 0);
    }
}

TEST(PathFinderTest, ZeroTileSizeIsNoGrid) {
    // Turning a position into a tile divides by the tile size, so a size of 0 has to be refused
    // before that division.
    const TextGrid grid(kOpen5, 0);
    EXPECT_TRUE(Find(grid, {0.5f, 0.5f}, {4.5f, 4.5f}).empty());
}

TEST(PathFinderTest, StraightRunHasOneWayPointPerTileAndEndsAtTheGoalCentre) {
    const TextGrid grid({"......"}, 2);
    // From tile 0 to tile 5: five steps, the start tile absent, the last the goal's centre
    // whatever point inside the goal tile was asked for.
    EXPECT_EQ(Find(grid, {0.3f, 1.0f}, {11.9f, 0.1f}),
              Tiles({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST(PathFinderTest, PositionsAreTruncatedToTiles) {
    const TextGrid grid({"....."}, 1);
    // The fraction is dropped, not rounded: 2.99 is still tile 2, while 3.0 in the next check is
    // already tile 3.
    EXPECT_EQ(Find(grid, {0.5f, 0.5f}, {2.99f, 0.5f}), Tiles({{1, 0}, {2, 0}}, 1.0f));
    EXPECT_EQ(Find(grid, {0.99f, 0.0f}, {3.0f, 0.99f}), Tiles({{1, 0}, {2, 0}, {3, 0}}, 1.0f));
}

TEST(PathFinderTest, GoesRoundAWall) {
    // A wall across x = 2 from y = 0 to y = 3; the only way is over its top at y = 4.
    const TextGrid grid({".....", "..#..", "..#..", "..#..", "..#.."}, 2);
    const std::vector<glm::vec2> path = Find(grid, Centre(0, 0), Centre(4, 0));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), Centre(4, 0));
    bool crossedTop = false;
    // Way points are tile centres, so halving the truncated coordinate gives the tile back: the
    // centre of (2, 4) is (5, 9), and 5 / 2 = 2, 9 / 2 = 4.
    for (const glm::vec2& p : path) {
        const int x = static_cast<int>(p.x) / 2;
        const int y = static_cast<int>(p.y) / 2;
        EXPECT_FALSE(x == 2 && y < 4) << "walked through the wall at " << x << "," << y;
        crossedTop = crossedTop || (x == 2 && y == 4);
    }
    EXPECT_TRUE(crossedTop);
    // No diagonal may touch the wall's top tile (2, 3): four steps up to (1, 4), two across
    // the top, four down to the goal.
    EXPECT_EQ(path.size(), 10u);
}

TEST(PathFinderTest, BlockedStartTileIsLeftThroughOpenNeighbours) {
    // The start tile's own state is not a reason to refuse; only tiles being entered must be open.
    // The diagonal to (2, 2) is allowed because its two side tiles, (2, 1) and (1, 2), are open.
    const TextGrid grid({"...", ".#.", "..."}, 2);
    EXPECT_EQ(Find(grid, Centre(1, 1), Centre(1, 0)), Tiles({{1, 0}}));
    EXPECT_EQ(Find(grid, Centre(1, 1), Centre(2, 2)), Tiles({{2, 2}}));
}

TEST(PathFinderTest, EnclosedGoalEndsEmpty) {
    // The goal tile itself is open, so the call is not refused up front: the search has to run
    // until nothing is left to expand.
    const TextGrid grid({".....", ".###.", ".#.#.", ".###.", "....."}, 2);
    EXPECT_TRUE(Find(grid, Centre(0, 0), Centre(2, 2)).empty());
    // Every open tile outside the ring was expanded once; the search did end.
    EXPECT_EQ(GetLastPathExpandedCount(), 16);
}

TEST(PathFinderTest, DiagonalsNeverCutACorner) {
    // Each row is one move between diagonal neighbours. The path length alone tells the cases
    // apart: 1 is the diagonal, 2 the way round by the free side tile, 0 no way at all.
    struct Row {
        const char* name;
        std::vector<std::string> rows;
        std::pair<int, int> from, to;
        size_t steps;  // a diagonal would take 1
    } rows[] = {
        // Obstacles touching only at a corner: the way between them is closed.
        {"two obstacles meeting at a corner", {"#..", ".#."}, {0, 0}, {1, 1}, 0},
        // One obstacle beside the diagonal forbids it: two orthogonal steps instead.
        {"obstacle right of the diagonal", {"..", ".#"}, {0, 0}, {1, 1}, 2},
        {"obstacle above, going up-right", {"#.", ".."}, {0, 0}, {1, 1}, 2},
        {"obstacle left, going up-left", {"..", "#."}, {1, 0}, {0, 1}, 2},
        {"obstacle below, going down-right", {"..", "#."}, {0, 1}, {1, 0}, 2},
        {"free diagonal", {"..", ".."}, {0, 0}, {1, 1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TextGrid grid(row.rows, 2);
        const std::vector<glm::vec2> path =
            Find(grid, Centre(row.from.first, row.from.second), Centre(row.to.first, row.to.second));
        EXPECT_EQ(path.size(), row.steps);
    }
}

TEST(PathFinderTest, NeighbourOrderAndHeapTiesArePinned) {
    // Any change to the neighbour order, the heap or the formulas changes these paths, and a
    // changed path desyncs peers and replays.
    const TextGrid grid({"......", "......", "......", "......", "......", "......"}, 2);
    // Five across and three up costs three diagonals and two straight steps, about 6.243, and
    // those five moves can be put in ten orders of equal cost. Which one comes out depends on tie
    // handling alone.
    EXPECT_EQ(Find(grid, Centre(0, 0), Centre(5, 3)),
              Tiles({{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}));
    EXPECT_EQ(Find(grid, Centre(5, 5), Centre(0, 2)),
              Tiles({{4, 4}, {3, 3}, {2, 3}, {1, 2}, {0, 2}}));
    // A straight run of five has a single cheapest path, so here ties elsewhere in the search must
    // not bend the result.
    EXPECT_EQ(Find(grid, Centre(2, 0), Centre(2, 5)),
              Tiles({{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}));
}

// ---------------------------------------------------------------- against Dijkstra

class RandomGrid : public IPathGrid {
public:
    // Draws one number per tile, row by row, with about 30 in 100 blocked. The shared generator
    // moves on with each grid, so the order of draws decides all later grids and points.
    RandomGrid(int size, std::mt19937& random) : m_size(size), m_blocked(static_cast<size_t>(size * size)) {
        for (size_t i = 0; i < m_blocked.size(); ++i)
            m_blocked[i] = random() % 100 < 30;
    }
    int GetSizeX() const override { return m_size; }
    int GetSizeY() const override { return m_size; }
    int GetTileSize() const override { return 1; }
    bool IsBlocked(int x, int y) const override { return m_blocked[static_cast<size_t>(y * m_size + x)]; }
    // The bounds tests must come before IsBlocked, which indexes the array directly: x = -1 would
    // otherwise read the end of the row below.
    bool Open(int x, int y) const { return x >= 0 && y >= 0 && x < m_size && y < m_size && !IsBlocked(x, y); }

private:
    int m_size;
    std::vector<bool> m_blocked;
};

// Shortest cost by Dijkstra in double precision with the same move rules; -1 when unreachable.
double ShortestCost(const RandomGrid& grid, int sx, int sy, int gx, int gy) {
    const int n = grid.GetSizeX();
    std::vector<double> dist(static_cast<size_t>(n * n), 1e30);
    using Item = std::pair<double, int>;
    // With std::greater the queue hands out the smallest distance first; pairs of equal distance
    // fall back to the tile index, which does not affect the costs.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    dist[static_cast<size_t>(sy * n + sx)] = 0.0;
    queue.push({0.0, sy * n + sx});
    while (!queue.empty()) {
        const auto [d, index] = queue.top();
        queue.pop();
        // A tile is pushed again whenever its distance improves, and the older entries stay
        // queued. An entry dearer than the stored distance is such a leftover and is skipped.
        if (d > dist[static_cast<size_t>(index)])
            continue;
        const int x = index % n;
        const int y = index / n;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !grid.Open(x + dx, y + dy))
                    continue;
                // A diagonal needs both side tiles open. From (0, 0) to (1, 1) these are (1, 0)
                // and (0, 1), and one of them blocked is enough to forbid the move.
                if (dx != 0 && dy != 0 && (!grid.Open(x + dx, y) || !grid.Open(x, y + dy)))
                    continue;
                const double nd = d + ((dx != 0 && dy != 0) ? std::sqrt(2.0) : 1.0);
                const size_t ni = static_cast<size_t>((y + dy) * n + x + dx);
                if (nd < dist[ni]) {
                    dist[ni] = nd;
                    queue.push({nd, static_cast<int>(ni)});
                }
            }
        }
    }
    const double d = dist[static_cast<size_t>(gy * n + gx)];
    // 1e30 is the starting value of every distance and far above any real cost on these grids, so
    // a goal still holding it was not reached.
    return d >= 1e30 ? -1.0 : d;
}

// Cost of a way-point list from the start tile, checking every step is a legal move.
double WalkCost(const RandomGrid& grid, int sx, int sy, const std::vector<glm::vec2>& path) {
    double cost = 0.0;
    int x = sx;
    int y = sy;
    for (const glm::vec2& p : path) {
        const int nx = static_cast<int>(p.x);
        const int ny = static_cast<int>(p.y);
        const int dx = nx - x;
        const int dy = ny - y;
        // Rejects jumps of more than one tile and also a repeated way point, which would be a step
        // of zero length.
        EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx != 0 || dy != 0));
        EXPECT_TRUE(grid.Open(nx, ny));
        if (dx != 0 && dy != 0) {
            EXPECT_TRUE(grid.Open(x + dx, y) && grid.Open(x, y + dy)) << "corner cut";
            cost += std::sqrt(2.0);
        } else {
            cost += 1.0;
        }
        x = nx;
        y = ny;
    }
    return cost;
}

// Paths are judged by legality and cost, so any of several equally short routes would pass here;
// the exact choice is tested elsewhere.
TEST(PathFinderTest, PathsAreLegalAndShortestOnRandomGrids) {
    std::mt19937 random(1234);
    const auto pick = [&random] { return static_cast<int>(random() % 16); };
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        const RandomGrid grid(16, random);
        const int sx = pick(), sy = pick();
        const int gx = pick(), gy = pick();
        const std::vector<glm::vec2> path =
            Find(grid, Centre(sx, sy, 1.0f), Centre(gx, gy, 1.0f));
        // The same tile and a blocked goal are refusals, so they share the -1 of an unreachable
        // goal: all three must give an empty path.
        const double best = (sx == gx && sy == gy) || !grid.Open(gx, gy)
                                ? -1.0
                                : ShortestCost(grid, sx, sy, gx, gy);
        if (best < 0.0) {
            EXPECT_TRUE(path.empty());
            continue;
        }
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), Centre(gx, gy, 1.0f));
        // Both costs are double sums of 1 and the root of 2, so the tolerance covers rounding from
        // a different order of addition. Truly different costs lie further apart: 17 straight
        // steps against 12 diagonals still differ by about 0.029.
        EXPECT_NEAR(WalkCost(grid, sx, sy, path), best, 1e-4);
    }
}

// ---------------------------------------------------------------- against the plain search

// The search as first written, with a map for its closed set: the reference whose every route,
// tie included, the path finder must give. Rules and formulas as in the path finder.
namespace reference {

// g is the cost from the start, h the estimate to the goal and f their sum, by which the heap
// orders nodes. The parent is the tile the node was reached from.
struct PathNode {
    int parentX, parentY, x, y;
    float g, h, f;
};

// The standard heap keeps its largest element in front, so the reversed comparison brings up the
// smallest f. Nodes with equal f compare as equal, and their order then follows from the pushes
// and pops before them.
struct LargerF {
    bool operator()(const PathNode& a, const PathNode& b) const { return a.f > b.f; }
};

struct Search {
    const IPathGrid& grid;
    int goalX, goalY;
    // May hold the same tile several times with different costs, since nodes are pushed without
    // looking for an earlier entry; duplicates are sorted out when they are popped.
    std::vector<PathNode> open;
    // Keyed by y * sizeX + x, one node per tile. The route is read back from the parents stored
    // here.
    std::map<int, PathNode> closed;
    int expanded = 0;

    bool IsOpen(int x, int y) const {
        return x >= 0 && x < grid.GetSizeX() && y >= 0 && y < grid.GetSizeY() && !grid.IsBlocked(x, y);
    }
    // The cost on an empty level: diagonals for the shorter distance, straight steps for the rest.
    // For 5 across and 3 up this is 1.41421 * 3 + 5 - 3, about 6.243. The terms are taken in float
    // from left to right, and another grouping could round differently and so change a tie.
    float Estimate(int x, int y) const {
        const float dx = std::fabs(static_cast<float>(x - goalX));
        const float dy = std::fabs(static_cast<float>(y - goalY));
        const float lo = std::min(dx, dy);
        const float hi = std::max(dx, dy);
        return std::sqrt(2.0f) * lo + hi - lo;
    }
    // A tile not yet closed gets a new heap entry. A closed one is corrected in place when the new
    // way is strictly cheaper, and is not put back in the heap; on equal cost the earlier parent
    // stays.
    void Visit(const PathNode& current, int x, int y, float cost) {
        const float g = current.g + cost;
        const auto found = closed.find(y * grid.GetSizeX() + x);
        if (found == closed.end()) {
            const float h = Estimate(x, y);
            open.push_back(PathNode{current.x, current.y, x, y, g, h, g + h});
            std::push_heap(open.begin(), open.end(), LargerF());
        } else if (found->second.g > g) {
            found->second.g = g;
            found->second.f = found->second.h + g;
            found->second.parentX = current.x;
            found->second.parentY = current.y;
        }
    }
    // The visiting order is part of the result, because it sets the order of pushes and so how
    // ties fall: right, left, up, down, then the diagonals up-left, up-right, down-left,
    // down-right. The straight ones come first also because their answers decide which diagonals
    // are allowed.
    void VisitNeighbours(const PathNode& node) {
        const int x = node.x, y = node.y;
        const float diagonal = std::sqrt(2.0f);
        const bool right = IsOpen(x + 1, y);
        if (right)
            Visit(node, x + 1, y, 1.0f);
        const bool left = IsOpen(x - 1, y);
        if (left)
            Visit(node, x - 1, y, 1.0f);
        const bool up = IsOpen(x, y + 1);
        if (up)
            Visit(node, x, y + 1, 1.0f);
        const bool down = IsOpen(x, y - 1);
        if (down)
            Visit(node, x, y - 1, 1.0f);
        if (left && up && IsOpen(x - 1, y + 1))
            Visit(node, x - 1, y + 1, diagonal);
        if (right && up && IsOpen(x + 1, y + 1))
            Visit(node, x + 1, y + 1, diagonal);
        if (left && down && IsOpen(x - 1, y - 1))
            Visit(node, x - 1, y - 1, diagonal);
        if (right && down && IsOpen(x + 1, y - 1))
            Visit(node, x + 1, y - 1, diagonal);
    }
};

// The tile of a position, (-1, -1) for none.
std::pair<int, int> CellOf(const glm::vec2& pos, int tileSize) {
    // The test is written as a negated range so that NaN, which fails all comparisons, is turned
    // away too. The upper limit is the largest float below 2^31, so the casts cannot overflow.
    // Negatives must be caught here, as truncation would turn -0.5 into tile 0.
    if (!(pos.x >= 0.0f && pos.x <= 2147483520.0f && pos.y >= 0.0f && pos.y <= 2147483520.0f))
        return {-1, -1};
    return {static_cast<int>(pos.x) / tileSize, static_cast<int>(pos.y) / tileSize};
}

// The way points and the number of nodes closed.
std::pair<std::vector<glm::vec2>, int> FindPath(const IPathGrid& grid, glm::vec2 start, glm::vec2 goal) {
    const int tile = grid.GetTileSize();
    if (tile <= 0)
        return {};
    const auto from = CellOf(start, tile);
    const auto to = CellOf(goal, tile);
    Search search{grid, to.first, to.second, {}, {}};
    // Two positions without a tile are both (-1, -1) and count as equal, so they end here as well.
    // The empty braces give no way points and a count of 0, the mark of a refusal.
    if (from == to || !search.IsOpen(to.first, to.second))
        return {};
    // The start is checked for being on the level but not for being blocked.
    if (!(from.first >= 0 && from.first < grid.GetSizeX() && from.second >= 0 && from.second < grid.GetSizeY()))
        return {};
    const float h = search.Estimate(from.first, from.second);
    search.open.push_back(PathNode{-1, -1, from.first, from.second, 0.0f, h, h});
    while (!search.open.empty()) {
        // pop_heap moves the node with the smallest f to the back of the vector, where it is then
        // read and removed.
        std::pop_heap(search.open.begin(), search.open.end(), LargerF());
        const PathNode node = search.open.back();
        search.open.pop_back();
        const int index = node.y * grid.GetSizeX() + node.x;
        const auto found = search.closed.find(index);
        if (found != search.closed.end()) {
            // The tile was closed before, so this is a duplicate. It is dropped unless its f is
            // strictly below the stored one, which may have been lowered since by Visit.
            if (!(node.f < found->second.f))
                continue;
            // Needed before the insertion below, because emplace leaves an existing key as it is.
            // A tile closed again in this way counts as expanded again.
            search.closed.erase(found);
        }
        search.closed.emplace(index, node);
        ++search.expanded;
        // The goal is recognised when it is popped, not when it is first seen, so a cheaper entry
        // for it can still overtake an earlier one.
        if (node.x == to.first && node.y == to.second) {
            std::vector<glm::vec2> path;
            std::pair<int, int> cell = to;
            // Walks from the goal back along the parents, putting each centre in front, and stops
            // at the start without adding it. A path 0, 1, 2 gives 2, then 1, 2.
            while (cell != from) {
                path.insert(path.begin(), glm::vec2((static_cast<float>(cell.first) + 0.5f) * static_cast<float>(tile),
                                                    (static_cast<float>(cell.second) + 0.5f) * static_cast<float>(tile)));
                // The lookup finds its tile because a node is closed before its neighbours are
                // visited, so each parent taken from it is already in the map.
                const PathNode& stored = search.closed.at(cell.second * grid.GetSizeX() + cell.first);
                cell = {stored.parentX, stored.parentY};
            }
            return {path, search.expanded};
        }
        search.VisitNeighbours(node);
    }
    // The heap ran dry: no way points, but a count of at least 1, which tells an unreachable goal
    // from a refusal.
    return {{}, search.expanded};
}

} // namespace reference

// A level of any shape and density for the comparison, drawn from the standard generator.
class LevelGrid : public IPathGrid {
public:
    LevelGrid(int sizeX, int sizeY, int tileSize, int blockedPercent, std::mt19937& random)
        : m_sizeX(sizeX), m_sizeY(sizeY), m_tileSize(tileSize), m_blocked(static_cast<size_t>(sizeX * sizeY)) {
        // The draws run from 0 to 99, so 0 percent blocks nothing. One number is drawn per tile
        // even then.
        for (size_t i = 0; i < m_blocked.size(); ++i)
            m_blocked[i] = static_cast<int>(random() % 100) < blockedPercent;
    }
    int GetSizeX() const override { return m_sizeX; }
    int GetSizeY() const override { return m_sizeY; }
    int GetTileSize() const override { return m_tileSize; }
    bool IsBlocked(int x, int y) const override { return m_blocked[static_cast<size_t>(y * m_sizeX + x)]; }

private:
    int m_sizeX, m_sizeY, m_tileSize;
    std::vector<bool> m_blocked;
};

// Compares floats by their bits, two words per point, so that not even a difference in rounding or
// the sign of a zero passes. The copy relies on a point being two packed 32-bit floats; an empty
// path is left out since its data pointer may be null.
std::vector<uint32_t> Bits(const std::vector<glm::vec2>& path) {
    std::vector<uint32_t> out(path.size() * 2);
    if (!path.empty())
        std::memcpy(out.data(), path.data(), out.size() * sizeof(uint32_t));
    return out;
}

TEST(PathFinderTest, RoutesMatchThePlainSearchOnRandomLevels) {
    // Sizes that are not square would expose a mix-up of width and height in the tile index, and
    // tile sizes above 1 one in the scaling. The 1 by 1 level can give nothing but refusals.
    const struct {
        int sizeX, sizeY, tileSize, blockedPercent, queries;
    } rows[] = {
        {1, 1, 1, 0, 20},    {2, 7, 1, 20, 60},   {16, 16, 1, 0, 80},  {16, 16, 1, 30, 200},
        {40, 9, 2, 25, 150}, {64, 64, 1, 30, 300}, {64, 64, 1, 45, 150}, {33, 57, 3, 15, 150},
    };
    std::mt19937 random(2024);
    int routes = 0;
    int unreachable = 0;
    int refused = 0;  // same tile, goal blocked or off the map: no search at all
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sizeX << "x" << row.sizeY << ", tile " << row.tileSize << ", "
                                        << row.blockedPercent << "% blocked");
        const LevelGrid grid(row.sizeX, row.sizeY, row.tileSize, row.blockedPercent, random);
        const float extentX = static_cast<float>(row.sizeX * row.tileSize);
        const float extentY = static_cast<float>(row.sizeY * row.tileSize);
        // Gives values from -1 to just under extent + 1: for an extent of 16, the draws 0 and 999
        // become -1 and about 16.98.
        const auto point = [&](float extent) {
            // Mostly on the level, sometimes just off either edge.
            return static_cast<float>(random() % 1000) / 1000.0f * (extent + 2.0f) - 1.0f;
        };
        for (int q = 0; q < row.queries; ++q) {
            const glm::vec2 start(point(extentX), point(extentY));
            // Every fifth query stays in the start's tile.
            const glm::vec2 goal = q % 5 == 4 ? start + glm::vec2(0.1f, 0.0f) : glm::vec2(point(extentX), point(extentY));
            SCOPED_TRACE(testing::Message() << "from " << start.x << "," << start.y << " to " << goal.x << "," << goal.y);
            const auto expected = reference::FindPath(grid, start, goal);
            EXPECT_EQ(Bits(Find(grid, start, goal)), Bits(expected.first));
            // An equal count shows that the same amount of searching was done, not just that the
            // same route came out. Refused queries expect 0, so a count left over from the query
            // before would fail here.
            EXPECT_EQ(GetLastPathExpandedCount(), expected.second);
            // Each query adds to exactly one of the three counters: a route, an empty path after a
            // search, or an empty path with nothing expanded.
            routes += !expected.first.empty();
            unreachable += expected.first.empty() && expected.second > 0;
            refused += expected.first.empty() && expected.second == 0;
        }
    }
    // The levels gave every kind of answer, and many of each.
    EXPECT_GT(routes, 300);
    // These minimums guard the test itself: if the random levels gave almost no routes or no dead
    // ends, the comparisons above would pass while proving little.
    EXPECT_GT(unreachable, 50);
    EXPECT_GT(refused, 300);
}

} // namespace
