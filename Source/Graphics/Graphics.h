// Graphics: everything drawn on the screen. The Graphics system owns the cameras, the
// resource manager (models, shader programs, textures, materials), the off-screen outline
// buffer, the debug lines, the frame's lights and picking, keeps the render and animation
// lists of the world's components and draws one frame per main-loop pass, walking the passes
// other renderers add. The seams the world implements are in RenderSeams.h; the particle and
// 2D passes have headers of their own.
#pragma once

#include "Graphics/DebugLineRenderer.h"
#include "Graphics/FollowCamera.h"
#include "Graphics/FramePass.h"
#include "Graphics/FrameRules.h"
#include "Graphics/FreeCamera.h"
#include "Graphics/LightCollector.h"
#include "Graphics/RenderSeams.h"
#include "Graphics/ResourceManager.h"
#include "Main/ISystem.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class Entity;
class GameWindow;
struct FBO;

class Graphics : public ISystem {
public:
    // Allocates the one Graphics with the window size and sets g_graphics. rootFolder is put
    // before every resource file name (empty: the working folder).
    static Graphics* Create(int width, int height, const std::string& rootFolder = "");
    Graphics(int width, int height, const std::string& rootFolder = "");
    // Clears g_graphics and releases every resource and the off-screen buffer.
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Needs the GL context: GL state, shapes and programs, projections, the off-screen buffer,
    // then the menu pictures.
    void Initialize() override;
    std::string GetName() override { return "Graphics"; }
    // Cameras and lights, the frame's passes, the animations, then the swap.
    void Update(float dt) override;
    void HandleMessage(IMessage* msg) override;

    // The world the frame reads (null for none: the program gives the running game's). Not
    // owned.
    void SetWorld(IGraphicsWorld* world);
    // Adds pass at the end of its stage. Not owned: it stays alive while it is added, or until
    // the graphics system ends.
    void AddFramePass(FrameStage stage, IFramePass* pass);
    // Every occurrence, in every stage.
    void RemoveFramePass(IFramePass* pass);
    // The level editor's highlight while it runs; null for none. Not owned.
    void SetComponentHighlight(IComponentHighlight* highlight) { m_highlight = highlight; }

    // Inserted by its definition's order; asserts that it has a renderable.
    void AddRenderComponent(IRenderComponent* component);
    // Every occurrence.
    void RemoveRenderComponent(IRenderComponent* component);
    void AddAnimationComponent(IAnimationComponent* component);
    void RemoveAnimationComponent(IAnimationComponent* component);
    // One line of text for this frame's HUD text pass.
    void QueueHudText(const HudText& text) { m_hudTexts.push_back(text); }

    // The entity under a window pixel (origin top-left) and the ground point there (in the
    // level editor, after a depth pick, the drawn point under the pixel instead).
    Entity* PickObject(const glm::vec2& point, glm::vec3& world);
    // The point of the ground plane under a window pixel, through the camera shown; false
    // when the pixel's ray misses the ground.
    [[nodiscard]] bool PickGroundPoint(const glm::vec2& point, glm::vec3& world) const;
    // The world point under a pixel at a window depth, through the camera of the frame.
    [[nodiscard]] glm::vec3 Unproject(const glm::vec2& point, float depth) const;
    // The nearest drawn entity without a body within 100 units of the depth under the pixel.
    Entity* DepthPick(const glm::vec2& point, glm::vec3& world);

    [[nodiscard]] std::string GetTextureName(const Texture* texture) const { return m_resources.GetTextureName(texture); }
    [[nodiscard]] std::string GetShaderName(const GLSLShader* shader) const { return m_resources.GetShaderName(shader); }
    [[nodiscard]] std::string GetModelName(const RenderableObject* model) const { return m_resources.GetModelName(model); }

    [[nodiscard]] const std::vector<IRenderComponent*>& GetRenderList() const { return m_renderList; }
    [[nodiscard]] const FBO* GetFBO() const { return m_fbo.get(); }
    [[nodiscard]] float GetFramesPerSecond() const { return m_frameRate.GetFramesPerSecond(); }

    GameWindow* m_window = nullptr;  // the window system's, shown after each frame; null for none
    DebugLineRenderer m_debugLines;
    FollowCamera m_followCamera;
    glm::mat4 m_orthographic{1.0f};  // window pixels, origin top-left, y down
    glm::mat4 m_identityView{1.0f};  // the view of all 2D drawing
    CFreeCamera m_freeCamera;
    bool m_freeCameraMode = false;   // written by the level editor
    ResourceManager m_resources;
    LightCollector m_lightCollector;
    float m_fieldOfView = 45.0f;     // degrees
    int m_width = 0;
    int m_height = 0;
    glm::mat4 m_biasMatrix{1.0f};    // clip -1..1 to texture 0..1

private:
    void InitGL();
    void InitResources();
    void SetupProjection();
    void PreloadTextures(const std::string& folder);
    void ResizeWindow(int width, int height);

    // The passes of one frame, in order.
    void Render(float dt);
    void RenderOutlinePass(const glm::mat4& view, const glm::mat4& projection);
    void RenderMainPass(const glm::mat4& view, const glm::mat4& projection);
    void RenderParticles(const FrameView& frame);
    void RenderHudText(const FrameView& frame);
    void RenderUIImages(const FrameView& frame);
    void RunStage(FrameStage stage, const FrameView& frame);
    void DrawLitComponent(IRenderComponent& component, const glm::mat4& view, const glm::mat4& projection);

    [[nodiscard]] bool IsVisible(const IRenderComponent& component) const;
    [[nodiscard]] bool IsEditorActive() const;
    [[nodiscard]] const glm::mat4& ActiveView() const;
    [[nodiscard]] const glm::mat4& ActiveProjection() const;
    [[nodiscard]] const glm::mat4& ActiveViewProjection() const;
    Entity* Pick(const glm::vec2& point, glm::vec3& world);

    std::vector<IRenderComponent*> m_renderList;       // ascending definition order
    std::vector<IAnimationComponent*> m_animationList;  // registration order
    std::vector<HudText> m_hudTexts;                    // this frame's, emptied by the text stage
    FrameRateCounter m_frameRate;
    std::unique_ptr<FBO> m_fbo;
    GLSLShader* m_staticOutlineShader = nullptr;
    GLSLShader* m_skinnedOutlineShader = nullptr;
    GLSLShader* m_billboardShader = nullptr;
    std::vector<std::string> m_preloadFiles;
    IGraphicsWorld* m_world = nullptr;
    std::vector<IFramePass*> m_framePasses[NUM_FRAME_STAGES];  // each in the order added
    IComponentHighlight* m_highlight = nullptr;
};

extern Graphics* g_graphics;
