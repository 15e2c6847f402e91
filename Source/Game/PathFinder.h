// The grid path finder: A* over the level's tiles with eight-way moves that never cut the
// corner of a blocked tile. Waypoint movement asks it for the tile centres to walk through.
#pragma once

#include <glm/vec2.hpp>

#include <list>

// The tile grid a search runs over. The level is the real one; tests give small grids.
class IPathGrid {
public:
    virtual ~IPathGrid() = default;
    virtual int GetSizeX() const = 0;     // tiles
    virtual int GetSizeY() const = 0;     // tiles
    virtual int GetTileSize() const = 0;  // world units per tile
    // Whether a static obstacle covers the tile; called for tiles on the grid only.
    virtual bool IsBlocked(int x, int y) const = 0;
};

// The search over the current level's grid (g_level); empty when there is no level.
void FindPath(const glm::vec2& start, const glm::vec2& goal, std::list<glm::vec2>& path);

// Fills path with the tile centres from the first step after start to goal's tile, in
// walking order; empty when the two share a tile, when either lies off the grid, when the
// goal is blocked or when no route exists. Whatever path held is discarded.
void FindPathOnGrid(const IPathGrid& grid, const glm::vec2& start, const glm::vec2& goal,
                    std::list<glm::vec2>& path);

// The number of nodes the latest search took off its open list into the closed set.
int GetLastPathExpandedCount();
