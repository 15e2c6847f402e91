// The level: the tile grid read from a level file (size, tile size, design file, next level,
// script, the entities placed per player), the grid marks of static bodies, lights and
// interactive objects, the grid queries, and saving sizes and placements back (editor).
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <string>

class Interactive;
class Player;
class RigidBody;
class TextSerializer;
struct Section;

// Level sizes accepted from a file: tiles per side and world units per tile.
constexpr int kMaxMapSize = 1024;
constexpr int kMaxTileSize = 1024;

struct TerrainTile {
    uint8_t obstacles = 0;                // static bodies whose footprint covers the tile
    std::list<Interactive*> interactives; // whose reach covers the tile, not owned
    uint8_t lights = 0;                   // lights that cover the tile
};

// Runs a level's Lua script; the scripting system provides the real one.
class ILevelScriptRunner {
public:
    virtual ~ILevelScriptRunner() = default;
    virtual void ExecuteFile(const std::string& file) = 0;
    // The world is ending (GameLogic's destructor, before its leak report): game objects that
    // only the scripts hold are flagged and destroyed silently.
    virtual void ReleaseWorldObjects() {}
};

class Level {
public:
    // Points g_level at the new level.
    Level();
    // Asserts "!m_terrainData": GameLogic::EndGame frees the tiles first. Clears g_level.
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Reads INFO, makes the tiles and opens the level's design file. A file that cannot be
    // opened, has no INFO section, or has a size or tile size outside 1..kMaxMapSize and
    // 1..kMaxTileSize is refused with a log line naming the file, the key and the value and
    // the assertion of its kind; false then.
    [[nodiscard]] bool Load(const std::string& file);
    // Whether Load would take file (the same checks, its design file opened and closed again),
    // without an assertion: a refusal is only logged. Touches no level.
    [[nodiscard]] static bool IsLoadable(const std::string& file);
    // Walks the sections in file order: ENTITIES places entities, INFO runs the script
    // (outside the editor, when a runner is given). Then closes the level's design file.
    void Populate(bool editor, ILevelScriptRunner* scripts, int localPlayerIndex);
    // One ENTITIES section: the keys of the human players of g_players (the last placement is
    // the hero and the spawn point, then CreateHeroMsg), then "enemy", then "neutral". A local
    // player index that names no human player is logged and player 1 is taken.
    void CreateEntities(int section, int localPlayerIndex);
    // Writes the INFO values (sizes, tile size, display name, design file, next level) and
    // every player's placements, each hero last, into the level file through a temporary file;
    // other keys and sections keep their text. False, with a log line, when nothing could be
    // written.
    [[nodiscard]] bool Save();
    // Frees the tiles and clears g_level (GameLogic::EndGame).
    void FreeTiles();

    // The design file named by the level, open from Load until Populate; may be null.
    TextSerializer* GetDesignFile() const { return m_designFile; }
    TextSerializer* GetLevelFile() const { return m_levelFile; }
    bool HasTiles() const { return m_terrainData != nullptr; }

    // Grid operations on g_level; each does nothing (or answers "off the grid") when there is
    // no level. Counts saturate at 0 and 255 instead of wrapping.
    // A static body's footprint moves with it: ceil(extent / tilesize) tiles each way, minus one.
    static void MoveStaticBody(const RigidBody* body, const glm::vec2& oldPos, const glm::vec2& newPos);
    // A light of radius (world units) covers the disc (radius * 1.3 + 0.5) / tilesize tiles.
    static void MoveLight(float radius, const glm::vec2& oldPos, const glm::vec2& newPos);
    // An interactive of range (world units) is listed on the disc (range + 0.5) / tilesize.
    static void MoveInteractive(Interactive* interactive, float range, const glm::vec2& oldPos,
                                const glm::vec2& newPos);
    // -1 off the grid, else the tile's obstacle count.
    [[nodiscard]] static int GetCollisionData(const glm::vec2& position);
    [[nodiscard]] static bool IsLit(const glm::vec2& position);
    // The interactives in reach of the tile; an empty list off the grid.
    [[nodiscard]] static const std::list<Interactive*>& GetInteractivesAt(const glm::vec2& position);
    // The centre of a tile without obstacles among 14 drawn from g_gameRandom, or (-1, -1).
    [[nodiscard]] static glm::vec2 GetRandomEmptyPosition();

    // The tile under a world position; false when the position is not on the grid.
    [[nodiscard]] bool TileOf(const glm::vec2& position, int& x, int& y) const;
    [[nodiscard]] bool IsOnLevel(const glm::vec2& position) const;
    [[nodiscard]] bool IsIndexOnLevel(int x, int y) const;
    // The tile at a valid index.
    TerrainTile& GetTile(int x, int y);
    const TerrainTile& GetTile(int x, int y) const;

    std::string m_designFileName;
    std::string m_displayName;
    int m_mapSizeX = 0;  // tiles
    int m_mapSizeY = 0;
    int m_tileSize = 0;  // world units per tile
    std::string m_nextLevel;  // empty for the last level

private:
    // The tiles a move leaves and enters; an off-grid end has no tile.
    struct TileMove {
        bool oldOn = false;
        bool newOn = false;
        int ox = -1, oy = -1, nx = -1, ny = -1;
        bool Changed() const { return oldOn != newOn || (oldOn && (ox != nx || oy != ny)); }
    };
    // Unmarks around the tile left and marks around the tile entered (delta -1 and +1), when
    // the move changes the tile.
    static void ApplyMove(const glm::vec2& oldPos, const glm::vec2& newPos,
                          const std::function<void(Level& level, int x, int y, int delta)>& mark);
    void ForEachDiscTile(int tileX, int tileY, float r, const std::function<void(TerrainTile&)>& visit);
    bool Refuse(const char* key, int value, int maxValue);
    void WriteInfo(Section& section) const;
    void PlaceList(int section, const std::string& key, Player* player, bool heroes);
    void ChangeFootprint(int tileX, int tileY, int nx, int ny, int delta);

    TextSerializer* m_levelFile = nullptr;   // owned, open for the level's life
    TextSerializer* m_designFile = nullptr;  // owned, from Load until Populate
    TerrainTile* m_terrainData = nullptr;    // owned, row-major
};

extern Level* g_level;
