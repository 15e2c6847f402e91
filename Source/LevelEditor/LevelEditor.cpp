// The level editor's life cycle, its lists, the level and the selection it shows, the rebuilt
// materials, saving, the grid and the highlight.
#include "LevelEditor/LevelEditor.h"

#include "ArtPipeline/ImageData.h"
#include "Base/Assert.h"
#include "Base/FileUtils.h"
#include "Base/Log.h"
#include "Base/TextSerializer.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/Design.h"
#include "Game/DesignResources.h"
#include "Game/EmitterComponent.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Game/LightComponent.h"
#include "Game/Player.h"
#include "Game/RenderComponent.h"
#include "Game/TriggerBody.h"
#include "Graphics/FollowCamera.h"
#include "Graphics/FreeCamera.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/ParticleEmitter.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Physics/DebugLines.h"
#include "Physics/Shape.h"

#include <algorithm>
#include <cstring>

// Runs a level-editing session on top of the running game: it borrows the program's services,
// shows the selected entity's values in tweak bars and writes edits back into shared definitions.
// The constructor only records state; Initialize fills the lists, builds the bars, opens the level
// and then joins the frame. SelectEntity copies an entity into the bound values, and the Apply and
// Set methods carry changes the other way, through the component pointers that the selection
// stored. The destructor leaves the frame before it ends the bars.
LevelEditor* g_levelEditor = nullptr;

namespace {

const char* const kModelFolder = "Assets/Model/";
const char* const kTextureFolder = "Assets/Textures/";
const char* const kLevelFolder = "Levels/";
const char* const kNone = "None";
const char* const kBuiltInShapes[] = {"Sphere", "Axis", "Quad", "UIQuad", "Cylinder"};

// A missing name gives 0, the same as the first entry, so callers cannot tell the two apart. The
// model, texture and shader lists start with "None" for this reason: what they do not hold shows
// as "None".
int IndexOf(const std::vector<std::string>& list, const std::string& name) {
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// The list entry a resource name stands for: the file name when the resource lies in folder,
// else nothing (0, "None").
int IndexInFolder(const std::vector<std::string>& list, const std::string& folder, const std::string& name) {
    // A name no longer than the folder has no file part and is turned away before the prefix is
    // compared. "Assets/Textures/a.png" loses its 16-character folder and is looked up as "a.png".
    if (name.size() <= folder.size() || name.compare(0, folder.size(), folder) != 0)
        return 0;
    return IndexOf(list, name.substr(folder.size()));
}

// Reads the diagonal only, which is the scale as long as the matrix holds no rotation or shear. A
// quarter turn about z would move the x and y scale off the diagonal and give 0 for both.
glm::vec3 MatrixScale(const glm::mat4& m) {
    return glm::vec3(m[0][0], m[1][1], m[2][2]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

LevelEditor* LevelEditor::Create(const LevelEditorServices& services) {
    return new LevelEditor(services);
}

LevelEditor::LevelEditor(const LevelEditorServices& services) : m_services(services), m_input(*this) {
    // The graphics and lines pointers are not in this check because they may be null; the code
    // tests them before it uses them.
    QASSERT(services.settings && services.picker && services.resources && services.followCamera &&
            services.freeCamera && services.freeCameraMode && services.ambientColour);
    // Must be read before Initialize puts the editor's own zoom into the same camera; the
    // destructor writes this value back.
    m_gameZoom = services.followCamera->m_zoom;
    g_levelEditor = this;
}

LevelEditor::~LevelEditor() {
    // Leaving the frame comes first, so that no frame can call Draw or GetHighlightTint on an
    // editor whose bars have ended.
    if (m_services.graphics) {
        m_services.graphics->RemoveFramePass(this);
        m_services.graphics->SetComponentHighlight(nullptr);
    }
    ClearSelection();
    // TwTerminate pairs with a TwInit that succeeded; an editor that was never initialized, or
    // whose bars did not start, skips it.
    if (m_started)
        TwTerminate();
    *m_services.ambientColour = glm::vec3(0.0f);
    *m_services.freeCameraMode = false;
    m_services.followCamera->m_zoom = m_gameZoom;
    // A newer editor may have been constructed already and have put itself here; its pointer must
    // survive the end of this one.
    if (g_levelEditor == this)
        g_levelEditor = nullptr;
}

// The order matters. SetLevel looks the file up in the list that FillLists makes and refreshes the
// Map bar, so lists and bars come first; the camera needs the map size that SetLevel stores.
void LevelEditor::Initialize() {
    m_started = TwInit(TW_OPENGL_CORE, nullptr);
    if (!m_started) {
        // The input handler still takes over: the one it replaces may belong to an editor
        // that is gone.
        Log("Level Editor: the tweak bars did not start; the editor shows no panels");
        HandOverInput();
        return;
    }
    FollowCamera& camera = *m_services.followCamera;
    camera.m_followedId = 0;
    FillLists();
    // The services' sizes default to 0, so each is raised to at least 1 before the bar library
    // gets it.
    TwWindowSize(std::max(m_services.windowWidth, 1), std::max(m_services.windowHeight, 1));
    // The offsets follow a plain float array: with 4-byte floats X, Y and Z lie at 0, 4 and 8, and
    // the whole is 12 bytes. A float[3] can therefore be shown as this type without conversion.
    const TwStructMember vector3[] = {{"X", TW_TYPE_FLOAT, 0, " Min=0.1 Max=999999 Step=0.1 "},
                                      {"Y", TW_TYPE_FLOAT, sizeof(float), " Min=0.1 Max=999999 Step=0.1 "},
                                      {"Z", TW_TYPE_FLOAT, 2 * sizeof(float), " Min=0.1 Max=999999 Step=0.1 "}};
    m_vector3 = TwDefineStruct("VECTOR3", vector3, 3, 3 * sizeof(float), nullptr, nullptr);
    const TwStructMember vector2[] = {{"X", TW_TYPE_FLOAT, 0, " Min=-99999 Max=99999 Step=0.1 "},
                                      {"Y", TW_TYPE_FLOAT, sizeof(float), " Min=-99999 Max=99999 Step=0.1 "}};
    m_vector2 = TwDefineStruct("VECTOR2", vector2, 2, 2 * sizeof(float), nullptr, nullptr);
    BuildBars();
    SetLevel(g_level, g_gameLogic ? g_gameLogic->GetLevelFileName() : std::string());
    // The editor looks at the middle of the level from its own distance.
    camera.m_zoom = Settings().zoom;
    const float tile = static_cast<float>(Settings().tileSize);
    // Half the map in world units: 16 by 16 tiles of size 1 give (8, 8), and 32 by 16 tiles of
    // size 2 give (32, 16).
    camera.SetTargetPosition(glm::vec3(static_cast<float>(Settings().mapWidth) * tile * 0.5f,
                                       static_cast<float>(Settings().mapHeight) * tile * 0.5f, 0.0f));
    OnSetName("NULL", m_entityName);
    // Comes after the setup calls above, so the bars begin in the saved state whatever those calls
    // did to it.
    MarkSaved();
    // The setting and the live colour are changed together; with only one of them written, the
    // stored setting would disagree with the light in the scene.
    Settings().globalAmbient = 0.5f;
    *m_services.ambientColour = glm::vec3(0.5f);
    if (m_services.graphics) {
        // Joining the frame is left until the bars and the level are in place, since Draw may be
        // called from here on.
        m_services.graphics->AddFramePass(FRAME_OVERLAY, this);
        m_services.graphics->SetComponentHighlight(this);
    }
    HandOverInput();
}

void LevelEditor::HandOverInput() {
    // The message lives on the stack and ends with this call. The handler it points to is a member
    // of the editor, so that pointer holds only while the editor lives.
    LevelEditorCreated created;
    created.m_input = &m_input;
    if (g_core)
        g_core->SendMessage(&created);
}

void LevelEditor::FillLists() {
    m_models = {kNone};
    std::vector<std::string> files;
    ListFiles(files, "Assets/Model", false);
    for (const std::string& file : files) {
        // The extension is lowered before the comparison, so "TANK.BIN" is listed as well as
        // "tank.bin". The name itself is stored with its own case.
        std::string extension = GetFileExtension(file);
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == "bin")
            m_models.push_back(file);
    }
    // The built-in shapes follow the files and carry no folder, which is why FillRenderPanel looks
    // a model up by its bare name first.
    m_models.insert(m_models.end(), std::begin(kBuiltInShapes), std::end(kBuiltInShapes));
    m_textures = {kNone};
    ListImageFiles(m_textures, "Assets/Textures", false);
    m_shaders = {kNone};
    // Sorts a copy, so the names in the services keep the order the program gave them.
    std::vector<std::string> programs = m_services.shaderNames;
    std::sort(programs.begin(), programs.end());
    m_shaders.insert(m_shaders.end(), programs.begin(), programs.end());
    // This list has no "None" entry: index 0 is a real file whenever the folder holds one.
    m_levels.clear();
    ListFiles(m_levels, "Levels", false);
    m_players.clear();
    if (g_neutralPlayer)
        m_players.push_back(g_neutralPlayer->m_name);
    for (const Player* player : g_players)
        m_players.push_back(player->m_name);
}

void LevelEditor::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_RESOLUTION_UPDATE: {
        const ResolutionUpdateMsg* update = static_cast<ResolutionUpdateMsg*>(msg);
        // The order of the two tests keeps the bar library from being called when it did not
        // start; the bars are placed again only once it has accepted the new size.
        if (m_started && TwWindowSize(update->m_width, update->m_height))
            PlaceBars();
        break;
    }
    case MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS: {
        const glm::vec2* delta = static_cast<ChangeCameraViewPositionMessage*>(msg)->m_delta;
        // The movement is ignored while the follow camera is in use, and a message without a delta
        // does nothing.
        if (*m_services.freeCameraMode && delta)
            m_services.freeCamera->Move(delta->x, delta->y);
        break;
    }
    case MSG_LEVEL_EDITOR_SET_LEVELFILE: {
        const SetLevelFileMessage* set = static_cast<SetLevelFileMessage*>(msg);
        SetLevel(set->m_level, set->m_file);
        break;
    }
    case MSG_RESTART:
    case MSG_EXITGAME:
    case MSG_QUIT:
    case MSG_NEWGAME:
        // The world's entities go now; nothing may act on them any more.
        ClearSelection();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Level and definitions
// ---------------------------------------------------------------------------------------------

void LevelEditor::SetLevel(Level* level, const std::string& file) {
    m_level = level;
    // With no level the settings keep the map and tile size they had, so the grid can still be
    // drawn from them.
    if (level) {
        Settings().mapWidth = level->m_mapSizeX;
        Settings().mapHeight = level->m_mapSizeY;
        Settings().tileSize = level->m_tileSize;
    }
    // The lookup uses the file name without its folder. A name that is not in the list, or an
    // empty one, gives index 0.
    Settings().levelFileIndex = IndexOf(m_levels, GetFileName(file));
    RefreshEntityDefs();
    TwRefreshBar(m_mapBar);
}

void LevelEditor::RefreshEntityDefs() {
    m_entityDefs.clear();
    if (g_design) {
        for (const EntityDef* def : g_design->GetEntityDefs())
            m_entityDefs.push_back(def->name);
    }
    // Sorting comes first because std::unique drops only neighbouring duplicates: "tank, base,
    // tank" becomes "base, tank, tank" and then "base, tank".
    std::sort(m_entityDefs.begin(), m_entityDefs.end());
    m_entityDefs.erase(std::unique(m_entityDefs.begin(), m_entityDefs.end()), m_entityDefs.end());
    // An index past the end goes back to 0. With an empty list that is still out of range, and
    // NewEntityFromDef checks for it.
    if (m_newEntityDef >= static_cast<int>(m_entityDefs.size()))
        m_newEntityDef = 0;
    // The enumeration is defined again so that the bar offers the new names; an empty list leaves
    // the former enumeration in place.
    if (m_started && !m_entityDefs.empty())
        DefineEnumType(m_entityDefs, "entityDefs");
}

void LevelEditor::NewEntityFromDef() {
    // The index is checked against the present list before the cast to size_t, where a negative
    // number would turn into a huge one.
    if (!g_design || !g_neutralPlayer || m_newEntityDef < 0 || m_newEntityDef >= static_cast<int>(m_entityDefs.size()))
        return;
    EntityDef* def = g_design->GetEntityDef(m_entityDefs[static_cast<size_t>(m_newEntityDef)]);
    if (!def)
        return;
    Entity* entity = Entity::Create(def, g_neutralPlayer, glm::vec2(0.0f, 0.0f));
    SelectEntity(entity, glm::vec3(entity->GetPosition(), 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------------------------

void LevelEditor::ClearSelection() {
    // Only forgets pointers and never follows them, so it can run while the entities are being
    // torn down. The two mouse flags go as well, because with no selection there is nothing left
    // to follow the mouse. The panels' values stay as they are.
    m_selected = nullptr;
    m_selectedRender = nullptr;
    m_selectedBody = nullptr;
    m_selectedTrigger = nullptr;
    m_selectedEmitter = nullptr;
    m_selectedLight = nullptr;
    m_moving = false;
    m_placing = false;
}

void LevelEditor::SetName(char* buffer, const std::string& name) {
    // Takes the same path as a name typed in a bar: the buffer's address is passed as clientData
    // and tells the callback which entry is meant.
    OnSetName(name.c_str(), buffer);
}

void LevelEditor::SelectEntity(Entity* entity, const glm::vec3& focus) {
    if (!entity) {
        ClearSelection();
        SetName(m_entityName, "NULL");
        return;
    }
    // Stays set until all panels are filled, so that the names written on the way count as the
    // program's own and not as the user's edits. A return added in between would have to reset it.
    m_refreshing = true;
    m_services.followCamera->SetTargetPosition(focus);
    // Must be set before the Fill methods run, since each of them fetches its component through
    // m_selected without a test for null.
    m_selected = entity;
    SetName(m_entityName, entity->GetDef()->name);
    TwDefine(" Entity/entityName readonly=false ");
    for (size_t i = 0; i < m_players.size(); ++i) {
        if (m_players[i] == entity->GetOwner()->m_name) {
            m_playerIndex = static_cast<int>(i);
            break;
        }
    }
    m_direction = entity->GetRotation();
    // All three directions start from the entity's rotation, so the first turn is measured from
    // where the entity stands now.
    m_directionAll = m_direction;
    m_rememberedDirection = m_direction;
    m_height = entity->GetDef()->height;
    FillRenderPanel();
    FillBodyPanels();
    FillEmitterPanel();
    FillLightPanel();
    m_refreshing = false;
    TwRefreshBar(m_entityBar);
}

void LevelEditor::FillRenderPanel() {
    m_selectedRender = static_cast<RenderComponent*>(m_selected->GetComponent(CT_RENDER));
    // A render component without a material counts as none. ApplyRenderFiles relies on this: a
    // non-null m_selectedRender had a material when it was selected.
    if (!m_selectedRender || !m_selectedRender->GetRenderDef()->material) {
        m_selectedRender = nullptr;
        SetName(m_renderName, "NULL");
        return;
    }
    const RenderDef& def = *m_selectedRender->GetRenderDef();
    SetName(m_renderName, def.name);
    const glm::vec3 scale = MatrixScale(m_selectedRender->m_scale);
    m_scale[0] = scale.x;
    m_scale[1] = scale.y;
    m_scale[2] = scale.z;
    m_uniformScale = 0.0f;
    m_texCoordScale[0] = m_selectedRender->m_settings.texCoordXScale;
    m_texCoordScale[1] = m_selectedRender->m_settings.texCoordYScale;
    const MaterialNames names = m_services.resources->GetMaterialNames(def.material);
    // A built-in shape such as "Quad" is found by its bare name. "Assets/Model/tank.bin" misses
    // there, gives 0, and is then found as "tank.bin" by the folder lookup.
    m_modelIndex = IndexOf(m_models, names.model);
    if (m_modelIndex == 0)
        m_modelIndex = IndexInFolder(m_models, kModelFolder, names.model);
    m_textureIndex = IndexInFolder(m_textures, kTextureFolder, names.diffuse);
    m_normalIndex = IndexInFolder(m_textures, kTextureFolder, names.normal);
    m_shaderIndex = names.shader.empty() ? 0 : IndexOf(m_shaders, names.shader);
    m_diffuse[0] = names.colour.r;
    m_diffuse[1] = names.colour.g;
    m_diffuse[2] = names.colour.b;
    m_alwaysDrawn = def.m_alwaysDrawn ? 1 : 0;
    m_order = def.m_order;
}

void LevelEditor::FillBodyPanels() {
    m_selectedBody = static_cast<Body*>(m_selected->GetComponent(CT_BODY));
    // A body without a shape is treated as no body, because the panel reads its sizes from the
    // shape.
    if (m_selectedBody && m_selectedBody->m_pBodyShape) {
        SetName(m_bodyName, m_selectedBody->GetDef()->name);
        m_mass = m_selectedBody->m_mass;
        m_damping = m_selectedBody->m_damping;
        const Shape* shape = m_selectedBody->m_pBodyShape;
        // Whatever is not a SHAPE_AAB is read as a circle by the cast below, so a third shape type
        // would need its own branch here and in the trigger part.
        m_shape = shape->GetType() == SHAPE_AAB ? 1 : 0;
        if (m_shape == 1) {
            m_box[0] = static_cast<const ShapeAAB*>(shape)->m_halfWidth;
            m_box[1] = static_cast<const ShapeAAB*>(shape)->m_halfHeight;
        } else {
            m_radius = static_cast<const ShapeCircle*>(shape)->m_radius;
        }
        SetShapeEntries(true, m_shape);
    } else {
        m_selectedBody = nullptr;
        SetName(m_bodyName, "NULL");
    }
    // Body and trigger are independent: an entity may have either, both or neither, so this part
    // runs whatever the body part found.
    m_selectedTrigger = static_cast<TriggerBody*>(m_selected->GetComponent(CT_TRIGGERBODY));
    if (!m_selectedTrigger || !m_selectedTrigger->m_pTriggerBodyShape) {
        m_selectedTrigger = nullptr;
        SetName(m_triggerName, "NULL");
        return;
    }
    SetName(m_triggerName, m_selectedTrigger->GetDef()->name);
    const Shape* shape = m_selectedTrigger->m_pTriggerBodyShape;
    m_triggerShape = shape->GetType() == SHAPE_AAB ? 1 : 0;
    if (m_triggerShape == 1) {
        m_triggerBox[0] = static_cast<const ShapeAAB*>(shape)->m_halfWidth;
        m_triggerBox[1] = static_cast<const ShapeAAB*>(shape)->m_halfHeight;
    } else {
        m_triggerRadius = static_cast<const ShapeCircle*>(shape)->m_radius;
    }
    SetShapeEntries(false, m_triggerShape);
}

void LevelEditor::FillEmitterPanel() {
    m_selectedEmitter = static_cast<EmitterComponent*>(m_selected->GetComponent(CT_EMITTER));
    // A component whose emitter is missing is dropped from the selection too, which lets
    // ApplyEmitterEdit use GetEmitter() without testing it.
    const ParticleEmitter* emitter = m_selectedEmitter ? m_selectedEmitter->GetEmitter() : nullptr;
    if (!emitter) {
        m_selectedEmitter = nullptr;
        SetName(m_emitterName, "NULL");
        return;
    }
    SetName(m_emitterName, m_selectedEmitter->GetDef()->name);
    const ParticleEmitterParams& p = emitter->Params();
    m_pattern = p.pattern;
    m_frequency = p.frequency;
    m_quantity = p.quantity;
    m_fade = p.fade;
    m_emitterRadius = p.radius;
    m_emitterHeightOffset = p.heightOffset;
    m_emitterPointSize = p.pointSize;
    m_emitterShrink = p.shrink;
    m_emitterRotateSpeed = p.rotateSpeed;
    // A texture outside the texture folder shows as "None" here. ApplyEmitterEdit repeats this
    // lookup to see whether the entry was changed, so the two must stay alike.
    m_emitterTexture = IndexInFolder(m_textures, kTextureFolder, m_services.resources->GetTextureName(p.texture));
    const std::string shader = m_services.resources->GetShaderName(p.shader);
    m_emitterShader = shader.empty() ? 0 : IndexOf(m_shaders, shader);
}

void LevelEditor::FillLightPanel() {
    m_selectedLight = static_cast<LightComponent*>(m_selected->GetComponent(CT_LIGHT));
    // The pointer is stored even when null, and that null is what marks the entity as having no
    // light.
    if (!m_selectedLight) {
        SetName(m_lightName, "NULL");
        return;
    }
    SetName(m_lightName, m_selectedLight->GetDef()->name);
    m_lightHeight = m_selectedLight->GetLightHeight();
    m_lightRadius = m_selectedLight->GetRadius();
    const glm::vec3 colour = m_selectedLight->GetColour();
    m_lightColour[0] = colour.r;
    m_lightColour[1] = colour.g;
    m_lightColour[2] = colour.b;
}

// ---------------------------------------------------------------------------------------------
// Render materials and shapes
// ---------------------------------------------------------------------------------------------

bool LevelEditor::ApplyRenderFiles() {
    // Each step that can refuse comes before the definition is touched, so a false return leaves
    // the old material in use. The new material is made complete first and then takes the old
    // one's place.
    if (!m_selectedRender)
        return false;
    RenderDef& def = *m_selectedRender->GetRenderDef();
    IDesignResources& resources = *m_services.resources;
    const MaterialNames names = resources.GetMaterialNames(def.material);
    // A list entry still showing what the material has keeps the material's own name, so a
    // resource the lists cannot show (a texture in another folder) is not lost.
    auto choose = [&](int index, const std::string& own) {
        // For a texture in another folder the lookup gives 0; if the entry still shows 0, the own
        // name is kept. If the user picks entry 3, the indices differ and the listed file is
        // taken.
        return index == IndexInFolder(m_textures, kTextureFolder, own) ? own : ListedTexture(index);
    };
    const std::string diffuse = choose(m_textureIndex, names.diffuse);
    const std::string normal = choose(m_normalIndex, names.normal);
    std::string shader = names.shader;
    // A shader the list does not hold shows as 0 and compares equal while untouched, so it is
    // kept. The refusal below is reached only when the entry was really changed.
    if (m_shaderIndex != IndexOf(m_shaders, names.shader)) {
        if (m_shaderIndex <= 0 || m_shaderIndex >= static_cast<int>(m_shaders.size())) {
            Log("Level Editor: render %s keeps its shader: a material needs one", def.name.c_str());
            return false;
        }
        shader = m_shaders[static_cast<size_t>(m_shaderIndex)];
    }
    for (const std::string* texture : {&diffuse, &normal}) {
        std::string why;
        // Only names new to this material are test-loaded. The image itself is thrown away: the
        // load just proves that the file can be read before CreateMaterial is asked to use it. An
        // empty name means no texture and passes.
        if (!texture->empty() && *texture != names.diffuse && *texture != names.normal &&
            !LoadImageData(*texture, &why)) {
            Log("Level Editor: texture %s cannot be used: %s", texture->c_str(), why.c_str());
            return false;
        }
    }
    const glm::vec3 colour(m_diffuse[0], m_diffuse[1], m_diffuse[2]);
    // The model and the effect are carried over from the old material; the panel's model index
    // plays no part here.
    Material* made = resources.CreateMaterial(names.model, diffuse, shader, normal, colour, names.effect);
    if (!made)
        return false;
    // The old pointer is taken before the swap and destroyed after it, so the definition never
    // points at a destroyed material.
    Material* old = def.material;
    m_selectedRender->SetDefMaterial(made);
    resources.DestroyMaterial(old);
    return true;
}

bool LevelEditor::ApplyEmitterEdit() {
    // The caller must make sure that an emitter is selected; there is no test here.
    ParticleEmitter* emitter = m_selectedEmitter->GetEmitter();
    // This refers to the live emitter's own parameters. The new texture and shader wait in locals
    // until both are accepted, so a refusal leaves the running emitter unchanged.
    ParticleEmitterParams& p = emitter->Params();
    IDesignResources& resources = *m_services.resources;
    // The lists change the texture or program only when they show another than it has.
    Texture* texture = p.texture;
    if (m_emitterTexture != IndexInFolder(m_textures, kTextureFolder, resources.GetTextureName(p.texture))) {
        const std::string file = ListedTexture(m_emitterTexture);
        std::string why;
        if (!file.empty() && !LoadImageData(file, &why)) {
            Log("Level Editor: texture %s cannot be used: %s", file.c_str(), why.c_str());
            return false;
        }
        // "None": the particles are drawn untextured.
        texture = file.empty() ? nullptr : resources.GetTexture(file);
    }
    GLSLShader* shader = p.shader;
    const std::string shaderName = resources.GetShaderName(p.shader);
    if (m_emitterShader != IndexOf(m_shaders, shaderName)) {
        if (m_emitterShader <= 0 || m_emitterShader >= static_cast<int>(m_shaders.size())) {
            Log("Level Editor: emitter %s keeps its shader: an emitter needs one", m_emitterName);
            return false;
        }
        shader = resources.GetShader(m_shaders[static_cast<size_t>(m_emitterShader)]);
    }
    p.pattern = m_pattern;
    p.frequency = m_frequency;
    p.quantity = m_quantity;
    p.fade = m_fade;
    p.radius = m_emitterRadius;
    p.texture = texture;
    p.shader = shader;
    p.heightOffset = m_emitterHeightOffset;
    p.pointSize = m_emitterPointSize;
    p.shrink = m_emitterShrink;
    p.rotateSpeed = m_emitterRotateSpeed;
    // Runs last, once the live parameters are complete, to pass them on to the definition.
    m_selectedEmitter->ApplyToDef();
    return true;
}

std::string LevelEditor::ListedTexture(int index) const {
    // Covers "None" at 0 and indices outside the list. With the list None, a.png, b.png, index 2
    // gives "Assets/Textures/b.png" and index 3 gives an empty string.
    if (index <= 0 || index >= static_cast<int>(m_textures.size()))
        return std::string();
    return kTextureFolder + m_textures[static_cast<size_t>(index)];
}

void LevelEditor::SetBodyCircle(float radius) {
    if (!m_selectedBody)
        return;
    // The new shape is handed over with the call; the editor keeps no pointer to it and does not
    // delete it.
    m_selectedBody->SetDefShape(new ShapeCircle(radius));
}

void LevelEditor::SetBodyBox(float halfWidth, float halfHeight) {
    if (!m_selectedBody)
        return;
    m_selectedBody->SetDefShape(new ShapeAAB(halfWidth, halfHeight));
}

void LevelEditor::SetTriggerCircle(float radius) {
    if (!m_selectedTrigger)
        return;
    m_selectedTrigger->SetDefShape(new ShapeCircle(radius));
}

void LevelEditor::SetTriggerBox(float halfWidth, float halfHeight) {
    if (!m_selectedTrigger)
        return;
    m_selectedTrigger->SetDefShape(new ShapeAAB(halfWidth, halfHeight));
}

// ---------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------

void LevelEditor::SetStatus(const std::string& text) {
    // strncpy writes no terminator when the text fills the space, so at most 99 characters are
    // copied and the last byte is set by hand.
    std::strncpy(m_saveStatus, text.c_str(), sizeof m_saveStatus - 1);
    m_saveStatus[sizeof m_saveStatus - 1] = '\0';
}

std::string LevelEditor::GetDesignTargetFile() const {
    // The level is tested before its file name is read; with no level open, target 0 also ends at
    // design.txt.
    if (Settings().designTarget == 0 && m_level && !m_level->m_designFileName.empty())
        return m_level->m_designFileName;
    return "design.txt";
}

bool LevelEditor::SaveDesign() {
    if (!g_design)
        return false;
    const std::string file = GetDesignTargetFile();
    // When this fails, the list of unsaved definitions stays, and SaveLevel goes on refusing
    // levels that place one of them.
    if (!g_design->Save(file)) {
        Log("Level Editor: the design was not saved to %s", file.c_str());
        SetStatus("DESIGN NOT SAVED");
        return false;
    }
    Log("Level Editor: the design was saved to %s", file.c_str());
    SetStatus("Design saved");
    // The file now holds these definitions, so SaveLevel may write levels that use them.
    m_unsavedDefinitions.clear();
    return true;
}

const Entity* LevelEditor::FindUnsavedPlacement() const {
    for (const auto& entry : g_entities) {
        const Entity* entity = entry.second;
        // A destroyed entity can still be in g_entities; it must not hold up the save.
        if (entity->IsDestroyed())
            continue;
        const std::string& name = entity->GetDef()->name;
        if (std::find(m_unsavedDefinitions.begin(), m_unsavedDefinitions.end(), name) != m_unsavedDefinitions.end())
            return entity;
    }
    return nullptr;
}

bool LevelEditor::SaveLevel() {
    if (!m_level) {
        MarkSaved();
        return false;
    }
    // A level naming a definition that no design file holds cannot be loaded again, by the
    // game or by the editor: the file on disk stays as it was until the design is saved.
    if (const Entity* unsaved = FindUnsavedPlacement()) {
        Log("Level Editor: the level was not saved: it places %s, a definition no design file holds yet; save the "
            "design first",
            unsaved->GetDef()->name.c_str());
        SetStatus("SAVE DESIGN FIRST");
        MarkModified();
        return false;
    }
    // The tiles keep the size they were made with: the level takes the settings only while
    // it writes them.
    const int width = m_level->m_mapSizeX;
    const int height = m_level->m_mapSizeY;
    const int tile = m_level->m_tileSize;
    m_level->m_mapSizeX = Settings().mapWidth;
    m_level->m_mapSizeY = Settings().mapHeight;
    m_level->m_tileSize = Settings().tileSize;
    const bool saved = m_level->Save();
    // The old sizes return before the result is looked at, so a failed save restores them too.
    // With 16 tiles loaded and 20 set, the file gets 20 while the level in memory stays at 16.
    m_level->m_mapSizeX = width;
    m_level->m_mapSizeY = height;
    m_level->m_tileSize = tile;
    // The level may have no file object; the log lines then show an empty name.
    const std::string file = m_level->GetLevelFile() ? m_level->GetLevelFile()->GetFileName() : "";
    if (!saved) {
        Log("Level Editor: the level was not saved to %s", file.c_str());
        SetStatus("LEVEL NOT SAVED");
        MarkModified();
        return false;
    }
    Log("Level Editor: the level was saved to %s", file.c_str());
    SetStatus("Level saved");
    MarkSaved();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void LevelEditor::Draw() {
    const LevelEditorSettings& s = Settings();
    if (s.drawTiles && m_services.lines) {
        const glm::vec3 red(1.0f, 0.0f, 0.0f);
        const float tile = static_cast<float>(s.tileSize);
        const float width = static_cast<float>(s.mapWidth) * tile;
        const float height = static_cast<float>(s.mapHeight) * tile;
        // One line more than there are tiles, to close the far edge: 16 rows need 17 lines, at 0
        // to 16 times the tile size. The columns below work the same way.
        for (int r = 0; r <= s.mapHeight; ++r) {
            const float y = static_cast<float>(r) * tile;
            m_services.lines->AddLine(glm::vec3(0.0f, y, 0.0f), glm::vec3(width, y, 0.0f), red);
        }
        for (int c = 0; c <= s.mapWidth; ++c) {
            const float x = static_cast<float>(c) * tile;
            m_services.lines->AddLine(glm::vec3(x, 0.0f, 0.0f), glm::vec3(x, height, 0.0f), red);
        }
    }
    if (m_started)
        TwDraw();
}

glm::vec3 LevelEditor::GetHighlightTint(const IRenderComponent& component) {
    const Entity* owner = component.GetOwnerEntity();
    if (!m_selected || !owner)
        return glm::vec3(0.0f);
    // Tested before the shared definition, which the selected entity matches as well; in the other
    // order it would get the stronger 0.5 of its siblings and no longer stand out.
    if (owner == m_selected)
        return glm::vec3(0.3f, 0.0f, 0.0f);
    if (owner->GetDef() == m_selected->GetDef())
        return glm::vec3(0.5f, 0.0f, 0.0f);
    glm::vec3 tint(0.0f);
    const RenderComponent* render = static_cast<const RenderComponent*>(owner->GetComponent(CT_RENDER));
    // Definitions are compared by address, so only entities that share the same object match.
    // Green and blue add up: an entity sharing both the render and the body definition gets (0,
    // 0.3, 0.3).
    if (m_selectedRender && render && render->GetRenderDef() == m_selectedRender->GetRenderDef())
        tint.g = 0.3f;
    const Body* body = static_cast<const Body*>(owner->GetComponent(CT_BODY));
    if (m_selectedBody && body && body->GetBodyDef() == m_selectedBody->GetBodyDef())
        tint.b = 0.3f;
    return tint;
}
