// The level editor on a headless world: start-up and its lists, settings kept across visits,
// the grid, the highlight, what a selection fills and hides, the panels' edit rules, the
// render and emitter choices, saving (and failing to), the buttons and the level change.
#include "LevelEditor/LevelEditor.h"

#include "EditorWorld.h"
#include "Base/TextSerializer.h"
#include "Support/LogCapture.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/EmitterComponent.h"
#include "Game/LightComponent.h"
#include "Game/RenderComponent.h"
#include "Game/TriggerBody.h"
#include "Graphics/ParticleEmitter.h"
#include "Physics/Shape.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reaches into an entity's components and the definitions it shares with others. The static casts
// check nothing, so RenderOf and BodyOf are for entities that have the component asked for.
class LevelEditorTest : public EditorWorld {
protected:
    RenderComponent* RenderOf(Entity* e) { return static_cast<RenderComponent*>(e->GetComponent(CT_RENDER)); }
    Body* BodyOf(Entity* e) { return static_cast<Body*>(e->GetComponent(CT_BODY)); }
    // Null when the body's shape is no box, so a caller has to check before reading the half
    // extents.
    const ShapeAAB* BoxOf(Entity* e) { return dynamic_cast<const ShapeAAB*>(BodyOf(e)->m_pBodyShape); }
    MaterialNames MaterialOf(Entity* e) {
        return m_editorResources.GetMaterialNames(RenderOf(e)->GetRenderDef()->material);
    }
    // Tests ask for list positions by name, because an index depends on which files the fixture
    // writes. A missing name fails the test but does not stop it, and -1 goes on to the caller.
    static int IndexIn(const std::vector<std::string>& list, const std::string& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == name)
                return static_cast<int>(i);
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }
};

} // namespace

TEST_F(LevelEditorTest, StartUpListsWhatExistsAndHandsOverItsInput) {
    // Both are set before the editor starts, so that the checks can tell what it changes: the
    // followed id goes to 0, and the zoom 1.2 has to return when the editor stops.
    m_followCamera.m_followedId = 7;
    m_followCamera.m_zoom = 1.2f;
    Start();
    EXPECT_EQ(m_editor->Models(), (std::vector<std::string>{"None", "Crate.bin", "Hero.bin", "Sphere", "Axis", "Quad",
                                                            "UIQuad", "Cylinder"}));
    // The texture folder's pictures only: the broken one is a .png too; Assets/ itself is not listed.
    EXPECT_EQ(m_editor->Textures(),
              (std::vector<std::string>{"None", "Broken.png", "Flat.png", "Spark.png", "Wood.png"}));
    EXPECT_EQ(m_editor->Shaders(), (std::vector<std::string>{"None", "DebugShader", "ParticleShader",
                                                             "SkinnedModelShader", "StaticModelShader"}));
    // This list has no None in front, so index 0 is a real level and Test.txt has index 1.
    EXPECT_EQ(m_editor->Levels(), (std::vector<std::string>{"Other.txt", "Test.txt"}));
    EXPECT_EQ(m_editor->PlayerNames(), (std::vector<std::string>{"Neutral", "P1", "P2", "P3", "P4", "Enemy"}));
    EXPECT_EQ(m_editor->EntityDefs(),
              (std::vector<std::string>{"Barrel", "Chest", "Crate", "Hero", "Switch", "Torch"}));
    EXPECT_EQ(m_settings.levelFileIndex, 1);
    EXPECT_EQ(m_settings.mapWidth, 10);
    EXPECT_EQ(m_settings.tileSize, 2);

    EXPECT_EQ(m_recorder.Count(MSG_LEVEL_EDITOR_CREATED), 1);
    EXPECT_EQ(m_followCamera.m_followedId, 0u);
    EXPECT_EQ(m_followCamera.m_desiredLookAt, glm::vec3(10.0f, 8.0f, 0.0f));  // the level's middle
    EXPECT_EQ(m_ambient, glm::vec3(0.5f));
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_EQ(std::string(m_editor->m_entityName), "NULL");
    for (const char* entry : {"moveEntity", "deleteEntity", "direction", "Player Name", "mass", "Model File",
                              "lightRadius", "pattern", "triggerShape"})
        EXPECT_FALSE(IsShown("Entity", entry)) << entry;
    EXPECT_FALSE(IsShown("NewEntity", "cloneEntity"));
    EXPECT_TRUE(IsShown("Map", "levelSaveButton"));
    // The enumeration of definitions was defined again from the design.
    const TwBar* bar = g_tweakBar->FindBar("NewEntity");
    // The enumeration is found through the type the entry uses, so this fails too if the entry
    // still points at an older one.
    const TweakEnum* defs = g_tweakBar->FindEnum(g_tweakBar->FindEntry(*bar, "All EntityDefs")->type);
    ASSERT_NE(defs, nullptr);
    EXPECT_EQ(defs->values.size(), 6u);
    EXPECT_EQ(defs->values[2].label, "Crate");

    // Stopping the editor has to undo what it did to the game: the ambient light goes to black,
    // the camera gets its zoom back and both globals are null again.
    StopEditor();
    EXPECT_EQ(m_ambient, glm::vec3(0.0f));
    EXPECT_EQ(m_followCamera.m_zoom, 1.2f) << "the game gets its own zoom back";
    EXPECT_EQ(g_levelEditor, nullptr);
    EXPECT_EQ(g_tweakBar, nullptr);
}

TEST_F(LevelEditorTest, SettingsOutliveTheEditorAndTheLevelSizesComeFromEachLevel) {
    Start();
    // These two buttons toggle: snapToTile goes from off to on and drawTiles from on to off, which
    // is what the second start has to find.
    LevelEditor::OnButton(&m_settings.snapToTile);
    LevelEditor::OnButton(&m_settings.drawTiles);
    LevelEditor::OnButton(&m_freeCameraMode);
    SetInt(1, &m_settings.designTarget);
    SetFloatTo(2.5f, &m_settings.zoom);
    SetFloatTo(0.8f, &m_settings.globalAmbient);
    // Map width and ambient light are no lasting settings: the next start gives 10 and 0.5 again,
    // not 40 and 0.8.
    SetInt(40, &m_settings.mapWidth);
    StopEditor();
    EXPECT_FALSE(m_freeCameraMode) << "leaving the editor gives the game its camera";

    // Only the editor is built again, over the same world. What lasts is kept in m_settings,
    // outside the editor.
    StartEditor();
    EXPECT_TRUE(m_settings.snapToTile);
    EXPECT_FALSE(m_settings.drawTiles);
    EXPECT_EQ(m_settings.designTarget, 1);
    EXPECT_EQ(m_settings.zoom, 2.5f);
    EXPECT_EQ(m_followCamera.m_zoom, 2.5f);
    EXPECT_EQ(m_settings.globalAmbient, 0.5f);
    EXPECT_EQ(m_ambient, glm::vec3(0.5f));
    EXPECT_EQ(m_settings.mapWidth, 10) << "the level's own size";
}

TEST_F(LevelEditorTest, GridCoversTheMapWithOneLinePerTileEdge) {
    Start();
    // 30 tiles have 31 edges in each direction, which makes 62 lines, each 30 * 2 = 60 long.
    m_settings.mapWidth = 30;
    m_settings.mapHeight = 30;
    m_settings.tileSize = 2;
    m_lines.lines.clear();
    m_editor->Draw();
    ASSERT_EQ(m_lines.lines.size(), 62u);
    int horizontal = 0;
    for (const RecordingLines::Line& line : m_lines.lines) {
        EXPECT_EQ(line.colour, glm::vec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(line.from.z, 0.0f);
        if (line.from.y == line.to.y) {
            ++horizontal;
            EXPECT_EQ(line.from.x, 0.0f);
            EXPECT_EQ(line.to.x, 60.0f);
        } else {
            EXPECT_EQ(line.from.y, 0.0f);
            EXPECT_EQ(line.to.y, 60.0f);
        }
    }
    EXPECT_EQ(horizontal, 31);
    EXPECT_EQ(m_lines.lines.front().from, glm::vec3(0.0f));
    // The horizontal lines come first, with y from 0 to 60, so number 30 is the last of them and
    // the final line is the vertical one at x 60.
    EXPECT_EQ(m_lines.lines[30].from, glm::vec3(0.0f, 60.0f, 0.0f));
    EXPECT_EQ(m_lines.lines.back().from, glm::vec3(60.0f, 0.0f, 0.0f));

    m_lines.lines.clear();
    LevelEditor::OnButton(&m_settings.drawTiles);
    m_editor->Draw();
    EXPECT_TRUE(m_lines.lines.empty());
}

TEST_F(LevelEditorTest, HighlightTintsTheSelectionItsDefinitionAndWhatItShares) {
    Start();
    const std::vector<Entity*> crates = EntitiesOf("Crate");
    Entity* barrel = First("Barrel");  // the crates' render definition, a body of its own
    Entity* hero = First("Hero");
    Entity* switchEntity = First("Switch");
    // The crates' body definition under another render definition.
    Entity* chest = Entity::Create(g_design->GetEntityDef("Chest"), g_neutralPlayer, glm::vec2(17.0f, 13.0f));
    ASSERT_EQ(crates.size(), 2u);
    struct Row {
        const char* name;
        Entity* selected;
        Entity* drawn;
        glm::vec3 tint;
    };
    // The second crate shares the render and body definitions with the first as well, yet gets the
    // 0.5 red of the same entity definition. Only where the entity definition differs does a
    // shared render definition show as green, or a shared body definition as blue. The switch has
    // no body, and a missing body definition must not count as a shared one.
    const Row rows[] = {
        {"nothing selected", nullptr, crates[0], glm::vec3(0.0f)},
        {"the selection", crates[0], crates[0], glm::vec3(0.3f, 0.0f, 0.0f)},
        {"its definition", crates[0], crates[1], glm::vec3(0.5f, 0.0f, 0.0f)},
        {"its render definition", crates[0], barrel, glm::vec3(0.0f, 0.3f, 0.0f)},
        {"its body definition", crates[0], chest, glm::vec3(0.0f, 0.0f, 0.3f)},
        {"the crate from the barrel: render only", barrel, crates[1], glm::vec3(0.0f, 0.3f, 0.0f)},
        {"nothing shared", crates[0], hero, glm::vec3(0.0f)},
        {"nothing shared, no body", switchEntity, hero, glm::vec3(0.0f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_editor->SelectEntity(row.selected, glm::vec3(0.0f));
        EXPECT_EQ(m_editor->GetHighlightTint(*RenderOf(row.drawn)), row.tint);
    }
}

TEST_F(LevelEditorTest, SelectionFillsItsGroupsAndHidesTheOthers) {
    Start();
    Entity* crate = First("Crate");
    Select(crate);
    EXPECT_STREQ(m_editor->m_entityName, "Crate") << "kept under its real name";
    char shown[100] = {};
    LevelEditor::OnGetName(shown, m_editor->m_entityName);
    EXPECT_STREQ(shown, "CRATE") << "and shown upper-cased";
    EXPECT_STREQ(m_editor->m_renderName, "CrateRender");
    EXPECT_EQ(m_editor->m_modelIndex, IndexIn(m_editor->Models(), "Crate.bin"));
    EXPECT_EQ(m_editor->m_textureIndex, IndexIn(m_editor->Textures(), "Wood.png"));
    EXPECT_EQ(m_editor->m_normalIndex, IndexIn(m_editor->Textures(), "Flat.png"));
    EXPECT_EQ(m_editor->m_shaderIndex, IndexIn(m_editor->Shaders(), "StaticModelShader"));
    EXPECT_EQ(m_editor->m_diffuse[2], 1.0f);
    // Shape 1 goes with a box: m_box is filled and its entry shown, while the radius entry stays
    // hidden.
    EXPECT_EQ(m_editor->m_shape, 1);
    EXPECT_EQ(m_editor->m_box[0], 1.0f);
    EXPECT_EQ(m_editor->m_box[1], 0.5f);
    EXPECT_EQ(m_editor->m_mass, 2.0f);
    EXPECT_EQ(m_editor->m_playerIndex, 0);
    for (const char* entry : {"moveEntity", "direction", "Model File", "Scale", "mass", "box"})
        EXPECT_TRUE(IsShown("Entity", entry)) << entry;
    for (const char* entry : {"radius", "triggerShape", "lightRadius", "pattern"})
        EXPECT_FALSE(IsShown("Entity", entry)) << entry;

    // A torch: light and emitter shown, render and body hidden.
    Select(First("Torch"));
    EXPECT_STREQ(m_editor->m_lightName, "TorchLight");
    EXPECT_EQ(m_editor->m_lightRadius, 3.0f);
    EXPECT_STREQ(m_editor->m_emitterName, "TorchFire");
    EXPECT_EQ(m_editor->m_pattern, 1);
    EXPECT_EQ(m_editor->m_emitterTexture, IndexIn(m_editor->Textures(), "Spark.png"));
    EXPECT_EQ(m_editor->m_emitterShader, IndexIn(m_editor->Shaders(), "ParticleShader"));
    for (const char* entry : {"lightRadius", "lightColor", "pattern", "emitterShader"})
        EXPECT_TRUE(IsShown("Entity", entry)) << entry;
    for (const char* entry : {"Model File", "mass", "box", "radius"})
        EXPECT_FALSE(IsShown("Entity", entry)) << entry;

    // A switch: a trigger circle; its texture lies outside the texture folder: "None".
    Select(First("Switch"));
    EXPECT_TRUE(IsShown("Entity", "triggerRadius"));
    EXPECT_FALSE(IsShown("Entity", "triggerBox"));
    EXPECT_EQ(m_editor->m_triggerRadius, 0.5f);
    EXPECT_EQ(m_editor->m_modelIndex, IndexIn(m_editor->Models(), "Sphere"));
    EXPECT_EQ(m_editor->m_textureIndex, 0);
}

TEST_F(LevelEditorTest, DirectionsWrapIntoOneTurn) {
    Start();
    Entity* crate = First("Crate");
    Select(crate);
    // Whole turns are added or taken until the value lies between 0 and 360. 9999 - 27 * 360 =
    // 279, and -9999 + 28 * 360 = 81. Both ends stand: 720 stops at 360, -360 stops at 0.
    const struct {
        float set;
        float stored;
    } rows[] = {{-90.0f, 270.0f}, {720.0f, 360.0f}, {360.0f, 360.0f}, {370.0f, 10.0f}, {-360.0f, 0.0f},
                {9999.0f, 279.0f}, {-9999.0f, 81.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        m_editor->m_direction = 12345.0f;  // any other value, so the edit is not the same
        SetFloatTo(row.set, &m_editor->m_direction);
        EXPECT_EQ(m_editor->m_direction, row.stored);
        EXPECT_EQ(crate->GetRotation(), row.stored);
    }
    // Direction All turns every crate.
    SetFloatTo(-45.0f, &m_editor->m_directionAll);
    for (Entity* e : EntitiesOf("Crate"))
        EXPECT_EQ(e->GetRotation(), 315.0f);
    EXPECT_EQ(m_editor->m_direction, 315.0f);
}

TEST_F(LevelEditorTest, ABoxTurnedAQuarterByDirectionAllSwapsItsHalfExtents) {
    Start();
    // An axis-aligned box cannot turn, so a quarter turn is shown by swapping its half extents.
    // What counts is the difference, not the new angle: 100 to 10 is a quarter back and swaps, 0
    // to 180 is a half turn and leaves the box as it was. Turns of 45 and 135 leave it too,
    // because no such box could follow them.
    const struct {
        float from;
        float to;
        bool swaps;
    } rows[] = {{0, 90, true}, {0, 45, false}, {0, 270, true}, {100, 10, true}, {0, 135, false}, {0, 180, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        Entity* crate = First("Crate");
        Body* body = BodyOf(crate);
        // Each row starts from a fresh 1 by 0.5 box, because the row before may have swapped it.
        // Shape and rotation are set before Select, so the panel's fields are filled from them.
        body->SetDefShape(new ShapeAAB(1.0f, 0.5f));
        crate->SetDefRotation(row.from);
        Select(crate);
        SetFloatTo(row.to, &m_editor->m_directionAll);
        // Fetched after the edit, because the edit may put another shape object in place.
        const ShapeAAB* box = BoxOf(crate);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_halfWidth, row.swaps ? 0.5f : 1.0f);
        EXPECT_EQ(box->m_halfHeight, row.swaps ? 1.0f : 0.5f);
        EXPECT_EQ(BoxOf(EntitiesOf("Crate")[1])->m_halfWidth, box->m_halfWidth) << "one shape per definition";
    }
}

TEST_F(LevelEditorTest, UniformScaleStopsAtATenthAndSpringsBack) {
    Start();
    Entity* crate = First("Crate");
    RenderOf(crate)->SetDefScale(glm::vec3(1.0f, 0.5f, 2.0f));
    Select(crate);
    // The change is added to each axis, not multiplied: 1 becomes 0.4 and 2 becomes 1.4, while 0.5
    // would become -0.1 and is held at 0.1. Being held on one axis does not refuse the edit.
    SetFloatTo(-0.6f, &m_editor->m_uniformScale);
    const glm::vec3 lowered = RenderOf(crate)->GetRenderDef()->m_scale;
    EXPECT_NEAR(lowered.x, 0.4f, 1e-6f);
    EXPECT_EQ(lowered.y, 0.1f) << "held at a tenth";
    EXPECT_NEAR(lowered.z, 1.4f, 1e-6f);
    EXPECT_EQ(m_editor->m_uniformScale, -0.6f);
    EXPECT_TRUE(m_editor->IsModified());
    // Even the step from -0.6 to -2, which is 1.4, is enough to bring the largest axis from 1.4 to
    // 0, so all three are held at a tenth.
    SetFloatTo(-2.0f, &m_editor->m_uniformScale);
    EXPECT_EQ(RenderOf(crate)->GetRenderDef()->m_scale, glm::vec3(0.1f));
    // With every axis at the limit nothing can change, so the edit is refused and the field keeps
    // its last accepted value.
    SetFloatTo(-3.0f, &m_editor->m_uniformScale);
    EXPECT_EQ(m_editor->m_uniformScale, -2.0f) << "nothing left to shrink";
    // The diagonal element [1][1] of an entity's scale matrix is its y scale; it has to follow the
    // definition although this crate is not the selected one.
    EXPECT_EQ(RenderOf(EntitiesOf("Crate")[1])->m_scale[1][1], 0.1f) << "every crate shows it";
}

TEST_F(LevelEditorTest, ZoomStaysStrictlyInsideItsBoundsAndMovesTheCameraInUse) {
    Start();
    // The bounds themselves are refused, and so is NAN. NAN gives false in every less-than or
    // greater-than comparison, so a check that only looks for values too low or too high would let
    // it through.
    const struct {
        float set;
        bool accepted;
    } rows[] = {{0.1f, false}, {10.0f, false}, {0.1001f, true}, {9.99f, true}, {-1.0f, false}, {NAN, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        m_settings.zoom = 1.0f;
        SetFloatTo(row.set, &m_settings.zoom);
        EXPECT_EQ(m_settings.zoom, row.accepted ? row.set : 1.0f);
    }
    // The follow camera takes the zoom and heads for its target again.
    m_settings.zoom = 1.0f;
    m_followCamera.SetTargetPosition(glm::vec3(4.0f, 4.0f, 0.0f));
    SetFloatTo(2.0f, &m_settings.zoom);
    EXPECT_EQ(m_followCamera.m_zoom, 2.0f);
    EXPECT_EQ(m_followCamera.m_desiredEye, glm::vec3(4.0f, 4.0f, 0.0f) + m_followCamera.m_offset * 2.0f);
    // The free camera moves along its forward direction by its speed per unit of zoom.
    m_freeCameraMode = true;
    const glm::vec3 before = m_freeCamera.m_position;
    // From 2 to 1.5 is 0.5 less zoom, so the camera goes half its speed forward; a lower zoom
    // means closer.
    SetFloatTo(1.5f, &m_settings.zoom);
    const glm::vec3 expected = before + m_freeCamera.m_forward * (m_freeCamera.m_speed * 0.5f);
    EXPECT_NEAR(m_freeCamera.m_position.y, expected.y, 1e-4f);
    EXPECT_NEAR(m_freeCamera.m_position.z, expected.z, 1e-4f);
    // The zoom setting is shared, but only the camera in use follows it.
    EXPECT_EQ(m_followCamera.m_zoom, 2.0f);
}

TEST_F(LevelEditorTest, IntegerAndVectorEditsMarkTheBarsFloatEditsDoNot) {
    Start();
    Select(First("Hero"));
    // Each edit takes the fixture as an argument, so the addresses of the bound fields are taken
    // when the row runs. In these rows OnSetVec3 and the integer edits set the mark, while
    // OnSetVec2 and the float edits do not. Not every float edit is silent, though: the uniform
    // scale does mark, as its own test shows.
    const struct {
        const char* name;
        std::function<void(LevelEditorTest&)> edit;
        bool marks;
    } rows[] = {
        {"mass", [](LevelEditorTest& t) { t.SetFloatTo(3.0f, &t.m_editor->m_mass); }, false},
        {"radius", [](LevelEditorTest& t) { t.SetFloatTo(0.3f, &t.m_editor->m_radius); }, false},
        {"direction", [](LevelEditorTest& t) { t.SetFloatTo(30.0f, &t.m_editor->m_direction); }, false},
        {"texture coordinates",
         [](LevelEditorTest& t) {
             const float v[2] = {2.0f, 2.0f};
             LevelEditor::OnSetVec2(v, t.m_editor->m_texCoordScale);
         },
         false},
        {"scale",
         [](LevelEditorTest& t) {
             const float v[3] = {2.0f, 2.0f, 2.0f};
             LevelEditor::OnSetVec3(v, t.m_editor->m_scale);
         },
         true},
        {"player", [](LevelEditorTest& t) { t.SetInt(2, &t.m_editor->m_playerIndex); }, true},
        {"draw order", [](LevelEditorTest& t) { t.SetInt(0, &t.m_editor->m_order); }, true},
        {"map width", [](LevelEditorTest& t) { t.SetInt(12, &t.m_settings.mapWidth); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_editor->MarkSaved();
        row.edit(*this);
        EXPECT_EQ(m_editor->IsModified(), row.marks);
    }
    // The player list begins with Neutral, so index 2 is P2, which is g_players[1].
    EXPECT_EQ(First("Hero")->GetOwner(), g_players[1]);
    EXPECT_EQ(BodyOf(First("Hero"))->m_mass, 3.0f);
    EXPECT_EQ(dynamic_cast<const ShapeCircle*>(BodyOf(First("Hero"))->m_pBodyShape)->m_radius, 0.3f);
}

TEST_F(LevelEditorTest, ATypedNameClonesTheDefinitionOnceAndATakenOneIsRefused) {
    Start();
    Entity* crate = First("Crate");
    Entity* other = EntitiesOf("Crate")[1];
    Select(crate);
    // Refused are a name in use, compared without regard to case, the word NULL that the field
    // shows when nothing is selected, an empty name, and one with an equals sign, which parts key
    // and value in the design file. The old name then comes back into the field.
    const struct {
        const char* typed;
        const char* kept;
    } refused[] = {{"Barrel", "Crate"}, {"barrel", "Crate"}, {"NULL", "Crate"}, {"", "Crate"}, {"a=b", "Crate"}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        TypeName(row.typed);
        EXPECT_STREQ(m_editor->m_entityName, row.kept);
        EXPECT_EQ(crate->GetDef()->name, "Crate");
    }
    // No refused name may have left a definition behind, so the design still holds its six.
    EXPECT_EQ(g_design->GetEntityDefs().size(), 6u);

    TypeName("Big crate");
    // A typed name is stored in upper case, and only the selected crate goes over to the copy.
    EXPECT_EQ(crate->GetDef()->name, "BIG CRATE");
    EXPECT_EQ(other->GetDef()->name, "Crate");
    EXPECT_STREQ(m_editor->m_entityName, "BIG CRATE");
    EXPECT_STREQ(m_editor->m_renderName, "CrateRender1") << "the panels show the copy's definitions";
    EXPECT_EQ(g_design->GetEntityDefs().size(), 7u);
    // Upper case sorts before lower case, so BIG CRATE stands ahead of Barrel.
    EXPECT_EQ(m_editor->EntityDefs().front(), "BIG CRATE");
    // Editing the copy leaves the other crates alone.
    const float scale[3] = {3.0f, 3.0f, 3.0f};
    // The copy has a render definition of its own, so its scale no longer reaches the crate still
    // on the old definition.
    LevelEditor::OnSetVec3(scale, m_editor->m_scale);
    EXPECT_EQ(RenderOf(other)->GetRenderDef()->m_scale, glm::vec3(1.0f));
}

TEST_F(LevelEditorTest, RenderChoicesRebuildTheMaterialAndKeepWhatTheListsCannotShow) {
    Start();
    Entity* crate = First("Crate");
    Entity* other = EntitiesOf("Crate")[1];
    Select(crate);
    // A texture choice makes a new material instead of changing the old one, so the definition has
    // to hold another pointer afterwards.
    const Material* before = RenderOf(crate)->GetRenderDef()->material;

    SetInt(IndexIn(m_editor->Textures(), "Spark.png"), &m_editor->m_textureIndex);
    MaterialNames names = MaterialOf(crate);
    EXPECT_EQ(names.diffuse, "Assets/Textures/Spark.png");
    EXPECT_EQ(names.model, "Assets/Model/Crate.bin");
    EXPECT_EQ(names.effect, "Assets/Textures/Flat.png") << "the effect texture survives";
    EXPECT_EQ(names.colour, glm::vec3(0.5f, 0.5f, 1.0f));
    // The other crate shares the definition and has to be handed the new material as well, or it
    // would be drawn with the replaced one.
    EXPECT_EQ(RenderOf(other)->GetRenderSettings().material, RenderOf(crate)->GetRenderDef()->material);
    EXPECT_NE(RenderOf(crate)->GetRenderDef()->material, before);

    // "None" clears a texture; a shader cannot be cleared; a broken picture is refused.
    SetInt(0, &m_editor->m_normalIndex);
    EXPECT_EQ(MaterialOf(crate).normal, "");
    // Counted after the accepted choices, so a refused one that builds a material first has to
    // free it again.
    const size_t live = m_editorResources.LiveMaterials();
    const struct {
        const char* name;
        int* bound;
        int choice;
    } refused[] = {
        {"shader None", &m_editor->m_shaderIndex, 0},
        {"broken picture", &m_editor->m_textureIndex, IndexIn(m_editor->Textures(), "Broken.png")},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        const int old = *row.bound;
        m_editor->MarkSaved();
        SetInt(row.choice, row.bound);
        EXPECT_EQ(*row.bound, old) << "the list springs back";
        EXPECT_FALSE(m_editor->IsModified());
        EXPECT_EQ(MaterialOf(crate).shader, "StaticModelShader");
        EXPECT_EQ(MaterialOf(crate).diffuse, "Assets/Textures/Spark.png");
    }
    EXPECT_EQ(m_editorResources.LiveMaterials(), live) << "the replaced materials are freed";

    // A colour edit of the switch keeps its texture from outside the texture folder.
    Select(First("Switch"));
    const float red[3] = {1.0f, 0.0f, 0.0f};
    // The list shows None for this texture, so a rebuild from the list positions alone would clear
    // it. The names the lists cannot show have to be taken from the old material.
    LevelEditor::OnSetVec3(red, m_editor->m_diffuse);
    EXPECT_EQ(MaterialOf(First("Switch")).diffuse, "Assets/Elsewhere.png");
    EXPECT_EQ(MaterialOf(First("Switch")).model, "Sphere");
    EXPECT_EQ(MaterialOf(First("Switch")).colour, glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(LevelEditorTest, EmitterEditsReachTheDefinitionAndNoneClearsOnlyTheTexture) {
    Start();
    Entity* torch = First("Torch");
    Select(torch);
    EmitterComponent* emitter = static_cast<EmitterComponent*>(torch->GetComponent(CT_EMITTER));
    const EmitterComponentDef* def = static_cast<const EmitterComponentDef*>(emitter->GetDef());
    SetInt(40, &m_editor->m_quantity);
    SetFloatTo(0.5f, &m_editor->m_fade);
    EXPECT_EQ(def->m_params.quantity, 40);
    EXPECT_EQ(def->m_params.fade, 0.5f);
    EXPECT_EQ(emitter->GetEmitter()->Params().quantity, 40);

    // None for the shader is refused and the list goes back, while None for the texture is
    // accepted and leaves a null pointer.
    SetInt(0, &m_editor->m_emitterShader);
    EXPECT_EQ(m_editorResources.GetShaderName(def->m_params.shader), "ParticleShader");
    EXPECT_EQ(m_editor->m_emitterShader, IndexIn(m_editor->Shaders(), "ParticleShader"));
    SetInt(0, &m_editor->m_emitterTexture);
    EXPECT_EQ(def->m_params.texture, nullptr);
    EXPECT_EQ(emitter->GetEmitter()->Params().texture, nullptr);
    SetInt(IndexIn(m_editor->Shaders(), "DebugShader"), &m_editor->m_emitterShader);
    EXPECT_EQ(m_editorResources.GetShaderName(def->m_params.shader), "DebugShader");
}

TEST_F(LevelEditorTest, LightEditsReachEveryLightOfTheDefinition) {
    Start();
    Entity* torch = First("Torch");
    // A second torch of the same definition. It is never selected, so what it shows at the end has
    // come through the shared definition.
    Entity* second = Entity::Create(torch->GetDef(), g_neutralPlayer, glm::vec2(3.0f, 3.0f));
    Select(torch);
    SetFloatTo(4.0f, &m_editor->m_lightRadius);
    SetFloatTo(2.5f, &m_editor->m_lightHeight);
    const float blue[3] = {0.0f, 0.0f, 1.0f};
    LevelEditor::OnSetVec3(blue, m_editor->m_lightColour);
    const LightComponent* light = static_cast<LightComponent*>(second->GetComponent(CT_LIGHT));
    EXPECT_EQ(light->GetRadius(), 4.0f);
    EXPECT_EQ(light->GetLightHeight(), 2.5f);
    EXPECT_EQ(light->GetColour(), glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(LevelEditorTest, SavedLevelAndDesignReloadAsTheEditorLeftThem) {
    Start();
    Entity* crate = First("Crate");
    crate->SetPosition(glm::vec2(13.0f, 9.0f));
    crate->SetRotation(90.0f);
    Entity* copy = crate->DuplicateSelected();
    copy->SetPosition(glm::vec2(15.0f, 9.0f));
    Select(First("Torch"));
    SetFloatTo(4.0f, &m_editor->m_lightRadius);
    // An integer edit, which marks the level as changed for the check that follows.
    SetInt(12, &m_settings.mapWidth);
    ASSERT_TRUE(m_editor->IsModified());
    LevelEditor::OnButton(&m_editor->m_saveLevelButton);
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_STREQ(m_editor->GetSaveStatus(), "Level saved");
    // The new width goes to the file only; the tiles in memory keep 10 until the level is loaded
    // again, when the setting reads 12.
    EXPECT_EQ(g_level->m_mapSizeX, 10) << "the loaded tiles keep their size";
    EXPECT_EQ(m_editor->GetDesignTargetFile(), "design.txt");
    LevelEditor::OnButton(&m_editor->m_saveDesignButton);
    EXPECT_STREQ(m_editor->GetSaveStatus(), "Design saved");
    // Taken before the world is gone, to compare with the world loaded from the two saved files.
    const std::vector<std::string> picture = WorldPicture();

    StopEditor();
    StopWorld();
    Start();
    EXPECT_EQ(WorldPicture(), picture);
    EXPECT_EQ(m_settings.mapWidth, 12);
    EXPECT_EQ(m_settings.tileSize, 2);
    EXPECT_EQ(static_cast<LightComponent*>(First("Torch")->GetComponent(CT_LIGHT))->GetRadius(), 4.0f);
    // The player's pointer to the hero has to be set again by the load, since a pointer cannot be
    // kept in a file.
    ASSERT_NE(g_players[0]->m_hero, nullptr);
    EXPECT_EQ(g_players[0]->m_hero->GetDef()->name, "Hero");
}

TEST_F(LevelEditorTest, AFailedSaveIsShownLoggedAndLosesNothing) {
    Start();
    Entity* crate = First("Crate");
    crate->SetPosition(glm::vec2(13.0f, 9.0f));
    // Moving the entity directly goes past the editor's handlers, so the mark is set by hand.
    m_editor->MarkModified();
    // A folder where the file's temporary copy must go: nothing can be written.
    std::filesystem::create_directories(m_folder.Path() / "Levels/Test.txt.tmp");
    std::filesystem::create_directories(m_folder.Path() / "design.txt.tmp");
    LogCapture log;
    LevelEditor::OnButton(&m_editor->m_saveLevelButton);
    EXPECT_TRUE(m_editor->IsModified()) << "the bars stay red";
    EXPECT_STREQ(m_editor->GetSaveStatus(), "LEVEL NOT SAVED");
    LevelEditor::OnButton(&m_editor->m_saveDesignButton);
    EXPECT_STREQ(m_editor->GetSaveStatus(), "DESIGN NOT SAVED");
    EXPECT_NE(log.Text().find("Level Editor: the level was not saved to Levels/Test.txt"), std::string::npos);
    EXPECT_NE(log.Text().find("Level Editor: the design was not saved to design.txt"), std::string::npos);
    // Both files still hold the text they were written with: a failed save stops at the temporary
    // copy and does not touch the real file.
    EXPECT_EQ(ReadWholeFile(m_folder.Path() / "Levels/Test.txt"), kEditorLevel);
    EXPECT_EQ(ReadWholeFile(m_folder.Path() / "design.txt"), kEditorDesign);
    // The editor goes on: the world is still there and saves once the way is clear.
    std::filesystem::remove(m_folder.Path() / "Levels/Test.txt.tmp");
    LevelEditor::OnButton(&m_editor->m_saveLevelButton);
    EXPECT_FALSE(m_editor->IsModified());
    // Positions are saved in tiles: 13 / 2 = 6.5 and 9 / 2 = 4.5.
    EXPECT_NE(ReadWholeFile(m_folder.Path() / "Levels/Test.txt").find("Crate(6.5|4.5|0)"), std::string::npos);
}

// A level naming a definition that no design file holds would end the next load with an
// assertion, in the game and in the editor alike.
TEST_F(LevelEditorTest, ALevelPlacingANewDefinitionWaitsUntilTheDesignIsSaved) {
    Start();
    Select(First("Crate"));
    TypeName("Big crate");
    ASSERT_EQ(First("Crate")->GetDef()->name, "Crate") << "the other crate keeps its definition";
    // A copy whose every entity is gone again asks nothing of the level.
    Select(First("Barrel"));
    TypeName("Old barrel");
    LevelEditor::OnButton(&m_editor->m_deleteButton);
    {
        LogCapture log;
        LevelEditor::OnButton(&m_editor->m_saveLevelButton);
        EXPECT_STREQ(m_editor->GetSaveStatus(), "SAVE DESIGN FIRST");
        EXPECT_TRUE(m_editor->IsModified());
        EXPECT_NE(log.Text().find("it places BIG CRATE, a definition no design file holds yet"), std::string::npos)
            << log.Text();
        EXPECT_EQ(ReadWholeFile(m_folder.Path() / "Levels/Test.txt"), kEditorLevel);
    }
    // The order matters: once the design file holds BIG CRATE, the same level save goes through.
    LevelEditor::OnButton(&m_editor->m_saveDesignButton);
    EXPECT_STREQ(m_editor->GetSaveStatus(), "Design saved");
    LevelEditor::OnButton(&m_editor->m_saveLevelButton);
    EXPECT_STREQ(m_editor->GetSaveStatus(), "Level saved");
    EXPECT_FALSE(m_editor->IsModified());

    StopEditor();
    StopWorld();
    Start();
    EXPECT_EQ(EntitiesOf("BIG CRATE").size(), 1u);
    EXPECT_EQ(EntitiesOf("Crate").size(), 1u);
    EXPECT_TRUE(EntitiesOf("Barrel").empty());
}

TEST_F(LevelEditorTest, CloneNewAndDeleteButtonsActOnTheSelectionOnly) {
    Start();
    // With nothing selected the entity buttons do nothing, even through their keys.
    for (int key : {SDLK_m, SDLK_c, SDLK_DELETE, SDLK_e, SDLK_EQUALS})
        EXPECT_FALSE(g_tweakBar->HandleShortcut(key, 0, false)) << key;
    // The handler is called directly too, because a refused key says nothing about a direct call;
    // the handler has to check the selection itself.
    for (void* button : {static_cast<void*>(&m_editor->m_moving), static_cast<void*>(&m_editor->m_placing),
                         static_cast<void*>(&m_editor->m_deleteButton)})
        LevelEditor::OnButton(button);
    EXPECT_FALSE(m_editor->m_moving || m_editor->m_placing);
    const size_t entities = g_entities.size();

    Select(First("Crate"));
    EXPECT_TRUE(g_tweakBar->HandleShortcut(SDLK_c, 0, false));
    EXPECT_TRUE(m_editor->m_placing);
    // Two crates from the level and the new copy, which is the last in the list and takes the
    // selection.
    EXPECT_EQ(EntitiesOf("Crate").size(), 3u);
    EXPECT_EQ(m_editor->GetSelected(), EntitiesOf("Crate").back());
    LevelEditor::OnButton(&m_editor->m_placing);  // a second clone waits for the placement
    EXPECT_EQ(EntitiesOf("Crate").size(), 3u);

    // Ends the placement by hand; while one is under way, another clone is not made.
    m_editor->m_placing = false;
    SetInt(IndexIn(m_editor->EntityDefs(), "Torch"), &m_editor->m_newEntityDef);
    LevelEditor::OnButton(&m_editor->m_newEntityButton);
    ASSERT_EQ(EntitiesOf("Torch").size(), 2u);
    EXPECT_EQ(m_editor->GetSelected(), EntitiesOf("Torch").back());
    EXPECT_EQ(m_editor->GetSelected()->GetOwner(), g_neutralPlayer);
    EXPECT_TRUE(m_editor->m_placing);
    EXPECT_EQ(g_entities.size(), entities + 2);

    // Delete with left shift held takes every crate.
    m_editor->m_placing = false;
    Select(First("Crate"));
    // The group key is held in the input object, and the delete button takes the whole definition
    // when it is down.
    m_editor->Input().OnKeyDown(LEVEL_EDITOR_GROUP_SCANCODE, nullptr);
    m_editor->MarkSaved();
    EXPECT_TRUE(g_tweakBar->HandleShortcut(SDLK_DELETE, 0, false));
    EXPECT_TRUE(EntitiesOf("Crate").empty());
    // The selected crate is gone, so the selection has to be dropped with it, or the editor would
    // hold a pointer to a deleted entity.
    EXPECT_EQ(m_editor->GetSelected(), nullptr);
    EXPECT_STREQ(m_editor->m_entityName, "NULL");
    EXPECT_FALSE(IsShown("Entity", "deleteEntity"));
    EXPECT_TRUE(m_editor->IsModified());
    EXPECT_EQ(EntitiesOf("Barrel").size(), 1u);
}

TEST_F(LevelEditorTest, ChoosingAnotherLevelRestartsOnItAndDropsTheSelection) {
    Start();
    Select(First("Crate"));
    // Index 0 is Other.txt. The editor does not load it in place: the session receives the path
    // and a request to restart.
    SetInt(0, &m_settings.levelFileIndex);
    EXPECT_EQ(m_session.levelFile, "Levels/Other.txt");
    EXPECT_EQ(m_session.restarts, 1);
    EXPECT_EQ(m_recorder.Count(MSG_LEVEL_EDITOR_SET_LEVELFILE), 1);
    EXPECT_EQ(m_settings.levelFileIndex, 0);
    EXPECT_EQ(m_editor->GetSelected(), nullptr);
    // Integer edits such as the map width do mark, so the level choice is an exception.
    EXPECT_FALSE(m_editor->IsModified()) << "the level choice marks nothing";

    // The restart builds the editor again on the new level.
    StopEditor();
    StopWorld();
    Start(m_session.levelFile);
    EXPECT_EQ(m_settings.levelFileIndex, 0);
    // The sizes are those of Other.txt, 6 tiles of 1, not the 10 of 2 that the settings held
    // before.
    EXPECT_EQ(m_settings.mapWidth, 6);
    EXPECT_EQ(m_settings.tileSize, 1);
}

TEST_F(LevelEditorTest, AFileInTheLevelFolderThatIsNoLevelIsNotOpened) {
    // A level's own design file, kept beside it.
    Write("Levels/TestDesign.txt", "[Crate]\ntype = Entity\n");
    Start();
    ASSERT_EQ(m_editor->Levels(), (std::vector<std::string>{"Other.txt", "Test.txt", "TestDesign.txt"}));
    Select(First("Crate"));
    // Set beforehand, to show that a refused file neither clears the mark nor drops the selection.
    m_editor->MarkModified();
    LogCapture log;
    SetInt(2, &m_settings.levelFileIndex);
    EXPECT_EQ(m_session.restarts, 0);
    EXPECT_EQ(m_settings.levelFileIndex, 1);
    EXPECT_STREQ(m_editor->GetSaveStatus(), "NOT A LEVEL");
    EXPECT_NE(log.Text().find("Level Editor: Levels/TestDesign.txt is not opened"), std::string::npos);
    EXPECT_EQ(m_editor->GetSelected(), First("Crate")) << "the editor goes on with its work";
    EXPECT_TRUE(m_editor->IsModified());
}

TEST_F(LevelEditorTest, ALevelMissingFromTheListTakesTheFirstEntry) {
    Start();
    // No entry matches, and the index falls back to 0 instead of staying at 1; the second call
    // shows that a known name is still found.
    m_editor->SetLevel(g_level, "Levels/Gone.txt");
    EXPECT_EQ(m_settings.levelFileIndex, 0);
    m_editor->SetLevel(g_level, "Levels/Test.txt");
    EXPECT_EQ(m_settings.levelFileIndex, 1);
}

TEST_F(LevelEditorTest, ANewWindowSizeLaysTheBarsOutAgain) {
    Start();
    // The bar is cut at the window's lower edge: 768 - 360 = 408, while 1024 leaves room for all
    // 430. The last row repeats the first to show that the wanted height is kept and not replaced
    // by the cut one.
    const struct {
        int width;
        int height;
        int entityHeight;  // the Entity bar stands at y 360 and wants 430
    } rows[] = {{1280, 1024, 430}, {1024, 768, 408}, {1280, 1024, 430}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        ResolutionUpdateMsg update;
        update.m_width = row.width;
        update.m_height = row.height;
        m_core->SendMessage(&update);
        int x = 0, y = 0, w = 0, h = 0;
        g_tweakBar->FitBar(*g_tweakBar->FindBar("Entity"), x, y, w, h);
        EXPECT_EQ(y, 360);
        EXPECT_EQ(h, row.entityHeight);
    }
}
