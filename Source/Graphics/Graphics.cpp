// The Graphics system: start-up of GL and its resources, the frame's order, the messages it
// reacts to, the component lists and picking.
#include "Graphics/Graphics.h"

#include "Base/Assert.h"
#include "Base/FileUtils.h"
#include "Base/Log.h"
#include "Base/Timer.h"
#include "Graphics/FBO.h"
#include "Graphics/Material.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

// Runs the renderer from GL start-up to the buffer swap and answers what lies under the cursor.
// Initialize sets GL state, loads resources and builds the projections, which the later steps rely
// on. Each Update then moves the cameras, collects lights, draws, advances animations and swaps.
// Messages change the same state between frames: a resize rebuilds projections and the off-screen
// buffer, a new hero redirects the follow camera. Drawing and picking share the render list, and
// picking goes through whichever camera m_freeCameraMode selects.
Graphics* g_graphics = nullptr;

namespace {

// Registered at start-up in this order; "Font" is sampled by the text renderer.
Timer s_fontTimer("Font");
Timer s_graphicsTimer("Graphics");
Timer s_cameraLightTimer("CameraLight");
Timer s_renderTimer("Render");
Timer s_particleTimer("Particle");
Timer s_animationTimer("Animation");
Timer s_swapTimer("Swap Window");
Timer s_pickTimer("PickObject");

// Times one scope.
class TimedScope {
public:
    explicit TimedScope(Timer& timer) : m_timer(timer) { m_timer.Start(); }
    // Stopping in the destructor also covers early returns and keeps nested scopes in order, the
    // inner timer stopping first.
    ~TimedScope() { m_timer.Stop(); }
    TimedScope(const TimedScope&) = delete;
    TimedScope& operator=(const TimedScope&) = delete;

private:
    Timer& m_timer;
};

void LogGLString(const char* format, GLenum name) {
    const GLubyte* text = glGetString(name);
    // glGetString returns null on an error, which must not reach a %s.
    Log(format, text ? reinterpret_cast<const char*>(text) : "");
}

} // namespace

Graphics* Graphics::Create(int width, int height, const std::string& rootFolder) {
    // Only Create sets g_graphics; an instance built directly leaves it alone.
    g_graphics = new Graphics(width, height, rootFolder);
    return g_graphics;
}

Graphics::Graphics(int width, int height, const std::string& rootFolder)
    : m_resources(rootFolder), m_width(width), m_height(height) {
    m_freeCamera.m_speed = 5.0f;
    m_preloadFiles.reserve(50);
}

Graphics::~Graphics() {
    // Another instance may have taken the global since, and its pointer must survive.
    if (g_graphics == this)
        g_graphics = nullptr;
    m_fbo.reset();
}

void Graphics::SetWorld(IGraphicsWorld* world) {
    m_world = world;
    // The follow camera keeps its own world pointer, so both have to change together.
    m_followCamera.SetWorld(world);
}

// ---- Start-up ---------------------------------------------------------------------------

void Graphics::Initialize() {
    // Without a window system m_window keeps its value, null by default, and Update then skips the
    // swap.
    if (g_windowsSystem)
        m_window = &g_windowsSystem->m_gameWindow;
    // GL entry points and state come first, since everything below creates GL objects.
    InitGL();
    InitResources();
    // Scales first, then shifts: -1 becomes -0.5 + 0.5 = 0, and 1 becomes 0.5 + 0.5 = 1.
    m_biasMatrix = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    m_fbo = std::make_unique<FBO>(m_width, m_height);
    // Looked up once here; the programs exist only after InitResources has loaded them.
    m_staticOutlineShader = m_resources.GetShader("StaticModelOutlineShader");
    m_skinnedOutlineShader = m_resources.GetShader("SkinnedModelOutlineShader");
    m_billboardShader = m_resources.GetShader("BillBoardShader");
    PreloadTextures("Assets/Menu");
}

void Graphics::InitGL() {
    // Makes GLEW fetch entry points even when the driver does not list their extensions, as can
    // happen in a core context.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK)
        Log("Initialize GLEW failed: %s", reinterpret_cast<const char*>(glewGetErrorString(status)));
    // glewInit may leave a harmless error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Point sprites are always on in a core context, which refuses the switch itself.
    glEnable(GL_POINT_SPRITE);
    // Drops the error a refused switch raises, so that a later glGetError does not report it for
    // another call.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Lets the vertex shader choose the size of each point through gl_PointSize.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, m_width, m_height);
    LogGLString("OpenGL Vendor:   %s", GL_VENDOR);
    LogGLString("OpenGL Renderer: %s", GL_RENDERER);
    LogGLString("OpenGL Version:  %s", GL_VERSION);
    LogGLString("GLSL Version:    %s", GL_SHADING_LANGUAGE_VERSION);
}

void Graphics::InitResources() {
    m_resources.LoadPrimitiveModels();
    m_resources.LoadShaders();
    SetupProjection();
    m_debugLines.Init(&m_resources, &m_followCamera, &m_freeCamera, &m_freeCameraMode);
}

void Graphics::SetupProjection() {
    glViewport(0, 0, m_width, m_height);
    // The guard avoids dividing by a height of 0; 800 x 600 gives 1.333.
    const float aspect = m_height > 0 ? float(m_width) / float(m_height) : 1.0f;
    m_followCamera.SetPerspective(m_fieldOfView, aspect, 0.1f, 1000.0f);
    // Bottom is the height and top is 0, which turns y downwards to match window pixels.
    m_orthographic = glm::ortho(0.0f, float(m_width), float(m_height), 0.0f, -1.0f, 1.0f);
    m_freeCamera.SetPerspective(m_fieldOfView, aspect, 0.1f, 1000.0f);
    m_freeCamera.m_position = glm::vec3(10.0f, -10.0f, 25.0f);
    // Rebuilds the view and the combined matrix from the position and projection just set.
    m_freeCamera.Update();
}

void Graphics::PreloadTextures(const std::string& folder) {
    std::vector<std::string> names;
    // Listing needs the path with the root folder, while the names queued below stay relative to
    // it, the form used for resource names.
    ListImageFiles(names, m_resources.FilePath(folder), false);
    for (const std::string& name : names)
        m_preloadFiles.push_back(folder + "/" + name);
    for (const std::string& file : m_preloadFiles)
        m_resources.GetTexture(file);
    m_preloadFiles.clear();
}

// ---- The frame ---------------------------------------------------------------------------

void Graphics::Update(float dt) {
    TimedScope graphics(s_graphicsTimer);
    {
        TimedScope cameraLight(s_cameraLightTimer);
        // Cameras and lights are brought up to date before Render, so that the frame is drawn with
        // this step's values.
        m_followCamera.Update(dt);
        m_freeCamera.Update();
        m_lightCollector.Collect();
    }
    m_frameRate.AddFrame(dt);
    {
        TimedScope render(s_renderTimer);
        Render(dt);
    }
    {
        TimedScope animation(s_animationTimer);
        // Runs after drawing, so what the components change here shows up in the next frame.
        for (IAnimationComponent* component : m_animationList)
            component->Update(dt);
    }
    // Lives to the end of the function, so it times only the swap and stops just before the
    // Graphics timer.
    TimedScope swap(s_swapTimer);
    if (m_window)
        m_window->SwapBuffers();
}

void Graphics::AddFramePass(FrameStage stage, IFramePass* pass) {
    // The stage indexes m_framePasses directly, so it must be in range.
    QASSERT(stage >= 0 && stage < NUM_FRAME_STAGES && pass);
    m_framePasses[stage].push_back(pass);
}

void Graphics::RemoveFramePass(IFramePass* pass) {
    for (std::vector<IFramePass*>& stage : m_framePasses)
        EraseAll(stage, pass);
}

void Graphics::AddRenderComponent(IRenderComponent* component) {
    const RenderSettings* def = &component->GetRenderSettings();
    QASSERT(def->material && def->material->m_model);
    // With orders 0, 1, 2 in the list, another 1 goes between the existing 1 and the 2. The order
    // is read at insertion; changing it later does not move the component.
    InsertByOrder(m_renderList, component);
}

void Graphics::RemoveRenderComponent(IRenderComponent* component) {
    EraseAll(m_renderList, component);
}

void Graphics::AddAnimationComponent(IAnimationComponent* component) {
    m_animationList.push_back(component);
}

void Graphics::RemoveAnimationComponent(IAnimationComponent* component) {
    EraseAll(m_animationList, component);
}

// ---- Messages ----------------------------------------------------------------------------

void Graphics::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_NEWGAME:
        PreloadTextures("Assets/UserInterface");
        break;
    case MSG_EXITGAME:
    case MSG_LOAD_NEXT_LEVEL:
        // Both ways out of a level end up here, so a pass has one place to drop what it holds of
        // the world.
        for (const std::vector<IFramePass*>& stage : m_framePasses)
            for (IFramePass* pass : stage)
                pass->OnWorldLeft();
        break;
    case MSG_MOUSE_WHEEL:
        m_followCamera.Zoom(static_cast<MouseWheelMsg*>(msg)->m_y < 0);
        break;
    case MSG_CREATE_HERO: {
        const CreateHeroMsg* hero = static_cast<CreateHeroMsg*>(msg);
        const bool editor = g_core && g_core->m_state == CORE_LEVEL_EDITOR;
        // Heroes of other players leave the camera alone, and in the level editor it follows no
        // new hero at all.
        if (!editor && m_world && m_world->IsLocalPlayer(hero->m_player))
            m_followCamera.FollowEntity(hero->GetEntityId());
        break;
    }
    case MSG_WINDOW_RESIZE: {
        const WindowResizeMsg* resize = static_cast<WindowResizeMsg*>(msg);
        ResizeWindow(int(resize->m_width), int(resize->m_height));
        break;
    }
    default:
        break;
    }
}

void Graphics::ResizeWindow(int width, int height) {
    // The size is stored first because SetupProjection reads it from the members.
    m_width = width;
    m_height = height;
    SetupProjection();
    // Null until Initialize has created it, so an earlier resize only updates the size and
    // projections.
    if (m_fbo) {
        m_fbo->width = width;
        m_fbo->height = height;
        m_fbo->Init();
    }
    // Goes out last, when the size, projections and buffer already match the new resolution.
    ResolutionUpdateMsg update;
    update.m_width = width;
    update.m_height = height;
    if (g_core)
        g_core->SendMessage(&update);
}

// ---- Picking -----------------------------------------------------------------------------

const glm::mat4& Graphics::ActiveView() const {
    // The three accessors test the same flag, so view and projection come from the same camera.
    return m_freeCameraMode ? m_freeCamera.m_view : m_followCamera.m_view;
}

const glm::mat4& Graphics::ActiveProjection() const {
    return m_freeCameraMode ? m_freeCamera.m_projection : m_followCamera.m_projection;
}

const glm::mat4& Graphics::ActiveViewProjection() const {
    return m_freeCameraMode ? m_freeCamera.m_viewProjection : m_followCamera.m_viewProjection;
}

glm::vec3 Graphics::Unproject(const glm::vec2& point, float depth) const {
    return UnprojectPoint(point, depth, ActiveProjection(), ActiveView(), m_width, m_height);
}

Entity* Graphics::PickObject(const glm::vec2& point, glm::vec3& world) {
    TimedScope pick(s_pickTimer);
    return Pick(point, world);
}

bool Graphics::PickGroundPoint(const glm::vec2& point, glm::vec3& world) const {
    return PickGround(point, ActiveProjection(), ActiveView(), m_width, m_height, world);
}

Entity* Graphics::Pick(const glm::vec2& point, glm::vec3& world) {
    // The ray starts and aims through the view shown, so the ground point is the one drawn
    // under the cursor even while the camera glides.
    glm::vec3 ground(0.0f);
    // When the ray misses the ground, world keeps the caller's value, and the lookups below use
    // that point.
    if (PickGroundPoint(point, ground))
        world = ground;
    if (!m_world)
        return nullptr;
    // Physics bodies win over everything else; outside the level editor they are the only things
    // that can be picked.
    if (Entity* owner = m_world->GetBodyOwnerAt(glm::vec2(world)))
        return owner;
    if (!g_core || g_core->m_state != CORE_LEVEL_EDITOR)
        return nullptr;
    // A trigger returns before the depth pick, so world stays the ground point in that case.
    if (Entity* owner = m_world->GetTriggerOwnerAt(glm::vec2(world)))
        return owner;
    return DepthPick(point, world);
}

Entity* Graphics::DepthPick(const glm::vec2& point, glm::vec3& world) {
    // The pixel is clamped inside the framebuffer: row height - y of the window's top row
    // would lie outside it and leave the depth unread.
    const glm::ivec2 pixel = FramebufferPixel(point, m_width, m_height);
    // 1 is the far plane, the value that stands if the read delivers nothing.
    float depth = 1.0f;
    glReadPixels(pixel.x, pixel.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    const glm::vec3 p = Unproject(point, depth);
    Entity* best = nullptr;
    // Doubles as the pick radius. The comparison is strict, so an entity at exactly 100 is not
    // picked, and of two equally near ones the earlier in the render list wins.
    float bestDistance = 100.0f;
    for (const IRenderComponent* component : m_renderList) {
        // Owners with a body are left to the body lookup in Pick.
        if (component->OwnerHasBody())
            continue;
        const glm::vec2 ground = component->GetOwnerPosition();
        // Measured in 3D to the owner's spot on the ground: a surface point (3, 4, 12) is 13 away
        // from an owner at (0, 0), so height counts too.
        const float distance = glm::length(p - glm::vec3(ground.x, ground.y, 0.0f));
        if (distance < bestDistance) {
            best = component->GetOwnerEntity();
            bestDistance = distance;
        }
    }
    // Overwritten even when no entity was near enough and null is returned.
    world = p;
    return best;
}
