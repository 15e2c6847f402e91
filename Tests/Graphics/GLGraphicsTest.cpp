// The Graphics system on a real driver: start-up and the off-screen buffer across a resize,
// the order and GL state of the frame's passes, a lit frame read back, outlines in the
// off-screen buffer and depth picking.
#include "Graphics/Graphics.h"
#include "ArtPipeline/ArtPipeline.h"
#include "Graphics/FBO.h"
#include "Graphics/Model.h"
#include "Main/Messages.h"
#include "FakeGraphicsWorld.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class GLGraphicsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        graphics = std::make_unique<Graphics>(GLTestContext::Width(), GLTestContext::Height(), QUILL_DATA_ROOT);
        graphics->Initialize();
        graphics->SetWorld(&world);
        world.tileSize = 1;
        world.mapSizeX = 8;
        world.mapSizeY = 8;
        world.entities[1] = glm::vec2(0.5f, 0.5f);
        graphics->m_followCamera.FollowEntity(1);
    }
    void TearDown() override {
        graphics.reset();
        g_lightList.clear();
    }

    // A component drawing material at the followed entity's place.
    FakeRenderComponent Place(Material* material, int order) {
        FakeRenderComponent c;
        c.settings.material = material;
        c.settings.order = order;
        c.position = world.entities[1];
        c.translation = glm::translate(glm::mat4(1.0f), glm::vec3(c.position, 0.0f));
        return c;
    }

    std::unique_ptr<Graphics> graphics;
    FakeGraphicsWorld world;
};

std::array<float, 4> CentreOf(GLenum source) {
    std::array<float, 4> rgba = {};
    glReadBuffer(source);
    glReadPixels(GLTestContext::Width() / 2, GLTestContext::Height() / 2, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
    return rgba;
}

class OverheadLight : public ILightSource {
public:
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(0.5f, 0.5f); }
    float GetOwnerHeight() const override { return 2.0f; }
    float GetLightHeight() const override { return 3.0f; }
    glm::vec3 GetColour() const override { return glm::vec3(1.0f); }
    float GetRadius() const override { return 30.0f; }
};

// Records the hooks in frame order with the GL state each one is given.
class RecordingPasses : public IFramePasses {
public:
    void DrawParticles(const glm::mat4&, float dt) override {
        GLboolean depthWrites = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        GLint blendDst = 0;
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
        calls.push_back(std::string("particles") + (depthWrites ? "" : " no-depth-writes") +
                        (blendDst == GL_ONE ? " additive" : "") + " dt=" + std::to_string(int(dt * 1000)));
    }
    void ClearParticles() override { calls.push_back("clear"); }
    void DrawText(const std::vector<HudText>& texts, const glm::mat4&) override {
        std::string line = "text";
        for (const HudText& t : texts)
            line += " " + t.text;
        calls.push_back(line);
    }
    void DrawUIImages(const glm::mat4&) override {
        calls.push_back(glIsEnabled(GL_DEPTH_TEST) ? "ui depth-test" : "ui");
    }
    void DrawEditorOverlay() override { calls.push_back("editor"); }
    glm::vec3 GetHighlightTint(const IRenderComponent&) override { return glm::vec3(0.0f); }
    bool IsEditorActive() const override { return editor; }

    std::vector<std::string> calls;
    bool editor = false;
};

TEST_F(GLGraphicsTest, OffScreenBufferIsCompleteAndFollowsTheWindowSize) {
    const FBO* fbo = graphics->GetFBO();
    ASSERT_TRUE(fbo);
    auto expectSize = [&](int w, int h) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo->framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, fbo->colourTexture);
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(format, GL_RGBA32F);
    };
    expectSize(256, 256);
    const GLuint firstDepth = fbo->depthBuffer;
    WindowResizeMsg resize;
    resize.m_width = 128.0f;
    resize.m_height = 96.0f;
    graphics->HandleMessage(&resize);
    expectSize(128, 96);
    EXPECT_FALSE(glIsRenderbuffer(firstDepth));  // the old depth buffer is released
    EXPECT_EQ(graphics->m_width, 128);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLGraphicsTest, PassesRunInFrameOrderWithTheirState) {
    RecordingPasses passes;
    graphics->SetFramePasses(&passes);
    graphics->QueueHudText({"hello", glm::vec2(1, 2), 1.0f, false, glm::vec3(1.0f)});
    graphics->Update(0.25f);
    passes.editor = true;
    graphics->Update(0.5f);
    MouseWheelMsg wheel;
    wheel.m_y = -1;
    graphics->HandleMessage(&wheel);
    EXPECT_NEAR(graphics->m_followCamera.m_zoom, 1.2f, 1e-6f);
    IMessage exitGame(MSG_EXITGAME);
    graphics->HandleMessage(&exitGame);
    const std::vector<std::string> expected = {
        "particles no-depth-writes additive dt=250", "text hello", "ui",
        "particles no-depth-writes additive dt=500", "text", "ui", "editor", "clear"};
    EXPECT_EQ(passes.calls, expected);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLGraphicsTest, LitCubeShowsAtTheCentreOnlyOnALitTileWithALight) {
    Material* cube = graphics->m_resources.CreateMaterial("Cube", "", "PointLightShader", "", glm::vec3(1.0f), "");
    FakeRenderComponent component = Place(cube, 2);
    graphics->RegisterRenderComponent(true, &component);
    OverheadLight light;
    struct Row {
        const char* name;
        bool light;
        bool litTile;
        bool alwaysDrawn;
        bool shows;
    };
    const Row rows[] = {{"light on a lit tile", true, true, false, true},
                        {"no light at all", false, true, true, false},
                        {"light, unlit tile", true, false, false, false},
                        {"light, unlit tile, always drawn", true, false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_lightList.clear();
        if (row.light)
            g_lightList.push_back(&light);
        world.litTiles.clear();
        if (row.litTile)
            world.litTiles[{0, 0}] = 1;
        component.settings.alwaysDrawn = row.alwaysDrawn;
        graphics->Update(1.0f / 60.0f);
        const std::array<float, 4> centre = CentreOf(GL_BACK);
        EXPECT_EQ(centre[1] > 0.2f, row.shows) << centre[0] << " " << centre[1] << " " << centre[2];
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The cube's top is nearer than the far plane; the top window row is clamped into the
    // framebuffer and reads a real depth.
    glm::vec3 world(0.0f);
    Entity* const owner = reinterpret_cast<Entity*>(&component);  // compared, never used
    component.owner = owner;
    EXPECT_EQ(graphics->DepthPick(glm::vec2(128.0f, 128.0f), world), owner);
    EXPECT_NEAR(world.z, 2.0f, 0.1f);  // the top face of the cube
    graphics->DepthPick(glm::vec2(3.0f, 0.0f), world);
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z));
    component.hasBody = true;
    EXPECT_EQ(graphics->DepthPick(glm::vec2(128.0f, 128.0f), world), nullptr);
    graphics->RegisterRenderComponent(false, &component);
    EXPECT_TRUE(graphics->GetRenderList().empty());
    graphics->m_resources.DestroyMaterial(cube);
}

class FirstFrameAnimation : public IAnimationComponent {
public:
    explicit FirstFrameAnimation(const Model& model) {
        m_clip.clip = model.m_animationDataSet->wholeAnimation.get();
        m_clip.m_currentJointPosesFrame.assign(model.m_animationDataSet->skeleton->numberOfJoints, 0);
    }
    void Update(float dt) override { m_updated += dt; }
    const ClipState& GetCurrentClip() const override { return m_clip; }
    float GetClipTime() const override { return 0.0f; }

    float m_updated = 0.0f;

private:
    ClipState m_clip;
};

TEST_F(GLGraphicsTest, HeroIsOutlinedOffScreenAndLitOnScreen) {
    Material* hero = graphics->m_resources.CreateMaterial("Assets/Model/Hero.bin", "Assets/Textures/HeroBlue.png",
                                                          "SkinnedModelShader", "Assets/Textures/FlatNormal.png",
                                                          glm::vec3(1.0f), "");
    Model* model = dynamic_cast<Model*>(hero->m_model);
    ASSERT_TRUE(model);
    FirstFrameAnimation animation(*model);
    graphics->RegisterAnimationComponent(true, &animation);
    FakeRenderComponent component = Place(hero, 2);
    // Stood up as the render component does: model y up, then turned to face the camera.
    component.rotation = glm::rotate(glm::mat4(1.0f), glm::radians(-135.0f), glm::vec3(0, 0, 1)) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
    component.animation = &animation;
    graphics->RegisterRenderComponent(true, &component);
    OverheadLight light;
    g_lightList.push_back(&light);
    world.litTiles[{0, 0}] = 1;
    graphics->Update(0.125f);
    EXPECT_FLOAT_EQ(animation.m_updated, 0.125f);
    // The hero stands about 20 units from the eye: a small figure around the screen centre,
    // lit from above, in its blue.
    std::vector<float> frame(size_t(GLTestContext::Width() * GLTestContext::Height() * 4));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GLTestContext::Width(), GLTestContext::Height(), GL_RGBA, GL_FLOAT, frame.data());
    int covered = 0;
    glm::vec3 sum(0.0f);
    glm::vec2 centre(0.0f);
    for (size_t i = 0; i < frame.size(); i += 4) {
        const glm::vec3 rgb(frame[i], frame[i + 1], frame[i + 2]);
        if (rgb.r + rgb.g + rgb.b <= 0.0f)
            continue;
        ++covered;
        sum += rgb;
        centre += glm::vec2(float((i / 4) % size_t(GLTestContext::Width())), float((i / 4) / size_t(GLTestContext::Width())));
    }
    ASSERT_GT(covered, 15);
    centre /= float(covered);
    EXPECT_NEAR(centre.x, GLTestContext::Width() / 2.0f, 12.0f);
    EXPECT_NEAR(centre.y, GLTestContext::Height() / 2.0f, 24.0f);
    EXPECT_GT(sum.b, sum.r);
    // The outline image holds the hero's normal and eye distance where it stands.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, graphics->GetFBO()->framebuffer);
    const std::array<float, 4> outline = CentreOf(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    EXPECT_GT(outline[0] + outline[1] + outline[2], 0.0f);
    EXPECT_GT(outline[3], 10.0f);  // about 20 units from the eye
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    graphics->RegisterRenderComponent(false, &component);
    graphics->RegisterAnimationComponent(false, &animation);
    graphics->m_resources.DestroyMaterial(hero);
}

} // namespace
