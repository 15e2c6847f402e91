// A* over the tile grid. Every client runs every search in lockstep, so the neighbour order,
// the heap operations and the float formulas below decide the paths and must not change.
#include "Game/PathFinder.h"

#include "Base/Assert.h"
#include "Game/Level.h"
#include "Game/OpenHeap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A node of the search: a tile reached from its parent tile with cost g.
struct PathNode {
    int parentX;
    int parentY;
    int x;
    int y;
    float g;  // cost from the start
    float h;  // estimate to the goal
    float f;  // g + h
};

// An open-list entry: the f of a pushed node above, where the node is kept below. f is never
// negative, so its bit pattern orders as an integer does, and the heap moves small entries.
uint64_t MakeEntry(float f, size_t node) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(node);
}

uint32_t NodeOf(uint64_t entry) {
    return static_cast<uint32_t>(entry);
}

struct Cell {
    int x;
    int y;
    bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Cell& other) const { return !(*this == other); }
};

// What a search knows of a tile: the search's stamp above two flags. A tile whose stamp is
// another search's is not yet known, so a new search clears nothing.
constexpr uint32_t kTileOpen = 2;    // neither blocked nor off the grid
constexpr uint32_t kTileClosed = 1;  // in the closed set, its node in PathFinderState::closed
constexpr uint32_t kMaxStamp = 0x3fffffffu;

// The search state, reset by every call. Tiles are indexed y * sizeX + x; the grid is asked
// once per tile and search whether it is blocked. The lists and arrays keep their storage
// between searches.
struct PathFinderState {
    // Smallest f on top; of equal f values, whatever the standard heap operations would leave.
    OpenHeap open;
    std::vector<PathNode> pushed;  // every node pushed by this search, in push order
    std::vector<PathNode> closed;
    std::vector<uint32_t> tiles;
    uint32_t stamp = 0;
    size_t closedCount = 0;
    int sizeX = 0;
    int sizeY = 0;
    Cell start{0, 0};
    Cell goal{0, 0};
    int expanded = 0;
};

PathFinderState s_pathFinder;
const float s_sqrt2 = std::sqrt(2.0f);

// The largest float below 2^31: truncating anything at or above it to int is undefined.
constexpr float kMaxCoordinate = 2147483520.0f;

// A negative, non-finite or out-of-range coordinate has no tile: (-1, -1).
Cell CellOf(const glm::vec2& pos, int tileSize) {
    if (!(pos.x >= 0.0f && pos.x <= kMaxCoordinate && pos.y >= 0.0f && pos.y <= kMaxCoordinate))
        return Cell{-1, -1};
    return Cell{static_cast<int>(pos.x) / tileSize, static_cast<int>(pos.y) / tileSize};
}

bool Exists(int x, int y) {
    return x >= 0 && x < s_pathFinder.sizeX && y >= 0 && y < s_pathFinder.sizeY;
}

bool IsOpen(const IPathGrid& grid, int x, int y) {
    return Exists(x, y) && !grid.IsBlocked(x, y);
}

// Octile distance to the goal.
float Estimate(int x, int y) {
    const float dx = std::fabs(static_cast<float>(x - s_pathFinder.goal.x));
    const float dy = std::fabs(static_cast<float>(y - s_pathFinder.goal.y));
    const float lo = std::min(dx, dy);
    const float hi = std::max(dx, dy);
    return s_sqrt2 * lo + hi - lo;
}

// Starts a search over a grid of that many tiles, none of them known.
void ResetTiles(size_t tiles) {
    PathFinderState& s = s_pathFinder;
    if (s.tiles.size() < tiles) {
        s.tiles.resize(tiles, 0);
        s.closed.resize(tiles);
    }
    if (++s.stamp > kMaxStamp) {
        // After a billion searches the stamps start over from a cleared array.
        std::fill(s.tiles.begin(), s.tiles.end(), 0);
        s.stamp = 1;
    }
}

size_t TileIndex(int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(s_pathFinder.sizeX) + static_cast<size_t>(x);
}

// The tile's flags in this search, asking the grid the first time; (x, y) is on the grid.
uint32_t TileFlags(const IPathGrid& grid, size_t index, int x, int y) {
    PathFinderState& s = s_pathFinder;
    uint32_t state = s.tiles[index];
    if ((state >> 2) != s.stamp) {
        state = (s.stamp << 2) | (grid.IsBlocked(x, y) ? 0u : kTileOpen);
        s.tiles[index] = state;
    }
    return state & 3u;
}

void Push(const PathNode& node) {
    PathFinderState& s = s_pathFinder;
    s.open.Push(MakeEntry(node.f, s.pushed.size()));
    s.pushed.push_back(node);
}

// The neighbour (x, y) of current, one step of that cost away: pushed when not closed, a
// closed node improved in place (and not pushed again). False, and nothing done, when the
// tile does not exist or is blocked.
bool Visit(const IPathGrid& grid, const PathNode& current, int x, int y, float cost) {
    if (!Exists(x, y))
        return false;
    const size_t index = TileIndex(x, y);
    const uint32_t flags = TileFlags(grid, index, x, y);
    if (!(flags & kTileOpen))
        return false;
    const float g = current.g + cost;
    if (!(flags & kTileClosed)) {
        const float h = Estimate(x, y);
        Push(PathNode{current.x, current.y, x, y, g, h, g + h});
        return true;
    }
    PathNode& stored = s_pathFinder.closed[index];
    if (stored.g > g) {
        stored.g = g;
        stored.f = stored.h + g;
        stored.parentX = current.x;
        stored.parentY = current.y;
    }
    return true;
}

// Orthogonal neighbours first; a diagonal only when both orthogonals beside it were taken,
// so a path never cuts a blocked corner.
void VisitNeighbours(const IPathGrid& grid, const PathNode& node) {
    const int x = node.x;
    const int y = node.y;
    const bool right = Visit(grid, node, x + 1, y, 1.0f);
    const bool left = Visit(grid, node, x - 1, y, 1.0f);
    const bool up = Visit(grid, node, x, y + 1, 1.0f);
    const bool down = Visit(grid, node, x, y - 1, 1.0f);
    if (left && up)
        Visit(grid, node, x - 1, y + 1, s_sqrt2);
    if (right && up)
        Visit(grid, node, x + 1, y + 1, s_sqrt2);
    if (left && down)
        Visit(grid, node, x - 1, y - 1, s_sqrt2);
    if (right && down)
        Visit(grid, node, x + 1, y - 1, s_sqrt2);
}

// Walks the parents back from the goal; every parent has a strictly smaller g, so the walk
// ends at the start within one step per closed node.
void BuildPath(const IPathGrid& grid, std::list<glm::vec2>& path) {
    const float tile = static_cast<float>(grid.GetTileSize());
    Cell cell = s_pathFinder.goal;
    size_t steps = 0;
    while (cell != s_pathFinder.start) {
        QASSERT(steps++ < s_pathFinder.closedCount);
        path.push_front(glm::vec2((static_cast<float>(cell.x) + 0.5f) * tile,
                                  (static_cast<float>(cell.y) + 0.5f) * tile));
        const size_t index = TileIndex(cell.x, cell.y);
        QASSERT((s_pathFinder.tiles[index] >> 2) == s_pathFinder.stamp &&
                (s_pathFinder.tiles[index] & kTileClosed));
        const PathNode& node = s_pathFinder.closed[index];
        cell = Cell{node.parentX, node.parentY};
    }
}

// The level's tiles: blocked while any static body's footprint covers the tile.
class LevelGrid : public IPathGrid {
public:
    explicit LevelGrid(const Level& level) : m_level(level) {}
    int GetSizeX() const override { return m_level.m_mapSizeX; }
    int GetSizeY() const override { return m_level.m_mapSizeY; }
    int GetTileSize() const override { return m_level.m_tileSize; }
    bool IsBlocked(int x, int y) const override { return m_level.GetTile(x, y).obstacles != 0; }

private:
    const Level& m_level;
};

} // namespace

void FindPath(const glm::vec2& start, const glm::vec2& goal, std::list<glm::vec2>& path) {
    if (!g_level || !g_level->HasTiles()) {
        path.clear();
        return;
    }
    FindPathOnGrid(LevelGrid(*g_level), start, goal, path);
}

int GetLastPathExpandedCount() {
    return s_pathFinder.expanded;
}

void FindPathOnGrid(const IPathGrid& grid, const glm::vec2& start, const glm::vec2& goal,
                    std::list<glm::vec2>& path) {
    PathFinderState& s = s_pathFinder;
    s.open.Clear();
    s.pushed.clear();
    s.closedCount = 0;
    s.expanded = 0;
    path.clear();
    const int tileSize = grid.GetTileSize();
    if (tileSize <= 0)
        return;
    s.sizeX = grid.GetSizeX();
    s.sizeY = grid.GetSizeY();
    s.start = CellOf(start, tileSize);
    s.goal = CellOf(goal, tileSize);
    const Cell& from = s.start;
    const Cell& to = s.goal;
    if (from == to || !IsOpen(grid, to.x, to.y))
        return;
    // A start off the grid has no neighbours and an index that aliases a real tile: no route.
    // A blocked start tile is searched from all the same.
    if (!Exists(from.x, from.y))
        return;
    ResetTiles(static_cast<size_t>(s.sizeX) * static_cast<size_t>(s.sizeY));
    const float h = Estimate(from.x, from.y);
    Push(PathNode{-1, -1, from.x, from.y, 0.0f, h, h});
    while (!s.open.IsEmpty()) {
        const PathNode node = s.pushed[NodeOf(s.open.Pop())];
        const size_t index = TileIndex(node.x, node.y);
        // The start tile may be blocked; every other node was pushed from an open tile.
        if (TileFlags(grid, index, node.x, node.y) & kTileClosed) {
            // A better node replaces the stored one; anything else is dropped.
            if (!(node.f < s.closed[index].f))
                continue;
        } else {
            s.tiles[index] |= kTileClosed;
            ++s.closedCount;
        }
        s.closed[index] = node;
        ++s.expanded;
        if (node.x == to.x && node.y == to.y) {
            BuildPath(grid, path);
            return;
        }
        VisitNeighbours(grid, node);
    }
}
