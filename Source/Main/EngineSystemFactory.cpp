// The engine's systems in creation order. Without a graphics system (headless tests) the level
// editor has nothing to show or pick with; a named stand-in keeps its place in that order.
#include "Main/EngineSystemFactory.h"

#include "ArtPipeline/ArtPipeline.h"
#include "Audio/Audio.h"
#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/ComponentFactories.h"
#include "Game/EmitterComponent.h"
#include "Game/Game.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleRenderer.h"
#include "Graphics/TwoDLayer.h"
#include "Input/InputSystem.h"
#include "LevelEditor/LevelEditor.h"
#include "Main/EngineInputServices.h"
#include "Main/GraphicsDesignResources.h"
#include "Main/ISystem.h"
#include "Main/WindowsSystem.h"
#include "Menus/Menus.h"
#include "Network/Network.h"
#include "Physics/Physics.h"
#include "Script/Script.h"
#include "UserInterface/UserInterface.h"

namespace {

class StandInSystem : public ISystem {
public:
    explicit StandInSystem(const char* name) : m_name(name) { Log("Created system %s", m_name); }
    ~StandInSystem() override { Log("Destroyed system %s", m_name); }
    std::string GetName() override { return m_name; }
    void Update(float) override {}

private:
    const char* m_name;
};

// The window icon comes through the picture loader like every other picture; a missing or
// refused one is logged there and the window keeps its default icon.
void SetWindowIcon(GameWindow& window) {
    const std::optional<ImageData> icon = LoadImageData("game.ico");
    if (!icon)
        return;
    const bool redFirst = icon->layout == PIXELS_RGB || icon->layout == PIXELS_RGBA;
    window.SetIcon(icon->pixels.data(), icon->width, icon->height, icon->bytesPerPixel, redFirst);
}

// The level editor picks through the graphics system's view of the frame.
class GraphicsEntityPicker : public IEntityPicker {
public:
    Entity* PickObject(const glm::vec2& point, glm::vec3& world) override {
        return g_graphics ? g_graphics->PickObject(point, world) : nullptr;
    }
    bool PickGround(const glm::vec2& point, glm::vec3& world) override {
        return g_graphics && g_graphics->PickGroundPoint(point, world);
    }
};

// The game's component classes, then the script and AI components, which live above the game.
void InstallEngineComponents(const Design& design) {
    InstallComponentFactories(design);
    InstallScriptComponents(design);
}

// The script interfaces other subsystems add to every Lua state, in registration order.
const std::vector<ScriptApiHook> kScriptApiHooks = {&RegisterUserInterfaceScript};

} // namespace

EngineSystemFactory::EngineSystemFactory() = default;
EngineSystemFactory::~EngineSystemFactory() {
    if (m_particles && EmitterComponent::GetParticleManager() == &m_particles->GetManager())
        EmitterComponent::SetParticleManager(nullptr);
}

void EngineSystemFactory::CreatePersistentSystems(std::vector<ISystem*>& systems) {
    systems.push_back(WindowsSystem::Create());
    SetWindowIcon(g_windowsSystem->m_gameWindow);
    CreateGraphics(systems, g_windowsSystem->m_gameWindow.m_width, g_windowsSystem->m_gameWindow.m_height);
    m_twoDLayer = std::make_unique<TwoDLayer>(g_graphics->m_resources);
    g_graphics->AddFramePass(FRAME_TEXT, &m_twoDLayer->GetTextPass());
    g_graphics->AddFramePass(FRAME_PICTURES, &m_twoDLayer->GetPicturePass());
    m_particles = std::make_unique<ParticleRenderer>();
    m_particles->Init(g_graphics->m_resources);
    g_graphics->AddFramePass(FRAME_PARTICLES, m_particles.get());
    EmitterComponent::SetParticleManager(&m_particles->GetManager());
    CreateInput(systems);
    systems.push_back(Audio::Create());
    CreateNetwork(systems);
    systems.push_back(MenuSystem::Create());
}

void EngineSystemFactory::ShowSplash() {
    if (g_menuSystem != nullptr)
        g_menuSystem->ShowSplash();
}

void EngineSystemFactory::ShowMainMenu() {
    if (g_menuSystem != nullptr)
        g_menuSystem->ShowMainMenu();
}

void EngineSystemFactory::CreateGraphics(std::vector<ISystem*>& systems, int width, int height,
                                         const std::string& rootFolder) {
    systems.push_back(Graphics::Create(width, height, rootFolder));
    g_graphics->SetWorld(&m_worldView);
}

void EngineSystemFactory::CreateInput(std::vector<ISystem*>& systems) {
    systems.push_back(InputSystem::Create(std::make_unique<EngineInputServices>()));
}

void EngineSystemFactory::CreateNetwork(std::vector<ISystem*>& systems) {
    QASSERT(g_core);
    systems.push_back(Network::Create(*g_core));
    g_network->SetWorld(&m_session);
}

void EngineSystemFactory::CreateStateSystems(CoreState state, std::vector<ISystem*>& systems) {
    systems.push_back(LuaStateManager::Create(kScriptApiHooks));
    GameLogicServices services;
    services.session = &m_session;
    services.scripts = g_luaStateManager;
    // The graphics system's resource manager makes the design's materials; without it (no
    // window) the design's files are only checked. The last world has ended by now, so the
    // adapter it used can go.
    m_graphicsResources.reset();
    if (g_graphics)
        m_graphicsResources = std::make_unique<GraphicsDesignResources>(g_graphics->m_resources);
    services.resources = m_graphicsResources ? static_cast<IDesignResources*>(m_graphicsResources.get()) : &m_resources;
    services.installComponents = &InstallEngineComponents;
    systems.push_back(GameLogic::Create(services));
    systems.push_back(Physics::Create());
    if (g_graphics)
        g_physics->SetDebugLines(&g_graphics->m_debugLines);
    if (state != CORE_LEVEL_EDITOR) {
        systems.push_back(UserInterface::Create());
        return;
    }
    CreateLevelEditor(systems, *services.resources);
}

void EngineSystemFactory::CreateLevelEditor(std::vector<ISystem*>& systems, IDesignResources& resources) {
    // The editor shows and picks through the graphics system; without one there is nothing to
    // edit with.
    if (!g_graphics) {
        systems.push_back(new StandInSystem("LevelEditor"));
        return;
    }
    if (!m_editorPicker)
        m_editorPicker = std::make_unique<GraphicsEntityPicker>();
    LevelEditorServices editor;
    editor.settings = &m_editorSettings;
    editor.picker = m_editorPicker.get();
    editor.resources = &resources;
    editor.shaderNames = g_graphics->m_resources.GetShaderNames();
    editor.followCamera = &g_graphics->m_followCamera;
    editor.freeCamera = &g_graphics->m_freeCamera;
    editor.freeCameraMode = &g_graphics->m_freeCameraMode;
    editor.ambientColour = &g_graphics->m_lightCollector.m_ambient;
    editor.lines = &g_graphics->m_debugLines;
    editor.graphics = g_graphics;
    editor.windowWidth = g_graphics->m_width;
    editor.windowHeight = g_graphics->m_height;
    systems.push_back(LevelEditor::Create(editor));
}
