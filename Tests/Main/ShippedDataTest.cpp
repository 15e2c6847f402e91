// The data the game ships: every level loads with the real design, is walled in and lit where
// its heroes start and runs 600 steps with its components; every resource it names exists;
// and "-nomenu" runs the tutorial headless through the engine's factory.
#include "Base/Random.h"
#include "Game/Component.h"
#include "Game/ComponentDefs.h"
#include "Game/ComponentFactories.h"
#include "Game/HeadlessResources.h"
#include "Game/LifeComponent.h"
#include "Game/Weapon.h"
#include "Game/WorldFixture.h"
#include "Main/EngineSystemFactory.h"
#include "Network/Network.h"
#include "Physics/Physics.h"
#include "Physics/RigidBody.h"
#include "Support/ShippedDataRun.h"
#include "UserInterface/UserInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// A static body of a design's body definition, as the body component marks the grid.
class MarkingBody : public RigidBody {
public:
    explicit MarkingBody(const BodyDef& def) {
        m_pBodyShape = def.m_shape;
        m_static = def.staticShape;
    }
    Entity* GetOwnerEntity() const override { return nullptr; }
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(0.0f, 0.0f); }
};

class ShippedDataTest : public WorldFixture {
public:
    std::filesystem::path WorkFolder() override { return QUILL_DATA_ROOT; }
    void SetUp() override {
        WorldFixture::SetUp();
        m_resources = &m_headless;
    }
    void Load(const std::string& file, int players) {
        m_session.playerCount = players;
        StartLevel(file);
    }
    // What the light and static body components would mark on the grid.
    void MarkLightsAndWalls() {
        for (const auto& entry : g_entities) {
            for (const ComponentDef* def : entry.second->GetDef()->components) {
                if (def->type == CT_LIGHT)
                    Level::MoveLight(static_cast<const LightDef*>(def)->m_radius, glm::vec2(-1.0f, -1.0f),
                                     entry.second->GetPosition());
                if (def->type == CT_BODY && static_cast<const BodyDef*>(def)->staticShape) {
                    m_bodies.push_back(std::make_unique<MarkingBody>(*static_cast<const BodyDef*>(def)));
                    Level::MoveStaticBody(m_bodies.back().get(), glm::vec2(-1.0f, -1.0f), entry.second->GetPosition());
                }
            }
        }
    }

    // The level with the real component classes (those that need no display) and a physics
    // system, stepped by Run; the caller deletes the physics after EndWorld.
    Physics* StartPlayable(const std::string& file, int players) {
        m_session.playerCount = players;
        m_session.levelFile = file;
        Physics* physics = Physics::Create();
        GameLogicServices services;
        services.session = &m_session;
        services.scripts = &m_scripts;
        services.resources = &m_headless;
        services.installComponents = &InstallComponentFactories;
        m_logic = GameLogic::Create(services);
        m_core->m_stateSystems.push_back(m_logic);
        m_core->m_stateSystems.push_back(physics);
        m_logic->Initialize();
        return physics;
    }
    void Run(Physics* physics, int steps) {
        for (int step = 0; step < steps; ++step) {
            m_logic->Update(kFixedStepSeconds);
            physics->Update(kFixedStepSeconds);
        }
    }
    static int CountOf(const std::string& defName) {
        int n = 0;
        for (const auto& entry : g_entities)
            n += entry.second->GetDef()->name == defName ? 1 : 0;
        return n;
    }
    // The first live entity of a definition at a place, or null.
    static Entity* FindAt(const std::string& defName, glm::vec2 at) {
        for (const auto& entry : g_entities)
            if (entry.second->GetDef()->name == defName && entry.second->GetPosition() == at)
                return entry.second;
        return nullptr;
    }

    HeadlessDesignResources m_headless;
    std::vector<std::unique_ptr<MarkingBody>> m_bodies;
};

TEST_F(ShippedDataTest, EveryLevelLoadsWalledInAndLitWhereItsHeroesStart) {
    struct Row {
        const char* file;
        int players;
        const char* next;
    } rows[] = {
        {"Levels/TutorialLevel.txt", 1, "Levels/Level1.txt"},
        {"Levels/Level1.txt", 4, "Levels/Level2.txt"},
        {"Levels/Level2.txt", 4, "Levels/Level3.txt"},
        {"Levels/Level3.txt", 4, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        Load(row.file, row.players);
        const Level& level = *g_level;
        EXPECT_EQ(level.m_nextLevel, row.next);
        ASSERT_EQ(m_scripts.files.size(), 1u);
        EXPECT_TRUE(std::filesystem::is_regular_file(m_scripts.files[0])) << m_scripts.files[0];
        EXPECT_FALSE(level.m_displayName.empty());
        MarkLightsAndWalls();
        for (int p = 0; p < row.players; ++p) {
            const Entity* hero = g_players[static_cast<size_t>(p)]->m_hero;
            ASSERT_NE(hero, nullptr) << "player " << p + 1;
            EXPECT_EQ(hero->GetDef()->name, "Hero");
            EXPECT_TRUE(Level::IsLit(hero->GetPosition())) << "player " << p + 1;
            EXPECT_EQ(Level::GetCollisionData(hero->GetPosition()), 0) << "player " << p + 1;
        }
        for (int x = 0; x < level.m_mapSizeX; ++x) {
            for (int y = 0; y < level.m_mapSizeY; ++y) {
                const bool border = x == 0 || y == 0 || x == level.m_mapSizeX - 1 || y == level.m_mapSizeY - 1;
                if (border) {
                    EXPECT_GT(level.GetTile(x, y).obstacles, 0) << x << "," << y;
                }
            }
        }
        EXPECT_FALSE(g_players.back()->m_entities.empty());
        m_scripts.files.clear();
        EndWorld();
        m_bodies.clear();
    }
}

TEST_F(ShippedDataTest, EveryResourceTheDesignNamesExists) {
    Load("Levels/TutorialLevel.txt", 1);
    ASSERT_FALSE(m_headless.GetRequested().empty());
    for (const std::string& name : m_headless.GetRequested()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsBuiltInShapeName(name) || IsShaderProgramName(name) || std::filesystem::is_regular_file(name));
        if (IsShaderProgramName(name)) {
            EXPECT_TRUE(std::filesystem::is_directory("Shaders/" + name)) << name;
        }
    }
    // A move that ends hands the looping move clip over to its follow-up; without one a
    // character that stops would go on running on the spot.
    for (const ComponentDef* def : g_design->GetComponentDefs()) {
        if (def->type != CT_ANIMATION)
            continue;
        for (const FilmClip& clip : static_cast<const AnimationDef*>(def)->filmClips) {
            if (clip.m_type == ANIM_MOVE && clip.m_mode == 0) {
                EXPECT_FALSE(clip.m_next.empty()) << def->name << " " << clip.m_name;
            }
        }
    }
    // The weapon icons are pictures of the HUD's folder; both of the hero's weapons have one.
    int icons = 0;
    for (const ComponentDef* def : g_design->GetComponentDefs()) {
        if (def->type != CT_WEAPON || static_cast<const WeaponDef*>(def)->m_icon.empty())
            continue;
        const std::string& icon = static_cast<const WeaponDef*>(def)->m_icon;
        EXPECT_EQ(icon.rfind("Assets/UserInterface/", 0), 0u) << def->name << ": " << icon;
        EXPECT_TRUE(std::filesystem::is_regular_file(icon)) << def->name << ": " << icon;
        ++icons;
    }
    EXPECT_GE(icons, 2);
    for (const char* kind : {"Grunt", "Caster", "Brute", "Wall", "Floor", "BoltMissile", "Coin", "SpeedPowerup",
                             "ManaPowerup", "StrengthPowerup", "Barrel", "Gate", "GateOpen", "Crate", "Bridge",
                             "BridgeSite", "GruntPortal", "Explosion", "NoActionIndicator", "ActionIcon"})
        EXPECT_NE(g_design->GetEntityDef(kind), nullptr) << kind;
}

// Every shipped level with the real component classes (those that need no display) and the
// physics: the heroes walk paths across the level and the enemies run into the walls for 600
// steps, and nothing asserts, leaves the level or stops being a finite number.
TEST_F(ShippedDataTest, EveryLevelRunsSixHundredStepsWithItsComponents) {
    struct Row {
        const char* file;
        int players;
    } rows[] = {
        {"Levels/TutorialLevel.txt", 1},
        {"Levels/Level1.txt", 4},
        {"Levels/Level2.txt", 4},
        {"Levels/Level3.txt", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        Physics* physics = StartPlayable(row.file, row.players);
        const Level& level = *g_level;
        const glm::vec2 farCorner(static_cast<float>(level.m_mapSizeX - 2) + 0.5f,
                                  static_cast<float>(level.m_mapSizeY - 2) + 0.5f);
        for (int p = 0; p < row.players; ++p) {
            Entity* hero = g_players[static_cast<size_t>(p)]->m_hero;
            ASSERT_NE(hero, nullptr);
            ASSERT_NE(hero->GetComponent(CT_MOVE), nullptr);
            MoveOrderMsg order;
            order.m_entityId = hero->GetId();
            order.m_x = p % 2 ? 1.5f : farCorner.x;
            order.m_y = p < 2 ? farCorner.y : 1.5f;
            order.m_usePath = 1;
            m_core->SendMessage(&order);
        }
        for (const auto& entry : g_players.back()->m_entities) {
            MoveInDirectionMsg run;
            run.m_entityId = entry.first;
            run.m_x = 1.0f;
            run.m_y = 0.5f;
            m_core->SendMessage(&run);
        }
        // Everyone fights as well: the heroes act on what is in front of them and fire both
        // weapons and the enemies attack, every half second, as their orders would arrive
        // from the network.
        int shotsFired = 0;
        for (int step = 0; step < 600; ++step) {
            if (step % 30 == 0) {
                std::vector<uint32_t> attackers;
                for (int p = 0; p < row.players; ++p)
                    if (const Entity* hero = g_players[static_cast<size_t>(p)]->m_hero)
                        attackers.push_back(hero->GetId());
                for (const auto& entry : g_players.back()->m_entities)
                    attackers.push_back(entry.first);
                for (int p = 0; p < row.players; ++p) {
                    if (const Entity* hero = g_players[static_cast<size_t>(p)]->m_hero) {
                        PerformActionMsg act;
                        act.m_entityId = hero->GetId();
                        m_core->SendMessage(&act);
                    }
                }
                for (uint32_t id : attackers) {
                    UseAttackMsg attack;
                    attack.m_entityId = id;
                    attack.m_slot = (step / 30) % 2;
                    attack.m_dirX = 1.0f;
                    attack.m_dirY = step % 60 == 0 ? 1.0f : -0.5f;
                    m_core->SendMessage(&attack);
                }
            }
            const size_t before = g_entities.size();
            m_logic->Update(kFixedStepSeconds);
            physics->Update(kFixedStepSeconds);
            shotsFired += g_entities.size() > before ? 1 : 0;
        }
        EXPECT_GT(shotsFired, 0) << "the heroes' missiles fly";
        EXPECT_NEAR(g_gameTime, 10.0f, 2.0f / 60.0f);
        EXPECT_GT(m_recorder.Count(MSG_COLLIDE), 0) << "the enemies reach the walls";
        for (const auto& entry : g_entities) {
            const glm::vec2& p = entry.second->GetPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << entry.second->GetDef()->name;
            // Carried weapons wait off the level.
            const Weapon* weapon = static_cast<const Weapon*>(entry.second->GetComponent(CT_WEAPON));
            if (weapon && weapon->GetCarrier())
                continue;
            EXPECT_TRUE(level.IsOnLevel(p)) << entry.second->GetDef()->name << " at " << p.x << "," << p.y;
        }
        m_scripts.files.clear();
        m_recorder.types.clear();
        EndWorld();
        delete physics;
    }
}

// The shipped hero's bolts kill the tutorial's grunt, which leaves its corpse.
TEST_F(ShippedDataTest, HeroShootsTheTutorialsGruntDead) {
    Physics* physics = StartPlayable("Levels/TutorialLevel.txt", 1);
    Entity* hero = g_localPlayer->m_hero;
    ASSERT_NE(hero, nullptr);
    Entity* grunt = g_players.back()->m_entities.begin()->second;
    ASSERT_EQ(grunt->GetDef()->name, "Grunt");
    // The open row at the tutorial's far side.
    hero->SetPosition(glm::vec2(3.5f, 8.5f));
    grunt->SetPosition(glm::vec2(8.5f, 8.5f));
    const uint32_t gruntId = grunt->GetId();
    for (int step = 0; step < 180 && GetEntity(gruntId); ++step) {
        if (step % 30 == 0) {
            UseAttackMsg attack;
            attack.m_entityId = hero->GetId();
            attack.m_slot = 0;
            attack.m_dirX = 1.0f;
            m_core->SendMessage(&attack);
        }
        m_logic->Update(kFixedStepSeconds);
        physics->Update(kFixedStepSeconds);
    }
    EXPECT_EQ(GetEntity(gruntId), nullptr) << "two bolts of 2 kill a grunt of 4";
    int corpses = 0;
    for (const auto& entry : g_entities)
        corpses += entry.second->GetDef()->name == "GruntCorpse" ? 1 : 0;
    EXPECT_EQ(corpses, 1);
    EXPECT_EQ(m_recorder.Count(MSG_ENTITY_DIED), 1);
    EndWorld();
    delete physics;
}

// The tutorial's objects as a hero meets them: the gate opens, the crate breaks and the bridge
// is built by holding an action on them, and one hit sets the row of barrels off.
TEST_F(ShippedDataTest, TheTutorialsObjectsAnswerTheHero) {
    Physics* physics = StartPlayable("Levels/TutorialLevel.txt", 1);
    Entity* hero = g_localPlayer->m_hero;
    ASSERT_NE(hero, nullptr);
    struct Row {
        const char* object;
        glm::vec2 at;
        glm::vec2 from;
        float facing;
        const char* leaves;  // what stands there afterwards, or ""
        int steps;
    } rows[] = {
        {"Gate", {7.5f, 7.5f}, {6.5f, 7.5f}, 0.0f, "GateOpen", 100},
        {"Crate", {8.5f, 4.5f}, {8.5f, 5.5f}, 270.0f, "", 70},
        {"BridgeSite", {3.5f, 5.5f}, {3.5f, 6.5f}, 270.0f, "Bridge", 130},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        ASSERT_NE(FindAt(row.object, row.at), nullptr);
        EXPECT_EQ(Level::GetCollisionData(row.at), 1) << "it blocks its tile";
        hero->SetPosition(row.from);
        hero->SetRotation(row.facing);
        PerformActionMsg act;
        act.m_entityId = hero->GetId();
        m_core->SendMessage(&act);
        Run(physics, row.steps);
        EXPECT_EQ(FindAt(row.object, row.at), nullptr);
        EXPECT_EQ(Level::GetCollisionData(row.at), 0) << "the way is open";
        if (*row.leaves) {
            EXPECT_NE(FindAt(row.leaves, row.at), nullptr) << row.leaves;
        }
        EXPECT_TRUE(static_cast<const Component*>(hero->GetComponent(CT_MOVE))->IsEnabled());
    }
    ASSERT_EQ(CountOf("Barrel"), 3);
    Entity* barrel = FindAt("Barrel", {8.5f, 3.5f});
    ASSERT_NE(barrel, nullptr);
    Component* life = barrel->GetComponent(CT_LIFE);
    DamageTargetMsg hit;
    hit.m_entityId = barrel->GetId();
    hit.m_damage = 2;
    life->HandleMessage(&hit);
    EXPECT_EQ(CountOf("Barrel"), 0) << "each blast sets off the next barrel";
    EXPECT_EQ(CountOf("Explosion"), 3);
    EndWorld();
    delete physics;
}

// What the level editor saves: each shipped level written back and loaded again places the
// same entities for the same players, with the same heroes.
TEST_F(ShippedDataTest, EveryLevelSavedByTheEditorLoadsAsTheSameLevel) {
    m_core->m_state = CORE_LEVEL_EDITOR;
    for (const char* file : {"Levels/TutorialLevel.txt", "Levels/Level1.txt", "Levels/Level2.txt",
                             "Levels/Level3.txt"}) {
        SCOPED_TRACE(file);
        const std::filesystem::path copy = m_folder.Path() / "Level.txt";
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        Load(copy.string(), 4);
        const std::vector<std::string> before = WorldPicture();
        ASSERT_TRUE(g_level->Save());
        EndWorld();
        Load(copy.string(), 4);
        EXPECT_EQ(WorldPicture(), before);
        EndWorld();
    }
}

// Field-by-field FNV-1a over every live entity in id order: id, definition name, owner,
// position and rotation bits.
uint64_t HashWorld() {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& entry : g_entities) {
        const Entity& e = *entry.second;
        const uint32_t id = e.GetId();
        const int32_t owner = e.GetOwner()->m_id;
        const float values[] = {e.GetPosition().x, e.GetPosition().y, e.GetRotation()};
        mix(&id, sizeof(id));
        mix(e.GetDef()->name.data(), e.GetDef()->name.size());
        mix(&owner, sizeof(owner));
        for (float v : values) {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof(bits));
            mix(&bits, sizeof(bits));
        }
    }
    return hash;
}

// The portals of The Crossing send their three waves of one or two enemies each, placed on open
// tiles around them, and close; two runs from the same seed make the same world.
TEST_F(ShippedDataTest, PortalsSendTheirWavesTheSameWayEveryTime) {
    uint64_t hashes[2] = {};
    for (uint64_t& hash : hashes) {
        SetGameSeed(321);
        Physics* physics = StartPlayable("Levels/Level1.txt", 4);
        const int before = CountOf("Grunt") + CountOf("Caster");
        ASSERT_EQ(CountOf("GruntPortal"), 2);
        Run(physics, 1);
        const int firstWave = CountOf("Grunt") + CountOf("Caster") - before;
        EXPECT_GE(firstWave, 2);
        EXPECT_LE(firstWave, 4);
        Run(physics, 60 * 34);
        EXPECT_EQ(CountOf("GruntPortal"), 0) << "closed after its third wave";
        const int sent = CountOf("Grunt") + CountOf("Caster") - before;
        EXPECT_GE(sent, 6);
        EXPECT_LE(sent, 12);
        for (const auto& entry : g_players.back()->m_entities) {
            const glm::vec2& p = entry.second->GetPosition();
            EXPECT_TRUE(g_level->IsOnLevel(p));
            EXPECT_EQ(Level::GetCollisionData(p), 0) << entry.second->GetDef()->name << " at " << p.x << "," << p.y;
        }
        hash = HashWorld();
        EndWorld();
        delete physics;
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(ShippedDataTest, EveryClientBuildsTheSameWorldWithTheSameIds) {
    uint64_t hashes[2] = {};
    for (uint64_t& hash : hashes) {
        Load("Levels/Level2.txt", 4);
        EXPECT_EQ(g_entities.begin()->first, 1u);
        hash = HashWorld();
        EndWorld();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// The engine's own factory with only the network system of its persistent ones, so the game
// state runs without a display.
class HeadlessEngineFactory : public EngineSystemFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override { CreateNetwork(systems); }
};

TEST(HeadlessGameTest, NoMenuRunsTheTutorialForSixHundredSteps) {
    // The replay of the local game goes to the data folder.
    ShippedDataRun data;
    HeadlessEngineFactory factory;
    char program[] = "QuillEngine";
    char noMenu[] = "-nomenu";
    char* argv[] = {program, noMenu};
    Core::Create(2, argv, factory);
    ASSERT_EQ(g_core->m_state, CORE_GAME);
    ASSERT_NE(g_gameLogic, nullptr);
    EXPECT_TRUE(g_gameLogic->m_running);
    ASSERT_NE(g_level, nullptr);
    EXPECT_EQ(g_level->m_displayName, "Training Hall");
    EXPECT_EQ(g_network->m_nwState, NWS_LOCAL_GAME);
    ASSERT_EQ(g_players.size(), 2u);
    ASSERT_NE(g_localPlayer->m_hero, nullptr);
    const uint32_t heroId = g_localPlayer->m_hero->GetId();
    // The shipped HUD scripts built the HUD through the factory's script hook: panel, bars,
    // weapon icons, score plate, minimap with backdrop and ring, menu button.
    ASSERT_NE(g_userInterface, nullptr);
    EXPECT_EQ(g_userInterface->GetElements().size(), 11u);
    ASSERT_NE(g_userInterface->GetWeaponIcon(), nullptr);
    EXPECT_EQ(g_userInterface->GetWeaponIcon()->GetTextureName(), "Assets/UserInterface/FireballIcon.png");
    EXPECT_TRUE(g_userInterface->GetMinimap().IsGenerated());
    const UIElement* healthBar = g_userInterface->GetUIElement(2);
    ASSERT_NE(healthBar, nullptr);
    EXPECT_EQ(healthBar->GetTextureName(), "Assets/UserInterface/healthbar.png");
    // The network system steps the world from the frame time: one step per 1/60 s frame.
    for (int frame = 0; frame < 600; ++frame)
        g_network->Update(kFixedStepSeconds);
    EXPECT_NEAR(g_gameTime, 10.0f, 2.0f / 60.0f);
    // The tutorial's grunt, run by its script, found the hero standing there and struck it.
    const Entity* hero = GetEntity(heroId);
    ASSERT_NE(hero, nullptr) << "ten seconds of a grunt's blows do not kill a hero";
    const int health = static_cast<const LifeComponent*>(hero->GetComponent(CT_LIFE))->GetHealth();
    EXPECT_LT(health, 10);
    // The health bar follows at the HUD's next step: 226 pixels for all ten points.
    g_userInterface->Update(kFixedStepSeconds);
    EXPECT_FLOAT_EQ(healthBar->GetHalfSize().x * 2.0f, 226.0f * float(health) / 10.0f);
    // An invulnerable hero has a full bar in gold.
    CheatGodModeMsg godMode;
    g_core->SendMessage(&godMode);
    g_userInterface->Update(kFixedStepSeconds);
    EXPECT_EQ(healthBar->GetTextureName(), "Assets/UserInterface/healthbarshield.png");
    EXPECT_FLOAT_EQ(healthBar->GetHalfSize().x * 2.0f, 226.0f);
    MessageQuit quit;
    g_core->SendMessage(&quit);
    EXPECT_FALSE(g_core->m_running);
    g_core->Shutdown();
    EXPECT_EQ(g_gameLogic, nullptr);
    EXPECT_EQ(GameObj::GetLiveCount(), 0);
    delete g_core;
    g_core = nullptr;
    g_gameTime = 0.0f;
}

} // namespace
