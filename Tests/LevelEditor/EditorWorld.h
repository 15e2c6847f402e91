// Shared by the level editor's tests: a headless editor world. The world fixture's Core in the
// editor state, a small design and level with the real components (render, body, trigger,
// light, emitter) in its temporary folder, the physics, a particle manager without GL,
// resources that make real materials and remember their names, a picker that maps window
// pixels onto the ground and asks the physics what stands there, a recording line sink, and
// the editor on top, started.
#pragma once

#include "Base/GameObj.h"
#include "Game/ComponentFactories.h"
#include "Game/Design.h"
#include "Game/DesignResources.h"
#include "Game/EmitterComponent.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Game/Player.h"
#include "Game/WorldFixture.h"
#include "Graphics/FollowCamera.h"
#include "Graphics/FreeCamera.h"
#include "Graphics/Material.h"
#include "Graphics/ParticleManager.h"
#include "Graphics/PrimitiveShapes.h"
#include "LevelEditor/LevelEditor.h"
#include "LevelEditor/TweakBarContext.h"
#include "Physics/DebugLines.h"
#include "Physics/Physics.h"
#include "Physics/RigidBody.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Real materials over one built-in shape, with the names each was made from.
class EditorResources : public IDesignResources {
public:
    ~EditorResources() override {
        for (auto& entry : m_names)
            delete entry.first;
    }
    Material* CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                             const std::string& shaderName, const std::string& normalName, const glm::vec3& colour,
                             const std::string& effectName) override {
        Material* material = new Material();
        material->m_model = &m_shape;
        material->m_colour = colour;
        material->m_diffuse = GetTexture(diffuseName);
        material->m_normalMap = GetTexture(normalName);
        material->m_effectTexture = GetTexture(effectName);
        material->m_shader = GetShader(shaderName);
        m_names[material] = MaterialNames{modelName, diffuseName, shaderName, normalName, effectName, colour};
        ++made;
        return material;
    }
    void DestroyMaterial(Material* material) override {
        m_names.erase(material);
        delete material;
    }
    Texture* GetTexture(const std::string& name) override {
        return name.empty() ? nullptr : reinterpret_cast<Texture*>(Token(name));
    }
    GLSLShader* GetShader(const std::string& name) override {
        shadersAsked.push_back(name);
        return reinterpret_cast<GLSLShader*>(Token(name));
    }
    Material* CloneMaterial(const Material* source) override {
        const MaterialNames& n = m_names.at(const_cast<Material*>(source));
        return CreateMaterial(n.model, n.diffuse, n.shader, n.normal, n.colour, n.effect);
    }
    MaterialNames GetMaterialNames(const Material* material) const override {
        const auto it = m_names.find(const_cast<Material*>(material));
        return it == m_names.end() ? MaterialNames{} : it->second;
    }
    std::string GetTextureName(const Texture* texture) const override { return NameOf(texture); }
    std::string GetShaderName(const GLSLShader* shader) const override { return NameOf(shader); }

    size_t LiveMaterials() const { return m_names.size(); }

    int made = 0;
    std::vector<std::string> shadersAsked;

private:
    std::string* Token(const std::string& name) {
        std::unique_ptr<std::string>& slot = m_tokens[name];
        if (!slot)
            slot = std::make_unique<std::string>(name);
        return slot.get();
    }
    std::string NameOf(const void* token) const {
        return token ? *static_cast<const std::string*>(token) : std::string();
    }

    Quad m_shape;  // never drawn: no GL here
    std::map<Material*, MaterialNames> m_names;
    std::map<std::string, std::unique_ptr<std::string>> m_tokens;
};

// Window pixels onto the ground at a tenth of a unit each; the entity is the physics' body
// there, then its trigger, as the renderer's picking asks them; where nothing stands the
// point is a far one, as the renderer's depth pick gives over empty sky.
class GroundPicker : public IEntityPicker {
public:
    Entity* PickObject(const glm::vec2& point, glm::vec3& world) override {
        asked.push_back(point);
        world = glm::vec3(point.x * 0.1f, point.y * 0.1f, 0.0f);
        const glm::vec2 ground(world.x, world.y);
        if (const RigidBody* body = g_physics->GetBodyAt(ground))
            return body->GetOwnerEntity();
        if (const TriggerVolume* trigger = g_physics->GetTriggerAt(ground))
            return trigger->GetOwnerEntity();
        // As the renderer's depth pick over empty sky: the far plane's point.
        world = glm::vec3(world.x + 500.0f, world.y + 500.0f, -400.0f);
        return nullptr;
    }
    bool PickGround(const glm::vec2& point, glm::vec3& world) override {
        asked.push_back(point);
        world = glm::vec3(point.x * 0.1f, point.y * 0.1f, 0.0f);
        return true;
    }
    // The pixel above which a ground point lies, for clicks (the editor picks 10 px lower).
    static glm::vec2 ClickAt(const glm::vec2& ground) { return glm::vec2(ground.x * 10.0f, ground.y * 10.0f - 10.0f); }
    static glm::vec2 PixelOf(const glm::vec2& ground) { return ground * 10.0f; }

    std::vector<glm::vec2> asked;
};

class RecordingLines : public IDebugLines {
public:
    struct Line {
        glm::vec3 from, to, colour;
    };
    void AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) override {
        lines.push_back({from, to, colour});
    }
    std::vector<Line> lines;
};

// Tiles of 2 units on a 10 x 8 map. Crates have box bodies (1 x 0.5 half extents), the wall a
// shared circle, the torch a light and an emitter, the switch a trigger.
inline const char* kEditorDesign = R"([Hero]
type = Entity
render = HeroRender
body = HeroBody
createsound = Fanfare

[Crate]
type = Entity
render = CrateRender
body = CrateBody

[Barrel]
type = Entity
render = CrateRender
body = BarrelBody

[Chest]
type = Entity
render = HeroRender
body = CrateBody

[Torch]
type = Entity
light = TorchLight
emittercomponent = TorchFire

[Switch]
type = Entity
render = SwitchRender
triggerbody = SwitchTrigger

[HeroRender]
type = Render
modelfile = Assets/Model/Hero.bin
texturefile = Assets/Textures/Wood.png
normalfile = Assets/Textures/Flat.png
shaderfile = SkinnedModelShader

[CrateRender]
type = Render
modelfile = Assets/Model/Crate.bin
texturefile = Assets/Textures/Wood.png
normalfile = Assets/Textures/Flat.png
effectfile = Assets/Textures/Flat.png
shaderfile = StaticModelShader
color = (0.5|0.5|1)

[SwitchRender]
type = Render
modelfile = Sphere
texturefile = Assets/Elsewhere.png
shaderfile = StaticModelShader

[HeroBody]
type = Body
shape = Circle
radius = 0.4
mass = 1

[CrateBody]
type = Body
shape = Square
width = 2
height = 1
mass = 2

[BarrelBody]
type = Body
shape = Circle
radius = 0.5
mass = 1

[SwitchTrigger]
type = TriggerBody
shape = Circle
radius = 0.5

[TorchLight]
type = Light
radius = 3
height = 1

[TorchFire]
type = EmitterComponent
pattern = 1
quantity = 4
texture = Assets/Textures/Spark.png
shader = ParticleShader
)";

inline const char* kEditorLevel = R"([INFO]
mapsizex = 10
mapsizey = 8
tilesize = 2

[ENTITIES]
player1 = Hero(0.5|0.5|0)
neutral = Crate(2.5|1.5), Crate(4.5|1.5), Barrel(2.5|3.5), Torch(6.5|2.5), Switch(8.5|0.5)
)";

// The world fixture's Core, folder and session, in the editor state, with the real components.
class EditorWorld : public WorldFixture {
public:
    void SetUp() override {
        WorldFixture::SetUp();
        const std::filesystem::path root = m_folder.Path();
        for (const char* folder : {"Assets/Model", "Assets/Textures"})
            std::filesystem::create_directories(root / folder);
        for (const char* file : {"Assets/Model/Hero.bin", "Assets/Model/Crate.bin", "Assets/Model/notes.txt"})
            Write(file, "x");
        // Real pictures, so a chosen texture can be read; one outside the texture folder.
        const std::filesystem::path shipped = std::filesystem::path(QUILL_DATA_ROOT) / "Assets/Textures";
        std::filesystem::copy_file(shipped / "Floor.png", root / "Assets/Textures/Wood.png");
        std::filesystem::copy_file(shipped / "FlatNormal.png", root / "Assets/Textures/Flat.png");
        std::filesystem::copy_file(shipped / "Particle.png", root / "Assets/Textures/Spark.png");
        std::filesystem::copy_file(shipped / "White.png", root / "Assets/Elsewhere.png");
        Write("Assets/Textures/Broken.png", "not a picture");
        Write("design.txt", kEditorDesign);
        Write("Levels/Test.txt", kEditorLevel);
        Write("Levels/Other.txt", "[INFO]\nmapsizex = 6\nmapsizey = 6\ntilesize = 1\n");
        m_core->m_state = CORE_LEVEL_EDITOR;
        m_core->m_nextState = CORE_LEVEL_EDITOR;
        EmitterComponent::SetParticleManager(&m_particles);
        m_session.playerCount = 4;
        m_followCamera.SetPerspective(45.0f, 4.0f / 3.0f, 0.1f, 1000.0f);
        m_freeCamera.SetPerspective(45.0f, 4.0f / 3.0f, 0.1f, 1000.0f);
        m_freeCamera.m_position = glm::vec3(10.0f, -10.0f, 25.0f);
        m_freeCamera.Update();
    }

    void TearDown() override {
        StopEditor();
        StopWorld();
        EmitterComponent::SetParticleManager(nullptr);
        WorldFixture::TearDown();
    }

    // The world of levelFile, then the editor on it, each started as the Core starts them.
    void Start(const std::string& levelFile = "Levels/Test.txt") {
        StartEditorWorld(levelFile);
        StartEditor();
    }

    void StartEditorWorld(const std::string& levelFile) {
        m_physics = Physics::Create();
        m_core->m_stateSystems.push_back(m_physics);
        m_session.levelFile = levelFile;
        GameLogicServices services;
        services.session = &m_session;
        services.resources = &m_editorResources;
        services.installComponents = &InstallComponentFactories;
        m_logic = GameLogic::Create(services);
        m_core->m_stateSystems.insert(m_core->m_stateSystems.begin(), m_logic);
        m_logic->Initialize();
    }

    void StartEditor() {
        LevelEditorServices services;
        services.settings = &m_settings;
        services.picker = &m_picker;
        services.resources = &m_editorResources;
        services.shaderNames = {"StaticModelShader", "SkinnedModelShader", "ParticleShader", "DebugShader"};
        services.followCamera = &m_followCamera;
        services.freeCamera = &m_freeCamera;
        services.freeCameraMode = &m_freeCameraMode;
        services.ambientColour = &m_ambient;
        services.lines = &m_lines;
        services.windowWidth = 1024;
        services.windowHeight = 768;
        m_editor = LevelEditor::Create(services);
        m_core->m_stateSystems.push_back(m_editor);
        m_editor->Initialize();
    }

    // As Core::ClearStateSystems: the editor goes first.
    void StopEditor() {
        if (!m_editor)
            return;
        m_core->m_stateSystems.pop_back();
        delete m_editor;
        m_editor = nullptr;
    }

    // The physics goes before the world, as the Core ends them.
    void StopWorld() {
        if (m_core->m_stateSystems.size() == 2)
            m_core->m_stateSystems.pop_back();
        delete m_physics;
        m_physics = nullptr;
        EndWorld();
    }

    // The live entities of a definition, in id order.
    static std::vector<Entity*> EntitiesOf(const std::string& defName) {
        std::vector<Entity*> found;
        for (const auto& entry : g_entities) {
            if (entry.second->GetDef()->name == defName && !entry.second->IsDestroyed())
                found.push_back(entry.second);
        }
        return found;
    }
    static Entity* First(const std::string& defName) {
        const std::vector<Entity*> found = EntitiesOf(defName);
        return found.empty() ? nullptr : found.front();
    }

    // Whether an entry of a bar is shown, as the bars would draw it.
    static bool IsShown(const char* bar, const char* entry) {
        const TwBar* b = g_tweakBar->FindBar(bar);
        const TweakEntry* e = b ? g_tweakBar->FindEntry(*b, entry) : nullptr;
        EXPECT_NE(e, nullptr) << bar << "/" << entry;
        return e && g_tweakBar->IsShown(*b, *e);
    }

    template <class T>
    void SetFloatTo(float value, T* bound) {
        LevelEditor::OnSetFloat(&value, bound);
    }
    void SetInt(int value, int* bound) { LevelEditor::OnSetValue(&value, bound); }
    void TypeName(const char* text) {
        char value[100] = {};
        std::strncpy(value, text, sizeof value - 1);
        LevelEditor::OnSetName(value, m_editor->m_entityName);
    }
    void Select(Entity* entity) { m_editor->SelectEntity(entity, glm::vec3(entity->GetPosition(), 0.0f)); }

    EditorResources m_editorResources;
    ParticleManager m_particles;
    GroundPicker m_picker;
    RecordingLines m_lines;
    FollowCamera m_followCamera;
    CFreeCamera m_freeCamera;
    bool m_freeCameraMode = false;
    glm::vec3 m_ambient{0.0f};
    LevelEditorSettings m_settings;
    Physics* m_physics = nullptr;
    LevelEditor* m_editor = nullptr;
};
