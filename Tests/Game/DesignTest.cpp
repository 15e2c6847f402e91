// The design file: entity blocks, the two load passes and their references, the level merge,
// skipped blocks, the shared name space and the design file's own failures.
#include "DesignFixture.h"

#include <cmath>

namespace {

using DesignTest = DesignFixture;

// Feeds short design texts to the loader and checks the entity and component definitions that come
// out. Load fills m_design from a main text, an optional level text and an optional editor flag;
// Entity and Def then look definitions up by block name. Most tests write the text, load it and
// follow the pointers between definitions. Two build their own Design, to check the global pointer
// and loading from disk. Loads that must stop the program go through ExpectLoadFails or a death
// test, which look for pieces of the assertion text.
TEST_F(DesignTest, EntityKeysAndDefaults) {
    Load("[Goblin]\ntype = Entity\nrotation = 90\nscale = 1.5\nheight = 0.25\n"
         "createsound = Growl\ndeathsound = Shriek\ndisplayname = Goblin Chief\n"
         "[Rock]\ntype = Entity\n");
    const EntityDef* goblin = Entity("Goblin");
    ASSERT_NE(goblin, nullptr);
    EXPECT_EQ(goblin->displayname, "Goblin Chief");
    // The file gives degrees and the definition holds radians. The exact comparison pins the
    // conversion factor and float arithmetic; the next line checks separately that the result is a
    // quarter turn.
    EXPECT_EQ(goblin->rotation, 90.0f * 0.017453292f);
    EXPECT_NEAR(goblin->rotation, 1.5707963f, 1e-6f);
    EXPECT_EQ(goblin->scale, 1.5f);
    EXPECT_EQ(goblin->height, 0.25f);
    EXPECT_EQ(goblin->createsound, "Growl");
    EXPECT_EQ(goblin->deathsound, "Shriek");

    const EntityDef* rock = Entity("Rock");
    ASSERT_NE(rock, nullptr);
    // Without a displayname key the block name is used, so the name shown is not empty.
    EXPECT_EQ(rock->displayname, "Rock");
    EXPECT_EQ(rock->rotation, 0.0f);
    EXPECT_EQ(rock->scale, 1.0f);
    EXPECT_EQ(rock->height, 0.0f);
    EXPECT_TRUE(rock->createsound.empty() && rock->deathsound.empty());
    EXPECT_TRUE(rock->components.empty());
    EXPECT_EQ(rock->corpse, nullptr);
    EXPECT_EQ(m_design->GetEntityDefs().size(), 2u);
}

TEST_F(DesignTest, ComponentsLinkInTypeOrderFromAnyPlace) {
    // Keys in reverse type order, component blocks both before and after the entity.
    Load("[HeroLife]\ntype = Life\n"
         "[Hero]\ntype = Entity\nattach = HeroAttach\nlife = HeroLife\nbody = HeroBody\nmove = HeroMove\n"
         "corpse = Grave\n"
         "[HeroMove]\ntype = Move\n[HeroBody]\ntype = Body\nshape = Circle\nmass = 1\n"
         "[HeroAttach]\ntype = Attach\n[Grave]\ntype = Entity\n");
    const EntityDef* hero = Entity("Hero");
    ASSERT_NE(hero, nullptr);
    std::vector<int> types;
    for (const ComponentDef* def : hero->components)
        types.push_back(def->type);
    // This order comes from the component types alone. The keys run attach, life, body, move and
    // the blocks run life, move, body, attach, so neither order in the file could produce it by
    // chance.
    EXPECT_EQ(types, (std::vector<int>{CT_MOVE, CT_BODY, CT_LIFE, CT_ATTACH}));
    // Comparing pointers shows that the entity links to the design's own definition and not to a
    // copy.
    EXPECT_EQ(hero->components[0], m_design->GetComponentDef("HeroMove"));
    EXPECT_EQ(hero->corpse, Entity("Grave"));
}

// Pass-1 references see only earlier blocks; pass-2 references see the whole file.
TEST_F(DesignTest, ReferencesBySide) {
    struct Row {
        const char* name;
        const char* text;
        const char* def;
        bool found;
    };
    // Each pair places the target block before or after the block that names it. A reference
    // resolved while its block is being read stays null if the target comes later, and the load
    // still succeeds. The initialpowerup row finds its later target because it is resolved after
    // all blocks exist.
    const Row rows[] = {
        {"nomana earlier", "[Puff]\ntype = Entity\n[M]\ntype = Mana\nnomana = Puff\n", "M", true},
        {"nomana later is null", "[M]\ntype = Mana\nnomana = Puff\n[Puff]\ntype = Entity\n", "M", false},
        {"explosion later is null", "[X]\ntype = Explode\nexplosion = Boom\n[Boom]\ntype = Entity\n", "X", false},
        {"explosion earlier", "[Boom]\ntype = Entity\n[X]\ntype = Explode\nexplosion = Boom\n", "X", true},
        {"onpickup later is null", "[P]\ntype = Powerup\npowertype = Mana\nonpickup = Fx\n[Fx]\ntype = Entity\n", "P",
         false},
        {"initialpowerup later", "[I]\ntype = Inventory\ninitialpowerup = Boost\n[Boost]\ntype = Entity\n", "I", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Names such as M, Puff, X and Boom recur between rows. Duplicate names stop a load, so
        // each Load has to start from an empty design.
        Load(r.text);
        const ComponentDef* def = Def<ComponentDef>(r.def);
        ASSERT_NE(def, nullptr);
        const EntityDef* target = nullptr;
        // The reference sits in a different field for each component type, so the type must be
        // checked before the cast.
        if (def->type == CT_MANA)
            target = static_cast<const ManaDef*>(def)->m_noMana;
        else if (def->type == CT_EXPLODE)
            target = static_cast<const ExplodeDef*>(def)->m_explosion;
        else if (def->type == CT_POWERUP)
            target = static_cast<const PowerupDef*>(def)->m_onPickup;
        else
            target = static_cast<const InventoryDef*>(def)->m_initialPowerup;
        EXPECT_EQ(target != nullptr, r.found);
    }
}

TEST_F(DesignTest, InitialWeaponsMayNameLaterEntities) {
    // In each w(slot|name) pair the number is the weapon slot and the name is an entity. Both
    // entities come after the inventory block, so the names can only be resolved once the whole
    // file has been read.
    Load("[Bag]\ntype = Inventory\ninitialweapons = w(0|HeroGun), w(1|HeroBomb)\n"
         "[HeroGun]\ntype = Entity\n[HeroBomb]\ntype = Entity\n");
    const InventoryDef* bag = Def<InventoryDef>("Bag");
    EXPECT_EQ(bag->m_defaultWeapons[0], Entity("HeroGun"));
    EXPECT_EQ(bag->m_defaultWeapons[1], Entity("HeroBomb"));
}

TEST_F(DesignTest, LevelDesignOverridesKeysAndAppendsBlocks) {
    // The GoblinMove block has no type key. That is enough here because it only changes a block
    // the main text already has; Ogre and OgreMove are new and must state theirs.
    const std::string level =
        "[GoblinMove]\nspeed = 4\n"
        "[Ogre]\ntype = Entity\nmove = OgreMove\n[OgreMove]\ntype = Move\nspeed = 1\n";
    Load("[GoblinMove]\ntype = Move\nspeed = 2\nsound = Step\n"
         "[Goblin]\ntype = Entity\nmove = GoblinMove\n",
         &level);
    const MoveDef* goblinMove = Def<MoveDef>("GoblinMove");
    // The merge works key by key: speed goes from 2 to 4, while sound, which the level does not
    // mention, keeps its value.
    EXPECT_EQ(goblinMove->m_speed, 4.0f);
    EXPECT_EQ(goblinMove->m_sound, "Step");
    // The overridden block keeps its place; the new blocks come after every design.txt block.
    ASSERT_EQ(m_design->GetComponentDefs().size(), 2u);
    EXPECT_EQ(m_design->GetComponentDefs()[0], goblinMove);
    EXPECT_EQ(m_design->GetComponentDefs()[1]->name, "OgreMove");
    ASSERT_EQ(m_design->GetEntityDefs().size(), 2u);
    EXPECT_EQ(m_design->GetEntityDefs()[0]->name, "Goblin");
    EXPECT_EQ(m_design->GetEntityDefs()[1]->name, "Ogre");
    ASSERT_EQ(Entity("Ogre")->components.size(), 1u);
    EXPECT_EQ(Entity("Ogre")->components[0]->name, "OgreMove");
}

TEST_F(DesignTest, SkippedBlocksMakeNothing) {
    // Each block misses a definition in its own way: a type in the wrong case, an unknown type, no
    // type at all, and two type names that yield no definition.
    Load("[Lower]\ntype = entity\n"
         "[Odd]\ntype = Gizmo\n"
         "[NoType]\nspeed = 1\n"
         "[Crane]\ntype = Builder\n[Daze]\ntype = Stun\n"
         "[Site]\ntype = Entity\nbuilder = Crane\nstun = Daze\nrender = Nothing\n"
         // A block that makes nothing may share a name with a definition.
         "[Site]\ntype = Gizmo\n");
    EXPECT_EQ(Entity("Lower"), nullptr);
    for (const char* name : {"Odd", "NoType", "Crane", "Daze"})
        EXPECT_EQ(m_design->GetComponentDef(name), nullptr) << name;
    ASSERT_NE(Entity("Site"), nullptr);
    // Site names two blocks that made nothing and one that does not exist. Such component
    // references are dropped and the load goes on, unlike a missile weapon's missing missile,
    // which stops it.
    EXPECT_TRUE(Entity("Site")->components.empty());
    EXPECT_TRUE(m_design->GetComponentDefs().empty());
    EXPECT_EQ(m_design->GetEntityDefs().size(), 1u);
}

TEST_F(DesignTest, ScriptBlocksExistOnlyOutsideTheEditor) {
    const std::string text = "[Brain]\ntype = Script\nmessagehandler = OnMsg\n"
                             "[Goblin]\ntype = Entity\nscript = Brain\nmove = Legs\n[Legs]\ntype = Move\n";
    Load(text);
    ASSERT_EQ(Entity("Goblin")->components.size(), 2u);
    EXPECT_EQ(Def<ScriptDef>("Brain")->m_messageHandler, "OnMsg");
    // The third argument loads the same text as the editor does. Brain then makes no definition,
    // and Goblin's script key is dropped like any other unresolved component, leaving only Legs.
    Load(text, nullptr, true);
    EXPECT_EQ(m_design->GetComponentDef("Brain"), nullptr);
    ASSERT_EQ(Entity("Goblin")->components.size(), 1u);
    EXPECT_EQ(Entity("Goblin")->components[0]->type, CT_MOVE);
}

TEST_F(DesignTest, LookupsAreExactAndFirstMatch) {
    Load("[Wall]\ntype = Entity\n[Wall Render]\ntype = Combat\n");
    EXPECT_NE(Entity("Wall"), nullptr);
    EXPECT_EQ(Entity("wall"), nullptr);
    // Neither case nor a trailing space is forgiven, so callers must pass the name exactly as the
    // block has it.
    EXPECT_EQ(Entity("Wall "), nullptr);
    EXPECT_NE(m_design->GetComponentDef("Wall Render"), nullptr);
    // Wall exists as an entity and is also the start of a component's name, yet neither makes it a
    // component.
    EXPECT_EQ(m_design->GetComponentDef("Wall"), nullptr);
    EXPECT_EQ(m_design->GetComponentType("Body"), CT_BODY);
    // An unknown type name gives -1, which callers must check before using the result as a type.
    EXPECT_EQ(m_design->GetComponentType("body"), -1);
    // The two directions are not inverses: the type lookup takes the short name used in the file,
    // while this returns the name with its Component ending.
    EXPECT_EQ(m_design->GetTypeName(CT_EMITTER), "EmitterComponent");
}

TEST_F(DesignTest, GlobalPointsAtTheLiveDesign) {
    {
        // The inner scope ends this design's life before the last check, so the destructor itself
        // has to reset g_design.
        Design design(&m_resources);
        EXPECT_EQ(g_design, &design);
    }
    EXPECT_EQ(g_design, nullptr);
}

TEST_F(DesignTest, DestroyingTheDesignFreesOwnedResources) {
    Load("[Look]\ntype = Render\nmodelfile = Cube\nshaderfile = Basic\n"
         "[Look2]\ntype = Render\nmodelfile = Sphere\nshaderfile = Basic\n");
    // Both blocks name the same shader, yet each render definition owns a material of its own.
    EXPECT_EQ(m_resources.m_liveMaterials, 2);
    // Clear must release the materials along with the definitions that own them, or the live count
    // would stay at 2.
    m_design->Clear();
    EXPECT_EQ(m_resources.m_liveMaterials, 0);
    EXPECT_TRUE(m_design->GetComponentDefs().empty());
}

TEST_F(DesignTest, LoadsANamedFileAndRefusesAMissingOne) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quill_design_file_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "design.txt").string();
    {
        // The scope closes the stream, so the text is on disk before Load opens the file.
        std::ofstream out(path);
        // The lines end in carriage return and line feed. A carriage return left on a name or
        // value would make the exact lookups and type matches below fail.
        out << "[Coin]\r\ntype = Entity\r\ncollectable = CoinValue\r\n[CoinValue]\r\ntype = Collectable\r\nvalue = 5\r\n";
    }
    Design design(&m_resources);
    ASSERT_TRUE(design.Load(path, nullptr));
    ASSERT_NE(design.GetEntityDef("Coin"), nullptr);
    ASSERT_EQ(design.GetEntityDef("Coin")->components.size(), 1u);
    EXPECT_EQ(static_cast<CollectableDef*>(design.GetEntityDef("Coin")->components[0])->m_value, 5);

    const std::string missing = (dir / "absent.txt").string();
    const std::string logPath = (dir / "Log.txt").string();
    // The statement runs in a child process, so its changes to g_dataFolder and the log do not
    // reach this one. The empty pattern accepts any error output; the message is checked through
    // the log file the child leaves behind.
    EXPECT_EXIT(
        {
            g_dataFolder = dir.string();
            OpenLog(logPath.c_str());
            Design other(&m_resources);
            (void)other.Load(missing, nullptr);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadWholeFile(logPath);
    EXPECT_NE(log.find("Assert: !\"Failed to open design.txt\""), std::string::npos) << log;
    EXPECT_NE(log.find("absent.txt"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

TEST_F(DesignTest, MalformedFilesStopWithANamedAssertion) {
    const std::string level = "[Gun]\ntype = Weapon\nweapontype = Missile\nmissile = Nothing\n";
    // Entities and components share one name space, so a component may not reuse an entity's name.
    ExpectLoadFails("[Wall]\ntype = Entity\n[Wall]\ntype = Render\n",
                    {"Assert: GetEntityDef(blockName) == NULL && GetComponentDef(blockName) == NULL",
                     "block \"Wall\""});
    ExpectLoadFails("[Legs]\ntype = Move\n[Legs]\ntype = Move\n", {"GetEntityDef(blockName) == NULL", "Legs"});
    // Rock is declared, but the missile reference still comes out null, and a missile weapon
    // without a missile is refused.
    ExpectLoadFails("[Gun]\ntype = Weapon\nweapontype = Missile\nmissile = Rock\n[Rock]\ntype = Entity\n",
                    {"Assert: missileWeap->m_missile [design.txt, block \"Gun\", key missile = \"Rock\""});
    // Entity values that are no finite number would reach every position and matrix.
    ExpectLoadFails("[Rock]\ntype = Entity\nrotation = inf\n",
                    {"Assert: std::isfinite(value) [design.txt, block \"Rock\", key rotation = \"inf\""});
    ExpectLoadFails("[Rock]\ntype = Entity\nscale = nan\n", {"std::isfinite(value)", "key scale = \"nan\""});
    // The text looks like an ordinary number, but 1e999 is beyond the range of float and double,
    // so the check must look at the converted value.
    ExpectLoadFails("[Rock]\ntype = Entity\nheight = 1e999\n", {"std::isfinite(value)", "key height = \"1e999\""});
    // A block that only the level file has is reported against the level file.
    ExpectLoadFails("[Rock]\ntype = Entity\n", {"missileWeap->m_missile [Levels/Test.txt, block \"Gun\""}, &level);
}

} // namespace
