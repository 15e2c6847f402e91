// LevelEditor: the level-editor state system. It shows the loaded level with its live entities
// on a tile grid, lets the user pick, move, clone, create and delete entities, edit the
// definitions of their render, body, trigger, emitter and light components and the level's
// size and ambient light in three tweak bars (Map, NewEntity, Entity), and saves the level and
// design files. Its mouse and keyboard handler is LevelEditorInput; the graphics system calls
// Draw at the end of every frame and asks GetHighlightTint for every drawn component.
//
// The bars' set and button callbacks run outside the render pass (after the bars' frame, or
// from a shortcut key in the event pump); they act only on what is selected, so a key whose
// entry has nothing to act on does nothing.
#pragma once

#include "Graphics/FramePass.h"
#include "LevelEditor/LevelEditorInput.h"
#include "LevelEditor/TweakBar.h"
#include "Main/ISystem.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

class Body;
class CFreeCamera;
class EmitterComponent;
class Entity;
class FollowCamera;
class Graphics;
class IDebugLines;
class IDesignResources;
class IRenderComponent;
class Level;
class LightComponent;
class RenderComponent;
class TriggerBody;

// The editor's settings: made once by the program and kept across editor visits. The map
// size and tile size are taken from each level the editor opens.
struct LevelEditorSettings {
    int levelFileIndex = 0;  // in the level list
    int designTarget = 0;    // 0: the level's design file (design.txt when it names none); 1: design.txt
    int mapWidth = 16;       // tiles
    int mapHeight = 16;
    int tileSize = 1;        // world units per tile
    bool drawTiles = true;
    bool snapToTile = false;
    float zoom = 1.0f;           // kept strictly between 0.1 and 10
    float globalAmbient = 1.0f;  // 0..1; 0.5 from the editor's start
};

// The entity under a window point, for the editor's mouse.
class IEntityPicker {
public:
    virtual ~IEntityPicker() = default;
    // The entity under a window pixel (origin top-left), null for none; world gets the
    // ground point there, or the drawn point a depth pick found.
    virtual Entity* PickObject(const glm::vec2& point, glm::vec3& world) = 0;
    // The ground-plane point under a window pixel; false when there is none.
    virtual bool PickGround(const glm::vec2& point, glm::vec3& world) = 0;
};

// What the editor is given by the program. None of it is owned; all of it outlives the editor.
struct LevelEditorServices {
    LevelEditorSettings* settings = nullptr;  // required
    IEntityPicker* picker = nullptr;          // required
    // Materials, textures and programs by name, and the names they were made from; required.
    IDesignResources* resources = nullptr;
    std::vector<std::string> shaderNames;     // the programs the resources know
    FollowCamera* followCamera = nullptr;     // required
    CFreeCamera* freeCamera = nullptr;        // required
    bool* freeCameraMode = nullptr;           // required; true: the free camera is in use
    glm::vec3* ambientColour = nullptr;       // required; the main pass's global ambient
    IDebugLines* lines = nullptr;             // where the grid goes; null draws none
    // Draws the bars last in every frame and asks the editor's tint in its main pass while
    // the editor lives; null (tests) draws nothing.
    Graphics* graphics = nullptr;
    int windowWidth = 0;                      // pixels, at the editor's start
    int windowHeight = 0;
};

class LevelEditor : public ISystem, public IFramePass, public IComponentHighlight {
public:
    // Allocates the editor and sets g_levelEditor; the Core owns the result.
    static LevelEditor* Create(const LevelEditorServices& services);
    explicit LevelEditor(const LevelEditorServices& services);
    // Ends the bars, turns the ambient light black, hands the follow camera back to the game
    // and clears g_levelEditor.
    ~LevelEditor() override;
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    // Starts the bars, fills the lists, builds the bars, opens g_level and hands
    // LevelEditorCreated with the input handler to the Core. Runs after GameLogic's start.
    void Initialize() override;
    std::string GetName() override { return "Level Editor"; }
    void Update(float dt) override { (void)dt; }
    void HandleMessage(IMessage* msg) override;

    // The grid (for the next frame's debug lines) and the bars; at the end of every frame.
    void Draw();
    void Draw(const FrameView& frame) override {
        (void)frame;
        Draw();
    }
    // The main pass's tint of one drawn component: red for the selection and its definition,
    // green for its render definition, blue for its body definition; (0, 0, 0) for none.
    [[nodiscard]] glm::vec3 GetHighlightTint(const IRenderComponent& component) override;

    // The level the editor saves (may be null) and its file, whose name is looked up in the
    // level list.
    void SetLevel(Level* level, const std::string& file);
    // Selects entity (null clears the selection) and fills the panels from it; the follow
    // camera heads for focus.
    void SelectEntity(Entity* entity, const glm::vec3& focus);
    // An entity of the definition chosen in the NewEntity bar for the neutral player at
    // (0, 0), selected.
    void NewEntityFromDef();
    // The entity-definition list and its enumeration, from the design.
    void RefreshEntityDefs();
    // The bars turn red (unsaved changes).
    void MarkModified();
    // The bars turn green (saved).
    void MarkSaved();
    // The selected render definition's material rebuilt with the chosen shader, texture,
    // normal map and colour; false (nothing changed) when a choice names nothing loadable.
    bool ApplyRenderFiles();
    // Writes the design into the target file; false, shown in the Map bar and logged, when it
    // could not be written.
    bool SaveDesign();
    // Writes the level with the map size and tile size settings; false, shown and logged,
    // when it could not be written, or while it places an entity whose definition was made in
    // this visit and no design file holds yet (the level would not load without it).
    bool SaveLevel();
    // The file Save Design writes to now.
    [[nodiscard]] std::string GetDesignTargetFile() const;

    // Shape changes of the selected body's or trigger's definition (half extents for boxes).
    void SetBodyCircle(float radius);
    void SetBodyBox(float halfWidth, float halfHeight);
    void SetTriggerCircle(float radius);
    void SetTriggerBox(float halfWidth, float halfHeight);

    // The bars' callbacks: clientData is the address of the entry's bound value below.
    static void OnGetValue(void* value, void* clientData);
    static void OnGetVec2(void* value, void* clientData);
    static void OnGetVec3(void* value, void* clientData);
    // The first 99 characters, upper-cased.
    static void OnGetName(void* value, void* clientData);
    // The first 99 characters as they are.
    static void OnGetText(void* value, void* clientData);
    static void OnSetValue(const void* value, void* clientData);
    static void OnSetFloat(const void* value, void* clientData);
    static void OnSetVec2(const void* value, void* clientData);
    static void OnSetVec3(const void* value, void* clientData);
    static void OnSetName(const void* value, void* clientData);
    static void OnButton(void* clientData);
    // An enumeration over list registered under typeName (defined again when it exists).
    TwType DefineEnumType(const std::vector<std::string>& list, const std::string& typeName);

    // ---- State the input handler and the tests read -----------------------------------------

    [[nodiscard]] Entity* GetSelected() const { return m_selected; }
    [[nodiscard]] LevelEditorSettings& Settings() const { return *m_services.settings; }
    [[nodiscard]] const LevelEditorServices& Services() const { return m_services; }
    [[nodiscard]] LevelEditorInput& Input() { return m_input; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    [[nodiscard]] const char* GetSaveStatus() const { return m_saveStatus; }
    [[nodiscard]] const std::vector<std::string>& Models() const { return m_models; }
    [[nodiscard]] const std::vector<std::string>& Textures() const { return m_textures; }
    [[nodiscard]] const std::vector<std::string>& Shaders() const { return m_shaders; }
    [[nodiscard]] const std::vector<std::string>& Levels() const { return m_levels; }
    [[nodiscard]] const std::vector<std::string>& EntityDefs() const { return m_entityDefs; }
    [[nodiscard]] const std::vector<std::string>& PlayerNames() const { return m_players; }

    bool m_moving = false;   // the selection follows the mouse until the next left click
    bool m_placing = false;  // a fresh clone or new entity follows the mouse likewise

    // ---- The entries' bound values (the callbacks tell entries apart by these addresses) ----

    char m_entityName[100] = "PREINIT";
    int m_playerIndex = 0;      // 0 the neutral player, then g_players in order
    float m_direction = 0.0f;   // degrees
    float m_directionAll = 0.0f;
    float m_rememberedDirection = 0.0f;  // for the box turn rule
    float m_height = 0.0f;      // the definition's height, shared by two entries
    int m_newEntityDef = 0;     // in the entity-definition list

    char m_renderName[100] = "DEFAULT_RENDER";
    int m_modelIndex = 0;
    int m_shaderIndex = 0;
    int m_textureIndex = 0;
    int m_normalIndex = 0;
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    float m_uniformScale = 0.0f;
    float m_texCoordScale[2] = {1.0f, 1.0f};
    float m_diffuse[3] = {1.0f, 1.0f, 1.0f};
    int m_alwaysDrawn = 0;
    int m_order = 1;

    char m_bodyName[100] = "DEFAULT_BODY";
    float m_mass = 1.0f;
    float m_damping = 1.0f;
    int m_shape = 0;  // 0 circle, 1 box
    float m_radius = 1.0f;
    float m_box[2] = {1.0f, 1.0f};  // half extents

    char m_triggerName[100] = "";
    int m_triggerShape = 0;
    float m_triggerRadius = 0.0f;
    float m_triggerBox[2] = {0.0f, 0.0f};

    char m_emitterName[100] = "";
    int m_pattern = 0;
    float m_frequency = 0.0f;
    int m_quantity = 0;
    float m_fade = 0.0f;
    float m_emitterRadius = 0.0f;
    int m_emitterTexture = 0;
    int m_emitterShader = 0;
    float m_emitterHeightOffset = 0.0f;
    float m_emitterPointSize = 0.0f;
    float m_emitterShrink = 0.0f;
    float m_emitterRotateSpeed = 0.0f;

    char m_lightName[100] = "";
    float m_lightRadius = 0.0f;
    float m_lightHeight = 0.0f;
    float m_lightColour[3] = {1.0f, 1.0f, 1.0f};

    // The buttons without a value of their own press these.
    bool m_drawBodyButton = false;
    bool m_saveDesignButton = false;
    bool m_saveLevelButton = false;
    bool m_newEntityButton = false;
    bool m_deleteButton = false;

private:
    // Bars, in LevelEditor_Panels.cpp.
    void BuildBars();
    void BuildMapBar();
    void BuildNewEntityBar();
    void BuildEntityBar();
    void BuildRenderGroup();
    void BuildBodyGroups();
    void BuildEmitterGroup();
    void BuildLightGroup();
    void PlaceBars();
    void ColourBars(const char* colour);
    TwType EnumType(const std::string& typeName) const;

    // Lists and selection, in LevelEditor.cpp.
    // LevelEditorCreated with the input handler, through the Core.
    void HandOverInput();
    void FillLists();
    void FillRenderPanel();
    void FillBodyPanels();
    void FillEmitterPanel();
    void FillLightPanel();
    void ClearSelection();
    void SetName(char* buffer, const std::string& name);
    void SetStatus(const std::string& text);
    // A live entity whose definition no design file holds yet; null for none.
    [[nodiscard]] const Entity* FindUnsavedPlacement() const;

    // Edits, in LevelEditor_Edits.cpp.
    void SetValue(int value, int* bound);
    void SetFloat(float value, float* bound);
    void SetVec2(const float* value, float* bound);
    void SetVec3(const float* value, float* bound);
    void SetNameValue(const char* value, char* buffer);
    void PressButton(void* bound);
    // Whether the selection an entry's value belongs to exists (true for the Map bar's).
    [[nodiscard]] bool HasTarget(const void* bound) const;
    [[nodiscard]] bool IsEmitterValue(const void* bound) const;
    // Applies a stored whole-number or list edit; false when it was refused.
    bool ApplyValue(int* bound);
    // The selected emitter takes the panel's values and gives them to its definition; false
    // when a chosen texture or program is refused.
    bool ApplyEmitterEdit();
    // "Assets/Textures/" and the texture list's entry; "" for "None".
    [[nodiscard]] std::string ListedTexture(int index) const;
    void ApplyNameRules(char* buffer);
    void RenameSelectedDefinition(const std::string& typed);
    void SetShapeEntries(bool body, int shape);
    void SetZoom(float zoom);
    void SetDirectionAll(float degrees);
    void SetUniformScale(float value);
    void ChooseLevel(int index);
    void CloneSelected();
    void DeleteSelected();

    LevelEditorServices m_services;
    LevelEditorInput m_input;
    TwBar* m_mapBar = nullptr;
    TwBar* m_entityBar = nullptr;
    TwBar* m_newEntityBar = nullptr;
    std::map<std::string, TwType> m_enumTypes;  // the enumeration registry
    TwType m_vector2 = TW_TYPE_UNDEF;
    TwType m_vector3 = TW_TYPE_UNDEF;
    Level* m_level = nullptr;
    bool m_refreshing = false;  // SelectEntity fills the panels: names are the program's
    bool m_started = false;     // the bars exist
    bool m_modified = false;
    char m_saveStatus[100] = "";
    float m_gameZoom = 1.0f;    // the follow camera's zoom before the editor, given back after
    // Entity definitions named in this visit and not yet written by Save Design.
    std::vector<std::string> m_unsavedDefinitions;

    Entity* m_selected = nullptr;
    RenderComponent* m_selectedRender = nullptr;
    Body* m_selectedBody = nullptr;
    TriggerBody* m_selectedTrigger = nullptr;
    EmitterComponent* m_selectedEmitter = nullptr;
    LightComponent* m_selectedLight = nullptr;

    std::vector<std::string> m_models;
    std::vector<std::string> m_textures;
    std::vector<std::string> m_shaders;
    std::vector<std::string> m_levels;
    std::vector<std::string> m_entityDefs;
    std::vector<std::string> m_players;
};

extern LevelEditor* g_levelEditor;
