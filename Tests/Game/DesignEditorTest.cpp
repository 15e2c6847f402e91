// The level editor's side of the design: copies of entity definitions and their editable
// component definitions, and writing every definition back into a design file so that a
// reload gives the same definitions and keeps every key the file had.
#include "DesignFixture.h"

#include "Game/HeadlessResources.h"
#include "Physics/Shape.h"
#include "Support/LogCapture.h"

#include <cstdio>
#include <set>

namespace {

// ---------------------------------------------------------------- an independent description

std::string Num(float v) {
    // Nine significant digits tell any two different floats apart, so 0.1f reads 0.100000001 here
    // and a change in the last bit shows. The longest result, such as -1.17549435e-38, fits the
    // buffer easily.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string Vec(const glm::vec3& v) {
    return "(" + Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + ")";
}

// Anything that is not a circle is read as a box, and a box is given by its half sizes: a body of
// width 2 and height 3 reads "box 1 1.5".
std::string ShapeText(const Shape* shape) {
    if (!shape)
        return "no shape";
    if (shape->GetType() == SHAPE_CIRCLE)
        return "circle " + Num(static_cast<const ShapeCircle*>(shape)->m_radius);
    const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
    return "box " + Num(box->m_halfWidth) + " " + Num(box->m_halfHeight);
}

// Every value a saved definition carries, read from the definition itself with full float
// precision, so two designs compare equal only when saving lost nothing.
std::string Values(const Design& design, const ComponentDef& def) {
    // Definitions hold pointers to materials, textures and shaders, which differ from one design
    // to the next. The resources turn them back into names, so design must be the one that def was
    // loaded into.
    const IDesignResources* res = design.GetResources();
    std::string text;
    switch (def.type) {
    case CT_RENDER: {
        const RenderDef& r = static_cast<const RenderDef&>(def);
        const MaterialNames n = res->GetMaterialNames(r.material);
        text += " model=" + n.model + " diffuse=" + n.diffuse + " shader=" + n.shader + " normal=" + n.normal +
                " effect=" + n.effect + " colour=" + Vec(n.colour) + " scale=" + Vec(r.m_scale) +
                " tc=" + Num(r.m_texCoordXScale) + "," + Num(r.m_texCoordYScale) + " shininess=" +
                Num(r.m_shininess) + " alpha=" + Num(r.m_alpha) + " order=" + std::to_string(r.m_order) +
                " always=" + std::to_string(r.m_alwaysDrawn);
        break;
    }
    case CT_BODY: {
        const BodyDef& b = static_cast<const BodyDef&>(def);
        text += " friction=" + Num(b.m_friction) + " restitution=" + Num(b.m_restitution) + " mass=" +
                Num(b.m_mass) + " damping=" + Num(b.m_damping) + " static=" + std::to_string(b.staticShape) +
                " ignore=" + std::to_string(b.m_ignoreFriendly) + " " + ShapeText(b.m_shape);
        break;
    }
    case CT_TRIGGERBODY:
        text += " " + ShapeText(static_cast<const TriggerBodyDef&>(def).m_shape);
        break;
    case CT_LIGHT: {
        const LightDef& l = static_cast<const LightDef&>(def);
        text += " radius=" + Num(l.m_radius) + " height=" + Num(l.m_height) + " colour=" + Vec(l.m_colour);
        break;
    }
    case CT_EMITTER: {
        const EmitterComponentDef& e = static_cast<const EmitterComponentDef&>(def);
        text += " max=" + std::to_string(e.m_maxEmitters) + " pattern=" + std::to_string(e.m_params.pattern) +
                " freq=" + Num(e.m_params.frequency) + " quantity=" + std::to_string(e.m_params.quantity) + " fade=" +
                Num(e.m_params.fade) + " radius=" + Num(e.m_params.radius) + " point=" + Num(e.m_params.pointSize) + " shrink=" +
                Num(e.m_params.shrink) + " rotate=" + Num(e.m_params.rotateSpeed) + " offset=" + Num(e.m_params.heightOffset) +
                " texture=" + res->GetTextureName(e.m_params.texture) + " shader=" + res->GetShaderName(e.m_params.shader);
        break;
    }
    // Types without a case add no values, so for them Describe compares only the type and the
    // name.
    default:
        break;
    }
    return text;
}

std::string Describe(const Design& design, const ComponentDef& def) {
    return design.GetTypeName(def.type) + " " + def.name + ":" + Values(design, def);
}

// Links are written as names, because the pointers of two designs can never match. The components
// stay in their list order, so a reload that shuffles them counts as a difference, and a missing
// corpse reads "-".
std::string Describe(const EntityDef& def) {
    std::string text = "Entity " + def.name + ": display=" + def.displayname + " rotation=" + Num(def.rotation) +
                       " scale=" + Num(def.scale) + " height=" + Num(def.height) + " create=" + def.createsound +
                       " death=" + def.deathsound + " corpse=" + (def.corpse ? def.corpse->name : "-") + " parts=";
    for (const ComponentDef* component : def.components)
        text += component->name + ",";
    return text;
}

// Entities and components go into one map under their plain names. Components are entered second,
// so one with an entity's name would replace that entity's text.
std::map<std::string, std::string> DescribeAll(const Design& design) {
    std::map<std::string, std::string> all;
    for (const EntityDef* def : design.GetEntityDefs())
        all[def->name] = Describe(*def);
    for (const ComponentDef* def : design.GetComponentDefs())
        all[def->name] = Describe(design, *def);
    return all;
}

// The loop finds definitions that were lost or changed, and the size check at the end finds ones
// that were added. The ASSERT leaves only this helper, at the first lost name, and the calling
// test goes on.
void ExpectSameDefinitions(const Design& saved, const Design& reloaded) {
    const auto before = DescribeAll(saved);
    const auto after = DescribeAll(reloaded);
    for (const auto& entry : before) {
        auto it = after.find(entry.first);
        ASSERT_NE(it, after.end()) << "lost: " << entry.first;
        EXPECT_EQ(it->second, entry.second);
    }
    EXPECT_EQ(after.size(), before.size());
}

// The value of key in the first block called block of a text file; "<none>" when absent.
std::string KeyOf(const std::filesystem::path& file, const std::string& block, const std::string& key) {
    TextSerializer text;
    text.Open(file.string());
    std::string value = "<none>";
    for (int i = 0; i < text.GetSectionCount(); ++i) {
        if (text.GetSectionName(i) == block) {
            value = text.GetSection(i).GetValue(key, "<none>");
            break;
        }
    }
    text.Close();
    return value;
}

// ---------------------------------------------------------------- the shipped design

// Runs in the data folder, where the headless resources find the files the design names.
class ShippedDesignSaveTest : public ::testing::Test {
public:
    void SetUp() override {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(QUILL_DATA_ROOT);
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow. TearDown also runs after an ASSERT has cut a test short.
    void TearDown() override { std::filesystem::current_path(m_oldFolder); }

    std::filesystem::path m_oldFolder;
    TempFolder m_temp;
    HeadlessDesignResources m_resources;
};

TEST_F(ShippedDesignSaveTest, SavingAndReloadingKeepsEveryDefinitionEveryKeyAndTheClones) {
    // The save goes over a copy of the shipped file. That way it meets existing blocks, keys and
    // commentary that it has to preserve, and the original stays as it was for the comparison
    // further down.
    const std::filesystem::path target = m_temp.Path() / "design.txt";
    std::filesystem::copy_file("design.txt", target);
    Design original(&m_resources);
    // The mode is set before Load because it affects what gets loaded: scripts, for one, are left
    // out in the editor.
    original.SetLevelEditor(true);
    ASSERT_TRUE(original.Load("design.txt", nullptr));
    EntityDef* hero = original.GetEntityDef("Hero");
    EntityDef* torch = original.GetEntityDef("Torch");
    ASSERT_TRUE(hero && torch);
    // CloneEntityDef answers a refusal with the source itself, so a result other than hero means
    // that a copy was made.
    ASSERT_NE(original.CloneEntityDef(hero, "HeroCopy"), hero);
    ASSERT_NE(original.CloneEntityDef(torch, "TorchCopy"), torch);
    ASSERT_TRUE(original.Save(target.string()));

    Design reloaded(&m_resources);
    reloaded.SetLevelEditor(true);
    ASSERT_TRUE(reloaded.Load(target.string(), nullptr));
    // The clones are already part of original when it is described, so they are compared along
    // with everything the file had.
    ExpectSameDefinitions(original, reloaded);
    ASSERT_NE(reloaded.GetEntityDef("HeroCopy"), nullptr);
    // The copied entity has to link to its own render definition, under the name with the 1 that
    // cloning appended, and not back to the one it was copied from.
    EXPECT_EQ(reloaded.GetEntityDef("HeroCopy")->components[0]->name, "HeroRender1");

    // No block loses a key; blocks of the types the design does not write keep their text.
    TextSerializer before;
    TextSerializer after;
    ASSERT_TRUE(before.Open("design.txt"));
    ASSERT_TRUE(after.Open(target.string()));
    // The types whose blocks Save fills from the definitions. Their values may change in form, so
    // only the presence of their keys is checked; a block of another type, or with no type at all,
    // must keep its values exactly.
    const std::set<std::string> written = {"Entity", "Render", "Body", "TriggerBody", "Light", "EmitterComponent"};
    for (int i = 0; i < before.GetSectionCount(); ++i) {
        const Section& old = before.GetSection(i);
        SCOPED_TRACE(old.name);
        // A block missing from the saved file is added empty here, in memory only, so its loss
        // shows up below as lost keys.
        const int j = after.FindOrAddSection(old.name);
        const Section& now = after.GetSection(j);
        for (const std::string& key : old.keys)
            EXPECT_NE(now.GetValue(key, "<none>"), "<none>") << "key lost: " << key;
        if (!written.count(old.GetValue("type", ""))) {
            EXPECT_EQ(now.values, old.values);
        }
        // The commentary too, above the same block.
        EXPECT_EQ(now.headerComments, old.headerComments);
        // A comment is stored with the index of the key it stands above, and an index equal to the
        // number of keys places it after the last one. A key inserted higher up shifts the index,
        // say from 2 to 3, so the test compares the key names found there and not the numbers.
        const auto keyBelow = [](const Section& s, size_t index) {
            return index < s.keys.size() ? s.keys[index] : std::string("<end>");
        };
        // This must stop the test on a mismatch, since the loop indexes both lists by the old
        // count.
        ASSERT_EQ(now.comments.size(), old.comments.size());
        for (size_t c = 0; c < old.comments.size(); ++c) {
            EXPECT_EQ(now.comments[c].second, old.comments[c].second);
            // A comment behind the last key is compared by its text alone, because keys that
            // saving appends may come to stand below it.
            if (old.comments[c].first < old.keys.size()) {
                EXPECT_EQ(keyBelow(now, now.comments[c].first), keyBelow(old, old.comments[c].first));
            }
        }
    }
    before.Close();
    after.Close();
}

// ---------------------------------------------------------------- cloning

const char* kCrateDesign = R"(
[Crate]
type = Entity
render = CrateRender
move = CrateMove
body = CrateBody
triggerbody = CrateTrigger
light = CrateLight
emittercomponent = CrateFire
[CrateRender]
type = Render
modelfile = Crate.bin
shaderfile = StaticModelShader
color = (0.5|0.25|1)
[CrateRender1]
type = Render
modelfile = Other.bin
shaderfile = StaticModelShader
[CrateMove]
type = Move
speed = 2
[CrateBody]
type = Body
shape = Square
width = 2
height = 3
mass = 1
[CrateTrigger]
type = TriggerBody
shape = Circle
radius = 0.75
[CrateLight]
type = Light
[CrateFire]
type = EmitterComponent
texture = Spark.png
shader = ParticleShader
)";

using DesignCloneTest = DesignFixture;

TEST_F(DesignCloneTest, EditableDefinitionsAreCopiedUnderFreeNamesAndTheRestIsShared) {
    Load(kCrateDesign);
    EntityDef* crate = Entity("Crate");
    EntityDef* copy = m_design->CloneEntityDef(crate, "CrateCopy");
    ASSERT_NE(copy, crate);
    EXPECT_EQ(m_design->GetEntityDef("CrateCopy"), copy);
    std::vector<std::string> names;
    for (const ComponentDef* def : copy->components)
        names.push_back(def->name);
    // A copied component gets a 1 appended until its name is free. CrateRender1 is already a block
    // of the design, though no entity uses it, so the render copy becomes CrateRender11, while
    // CrateBody needs just one step to CrateBody1. CrateMove and CrateLight keep their names
    // because they are shared.
    EXPECT_EQ(names, (std::vector<std::string>{"CrateRender11", "CrateMove", "CrateBody1", "CrateTrigger1",
                                               "CrateLight", "CrateFire1"}));
    EXPECT_EQ(copy->components[1], crate->components[1]);  // Move: shared
    EXPECT_EQ(copy->components[4], crate->components[4]);  // Light: shared

    const RenderDef* render = static_cast<const RenderDef*>(copy->components[0]);
    const RenderDef* sourceRender = static_cast<const RenderDef*>(crate->components[0]);
    // The copy needs a material of its own, or editing it would change the source as well. The
    // counter shows that exactly one was made through CloneMaterial, and the equal values show
    // that its names and colour came along.
    EXPECT_NE(render->material, sourceRender->material);
    EXPECT_EQ(m_resources.m_clonedMaterials, 1);
    EXPECT_EQ(Values(*m_design, *render), Values(*m_design, *sourceRender));

    const BodyDef* body = static_cast<const BodyDef*>(copy->components[2]);
    const BodyDef* sourceBody = static_cast<const BodyDef*>(crate->components[2]);
    // The shape must be a separate object with the same measurements, so that resizing the copy
    // leaves the source alone.
    EXPECT_NE(body->m_shape, sourceBody->m_shape);
    EXPECT_EQ(ShapeText(body->m_shape), "box 1 1.5");
    EXPECT_EQ(ShapeText(static_cast<const TriggerBodyDef*>(copy->components[3])->m_shape), "circle 0.75");
    const EmitterComponentDef* fire = static_cast<const EmitterComponentDef*>(copy->components[5]);
    // Textures are not duplicated: both emitters point to the same one.
    EXPECT_EQ(fire->m_params.texture, static_cast<const EmitterComponentDef*>(crate->components[5])->m_params.texture);

    // A second copy skips every name taken so far.
    EntityDef* again = m_design->CloneEntityDef(crate, "CrateAgain");
    // CrateRender1 comes from the file and CrateRender11 from the first copy, so the next free
    // name has three ones. For the body only CrateBody1 is taken, which gives CrateBody11.
    EXPECT_EQ(again->components[0]->name, "CrateRender111");
    EXPECT_EQ(again->components[2]->name, "CrateBody11");
}

TEST_F(DesignCloneTest, ATakenOrUnwritableNameMakesNoCopy) {
    Load(kCrateDesign);
    EntityDef* crate = Entity("Crate");
    const size_t entities = m_design->GetEntityDefs().size();
    const size_t components = m_design->GetComponentDefs().size();
    LogCapture log;
    // The first three names are taken: by an entity, by a component in use and by a component that
    // no entity links to. Then come an empty and a blank name, names with a space at either end,
    // and names holding characters that cannot be written in an entity name.
    for (const char* name : {"Crate", "CrateMove", "CrateRender1", "", "  ", " Crate2", "Crate2 ", "Big;Crate",
                             "Big[Crate", "A=B", "Crate,Box", "Crate(2)", "A|B"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_design->CloneEntityDef(crate, name), crate);
    }
    // A refusal has to come before anything is copied. Otherwise component copies or a cloned
    // material would be left behind with no entity to use them.
    EXPECT_EQ(m_design->GetEntityDefs().size(), entities);
    EXPECT_EQ(m_design->GetComponentDefs().size(), components);
    EXPECT_EQ(m_resources.m_clonedMaterials, 0);
    EXPECT_NE(log.Text().find("\"Big;Crate\" cannot be written as an entity name"), std::string::npos);
}

// ---------------------------------------------------------------- saving

class DesignSaveTest : public DesignFixture {
public:
    // Loads design as the design file of a temporary folder, in the editor unless told.
    void LoadFile(const std::string& design, bool inEditor = true) {
        WriteWholeFile(File(), design);
        // The previous design is destroyed here, so pointers obtained from Entity or Def before
        // the call must not be used after it.
        m_design.reset();
        m_design = std::make_unique<Design>(&m_resources);
        m_design->SetLevelEditor(inEditor);
        ASSERT_TRUE(m_design->Load(File().string(), nullptr));
    }
    std::filesystem::path File() const { return m_temp.Path() / "design.txt"; }

    TempFolder m_temp;
};

// A copy made in the editor is a new block: every key of its source must reach it, also those
// of definitions the editor does not load (scripts) and names that link to nothing.
TEST_F(DesignSaveTest, ACopyKeepsSoundsScriptEffectAlphaAndExactNumbers) {
    LoadFile(R"(
[Goblin]
type = Entity
rotation = 90
createsound = Growl
deathsound = Shriek
script = GoblinScript
corpse = GoblinBonez
render = GoblinRender
[GoblinRender]
type = Render
modelfile = Goblin.bin
shaderfile = SkinnedModelShader
texturefile = Goblin.png
effectfile = Glow.png
alpha = 0.5
shininess = 7.25
scale = (0.25|1.5|2)
color = (0.125|0.5|1)
[GoblinScript]
type = Script
messagehandler = OnGoblin
)");
    EntityDef* goblin = Entity("Goblin");
    ASSERT_NE(m_design->CloneEntityDef(goblin, "GoblinChief"), goblin);
    ASSERT_TRUE(m_design->Save(File().string()));
    // No block is called GoblinBonez, so there is no definition to take the name from and the key
    // has to be carried over as text.
    EXPECT_EQ(KeyOf(File(), "GoblinChief", "corpse"), "GoblinBonez");
    EXPECT_EQ(KeyOf(File(), "GoblinChief", "rotation"), "90");

    // The saved text is read completely into a string before LoadFile writes it to the same path
    // again. This second load is outside the editor, because only then is the script definition
    // there to be checked.
    LoadFile(ReadWholeFile(File()), false);
    const EntityDef* chief = Entity("GoblinChief");
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(chief->createsound, "Growl");
    EXPECT_EQ(chief->deathsound, "Shriek");
    ASSERT_EQ(chief->components.size(), 2u);
    // The script is not an editable definition, so the copy links to the same one as the source
    // instead of to a GoblinScript1.
    EXPECT_EQ(chief->components[1], m_design->GetComponentDef("GoblinScript"));
    const RenderDef* render = static_cast<const RenderDef*>(chief->components[0]);
    EXPECT_EQ(render->name, "GoblinRender1");
    // Loading moves the first scale number to the end, so (0.25|1.5|2) is held as (1.5 2 0.25),
    // and saving must undo this for the reload to agree. The colour keeps its order. The block has
    // no keys for tc, order and always, so their values here are the ones loading supplies.
    EXPECT_EQ(Describe(*m_design, *render),
              "Render GoblinRender1: model=Goblin.bin diffuse=Goblin.png shader=SkinnedModelShader normal= "
              "effect=Glow.png colour=(0.125 0.5 1) scale=(1.5 2 0.25) tc=1,1 shininess=7.25 alpha=0.5 order=2 "
              "always=0");
}

TEST_F(DesignSaveTest, ValuesAreWrittenInTheirFormsAndUnwrittenKeysKeepTheirText) {
    Load(kCrateDesign);
    // The file saved into already has the render block, with keys the design does not set.
    WriteWholeFile(File(), "[CrateRender]\nmodelfile = Old.bin\nnote = keep me\n");
    // Stand in a material whose model the resources know under no name.
    RenderDef* renderDef = Def<RenderDef>("CrateRender");
    // The definition is about to lose its pointer to this material, so it is destroyed first;
    // otherwise it would leak and stay in the count of live ones.
    m_resources.DestroyMaterial(renderDef->material);
    // The empty model name is the point of this material: with no name to write, saving must leave
    // the Old.bin that the file already holds.
    renderDef->material = m_resources.CreateMaterial("", "", "StaticModelShader", "", glm::vec3(1.0f), "");
    ASSERT_TRUE(m_design->Save(File().string()));

    // Sizes are written whole, so a half width of 1 becomes 2 again. Values that the design text
    // never set, such as friction 0.1 or fade 0.01, are written too, in short form and not as
    // 0.100000001. An effect that is not there adds no key, while a missing corpse is written as
    // an empty one. CrateMove has no block in the file, as Move is not among the written types.
    const struct {
        const char* block;
        const char* key;
        const char* text;
    } rows[] = {
        {"CrateRender", "modelfile", "Old.bin"},     {"CrateRender", "note", "keep me"},
        {"CrateRender", "shaderfile", "StaticModelShader"}, {"CrateRender", "scale", "(1|1|1)"},
        {"CrateRender1", "color", "(1|1|1)"},        {"CrateRender1", "modelfile", "Other.bin"},
        {"CrateRender1", "effectfile", "<none>"},    {"CrateBody", "shape", "Square"},
        {"CrateBody", "width", "2"},                 {"CrateBody", "height", "3"},
        {"CrateBody", "friction", "0.1"},            {"CrateBody", "static", "0"},
        {"CrateTrigger", "shape", "Circle"},         {"CrateTrigger", "radius", "0.75"},
        {"CrateLight", "color", "(1|1|1)"},          {"CrateLight", "radius", "5"},
        {"CrateFire", "texture", "Spark.png"},       {"CrateFire", "shader", "ParticleShader"},
        {"CrateFire", "fade", "0.01"},               {"Crate", "rotation", "0"},
        {"Crate", "corpse", ""},                     {"Crate", "emittercomponent", "CrateFire"},
        {"CrateMove", "speed", "<none>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.block) + "." + row.key);
        EXPECT_EQ(KeyOf(File(), row.block, row.key), row.text);
    }
}

TEST_F(DesignSaveTest, SavingIntoALevelDesignFileWritesEveryEditableDefinitionOfTheMergedDesign) {
    Load(kCrateDesign);
    // Crate is in both the file and the design, with a display name in the file only; Barrel is
    // unknown to the design. The save therefore has to update one block, keep one and add the
    // rest.
    WriteWholeFile(File(), "[Crate]\ntype = Entity\ndisplayname = Big Crate\n[Barrel]\ntype = Entity\n");
    ASSERT_TRUE(m_design->Save(File().string()));
    TextSerializer saved;
    ASSERT_TRUE(saved.Open(File().string()));
    std::set<std::string> blocks;
    for (int i = 0; i < saved.GetSectionCount(); ++i)
        blocks.insert(saved.GetSectionName(i));
    saved.Close();
    // Seven of the names come from the design and Barrel was in the file before. CrateRender1 is
    // written although no entity uses it, and CrateMove is absent because its type is not written.
    EXPECT_EQ(blocks, (std::set<std::string>{"Crate", "Barrel", "CrateRender", "CrateRender1", "CrateBody",
                                             "CrateTrigger", "CrateLight", "CrateFire"}));
    // The design's own display name wins; the block it could not place stays.
    EXPECT_EQ(KeyOf(File(), "Crate", "displayname"), "Crate");
    EXPECT_EQ(KeyOf(File(), "Barrel", "type"), "Entity");
}

TEST_F(DesignSaveTest, AFailedSaveIsReportedAndLeavesTheFileAlone) {
    Load(kCrateDesign);
    std::filesystem::create_directories(m_temp.Path() / "folder");
    // Three ways to fail, and one success: a file that does not exist yet is no error, so long as
    // its folder does.
    const struct {
        const char* name;
        std::string file;
        bool saved;
        const char* logged;
    } rows[] = {
        {"no name", "", false, "no design file named"},
        {"a folder", (m_temp.Path() / "folder").string(), false, "cannot be read; not saved"},
        {"in a missing folder", (m_temp.Path() / "missing/design.txt").string(), false, "could not be saved"},
        {"a new file", (m_temp.Path() / "new.txt").string(), true, "does not exist; saving creates it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own capture, so a message logged for one cannot satisfy the check of
        // the next.
        LogCapture log;
        EXPECT_EQ(m_design->Save(row.file), row.saved);
        EXPECT_NE(log.Text().find(row.logged), std::string::npos) << log.Text();
    }
    // The failed save must not have replaced the folder with a file, and the new file must hold
    // real content, not just exist.
    EXPECT_TRUE(std::filesystem::is_directory(m_temp.Path() / "folder"));
    EXPECT_EQ(KeyOf(m_temp.Path() / "new.txt", "CrateBody", "width"), "2");
}

} // namespace
