// The level file and the tile grid: placements in tiles with the hero as the last placement,
// the refusal of bad sizes, the script's place in the section order, the grid marks and
// queries, the random empty tile, and saving with each hero kept last.
#include "Game/Level.h"

#include "Base/Random.h"
#include "Game/WorldFixture.h"
#include "Physics/RigidBody.h"
#include "Physics/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds the text of a level file, which StartWorld loads together with a design and a session.
// The info section comes first here, so tests about section order or a missing section spell their
// text out. A test that starts several worlds calls EndWorld between them, except where the start
// is expected to exit. The grid tests take another path: their fixture loads a bare level and
// marks its tiles directly through Level's static calls, while the save tests write a running
// world and read the file back.
std::string LevelText(const std::string& info, const std::string& entities) {
    return "[INFO]\n" + info + "\n[ENTITIES]\n" + entities + "\n";
}

// Ten by eight tiles of size 2 make a world of 20 by 16 units, so a placement's numbers are
// doubled to get world positions. The text ends with a line break so that tests can append further
// keys.
const std::string kInfo = "mapsizex = 10\nmapsizey = 8\ntilesize = 2\n";

// A body without an entity: the grid gets only a shape and the static flag from it, and positions
// are passed to MoveStaticBody instead. The shape is held by pointer, so the tests declare it
// before the body and it outlives it.
class StaticBody : public RigidBody {
public:
    explicit StaticBody(Shape* shape) {
        m_pBodyShape = shape;
        m_static = true;
    }
    Entity* GetOwnerEntity() const override { return nullptr; }
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(0.0f, 0.0f); }
};

using LevelTest = WorldFixture;

TEST_F(LevelTest, PlacementsAreInTilesWithAnOptionalAngle) {
    struct Row {
        const char* placement;
        glm::vec2 position;
        // An omitted angle means 0. Coordinates may be fractions of a tile: 3.5 times the tile
        // size 2 gives 7, and 0.25 gives 0.5. Blanks around the numbers are accepted.
        float rotation;
    } rows[] = {
        {"Marker(3|4)", {6.0f, 8.0f}, 0.0f},
        {"Marker(3.5|4|90)", {7.0f, 8.0f}, 90.0f},
        {"Marker( 0.25 | 1 | -45 )", {0.5f, 2.0f}, -45.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.placement);
        StartWorld(kWorldDesign, LevelText(kInfo, std::string("player1 = ") + row.placement));
        // The row's only placement is also the player's last one, which makes it the hero.
        const Entity* hero = g_players[0]->m_hero;
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->GetPosition(), row.position);
        EXPECT_EQ(hero->GetRotation(), row.rotation);
        EXPECT_EQ(g_players[0]->m_spawn, row.position);
        EndWorld();
    }
}

TEST_F(LevelTest, MalformedPlacementsStopTheLoad) {
    // The cases are a missing coordinate, an unknown entity name, a trailing comma, no number, and
    // no brackets, then four bad angles. 1e39 is beyond the range of a float; 3e9 fits a float but
    // not a 32-bit int, and is refused as well.
    for (const char* placement : {"Marker(3)", "Nope(1|1)", "Marker(1|1),", "Marker(nan|1)", "Marker",
                                "Marker(1|1|nan)", "Marker(1|1|inf)", "Marker(1|1|1e39)", "Marker(1|1|3e9)"}) {
        SCOPED_TRACE(placement);
        // The start runs in a child process, so the exit ends only that child and no EndWorld is
        // needed here.
        EXPECT_EXIT(StartWorld(kWorldDesign, LevelText(kInfo, std::string("neutral = ") + placement)),
                    testing::ExitedWithCode(1), "");
    }
}

TEST_F(LevelTest, TheLastPlacementOfAPlayerIsItsHeroAndEveryPlayerGetsCreateHero) {
    // Of the three players the first has two placements, the second none and the third one, which
    // covers each way a hero can be chosen or be absent.
    m_session.playerCount = 3;
    StartWorld(kWorldDesign, LevelText(kInfo, "player1 = Knight(1|1), Marker(2|3)\nplayer3 = Coin(4|4)"));
    const Player* p1 = g_players[0];
    ASSERT_NE(p1->m_hero, nullptr);
    EXPECT_EQ(p1->m_hero->GetDef()->name, "Marker");
    EXPECT_EQ(p1->m_spawn, glm::vec2(4.0f, 6.0f));
    // The Knight placed earlier stays an ordinary entity of the player.
    EXPECT_EQ(p1->m_entities.size(), 2u);
    ASSERT_EQ(m_recorder.heroes.size(), 3u);
    EXPECT_EQ(m_recorder.heroes[0], std::make_pair(g_players[0], p1->m_hero->GetId()));
    // A player without placements is still announced, with 0 in place of an entity id.
    EXPECT_EQ(m_recorder.heroes[1], std::make_pair(g_players[1], 0u));
    EXPECT_EQ(m_recorder.heroes[2], std::make_pair(g_players[2], g_players[2]->m_hero->GetId()));
    EXPECT_EQ(g_players.back()->m_name, "Enemy");
}

TEST_F(LevelTest, ALocalPlayerIndexOutsideTheGameFallsBackToPlayerOne) {
    struct Row {
        int index;
        size_t expected;
    } rows[] = {{1, 1}, {5, 0}, {-1, 0}, {2, 0}};
    m_session.playerCount = 2;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        m_session.localIndex = row.index;
        StartWorld(kWorldDesign, LevelText(kInfo, ""));
        EXPECT_EQ(g_localPlayer, g_players[row.expected]);
        EndWorld();
    }
}

TEST_F(LevelTest, TheScriptRunsWhenInfoIsReachedAndNeverInTheEditor) {
    StartWorld(kWorldDesign, LevelText(kInfo + "scriptfile = Scripts/A.lua", "neutral = Marker(1|1)"));
    EXPECT_EQ(m_scripts.files, std::vector<std::string>({"Scripts/A.lua"}));
    // The info section is read before the entities here, so the script starts in an empty world.
    // With the sections swapped below, the marker already exists and the count is 1.
    EXPECT_EQ(m_scripts.entitiesAtRun, std::vector<size_t>({0}));
    EndWorld();
    StartWorld(kWorldDesign, "[ENTITIES]\nneutral = Marker(1|1)\n[INFO]\n" + kInfo + "scriptfile = Scripts/B.lua\n");
    EXPECT_EQ(m_scripts.entitiesAtRun.back(), 1u);
    EndWorld();
    StartWorld(kWorldDesign, LevelText(kInfo + "scriptfile = Scripts/C.lua", ""), true);
    // The last start is the editor's, so the two earlier runs remain the only ones.
    EXPECT_EQ(m_scripts.files.size(), 2u);
}

TEST_F(LevelTest, BadSizesAndMissingSectionsAreRefused) {
    // The sizes are zero, negative or too large: 100000 by 100000 is ten thousand million tiles,
    // more than 32 bits can count. The last two files lack the info section, since "[Info]" does
    // not match "[INFO]".
    const char* files[] = {
        "[INFO]\nmapsizex = 0\nmapsizey = 8\ntilesize = 2\n",
        "[INFO]\nmapsizex = 10\nmapsizey = 0\ntilesize = 2\n",
        "[INFO]\nmapsizex = 10\nmapsizey = -3\ntilesize = 2\n",
        "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 0\n",
        "[INFO]\nmapsizex = 100000\nmapsizey = 100000\ntilesize = 1\n",
        "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 5000\n",
        "[Info]\nmapsizex = 10\nmapsizey = 8\ntilesize = 2\n",
        "[ENTITIES]\nneutral = Marker(1|1)\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        Write("Levels/Bad.txt", text);
        EXPECT_FALSE(Level::IsLoadable("Levels/Bad.txt")) << "asked first, nothing ends";
        // Load ends the process on such a file instead of returning false, so a caller that wants
        // to go on must ask IsLoadable first.
        EXPECT_EXIT(
            {
                Level level;
                (void)level.Load("Levels/Bad.txt");
            },
            testing::ExitedWithCode(1), "");
    }
    EXPECT_FALSE(Level::IsLoadable("Levels/Missing.txt"));
    EXPECT_EXIT(
        {
            Level level;
            (void)level.Load("Levels/Missing.txt");
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(LevelTest, ALoadableLevelIsToldApartWithoutTouchingTheLevel) {
    // The design file has to exist, because a level whose design cannot be opened does not count
    // as loadable.
    Write("Levels/Design.txt", "[Marker]\ntype = Entity\n");
    Write("Levels/Good.txt", LevelText(kInfo + "designfile = Levels/Design.txt", "neutral = Marker(1|1)"));
    Level* before = g_level;
    EXPECT_TRUE(Level::IsLoadable("Levels/Good.txt"));
    EXPECT_FALSE(Level::IsLoadable("Levels/Design.txt")) << "a design file is no level";
    EXPECT_EQ(g_level, before);
}

// Here Load returns false and the process goes on, unlike with bad sizes or a missing level file.
// The level is left without tiles, so a caller must check the result before using the grid.
TEST_F(LevelTest, AnUnopenableDesignFileFailsTheLoadQuietly) {
    Write("Levels/Bad.txt", "[INFO]\n" + kInfo + "designfile = Levels/NoSuchDesign.txt\n");
    EXPECT_FALSE(Level::IsLoadable("Levels/Bad.txt"));
    Level level;
    EXPECT_FALSE(level.Load("Levels/Bad.txt"));
    EXPECT_FALSE(level.HasTiles());
}

// Loads a level of 20 by 16 tiles of size 1, without design or players. World units and tile
// indices then agree, and the centre of tile (3, 3) is (3.5, 3.5). Level's calls are static and
// work on the level loaded here.
class GridTest : public WorldFixture {
public:
    void SetUp() override {
        WorldFixture::SetUp();
        Write("Levels/Grid.txt", "[INFO]\nmapsizex = 20\nmapsizey = 16\ntilesize = 1\n");
        m_level = std::make_unique<Level>();
        ASSERT_TRUE(m_level->Load("Levels/Grid.txt"));
    }
    // Undoes SetUp in reverse: the tiles and the level go first, while the base fixture is still
    // up.
    void TearDown() override {
        m_level->FreeTiles();
        m_level.reset();
        WorldFixture::TearDown();
    }
    // Asks at the tile's centre, clear of the borders between tiles.
    int Obstacles(int x, int y) { return Level::GetCollisionData(glm::vec2(x + 0.5f, y + 0.5f)); }
    int Lights(int x, int y) { return m_level->GetTile(x, y).lights; }

    std::unique_ptr<Level> m_level;
};

TEST_F(GridTest, CollisionDataIsMinusOneOffTheGridAndCountsStaticBodies) {
    ShapeCircle circle(0.5f);
    StaticBody a(&circle);
    StaticBody b(&circle);
    // An old position of (-1, -1) means the body was not on the grid yet; as the new position it
    // takes the body off.
    Level::MoveStaticBody(&a, glm::vec2(-1.0f, -1.0f), glm::vec2(3.5f, 3.5f));
    Level::MoveStaticBody(&b, glm::vec2(-1.0f, -1.0f), glm::vec2(3.2f, 3.9f));
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        glm::vec2 at;
        // -0.5 must be caught before it is cut to an integer, which would turn it into tile 0.
        // NaN, infinity and 1e30 have no int value at all, and converting them is undefined in
        // C++. 20 and 16 are the first coordinates past the far edges, while (19.9, 15.9) still
        // lies in the last tile.
        int expected;
    } rows[] = {{{-0.5f, 3.0f}, -1}, {{20.0f, 0.0f}, -1},  {{0.0f, 16.0f}, -1}, {{19.9f, 15.9f}, 0},
                {{3.0f, 3.0f}, 2},   {{std::nanf(""), 1.0f}, -1}, {{inf, 1.0f}, -1},  {{1e30f, 1.0f}, -1},
                {{4.0f, 3.0f}, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x << "," << row.at.y);
        EXPECT_EQ(Level::GetCollisionData(row.at), row.expected);
    }
    // Each removal names the position at which that body was placed, so that the same tiles are
    // counted down again.
    Level::MoveStaticBody(&a, glm::vec2(3.5f, 3.5f), glm::vec2(-1.0f, -1.0f));
    Level::MoveStaticBody(&b, glm::vec2(3.2f, 3.9f), glm::vec2(-1.0f, -1.0f));
    EXPECT_EQ(Obstacles(3, 3), 0);
}

TEST_F(GridTest, FootprintsCoverCeilOfTheExtentAndMovesWithinATileChangeNothing) {
    ShapeCircle small(0.5f);
    ShapeAAB wide(1.5f, 0.5f);
    StaticBody dot(&small);
    StaticBody box(&wide);
    Level::MoveStaticBody(&dot, glm::vec2(-1.0f, -1.0f), glm::vec2(5.5f, 5.5f));
    Level::MoveStaticBody(&box, glm::vec2(-1.0f, -1.0f), glm::vec2(10.5f, 8.5f));
    // The whole grid is summed so that a stray mark anywhere shows up. The circle is 1 wide and
    // marks one tile; the box has half extents 1.5 and 0.5 and marks three by one, tiles 9 to 11
    // around its centre in tile 10. Together that is 4.
    int marked = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x)
            marked += Obstacles(x, y);
    }
    EXPECT_EQ(marked, 4);
    EXPECT_EQ(Obstacles(5, 5), 1);
    EXPECT_EQ(Obstacles(9, 8) + Obstacles(10, 8) + Obstacles(11, 8), 3);
    // Both positions lie in tile (5, 5), so the count must neither rise nor fall.
    Level::MoveStaticBody(&dot, glm::vec2(5.5f, 5.5f), glm::vec2(5.9f, 5.1f));
    EXPECT_EQ(Obstacles(5, 5), 1);
    RigidBody* moving = &dot;
    // Only static bodies may be marked on the grid; passing another kind ends the process.
    moving->m_static = false;
    EXPECT_EXIT(Level::MoveStaticBody(&dot, glm::vec2(5.5f, 5.5f), glm::vec2(8.5f, 8.5f)), testing::ExitedWithCode(1),
                "");
}

TEST_F(GridTest, ALightCoversTheDiscOfItsScaledRadiusAndMovesSymmetrically) {
    Level::MoveLight(5.0f, glm::vec2(-1.0f, -1.0f), glm::vec2(10.5f, 8.5f));
    // A radius of 5 reaches six tiles from the light's own tile (10, 8): x runs from 4 to 16, and
    // y = 14 is lit while 15 is not. Positions off the grid count as unlit.
    EXPECT_EQ(Lights(10, 8), 1);
    EXPECT_EQ(Lights(16, 8), 1);
    EXPECT_EQ(Lights(17, 8), 0);
    EXPECT_EQ(Lights(10, 14), 1);
    EXPECT_EQ(Lights(10, 15), 0);
    EXPECT_TRUE(Level::IsLit(glm::vec2(4.5f, 8.5f)));
    EXPECT_FALSE(Level::IsLit(glm::vec2(3.5f, 8.5f)));
    EXPECT_FALSE(Level::IsLit(glm::vec2(-3.0f, 8.5f)));
    std::vector<int> before;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x)
            before.push_back(Lights(x, y));
    }
    // From tile (2, 1) the disc hangs over two edges of the grid. Adding and removing must clip it
    // in the same way, or the trip there and back would leave counts behind.
    Level::MoveLight(5.0f, glm::vec2(10.5f, 8.5f), glm::vec2(2.5f, 1.5f));
    Level::MoveLight(5.0f, glm::vec2(2.5f, 1.5f), glm::vec2(10.5f, 8.5f));
    std::vector<int> after;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x)
            after.push_back(Lights(x, y));
    }
    EXPECT_EQ(after, before);
}

TEST_F(GridTest, CountsHoldAtZeroInsteadOfWrapping) {
    Level::MoveLight(2.0f, glm::vec2(-1.0f, -1.0f), glm::vec2(4.5f, 4.5f));
    Level::MoveLight(2.0f, glm::vec2(4.5f, 4.5f), glm::vec2(-1.0f, -1.0f));
    // The light is already gone, so this second removal would take the count below zero. It holds
    // at 0; a wrapped count would make the tile look lit for good.
    Level::MoveLight(2.0f, glm::vec2(4.5f, 4.5f), glm::vec2(-1.0f, -1.0f));
    EXPECT_EQ(Lights(4, 4), 0);
    EXPECT_FALSE(Level::IsLit(glm::vec2(4.5f, 4.5f)));
}

TEST_F(GridTest, InteractivesAreListedInReachAndNothingIsListedOffTheGrid) {
    // The pointer serves only as an identity: the test counts list entries and never reads through
    // it.
    Interactive* it = reinterpret_cast<Interactive*>(this);
    Level::MoveInteractive(it, 1.0f, glm::vec2(-1.0f, -1.0f), glm::vec2(6.5f, 6.5f));
    // A reach of 1 from tile 6 includes tile 7 but not tile 8.
    EXPECT_EQ(Level::GetInteractivesAt(glm::vec2(6.5f, 6.5f)).size(), 1u);
    EXPECT_EQ(Level::GetInteractivesAt(glm::vec2(7.5f, 6.5f)).size(), 1u);
    EXPECT_EQ(Level::GetInteractivesAt(glm::vec2(8.5f, 6.5f)).size(), 0u);
    EXPECT_TRUE(Level::GetInteractivesAt(glm::vec2(-4.0f, 6.5f)).empty());
    EXPECT_TRUE(Level::GetInteractivesAt(glm::vec2(400.0f, 6.5f)).empty());
    Level::MoveInteractive(it, 1.0f, glm::vec2(6.5f, 6.5f), glm::vec2(-1.0f, -1.0f));
    EXPECT_TRUE(Level::GetInteractivesAt(glm::vec2(6.5f, 6.5f)).empty());
}

TEST_F(GridTest, ARandomEmptyTileIsATileCentreOrFailsAfterThirtyDraws) {
    SetGameSeed(7);
    // The copy predicts the draws: x comes first, modulo the width, then y, modulo the height.
    // Swapping them would change the outcome of a given seed.
    std::mt19937 copy = g_gameRandom;
    const uint32_t x = copy() % 20u;
    const uint32_t y = copy() % 16u;
    EXPECT_EQ(Level::GetRandomEmptyPosition(), glm::vec2(x + 0.5f, y + 0.5f));
    // Equal generator states mean that exactly two numbers were drawn, so later random results
    // stay reproducible.
    EXPECT_EQ(g_gameRandom, copy);

    // Half extents of 11 and 9 around tile (10, 8) cover more than the 20 by 16 grid, so no tile
    // is empty. Two opposite corners are checked before relying on that.
    ShapeAAB all(11.0f, 9.0f);
    StaticBody wall(&all);
    Level::MoveStaticBody(&wall, glm::vec2(-1.0f, -1.0f), glm::vec2(10.5f, 8.5f));
    ASSERT_EQ(Obstacles(0, 0), 1);
    ASSERT_EQ(Obstacles(19, 15), 1);
    copy = g_gameRandom;
    // At two draws a try, thirty draws are fifteen tries. The search then gives up with (-1, -1),
    // which callers have to tell from a real position.
    copy.discard(30);
    EXPECT_EQ(Level::GetRandomEmptyPosition(), glm::vec2(-1.0f, -1.0f));
    EXPECT_EQ(g_gameRandom, copy);
    Level::MoveStaticBody(&wall, glm::vec2(10.5f, 8.5f), glm::vec2(-1.0f, -1.0f));
}

class LevelSaveTest : public WorldFixture {
public:
    // Reads the saved file back through the parser and joins the entity keys in file order, so
    // comparisons cover order and values but not spacing.
    std::string SavedEntities() {
        TextSerializer file;
        EXPECT_TRUE(file.Open("Levels/Test.txt"));
        std::string text;
        for (int i = 0; i < file.GetSectionCount(); ++i) {
            if (file.GetSectionName(i) != "ENTITIES")
                continue;
            const Section& section = file.GetSection(i);
            for (size_t k = 0; k < section.keys.size(); ++k)
                text += section.keys[k] + "=" + section.values[k] + ";";
        }
        file.Close();
        return text;
    }
};

TEST_F(LevelSaveTest, SavingWritesTilesKeepsHeroesLastAndWritesEveryKey) {
    m_session.playerCount = 2;
    // The Coin is player1's last placement and therefore its hero; it has to be written last
    // again, or the next load would pick the Knight. The two equal Markers are saved as one, and
    // 45.9 degrees lose their fraction.
    StartWorld(kWorldDesign, LevelText(kInfo, "player1 = Knight(2|2|0), Coin(1|1|0)\n"
                                              "neutral = Marker(2|3), Marker(2|3), Marker(0.25|1|45.9)\n"));
    ASSERT_TRUE(m_logic->m_level->Save());
    // Keys the file has keep their place; the missing ones follow.
    EXPECT_EQ(SavedEntities(), "player1=Knight(2|2|0), Coin(1|1|0);neutral=Marker(0.25|1|45), Marker(2|3|0);"
                               "player2=;enemy=;");
    EndWorld();
    // Loading the saved text shows that the order carries the hero over: the Coin at tile (1, 1)
    // gives the spawn (2, 2).
    StartWorld(kWorldDesign, ReadWholeFile(m_folder.Path() / "Levels/Test.txt"));
    ASSERT_NE(g_players[0]->m_hero, nullptr);
    EXPECT_EQ(g_players[0]->m_hero->GetDef()->name, "Coin");
    EXPECT_EQ(g_players[0]->m_spawn, glm::vec2(2.0f, 2.0f));
}

TEST_F(LevelSaveTest, AnglesBeyondATurnOrNoNumberAreWrittenInRange) {
    StartWorld(kWorldDesign, LevelText(kInfo, ""));
    const struct {
        float degrees;
        const char* text;
    } rows[] = {{725.5f, "Marker(1|1|725)"}, {-450.0f, "Marker(1|1|-450)"}, {3.0e20f, "Marker(1|1|"},
                {std::numeric_limits<float>::infinity(), "Marker(1|1|0)"},
                {std::numeric_limits<float>::quiet_NaN(), "Marker(1|1|0)"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.degrees);
        Entity* marker = Entity::Create(g_design->GetEntityDef("Marker"), g_neutralPlayer, glm::vec2(2.0f, 2.0f));
        marker->SetRotation(row.degrees);
        ASSERT_TRUE(m_logic->m_level->Save());
        const std::string saved = SavedEntities();
        EXPECT_NE(saved.find(std::string("neutral=") + row.text), std::string::npos) << saved;
        // The marker is removed before the next row, as the search expects that row's marker
        // directly after "neutral=".
        marker->FlagForDeletion();
        marker->OnDestroy(true);
    }
}

TEST_F(LevelSaveTest, AFileWithoutEntitiesGainsTheSectionAndAFailedSaveIsReported) {
    StartWorld(kWorldDesign, "[INFO]\n" + kInfo);
    Entity::Create(g_design->GetEntityDef("Marker"), g_neutralPlayer, glm::vec2(4.0f, 6.0f));
    ASSERT_TRUE(m_logic->m_level->Save());
    // The new section lists the player, enemy and neutral keys even when they are empty. The world
    // position (4, 6) is divided by the tile size 2 and saved as 2|3.
    EXPECT_EQ(SavedEntities(), "player1=;enemy=;neutral=Marker(2|3|0);");
    // With its folder gone the file cannot be written, and Save reports that by returning false
    // instead of ending the process.
    std::filesystem::remove_all(m_folder.Path() / "Levels");
    EXPECT_FALSE(m_logic->m_level->Save());
}

TEST_F(LevelSaveTest, ASavedLevelIsTheSameLevelAndTheTileSizeIsKept) {
    m_session.playerCount = 2;
    StartWorld(kWorldDesign, "; a comment\n[INFO]\ndisplayname = Test Hall\nmapsizex = 10\nmapsizey = 8\n"
                             "tilesize = 2\nnextlevel = Levels/Next.txt\nscriptfile = Scripts/Test.lua\n[ENTITIES]\n"
                             "player1 = Marker(1|1), Knight(3|4|90)\nplayer2 = Knight(4.5|2)\n"
                             "enemy = Coin(2.5|2.5|270)\nneutral = Marker(0.5|0.5)\n",
               true);
    // The picture is taken before saving and compared after each of the two reloads, so it must
    // not depend on the tile size. The world is started as in the editor, which keeps the named
    // script from running.
    const std::vector<std::string> before = WorldPicture();
    ASSERT_TRUE(m_logic->m_level->Save());
    EndWorld();
    StartWorld(kWorldDesign, ReadWholeFile(m_folder.Path() / "Levels/Test.txt"), true);
    EXPECT_EQ(WorldPicture(), before);
    EXPECT_EQ(g_level->m_displayName, "Test Hall");
    EXPECT_EQ(g_level->m_tileSize, 2);

    // A new tile size is written with the placements measured in it: the world stays put.
    m_logic->m_level->m_tileSize = 1;
    // Twice the tiles at half the size keep the world at 20 by 16 units. The Knight at 3|4 stands
    // at (6, 8) and must now be saved as 6|8.
    m_logic->m_level->m_mapSizeX = 20;
    m_logic->m_level->m_mapSizeY = 16;
    ASSERT_TRUE(m_logic->m_level->Save());
    EndWorld();
    const std::string saved = ReadWholeFile(m_folder.Path() / "Levels/Test.txt");
    StartWorld(kWorldDesign, saved, true);
    EXPECT_EQ(g_level->m_tileSize, 1);
    EXPECT_EQ(g_level->m_mapSizeX, 20);
    EXPECT_EQ(WorldPicture(), before);
    // Keys the file never had are not added; those it had keep their place.
    EXPECT_EQ(saved.find("designfile"), std::string::npos) << saved;
    // The two keys must still follow each other directly, so a key written between them would fail
    // this as well.
    EXPECT_NE(saved.find("nextlevel = Levels/Next.txt\nscriptfile = Scripts/Test.lua"), std::string::npos) << saved;
}

} // namespace
