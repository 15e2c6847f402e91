// The Graphics system on a real driver: start-up and the off-screen buffer across a resize,
// the order and GL state of the frame's passes, a lit frame read back, outlines in the
// off-screen buffer and depth picking.
#include "Graphics/Graphics.h"
#include "ArtPipeline/ArtPipeline.h"
#include "Graphics/FBO.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Main/Messages.h"
#include "FakeGraphicsWorld.h"
#include "Support/GLTestContext.h"
#include "Support/NoSystemsFactory.h"
#include "Support/RecordingCore.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a complete Graphics object on a GL context and judges it by what it leaves behind: GL
// state, recorded pass calls and pixels read back. The fixture builds a new Graphics and an 8 x 8
// world for each test, with the camera following entity 1. A test then registers fake components,
// lights or passes, calls Update once per frame and reads the back buffer or the off-screen
// buffer. Graphics is handed plain pointers to these fakes, so components are removed before their
// materials are destroyed, and the globals g_lightList and g_core must not keep pointers to a
// test's locals.
class GLGraphicsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check Graphics would be built and would make GL calls with no context behind them.
        if (IsSkipped() || HasFailure())
            return;
        graphics = std::make_unique<Graphics>(GLTestContext::Width(), GLTestContext::Height(), QUILL_DATA_ROOT);
        graphics->Initialize();
        graphics->SetWorld(&world);
        world.tileSize = 1;
        world.mapSizeX = 8;
        world.mapSizeY = 8;
        // With tiles 1 unit wide this is the middle of tile (0, 0), so lighting that tile decides
        // whether things standing at the followed spot are visible.
        world.entities[1] = glm::vec2(0.5f, 0.5f);
        graphics->m_followCamera.FollowEntity(1);
    }
    void TearDown() override {
        // world is declared after graphics and would be destroyed before it. Resetting here ends
        // Graphics while the world it was given still exists.
        graphics.reset();
        // The lights are locals of the test bodies and are gone by now; the next test must not
        // find their addresses in the list.
        g_lightList.clear();
    }

    // A component drawing material at the followed entity's place.
    FakeRenderComponent Place(Material* material, int order) {
        FakeRenderComponent c;
        c.settings.material = material;
        c.settings.order = order;
        c.position = world.entities[1];
        // The spot is held twice, as a ground point and as a matrix. Code that moves the component
        // has to change both, as the training room test does.
        c.translation = glm::translate(glm::mat4(1.0f), glm::vec3(c.position, 0.0f));
        return c;
    }

    std::unique_ptr<Graphics> graphics;
    FakeGraphicsWorld world;
};

// Reads one pixel from whichever framebuffer is bound for reading, so source has to suit it:
// GL_BACK for the window, GL_COLOR_ATTACHMENT0 for the off-screen buffer. Reading floats lets
// values above 1, such as an eye distance, come through.
std::array<float, 4> CentreOf(GLenum source) {
    std::array<float, 4> rgba = {};
    glReadBuffer(source);
    glReadPixels(GLTestContext::Width() / 2, GLTestContext::Height() / 2, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
    return rgba;
}

// Stands right above the followed spot at height 2 + 3 = 5, with a radius of 30 that reaches well
// past the things placed there. It is white, so any colour in the picture comes from the material.
class OverheadLight : public ILightSource {
public:
    glm::vec2 GetOwnerPosition() const override { return glm::vec2(0.5f, 0.5f); }
    float GetOwnerHeight() const override { return 2.0f; }
    float GetLightHeight() const override { return 3.0f; }
    glm::vec3 GetColour() const override { return glm::vec3(1.0f); }
    float GetRadius() const override { return 30.0f; }
};

// Records the passes in frame order with the GL state each one is given: one pass for each
// stage, and the editor's overlay and highlight once the editor opens.
class RecordingPasses {
public:
    void AddTo(Graphics& graphics) {
        graphics.AddFramePass(FRAME_PARTICLES, &m_particles);
        graphics.AddFramePass(FRAME_TEXT, &m_text);
        graphics.AddFramePass(FRAME_PICTURES, &m_pictures);
    }
    void OpenEditor(Graphics& graphics) {
        graphics.AddFramePass(FRAME_OVERLAY, &m_overlay);
        graphics.SetComponentHighlight(&m_highlight);
    }

    // calls grows over all frames and gives their order, while lastTexts is overwritten by each
    // text pass and holds just the latest frame's.
    std::vector<std::string> calls;
    std::vector<HudText> lastTexts;

private:
    class Particles : public IFramePass {
    public:
        explicit Particles(RecordingPasses& r) : m_r(r) {}
        void Draw(const FrameView& frame) override {
            GLboolean depthWrites = GL_TRUE;
            // The state has to be read inside Draw, because it holds only while this pass runs;
            // the test finds depth writes on again after the frame.
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
            GLint blendDst = 0;
            glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
            // Words are added only for the state found, so one string comparison checks call,
            // state and time step together: writes off, additive blending and 0.25 s give
            // "particles no-depth-writes additive dt=250".
            m_r.calls.push_back(std::string("particles") + (depthWrites ? "" : " no-depth-writes") +
                                (blendDst == GL_ONE ? " additive" : "") + " dt=" + std::to_string(int(frame.dt * 1000)));
        }
        void OnWorldLeft() override { m_r.calls.push_back("clear"); }
        RecordingPasses& m_r;
    };
    class Text : public IFramePass {
    public:
        explicit Text(RecordingPasses& r) : m_r(r) {}
        void Draw(const FrameView& frame) override {
            m_r.lastTexts = frame.texts;
            std::string line = "text";
            for (const HudText& t : frame.texts)
                line += " " + t.text;
            m_r.calls.push_back(line);
        }
        RecordingPasses& m_r;
    };
    class Pictures : public IFramePass {
    public:
        explicit Pictures(RecordingPasses& r) : m_r(r) {}
        // The suffix appears only if the depth test is still on, so a plain "ui" in the expected
        // list proves that it is off for this pass.
        void Draw(const FrameView&) override { m_r.calls.push_back(glIsEnabled(GL_DEPTH_TEST) ? "ui depth-test" : "ui"); }
        RecordingPasses& m_r;
    };
    class Overlay : public IFramePass {
    public:
        explicit Overlay(RecordingPasses& r) : m_r(r) {}
        void Draw(const FrameView&) override { m_r.calls.push_back("editor"); }
        RecordingPasses& m_r;
    };
    class Highlight : public IComponentHighlight {
    public:
        glm::vec3 GetHighlightTint(const IRenderComponent&) override { return glm::vec3(0.0f); }
    };

    // Each pass keeps a reference to this recorder and writes into its calls. A copied recorder
    // would hold passes that still report to the first one.
    Particles m_particles{*this};
    Text m_text{*this};
    Pictures m_pictures{*this};
    Overlay m_overlay{*this};
    Highlight m_highlight;
};

TEST_F(GLGraphicsTest, OffScreenBufferIsCompleteAndFollowsTheWindowSize) {
    const FBO* fbo = graphics->GetFBO();
    ASSERT_TRUE(fbo);
    // fbo is fetched once and used again after the resize, so the FBO object has to stay at its
    // address while the GL names inside it change. The lambda reads those names afresh on each
    // call.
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
        // The outline pass stores the eye distance in alpha, around 20 for the hero, which a
        // format limited to 0..1 would cut off.
        EXPECT_EQ(format, GL_RGBA32F);
    };
    expectSize(256, 256);
    const GLuint firstDepth = fbo->depthBuffer;
    RecordingCore core;
    std::vector<std::pair<int, int>> announced;
    core.m_onMessage = [&](IMessage* msg) {
        // The type is checked first because the static_cast below verifies nothing.
        if (msg->type == MSG_RESOLUTION_UPDATE) {
            const ResolutionUpdateMsg* update = static_cast<ResolutionUpdateMsg*>(msg);
            announced.emplace_back(update->m_width, update->m_height);
        }
    };
    WindowResizeMsg resize;
    // The message carries the size as floats; the buffer, the announcement and m_width must all
    // come out as whole pixels. Comparing the complete list also proves that the new size is
    // announced exactly once.
    resize.m_width = 128.0f;
    resize.m_height = 96.0f;
    graphics->HandleMessage(&resize);
    expectSize(128, 96);
    // The systems after it hear the size it applied.
    EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{128, 96}}));
    EXPECT_FALSE(glIsRenderbuffer(firstDepth));  // the old depth buffer is released
    EXPECT_EQ(graphics->m_width, 128);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLGraphicsTest, PassesRunInFrameOrderWithTheirState) {
    RecordingPasses passes;
    passes.AddTo(*graphics);
    // Queued text lives for one frame: the first Update records "text hello", the second just
    // "text".
    graphics->QueueHudText({"hello", glm::vec2(1, 2), 1.0f, false, glm::vec3(1.0f)});
    graphics->Update(0.25f);
    passes.OpenEditor(*graphics);
    graphics->Update(0.5f);
    MouseWheelMsg wheel;
    wheel.m_y = -1;
    graphics->HandleMessage(&wheel);
    EXPECT_NEAR(graphics->m_followCamera.m_zoom, 1.2f, 1e-6f);
    // Leaving the game reaches the particle pass through OnWorldLeft, which adds the closing
    // "clear".
    IMessage exitGame(MSG_EXITGAME);
    graphics->HandleMessage(&exitGame);
    // Two frames, then the exit. "editor" is missing from the first frame because the overlay is
    // added between the two, and it comes last in the second.
    const std::vector<std::string> expected = {
        "particles no-depth-writes additive dt=250", "text hello", "ui",
        "particles no-depth-writes additive dt=500", "text", "ui", "editor", "clear"};
    EXPECT_EQ(passes.calls, expected);
    // Starts as false so that a query that writes nothing can't pass. The mask must be back on
    // after a frame, since glClear leaves the depth buffer untouched while depth writes are off.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Counts the back buffer's pixels that are not pure black. The optional sum is added to what the
// caller passes in, in steps of 0 to 255, so it has to start at zero.
int LitPixels(glm::vec3* colourSum = nullptr) {
    std::vector<uint8_t> rgba(size_t(GLTestContext::Width() * GLTestContext::Height() * 4));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GLTestContext::Width(), GLTestContext::Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // The bytes are widened to int before adding, so a bright pixel such as 128 + 128 + 0
        // can't wrap round to 0 and pass for black.
        if (rgba[i] + rgba[i + 1] + rgba[i + 2] == 0)
            continue;
        ++lit;
        if (colourSum)
            *colourSum += glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return lit;
}

TEST_F(GLGraphicsTest, DebugLinesDrawForOneFrameWithTheAxis) {
    // A red segment across the followed point, seen through the follow camera.
    graphics->m_debugLines.AddLine({glm::vec3(-2.5f, 3.5f, 0.0f), glm::vec3(1, 0, 0)});
    // This form of AddLine takes a single vertex, so two calls make one segment. Its midpoint is
    // (0.5, 0.5), the followed entity's place, which puts the line across the middle of the
    // window.
    graphics->m_debugLines.AddLine({glm::vec3(3.5f, -2.5f, 0.0f), glm::vec3(1, 0, 0)});
    graphics->Update(1.0f / 60.0f);
    glm::vec3 colours(0.0f);
    const int withLines = LitPixels(&colours);
    EXPECT_GT(withLines, 40);
    EXPECT_GT(colours.r, 0.0f);
    EXPECT_GT(colours.g + colours.b, 0.0f) << "the axis' green and blue lines are drawn too";
    EXPECT_TRUE(graphics->m_debugLines.GetVertices().empty());
    // The next frame queues nothing: no lines and no axis.
    graphics->Update(1.0f / 60.0f);
    EXPECT_EQ(LitPixels(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLGraphicsTest, GameHudShowsTheClockAndTheScoresLocalFirst) {
    NoSystemsFactory factory;
    Core core(factory);
    g_core = &core;
    RecordingPasses passes;
    passes.AddTo(*graphics);
    // Player 0 has 7 points and player 1 has 3. The local player is 1, so "3" has to come before
    // "7".
    world.players = {{0, 7}, {1, 3}};
    world.localPlayerId = 1;
    struct Row {
        CoreState state;
        float gameTime;
        std::vector<std::string> texts;
        bool red;
    };
    // At 10 s there are 170 left, shown as 02:50; at 150.5 the 29.5 left show as 00:30 in red. The
    // main menu has the same clock time as the second row but shows no HUD, so the state decides.
    const Row rows[] = {{CORE_MAIN_MENU, 10.0f, {}, false},
                        {CORE_GAME, 10.0f, {"02:50", "3", "7"}, false},
                        {CORE_GAME, 150.5f, {"00:30", "3", "7"}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gameTime);
        core.m_state = row.state;
        world.gameTime = row.gameTime;
        graphics->Update(1.0f / 60.0f);
        std::vector<std::string> texts;
        for (const HudText& t : passes.lastTexts)
            texts.push_back(t.text);
        EXPECT_EQ(texts, row.texts);
        // In the menu there are no texts, and the lookups below would run past the end of an empty
        // list.
        if (row.texts.empty())
            continue;
        const std::vector<HudText>& hud = passes.lastTexts;
        EXPECT_EQ(hud[0].position, glm::vec2(GLTestContext::Width() * 0.5f, 30.0f));
        EXPECT_EQ(hud[0].colour, row.red ? glm::vec3(1, 0, 0) : glm::vec3(1.0f));
        EXPECT_TRUE(hud[0].centred);
        EXPECT_EQ(hud[1].position, glm::vec2(270.0f, float(GLTestContext::Height() - 210)));
        EXPECT_EQ(hud[2].position, glm::vec2(float(GLTestContext::Width() - 120), 50.0f));
    }
    // core is a local, so the global pointer is cleared before it goes. The checks above are all
    // EXPECT, which carry on after a failure; an ASSERT would return early and skip this line.
    g_core = nullptr;
}

TEST_F(GLGraphicsTest, LitCubeShowsAtTheCentreOnlyOnALitTileWithALight) {
    Material* cube = graphics->m_resources.CreateMaterial("Cube", "", "PointLightShader", "", glm::vec3(1.0f), "");
    FakeRenderComponent component = Place(cube, 2);
    graphics->AddRenderComponent(&component);
    OverheadLight light;
    struct Row {
        const char* name;
        bool light;
        bool litTile;
        bool alwaysDrawn;
        bool shows;
    };
    // alwaysDrawn replaces the need for a lit tile but not the need for a light: the second row
    // has both the lit tile and the flag and still shows nothing.
    const Row rows[] = {{"light on a lit tile", true, true, false, true},
                        {"no light at all", false, true, true, false},
                        {"light, unlit tile", true, false, false, false},
                        {"light, unlit tile, always drawn", true, false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The light list and lit tiles carry over from row to row, so both are rebuilt from
        // nothing each time.
        g_lightList.clear();
        if (row.light)
            g_lightList.push_back(&light);
        world.litTiles.clear();
        if (row.litTile)
            world.litTiles[{0, 0}] = 1;
        // Graphics was given the component's address, so the changed setting counts in the next
        // frame without registering it again.
        component.settings.alwaysDrawn = row.alwaysDrawn;
        graphics->Update(1.0f / 60.0f);
        const std::array<float, 4> centre = CentreOf(GL_BACK);
        EXPECT_EQ(centre[1] > 0.2f, row.shows) << centre[0] << " " << centre[1] << " " << centre[2];
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Without any light the game draws nothing there, the level editor still draws the cube
    // (here in the shader's faint self-light).
    class NoTint : public IComponentHighlight {
    public:
        // A black tint, so the brightness measured below isn't a highlight colour.
        glm::vec3 GetHighlightTint(const IRenderComponent&) override { return glm::vec3(0.0f); }
    } editor;
    g_lightList.clear();
    component.settings.alwaysDrawn = true;
    graphics->Update(1.0f / 60.0f);
    EXPECT_EQ(CentreOf(GL_BACK)[1], 0.0f);
    graphics->SetComponentHighlight(&editor);
    graphics->Update(1.0f / 60.0f);
    EXPECT_GT(CentreOf(GL_BACK)[1], 0.05f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // editor is a local of this test, while graphics lives on until TearDown.
    graphics->SetComponentHighlight(nullptr);
    // The cube's top is nearer than the far plane; the top window row is clamped into the
    // framebuffer and reads a real depth.
    glm::vec3 world(0.0f);
    // DepthPick hands back the owner pointer of the component it hits, so a unique address is
    // enough; code that looked inside the owner would break here. From the declaration just above,
    // world means the local hit point and hides the fixture's world.
    Entity* const owner = reinterpret_cast<Entity*>(&component);  // compared, never used
    component.owner = owner;
    EXPECT_EQ(graphics->DepthPick(glm::vec2(128.0f, 128.0f), world), owner);
    // The component stands on the ground at z = 0, so a height near 2 shows that the point comes
    // from the depth drawn at that pixel and not from the ground plane.
    EXPECT_NEAR(world.z, 2.0f, 0.1f);  // the top face of the cube
    graphics->DepthPick(glm::vec2(3.0f, 0.0f), world);
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z));
    // Same pixel and same picture, but a component with a body is passed over, so nothing is
    // picked.
    component.hasBody = true;
    EXPECT_EQ(graphics->DepthPick(glm::vec2(128.0f, 128.0f), world), nullptr);
    // The component points to the material, so it leaves the render list before the material is
    // destroyed.
    graphics->RemoveRenderComponent(&component);
    EXPECT_TRUE(graphics->GetRenderList().empty());
    graphics->m_resources.DestroyMaterial(cube);
}

// Holds a model still in its first pose: frame index 0 for each joint of the skeleton and a clip
// time of 0. The clip pointer is borrowed from the model's animation data, so the model has to
// outlive this object. Update only adds up the time it is given, which lets a test see that
// Graphics called it.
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
    // The material holds its model through a more general pointer. If the file had produced
    // another kind of model, the cast would give null and the test would stop here.
    Model* model = dynamic_cast<Model*>(hero->m_model);
    ASSERT_TRUE(model);
    FirstFrameAnimation animation(*model);
    graphics->AddAnimationComponent(&animation);
    FakeRenderComponent component = Place(hero, 2);
    // Stood up as the render component does: model y up, then turned to face the camera.
    component.rotation = glm::rotate(glm::mat4(1.0f), glm::radians(-135.0f), glm::vec3(0, 0, 1)) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
    // Two separate links: registering the animation above gets its Update called, and this pointer
    // attaches it to the component that is drawn.
    component.animation = &animation;
    graphics->AddRenderComponent(&component);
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
    // Four floats make a pixel, so i / 4 is the pixel's number. In a 256 wide window i = 131592 is
    // pixel 32898, column 130 of row 128. Rows count from the bottom here, which does no harm
    // because the centre is compared with the middle of the window.
    for (size_t i = 0; i < frame.size(); i += 4) {
        const glm::vec3 rgb(frame[i], frame[i + 1], frame[i + 2]);
        if (rgb.r + rgb.g + rgb.b <= 0.0f)
            continue;
        ++covered;
        sum += rgb;
        centre += glm::vec2(float((i / 4) % size_t(GLTestContext::Width())), float((i / 4) / size_t(GLTestContext::Width())));
    }
    // Has to be an ASSERT: with no covered pixels the next line would divide by zero.
    ASSERT_GT(covered, 15);
    centre /= float(covered);
    EXPECT_NEAR(centre.x, GLTestContext::Width() / 2.0f, 12.0f);
    EXPECT_NEAR(centre.y, GLTestContext::Height() / 2.0f, 24.0f);
    // The light is white, so more blue than red must come from the hero's own texture.
    EXPECT_GT(sum.b, sum.r);
    // The outline image holds the hero's normal and eye distance where it stands.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, graphics->GetFBO()->framebuffer);
    const std::array<float, 4> outline = CentreOf(GL_COLOR_ATTACHMENT0);
    // Back to the window's framebuffer; otherwise later reads of GL_BACK would be aimed at the
    // off-screen buffer, which has no such image.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    EXPECT_GT(outline[0] + outline[1] + outline[2], 0.0f);
    EXPECT_GT(outline[3], 10.0f);  // about 20 units from the eye
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    graphics->RemoveRenderComponent(&component);
    graphics->RemoveAnimationComponent(&animation);
    graphics->m_resources.DestroyMaterial(hero);
}

// A torch as the level places it: radius 4, 1.5 above its entity, warm light.
class Torch : public ILightSource {
public:
    explicit Torch(glm::vec2 position) : m_position(position) {}
    glm::vec2 GetOwnerPosition() const override { return m_position; }
    float GetOwnerHeight() const override { return 0.0f; }
    float GetLightHeight() const override { return 1.5f; }
    glm::vec3 GetColour() const override { return glm::vec3(1.0f, 0.7f, 0.4f); }
    float GetRadius() const override { return 4.0f; }

private:
    glm::vec2 m_position;
};

// Loaded models are y-up: stood up about x, then turned to face degrees (0 is +x).
glm::mat4 StandUp(float facingDegrees) {
    // The right-hand rotation applies first: 90 degrees about x takes the model's y to world z and
    // its -z to world +y. Turning by facingDegrees - 90 then brings +y to the wanted direction, so
    // 0 gives -90 and ends at +x, and -45 gives -135.
    return glm::rotate(glm::mat4(1.0f), glm::radians(facingDegrees - 90.0f), glm::vec3(0, 0, 1)) *
           glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
}

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first, as GL reads it
    glm::ivec3 At(const glm::vec2& windowPixel) const {
        // Window pixels count from the top and the stored rows from the bottom, so with a height
        // of 256 window row 0 is stored row 255. There is no range check: the pixel must lie
        // inside the frame.
        const int x = int(windowPixel.x), y = height - 1 - int(windowPixel.y);
        const size_t i = size_t((y * width + x) * 4);
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Frame ReadFrame() {
    Frame f;
    f.width = GLTestContext::Width();
    f.height = GLTestContext::Height();
    f.rgba.resize(size_t(f.width * f.height * 4));
    glReadBuffer(GL_BACK);
    // A row is width * 4 bytes, already a multiple of GL's default pack alignment of 4, so the
    // rows arrive without padding and At can index them directly.
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

// Writes the frame top row first, for people to look at.
std::string SaveFrame(const Frame& f, const std::string& name) {
    // On a little-endian machine this format stores its bytes as R, G, B, A, the order in which
    // GL_RGBA was read, so whole rows can be copied unchanged.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, f.width, f.height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return "";
    // Copied row by row for two reasons: the order is reversed, and surface rows lie pitch bytes
    // apart, which may be more than width * 4.
    for (int y = 0; y < f.height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    f.rgba.data() + size_t((f.height - 1 - y) * f.width * 4), size_t(f.width * 4));
    const std::string path = ::testing::TempDir() + name;
    // IMG_SavePNG returns 0 on success. The surface is freed either way, and a failed save gives
    // an empty path instead of failing the test.
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved ? path : "";
}

TEST_F(GLGraphicsTest, TrainingRoomFrameShowsLitFloorWallsAndTheHero) {
    // A corner of the training hall: floor tiles (order 1), a wall row (order 2) behind the
    // hero, the hero at the followed spot and one torch, as the level places them.
    ResourceManager& resources = graphics->m_resources;
    world.entities[1] = glm::vec2(2.5f, 2.5f);
    // Follows again after the entity has moved from the fixture's place. The frames below are
    // compared pixel by pixel, so the camera must stand still between them, or every shifted pixel
    // would count as a change.
    graphics->m_followCamera.FollowEntity(1);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            world.litTiles[{x, y}] = 1;
    Material* floor = resources.CreateMaterial("Assets/Model/FloorTile.bin", "Assets/Textures/Floor.png",
                                               "StaticModelShader", "Assets/Textures/FlatNormal.png", glm::vec3(1.0f), "");
    Material* wall = resources.CreateMaterial("Assets/Model/WallTile.bin", "Assets/Textures/Wall.png",
                                              "StaticModelShader", "Assets/Textures/FlatNormal.png", glm::vec3(1.0f), "");
    Material* hero = resources.CreateMaterial("Assets/Model/Hero.bin", "Assets/Textures/HeroBlue.png",
                                              "SkinnedModelShader", "Assets/Textures/FlatNormal.png", glm::vec3(1.0f), "");
    // Graphics keeps the raw component pointers. When the vector grows it moves only the
    // unique_ptrs, so the components stay at their addresses; storing them by value would leave
    // Graphics with stale pointers.
    std::vector<std::unique_ptr<FakeRenderComponent>> scene;
    auto place = [&](Material* material, int order, glm::vec2 at, float facing) {
        auto c = std::make_unique<FakeRenderComponent>(Place(material, order));
        // Place put the component at the followed spot, so position and translation are both
        // overwritten with the wanted one.
        c->position = at;
        c->translation = glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f));
        c->rotation = StandUp(facing);
        graphics->AddRenderComponent(c.get());
        scene.push_back(std::move(c));
        return scene.back().get();
    };
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y)
            place(floor, 1, glm::vec2(x + 0.5f, y + 0.5f), 0.0f);
    // The torch hangs 1.5 above a point 1 unit from the hero and 1 unit from the wall row at y =
    // 4.5, so its radius of 4 reaches both.
    Torch torch(glm::vec2(2.5f, 3.5f));
    g_lightList.push_back(&torch);
    // Each layer is found by the pixels it changes: floor alone, walls added, hero added.
    graphics->Update(1.0f / 60.0f);
    const Frame floorOnly = ReadFrame();
    for (int x = 0; x < 6; ++x)
        place(wall, 2, glm::vec2(x + 0.5f, 4.5f), 0.0f);
    graphics->Update(1.0f / 60.0f);
    const Frame withWalls = ReadFrame();
    // This one is not registered with AddAnimationComponent, so Graphics has no call to advance it
    // and the hero keeps the first pose.
    FirstFrameAnimation animation(*dynamic_cast<Model*>(hero->m_model));
    FakeRenderComponent* heroComponent = place(hero, 2, glm::vec2(2.5f, 2.5f), -45.0f);
    heroComponent->animation = &animation;
    graphics->Update(1.0f / 60.0f);
    const Frame frame = ReadFrame();
    // Puts the picture's path into the test report; an empty path doesn't fail the test.
    RecordProperty("frame", SaveFrame(frame, "quill_training_room.png"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Layer {
        int pixels = 0;
        glm::vec2 centroid{0.0f};
        glm::vec3 mean{0.0f};
    };
    // Collects the pixels whose colour differs between two frames, with their average place in
    // window pixels, y down, and their average new colour from 0 to 255. A pixel painted over in
    // exactly its old colour isn't counted.
    auto layer = [&](const Frame& before, const Frame& after) {
        Layer l;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x) {
                const glm::vec2 p{float(x), float(y)};
                if (after.At(p) == before.At(p))
                    continue;
                ++l.pixels;
                l.centroid += p;
                l.mean += glm::vec3(after.At(p));
            }
        // With no changed pixels the sums stay zero instead of being divided by zero.
        if (l.pixels > 0) {
            l.centroid /= float(l.pixels);
            l.mean /= float(l.pixels);
        }
        return l;
    };
    // Compared with an all-black frame, every pixel of the first picture that isn't black counts
    // as floor.
    Frame black = floorOnly;
    std::fill(black.rgba.begin(), black.rgba.end(), uint8_t(0));
    const Layer floorLayer = layer(black, floorOnly);
    const Layer wallLayer = layer(floorOnly, withWalls);
    const Layer heroLayer = layer(withWalls, frame);
    const auto text = [](const glm::vec3& c) {
        return std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b));
    };
    EXPECT_GT(floorLayer.pixels, 1000) << "the floor around the torch is lit";
    EXPECT_GT(floorLayer.mean.r, 5.0f) << text(floorLayer.mean);
    EXPECT_GT(wallLayer.pixels, 200);
    // Distance between the average colours: a difference of (4, 4, 2) has length 6 and would not
    // be enough, so walls that looked like the floor would fail.
    EXPECT_GT(glm::length(wallLayer.mean - floorLayer.mean), 6.0f)
        << "wall " << text(wallLayer.mean) << " floor " << text(floorLayer.mean);
    // Stops here if the hero is missing, because his mean would then be zero and the blue to red
    // ratio below would be 0 / 0.
    ASSERT_GT(heroLayer.pixels, 30);
    EXPECT_NEAR(heroLayer.centroid.x, frame.width / 2.0f, frame.width / 10.0f);
    EXPECT_NEAR(heroLayer.centroid.y, frame.height / 2.0f, frame.height / 6.0f);
    // Under the same warm torch the hero is much bluer than the floor: its own colour shows.
    EXPECT_GT(heroLayer.mean.b / heroLayer.mean.r, 1.5f * floorLayer.mean.b / floorLayer.mean.r)
        << "hero " << text(heroLayer.mean) << " floor " << text(floorLayer.mean);

    // Many components share a material, so all of them leave the render list first, and then each
    // material is destroyed once.
    for (const auto& c : scene)
        graphics->RemoveRenderComponent(c.get());
    for (Material* m : {floor, wall, hero})
        resources.DestroyMaterial(m);
}

} // namespace
