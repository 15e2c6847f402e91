// A* over the tile grid. Every client runs every search in lockstep, so the neighbour order,
// the heap operations and the float formulas below decide the paths and must not change.
#include "Game/PathFinder.h"

#include "Base/Assert.h"
#include "Game/Level.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

struct PathNode {
    int parentX;
    int parentY;
    int x;
    int y;
    float g;  // cost from the start
    float h;  // estimate to the goal
    float f;  // g + h
};

struct Cell {
    int x;
    int y;
    bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Cell& other) const { return !(*this == other); }
};

// The heap keeps the smallest f on top; equal f values stay in whatever order the standard
// heap operations leave them.
struct LargerF {
    bool operator()(const PathNode& a, const PathNode& b) const { return a.f > b.f; }
};

// The search state, reset by every call; the open list keeps its storage between searches.
struct PathFinderState {
    std::vector<PathNode> open;
    std::map<int, PathNode> closed;  // by cell index y * sizeX + x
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

bool Exists(const IPathGrid& grid, int x, int y) {
    return x >= 0 && x < grid.GetSizeX() && y >= 0 && y < grid.GetSizeY();
}

bool IsOpen(const IPathGrid& grid, int x, int y) {
    return Exists(grid, x, y) && !grid.IsBlocked(x, y);
}

// Octile distance to the goal.
float Estimate(int x, int y) {
    const float dx = std::fabs(static_cast<float>(x - s_pathFinder.goal.x));
    const float dy = std::fabs(static_cast<float>(y - s_pathFinder.goal.y));
    const float lo = std::min(dx, dy);
    const float hi = std::max(dx, dy);
    return s_sqrt2 * lo + hi - lo;
}

void Visit(const IPathGrid& grid, const PathNode& current, int x, int y, float cost) {
    const float g = current.g + cost;
    const auto found = s_pathFinder.closed.find(y * grid.GetSizeX() + x);
    if (found == s_pathFinder.closed.end()) {
        const float h = Estimate(x, y);
        s_pathFinder.open.push_back(PathNode{current.x, current.y, x, y, g, h, g + h});
        std::push_heap(s_pathFinder.open.begin(), s_pathFinder.open.end(), LargerF());
        return;
    }
    // A closed node is improved in place and not pushed again.
    PathNode& stored = found->second;
    if (stored.g > g) {
        stored.g = g;
        stored.f = stored.h + g;
        stored.parentX = current.x;
        stored.parentY = current.y;
    }
}

// Orthogonal neighbours first; a diagonal only when both orthogonals beside it were taken,
// so a path never cuts a blocked corner.
void VisitNeighbours(const IPathGrid& grid, const PathNode& node) {
    const int x = node.x;
    const int y = node.y;
    const bool right = IsOpen(grid, x + 1, y);
    if (right)
        Visit(grid, node, x + 1, y, 1.0f);
    const bool left = IsOpen(grid, x - 1, y);
    if (left)
        Visit(grid, node, x - 1, y, 1.0f);
    const bool up = IsOpen(grid, x, y + 1);
    if (up)
        Visit(grid, node, x, y + 1, 1.0f);
    const bool down = IsOpen(grid, x, y - 1);
    if (down)
        Visit(grid, node, x, y - 1, 1.0f);
    if (left && up && IsOpen(grid, x - 1, y + 1))
        Visit(grid, node, x - 1, y + 1, s_sqrt2);
    if (right && up && IsOpen(grid, x + 1, y + 1))
        Visit(grid, node, x + 1, y + 1, s_sqrt2);
    if (left && down && IsOpen(grid, x - 1, y - 1))
        Visit(grid, node, x - 1, y - 1, s_sqrt2);
    if (right && down && IsOpen(grid, x + 1, y - 1))
        Visit(grid, node, x + 1, y - 1, s_sqrt2);
}

// Walks the parents back from the goal; every parent has a strictly smaller g, so the walk
// ends at the start within one step per closed node.
void BuildPath(const IPathGrid& grid, std::list<glm::vec2>& path) {
    const float tile = static_cast<float>(grid.GetTileSize());
    Cell cell = s_pathFinder.goal;
    size_t steps = 0;
    while (cell != s_pathFinder.start) {
        QASSERT(steps++ < s_pathFinder.closed.size());
        path.push_front(glm::vec2((static_cast<float>(cell.x) + 0.5f) * tile,
                                  (static_cast<float>(cell.y) + 0.5f) * tile));
        const PathNode& node = s_pathFinder.closed.at(cell.y * grid.GetSizeX() + cell.x);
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
    s_pathFinder.open.clear();
    s_pathFinder.closed.clear();
    s_pathFinder.expanded = 0;
    path.clear();
    const int tileSize = grid.GetTileSize();
    if (tileSize <= 0)
        return;
    s_pathFinder.start = CellOf(start, tileSize);
    s_pathFinder.goal = CellOf(goal, tileSize);
    const Cell& from = s_pathFinder.start;
    const Cell& to = s_pathFinder.goal;
    if (from == to || !IsOpen(grid, to.x, to.y))
        return;
    // A start off the grid has no neighbours and an index that aliases a real tile: no route.
    // A blocked start tile is searched from all the same.
    if (!Exists(grid, from.x, from.y))
        return;
    const float h = Estimate(from.x, from.y);
    s_pathFinder.open.push_back(PathNode{-1, -1, from.x, from.y, 0.0f, h, h});
    while (!s_pathFinder.open.empty()) {
        std::pop_heap(s_pathFinder.open.begin(), s_pathFinder.open.end(), LargerF());
        const PathNode node = s_pathFinder.open.back();
        s_pathFinder.open.pop_back();
        const int index = node.y * grid.GetSizeX() + node.x;
        const auto found = s_pathFinder.closed.find(index);
        if (found != s_pathFinder.closed.end()) {
            if (!(node.f < found->second.f))
                continue;
            s_pathFinder.closed.erase(found);
        }
        s_pathFinder.closed.emplace(index, node);
        ++s_pathFinder.expanded;
        if (node.x == to.x && node.y == to.y) {
            BuildPath(grid, path);
            return;
        }
        VisitNeighbours(grid, node);
    }
}
