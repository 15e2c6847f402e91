// Level loading and placement, the tile grid's marks and queries, and saving (level editor).
#include "Game/Level.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Random.h"
#include "Base/TextSerializer.h"
#include "Game/Design.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Player.h"
#include "Main/Messages.h"
#include "Physics/RigidBody.h"
#include "Physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

Level* g_level = nullptr;

namespace {

// GetInteractivesAt returns a reference, so it needs a list that outlives the call when there is
// no tile to point to.
const std::list<Interactive*> kNoInteractives;

// The pointer is taken by reference and set to null, so a second call does nothing. Populate, Load
// and the destructor can each close the same file without tracking who did it first.
void CloseAndDelete(TextSerializer*& file) {
    if (!file)
        return;
    file->Close();
    delete file;
    file = nullptr;
}

// Names are compared exactly and the first match wins; -1 means no such section.
int FindSection(const TextSerializer& file, const char* name) {
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        if (file.GetSectionName(i) == name)
            return i;
    }
    return -1;
}

// A file read only for a look at it, closed however the look ends.
struct ReadOnce {
    ~ReadOnce() { file.Close(); }
    TextSerializer file;
};

// A count moved by one, held at 0 and 255 instead of wrapping.
void Bump(uint8_t& count, int delta) {
    // A count below 0 would mean a removal without its mark, so it is logged. The upper stop is
    // silent.
    if (delta < 0 && count == 0) {
        Log("Level: a tile count would go below 0; kept at 0");
        return;
    }
    if (delta > 0 && count == 255)
        return;
    count = static_cast<uint8_t>(count + delta);
}

// The tile reach of an extent: ceil(extent / tilesize), kept within 0..limit.
int FootprintHalf(float extent, int tileSize, int limit) {
    // An extent of 3 with tile size 2 gives ceil(1.5) = 2.
    const float n = std::ceil(extent / static_cast<float>(tileSize));
    // Written as a negation so that a NaN also ends here, as 0.
    if (!(n >= 0.0f))
        return 0;
    // The limit is compared as a float, so a huge or infinite extent is never converted to int.
    return n > static_cast<float>(limit) ? limit : static_cast<int>(n);
}

// The disc radius in whole tiles, trunc(r), kept within 0..limit; -1 when r is not a number.
int DiscReach(float r, int limit) {
    // With -1 the loops in ForEachDiscTile run from 1 to -1, that is, not at all.
    if (std::isnan(r))
        return -1;
    const float reach = std::trunc(r);
    if (reach < 0.0f)
        return 0;
    return reach > static_cast<float>(limit) ? limit : static_cast<int>(reach);
}

} // namespace

// ---------------------------------------------------------------- life cycle and loading

Level::Level() {
    // The newest level becomes the one that the static functions work on.
    g_level = this;
}

Level::~Level() {
    CloseAndDelete(m_levelFile);
    CloseAndDelete(m_designFile);
    // The tiles must be gone by now, through FreeTiles or because Load failed. The destructor does
    // not free them itself.
    QASSERT(!m_terrainData);
    // A newer level may have taken over g_level, and it must not be cleared then.
    if (g_level == this)
        g_level = nullptr;
}

// Clearing g_level along with the tiles makes the static Move and query functions do nothing from
// here on, so entities that end later do not reach freed tiles. A second call is harmless.
void Level::FreeTiles() {
    delete[] m_terrainData;
    m_terrainData = nullptr;
    if (g_level == this)
        g_level = nullptr;
}

// True means refused. Load chains these calls with ||, so the first bad value stops it and is the
// only one reported.
bool Level::Refuse(const char* key, int value, int maxValue) {
    if (value >= 1 && value <= maxValue)
        return false;
    Log("Level %s: [INFO] %s = %d is outside 1..%d", m_levelFile->GetFileName().c_str(), key, value, maxValue);
    QASSERT(!"Failed to load level");
    return true;
}

bool Level::Load(const std::string& file) {
    CloseAndDelete(m_levelFile);
    m_levelFile = new TextSerializer();
    if (!m_levelFile->Open(file)) {
        Log("Level file %s cannot be opened", file.c_str());
        QASSERT(!"Failed to open level file");
        return false;
    }
    const int info = FindSection(*m_levelFile, "INFO");
    if (info < 0) {
        Log("Level %s: no [INFO] section", file.c_str());
        QASSERT(!"Failed to load level");
        return false;
    }
    m_displayName = m_levelFile->ReadString(info, "displayname", "");
    // A missing key reads as 0, which lies outside the allowed range, so Refuse also catches
    // absent sizes.
    m_mapSizeX = m_levelFile->ReadInt(info, "mapsizex", 0);
    m_mapSizeY = m_levelFile->ReadInt(info, "mapsizey", 0);
    m_tileSize = m_levelFile->ReadInt(info, "tilesize", 0);
    // These checks must come before the allocation. They also guarantee a tile size of at least 1,
    // which later code divides by.
    if (Refuse("mapsizex", m_mapSizeX, kMaxMapSize) || Refuse("mapsizey", m_mapSizeY, kMaxMapSize) ||
        Refuse("tilesize", m_tileSize, kMaxTileSize))
        return false;
    // The factors are widened first, so the product is not computed in int. The array belongs to
    // the level until FreeTiles.
    m_terrainData = new TerrainTile[static_cast<size_t>(m_mapSizeX) * static_cast<size_t>(m_mapSizeY)];
    m_designFileName = m_levelFile->ReadString(info, "designfile", "");
    // A level may name no design file. m_designFile then stays null and loading goes on.
    if (!m_designFileName.empty()) {
        m_designFile = new TextSerializer();
        if (!m_designFile->Open(m_designFileName)) {
            Log("Level %s: designfile %s cannot be opened", file.c_str(), m_designFileName.c_str());
            CloseAndDelete(m_designFile);
            // Freed here so that the destructor's assertion also holds after a failed load.
            delete[] m_terrainData;
            m_terrainData = nullptr;
            return false;
        }
    }
    m_nextLevel = m_levelFile->ReadString(info, "nextlevel", "");
    return true;
}

// Makes the same checks as Load, but on local files and without assertions, so the running level
// and g_level are untouched. It does not look at the placements: a true result says nothing about
// unknown entity names or bad positions.
bool Level::IsLoadable(const std::string& file) {
    ReadOnce read;
    TextSerializer& level = read.file;
    if (!level.Open(file)) {
        Log("Level file %s cannot be opened", file.c_str());
        return false;
    }
    const int info = FindSection(level, "INFO");
    if (info < 0) {
        Log("Level %s: no [INFO] section", file.c_str());
        return false;
    }
    const struct {
        const char* key;
        int maxValue;
    } sizes[] = {{"mapsizex", kMaxMapSize}, {"mapsizey", kMaxMapSize}, {"tilesize", kMaxTileSize}};
    for (const auto& size : sizes) {
        const int value = level.ReadInt(info, size.key, 0);
        if (value < 1 || value > size.maxValue) {
            Log("Level %s: [INFO] %s = %d is outside 1..%d", file.c_str(), size.key, value, size.maxValue);
            return false;
        }
    }
    const std::string designFile = level.ReadString(info, "designfile", "");
    ReadOnce design;
    // An empty name passes, as it does in Load.
    if (!designFile.empty() && !design.file.Open(designFile)) {
        Log("Level %s: designfile %s cannot be opened", file.c_str(), designFile.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- placement

void Level::Populate(bool editor, ILevelScriptRunner* scripts, int localPlayerIndex) {
    QASSERT(m_levelFile);
    // Sections are handled in file order. With INFO before ENTITIES the script runs before any
    // entity is placed; the other way round it runs after.
    for (int i = 0; i < m_levelFile->GetSectionCount(); ++i) {
        const std::string name = m_levelFile->GetSectionName(i);
        if (name == "ENTITIES") {
            CreateEntities(i, localPlayerIndex);
        } else if (name == "INFO" && !editor) {
            const std::string script = m_levelFile->ReadString(i, "scriptfile", "");
            if (scripts)
                scripts->ExecuteFile(script);
            else
                Log("Level %s: script \"%s\" not run: no script system", m_levelFile->GetFileName().c_str(),
                    script.c_str());
        }
    }
    // The design file is done with, but the level file stays open because Save rewrites its
    // sections.
    CloseAndDelete(m_designFile);
}

void Level::CreateEntities(int section, int localPlayerIndex) {
    // g_players must hold at least one human and, as its last entry, the enemy. The neutral player
    // is kept apart from it.
    QASSERT(g_players.size() >= 2 && g_neutralPlayer && g_design);
    // With three players, two are human: indices 0 and 1 read the keys player1 and player2, and
    // index 2 is the enemy.
    const int humans = static_cast<int>(g_players.size()) - 1;
    if (localPlayerIndex < 0 || localPlayerIndex >= humans) {
        Log("Level %s: local player index %d is outside 0..%d; playing as player 1",
            m_levelFile->GetFileName().c_str(), localPlayerIndex, humans - 1);
        // A bad index from outside falls back to the first player instead of stopping the level
        // start.
        localPlayerIndex = 0;
    }
    g_localPlayer = g_players[static_cast<size_t>(localPlayerIndex)];
    for (int p = 0; p < humans; ++p) {
        Player* player = g_players[static_cast<size_t>(p)];
        PlaceList(section, "player" + std::to_string(p + 1), player, true);
        // Sent after the whole list is placed, when m_hero is final. An id of 0 says that the list
        // placed no hero.
        CreateHeroMsg msg;
        msg.m_entityId = player->m_hero ? player->m_hero->GetId() : 0;
        msg.m_player = player;
        GameLogic::Send(msg);
    }
    PlaceList(section, "enemy", g_players.back(), false);
    PlaceList(section, "neutral", g_neutralPlayer, false);
}

void Level::PlaceList(int section, const std::string& key, Player* player, bool heroes) {
    std::vector<std::string> items;
    m_levelFile->ReadList(section, key, items, ',');
    const char* fileName = m_levelFile->GetFileName().c_str();
    for (const std::string& item : items) {
        std::string name;
        std::vector<std::string> values;
        ParseNameAndList(item, name, values);
        EntityDef* def = g_design->GetEntityDef(name);
        if (!def) {
            Log("Level %s: [ENTITIES] %s: \"%s\" names no entity definition", fileName, key.c_str(), item.c_str());
            QASSERT(def);
            // Only this item is skipped; the rest of the list is still placed.
            continue;
        }
        const float ts = static_cast<float>(m_tileSize);
        // File positions are in tiles: "Name(2.5|4)" with tile size 2 is placed at (5, 8). atof
        // gives 0 for text that is no number, so such a value passes as 0.
        const float x = values.size() >= 2 ? static_cast<float>(std::atof(values[0].c_str())) * ts : 0.0f;
        const float y = values.size() >= 2 ? static_cast<float>(std::atof(values[1].c_str())) * ts : 0.0f;
        // Tested after scaling, so a product that overflows to infinity is refused as well.
        const bool bPos = values.size() >= 2 && std::isfinite(x) && std::isfinite(y);
        if (!bPos) {
            Log("Level %s: [ENTITIES] %s: \"%s\" needs a position Name(x|y[|degrees])", fileName, key.c_str(),
                item.c_str());
            QASSERT(bPos);
            continue;
        }
        // The angle is optional and defaults to 0.
        const float rotation = values.size() > 2 ? static_cast<float>(std::atof(values[2].c_str())) : 0.0f;
        // Saving writes the angle as a whole number of degrees, so it must convert to int.
        const bool bRotation = std::isfinite(rotation) && std::fabs(rotation) < 2147483520.0f;
        if (!bRotation) {
            Log("Level %s: [ENTITIES] %s: \"%s\" has an angle that is not a finite number of degrees", fileName,
                key.c_str(), item.c_str());
            QASSERT(bRotation);
            continue;
        }
        Entity* entity = Entity::Create(def, player, glm::vec2(x, y));
        entity->SetRotation(rotation);
        if (heroes) {
            // Each placement replaces the one before, so the last valid item of the list is the
            // hero and sets the spawn point. A skipped item changes neither.
            player->m_hero = entity;
            player->m_spawn = entity->GetPosition();
        }
    }
}

// ---------------------------------------------------------------- saving

namespace {

// The angle truncated to whole degrees. An angle that is no number is written as 0, and one
// beyond the int range loses its whole turns first, so the conversion always has a value.
int WholeDegrees(float degrees) {
    // The conversion below cuts toward zero: 90.7 becomes 90 and -90.7 becomes -90.
    if (!std::isfinite(degrees))
        return 0;
    // An angle of 3000000000 becomes 120. Ordinary angles are not reduced: 450 stays 450.
    if (!(std::fabs(degrees) < 2147483520.0f))
        degrees = std::fmod(degrees, 360.0f);
    return static_cast<int>(degrees);
}

// The inverse of PlaceList: dividing by the tile size turns world units back into tiles, so x = 5
// with tile size 2 is written as 2.5. The two must change together.
std::string PlacementText(const Entity& entity, int tileSize) {
    const float ts = static_cast<float>(tileSize);
    return entity.GetDef()->name + "(" + FloatToText(entity.GetPosition().x / ts) + "|" +
           FloatToText(entity.GetPosition().y / ts) + "|" + std::to_string(WholeDegrees(entity.GetRotation())) +
           ")";
}

// The player's placements, sorted and without repeats; the hero's comes last, because the
// loader makes the last placement the hero.
std::string PlacementList(const Player& player, int tileSize) {
    std::vector<std::string> texts;
    std::string heroText;
    for (const auto& entry : player.m_entities) {
        const Entity* entity = entry.second;
        // Entities with a negative x, such as items made off the level for a carrier, are not
        // placements. The negated test also drops a NaN.
        if (!(entity->GetPosition().x >= 0.0f))
            continue;
        if (entity == player.m_hero)
            heroText = PlacementText(*entity, tileSize);
        else
            texts.push_back(PlacementText(*entity, tileSize));
    }
    // unique only removes neighbours, so the sort must come first. It also makes the text
    // independent of the order in which the entities were made. Two entities with the same name,
    // place and whole angle end up as one item.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    if (!heroText.empty()) {
        // Another entity may have the very text of the hero. It is removed before the hero's is
        // appended, so A, B, H with hero H stays A, B, H, with H once.
        texts.erase(std::remove(texts.begin(), texts.end(), heroText), texts.end());
        texts.push_back(heroText);
    }
    std::string joined;
    // The comma is the separator that PlaceList splits on.
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

// The keys must match those CreateEntities reads. Id 0 gives "player1"; a player that is not human
// uses its name in lower case, which therefore has to come out as "enemy" or "neutral".
std::string PlayerKey(const Player& player) {
    if (player.IsHuman())
        return "player" + std::to_string(player.m_id + 1);
    std::string key = player.m_name;
    ToLowerString(key);
    return key;
}

void WritePlacements(Section& section, int tileSize) {
    // A player without placements gets an empty value, which replaces whatever the file listed
    // before.
    for (const Player* player : g_players)
        section.SetValue(PlayerKey(*player), PlacementList(*player, tileSize));
    if (g_neutralPlayer)
        section.SetValue(PlayerKey(*g_neutralPlayer), PlacementList(*g_neutralPlayer, tileSize));
}

} // namespace

// Every INFO value the loader reads and the level holds. A text is written when it has a value
// or the file has its key, so an empty one does not add a key the file never had.
void Level::WriteInfo(Section& section) const {
    // The sizes are written unconditionally, since Load refuses a file without them.
    section.SetValue("mapsizex", std::to_string(m_mapSizeX));
    section.SetValue("mapsizey", std::to_string(m_mapSizeY));
    section.SetValue("tilesize", std::to_string(m_tileSize));
    const std::pair<const char*, const std::string*> texts[] = {
        {"displayname", &m_displayName}, {"designfile", &m_designFileName}, {"nextlevel", &m_nextLevel}};
    for (const auto& text : texts) {
        // An existing key is rewritten even with an empty text, so a value cleared in the editor
        // does not survive in the file.
        const bool hasKey = std::find(section.keys.begin(), section.keys.end(), text.first) != section.keys.end();
        if (!text.second->empty() || hasKey)
            section.SetValue(text.first, *text.second);
    }
}

bool Level::Save() {
    QASSERT(m_levelFile);
    bool wroteEntities = false;
    for (int i = 0; i < m_levelFile->GetSectionCount(); ++i) {
        const std::string name = m_levelFile->GetSectionName(i);
        // The section is changed in place. Sections other than INFO and ENTITIES are not touched
        // and go back as they were read.
        Section& section = m_levelFile->GetSection(i);
        if (name == "INFO") {
            WriteInfo(section);
        } else if (name == "ENTITIES") {
            WritePlacements(section, m_tileSize);
            wroteEntities = true;
        }
    }
    // A file without the section would otherwise lose every placement without a word.
    if (!wroteEntities)
        WritePlacements(m_levelFile->GetSection(m_levelFile->FindOrAddSection("ENTITIES")), m_tileSize);
    // By now the sections in memory hold the new values, and they keep them if writing fails, so
    // Save can be tried again.
    if (!m_levelFile->Save()) {
        Log("Level %s could not be saved", m_levelFile->GetFileName().c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- grid

bool Level::IsIndexOnLevel(int x, int y) const {
    return x >= 0 && x < m_mapSizeX && y >= 0 && y < m_mapSizeY;
}

bool Level::TileOf(const glm::vec2& position, int& x, int& y) const {
    // The negated tests also turn away NaN. Without tiles no position is on the level.
    if (!m_terrainData || !(position.x >= 0.0f) || !(position.y >= 0.0f))
        return false;
    // Tested as floats first, so that no out-of-range value is converted to int.
    if (!(position.x < static_cast<float>(m_mapSizeX) * static_cast<float>(m_tileSize)) ||
        !(position.y < static_cast<float>(m_mapSizeY) * static_cast<float>(m_tileSize)))
        return false;
    // With tile size 2, x = 5.9 becomes 5 and then tile 2. On a map 10 tiles wide, 19.9 is tile 9,
    // and 20 was refused above.
    x = static_cast<int>(position.x) / m_tileSize;
    y = static_cast<int>(position.y) / m_tileSize;
    return IsIndexOnLevel(x, y);
}

bool Level::IsOnLevel(const glm::vec2& position) const {
    int x = 0;
    int y = 0;
    return TileOf(position, x, y);
}

// Tiles are stored row by row: on a map 10 wide, tile (3, 2) is at index 2 * 10 + 3 = 23. Callers
// must check the indices first, with IsIndexOnLevel or TileOf.
TerrainTile& Level::GetTile(int x, int y) {
    QASSERT(m_terrainData && IsIndexOnLevel(x, y));
    return m_terrainData[static_cast<size_t>(y) * static_cast<size_t>(m_mapSizeX) + static_cast<size_t>(x)];
}

const TerrainTile& Level::GetTile(int x, int y) const {
    QASSERT(m_terrainData && IsIndexOnLevel(x, y));
    return m_terrainData[static_cast<size_t>(y) * static_cast<size_t>(m_mapSizeX) + static_cast<size_t>(x)];
}

void Level::ChangeFootprint(int tileX, int tileY, int nx, int ny, int delta) {
    // nx counts the centre tile: 1 marks just that column, 2 marks dx from -1 to 1, and 0 gives an
    // empty loop and no mark.
    for (int dx = 1 - nx; dx <= nx - 1; ++dx) {
        for (int dy = 1 - ny; dy <= ny - 1; ++dy) {
            // Parts that reach over the edge are skipped in the same way for adding and removing,
            // so the counts stay balanced.
            if (IsIndexOnLevel(tileX + dx, tileY + dy))
                Bump(GetTile(tileX + dx, tileY + dy).obstacles, delta);
        }
    }
}

void Level::ForEachDiscTile(int tileX, int tileY, float r, const std::function<void(TerrainTile&)>& visit) {
    // No disc needs to reach further than the longer side of the map, which bounds the loops for a
    // huge radius.
    const int reach = DiscReach(r, std::max(m_mapSizeX, m_mapSizeY));
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            // The comparison is strict and uses the untruncated radius. With r = 1.5 all nine
            // tiles around the centre qualify, as 2 < 2.25; with r = 1 just the centre does, as 1
            // < 1 fails.
            if (IsIndexOnLevel(tileX + dx, tileY + dy) && static_cast<float>(dx * dx + dy * dy) < r * r)
                visit(GetTile(tileX + dx, tileY + dy));
        }
    }
}

// Shared by all three Move functions. The old tile gets delta -1 and the new one +1 from the same
// mark function, so the size behind it must not change between a mark and its removal. A position
// off the level drops its half: coming from (-1, -1) only adds, and going there only removes.
void Level::ApplyMove(const glm::vec2& oldPos, const glm::vec2& newPos,
                      const std::function<void(Level& level, int x, int y, int delta)>& mark) {
    Level* level = g_level;
    // Without a level, as after FreeTiles, there are no tiles to keep in step.
    if (!level)
        return;
    TileMove move;
    move.oldOn = level->TileOf(oldPos, move.ox, move.oy);
    move.newOn = level->TileOf(newPos, move.nx, move.ny);
    // Tiles are only rewritten when the move changes them, which keeps small steps cheap.
    if (!move.Changed())
        return;
    if (move.oldOn)
        mark(*level, move.ox, move.oy, -1);
    if (move.newOn)
        mark(*level, move.nx, move.ny, 1);
}

void Level::MoveStaticBody(const RigidBody* body, const glm::vec2& oldPos, const glm::vec2& newPos) {
    ApplyMove(oldPos, newPos, [body](Level& level, int x, int y, int delta) {
        // These assertions run only when a tile is marked, so a body that moves within its tile is
        // not checked.
        QASSERT(body->m_static);
        const Shape* shape = body->m_pBodyShape;
        QASSERT(shape);
        const int limit = std::max(level.m_mapSizeX, level.m_mapSizeY);
        int halfX = 0;
        int halfY = 0;
        // A circle marks a square of tiles, like a box with equal halves. A radius of 3 with tile
        // size 2 gives 2, so three by three tiles. Any shape that is not a circle is read as a
        // box.
        if (shape->GetType() == SHAPE_CIRCLE) {
            halfX = halfY = FootprintHalf(static_cast<const ShapeCircle*>(shape)->m_radius, level.m_tileSize, limit);
        } else {
            const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
            halfX = FootprintHalf(box->m_halfWidth, level.m_tileSize, limit);
            halfY = FootprintHalf(box->m_halfHeight, level.m_tileSize, limit);
        }
        level.ChangeFootprint(x, y, halfX, halfY, delta);
    });
}

void Level::MoveLight(float radius, const glm::vec2& oldPos, const glm::vec2& newPos) {
    ApplyMove(oldPos, newPos, [radius](Level& level, int x, int y, int delta) {
        // The radius is enlarged and turned into tiles: 5 with tile size 2 gives (6.5 + 0.5) / 2 =
        // 3.5. The tile at offset (3, 1) is lit, as 10 < 12.25, and the one at (3, 2) is not, as
        // 13 is more.
        const float r = (radius * 1.3f + 0.5f) / static_cast<float>(level.m_tileSize);
        level.ForEachDiscTile(x, y, r, [delta](TerrainTile& tile) { Bump(tile.lights, delta); });
    });
}

void Level::MoveInteractive(Interactive* interactive, float range, const glm::vec2& oldPos, const glm::vec2& newPos) {
    ApplyMove(oldPos, newPos, [interactive, range](Level& level, int x, int y, int delta) {
        // A range of 2.5 with tile size 2 gives 1.5 tiles, which covers the nine tiles around the
        // interactive.
        const float r = (range + 0.5f) / static_cast<float>(level.m_tileSize);
        level.ForEachDiscTile(x, y, r, [interactive, delta](TerrainTile& tile) {
            // Removal takes out every entry equal to the pointer and does nothing if there is
            // none. New entries go to the end, so a list keeps the order of arrival.
            if (delta < 0)
                tile.interactives.remove(interactive);
            else
                tile.interactives.push_back(interactive);
        });
    });
}

int Level::GetCollisionData(const glm::vec2& position) {
    int x = 0;
    int y = 0;
    // -1 tells "no tile here" apart from 0, which is a free tile. Callers that test for an
    // obstacle must treat the two separately.
    if (!g_level || !g_level->TileOf(position, x, y))
        return -1;
    return g_level->GetTile(x, y).obstacles;
}

bool Level::IsLit(const glm::vec2& position) {
    int x = 0;
    int y = 0;
    // Off the level, or without one, a position counts as unlit.
    if (!g_level || !g_level->TileOf(position, x, y))
        return false;
    return g_level->GetTile(x, y).lights > 0;
}

const std::list<Interactive*>& Level::GetInteractivesAt(const glm::vec2& position) {
    int x = 0;
    int y = 0;
    if (!g_level || !g_level->TileOf(position, x, y))
        return kNoInteractives;
    // This is the tile's own list, not a copy. It changes when an interactive moves and is gone
    // after FreeTiles, so it should not be kept, nor walked while interactives move.
    return g_level->GetTile(x, y).interactives;
}

glm::vec2 Level::GetRandomEmptyPosition() {
    Level* level = g_level;
    if (!level || !level->m_terrainData)
        return glm::vec2(-1.0f, -1.0f);
    const uint32_t sizeX = static_cast<uint32_t>(level->m_mapSizeX);
    const uint32_t sizeY = static_cast<uint32_t>(level->m_mapSizeY);
    for (int pair = 1;; ++pair) {
        // Load guarantees sizes of at least 1, so the remainder is defined and the tile lies on
        // the level.
        const uint32_t x = RandInt() % sizeX;
        const uint32_t y = RandInt() % sizeY;
        // The fifteenth pair is drawn but not tested, so at most 14 tiles are tried. Every round
        // takes two random numbers: success on the third pair uses 6, giving up uses 30. Changing
        // this shifts all later values of the shared random sequence.
        if (pair == 15)
            return glm::vec2(-1.0f, -1.0f);
        if (level->GetTile(static_cast<int>(x), static_cast<int>(y)).obstacles == 0) {
            const float ts = static_cast<float>(level->m_tileSize);
            // The centre of the tile: (3, 2) with tile size 2 gives (7, 5). Only obstacle marks
            // were checked, so a moving entity may stand there.
            return glm::vec2((static_cast<float>(x) + 0.5f) * ts, (static_cast<float>(y) + 0.5f) * ts);
        }
    }
}
