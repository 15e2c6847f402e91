// The shipped tutorial level as the player first sees it: the whole client without its window,
// menus or sound, drawn on a real driver from the camera that follows the local hero. The
// frame is saved as "quill_tutorial_frame.png" in the test's temporary folder.
#include "Base/Log.h"
#include "Game/EmitterComponent.h"
#include "Game/Game.h"
#include "Game/Level.h"
#include "Game/RenderComponent.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleRenderer.h"
#include "Input/InputSystem.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Support/GLTestContext.h"
#include "Support/LogCapture.h"
#include "Support/ShippedDataRun.h"
#include "Support/TestFiles.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The engine's systems with the graphics system on the test's GL context and the particle
// pass, but no window system, sound or menus.
class TutorialFactory : public EngineSystemFactory {
public:
    ~TutorialFactory() override {
        if (EmitterComponent::GetParticleManager() == &m_particles.GetManager())
            EmitterComponent::SetParticleManager(nullptr);
    }
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override {
        CreateGraphics(systems, GLTestContext::Width(), GLTestContext::Height(), QUILL_DATA_ROOT);
        g_graphics->AddFramePass(FRAME_PARTICLES, &m_particles);
        m_particles.Init(g_graphics->m_resources);
        EmitterComponent::SetParticleManager(&m_particles.GetManager());
        CreateInput(systems);
        CreateNetwork(systems);
    }

private:
    ParticleRenderer m_particles;
};

struct Pixel {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float Sum() const { return r + g + b; }
};

// The window pixel a world point is drawn at through the frame's camera, bottom row first.
glm::ivec2 WindowPixel(const glm::vec3& point) {
    const glm::vec4 clip = g_graphics->m_followCamera.m_viewProjection * glm::vec4(point, 1.0f);
    return {int((clip.x / clip.w * 0.5f + 0.5f) * float(GLTestContext::Width())),
            int((clip.y / clip.w * 0.5f + 0.5f) * float(GLTestContext::Height()))};
}

Pixel ReadPixel(const glm::ivec2& at) {
    std::array<float, 4> rgba = {};
    glReadBuffer(GL_BACK);
    glReadPixels(at.x, at.y, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
    return {rgba[0], rgba[1], rgba[2]};
}

// Pixels of the 9 x 13 window around a window pixel that are clearly bluer than red.
int CountBluePixels(const glm::ivec2& centre) {
    int count = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const Pixel p = ReadPixel(centre + glm::ivec2(dx, dy));
            count += p.b > p.r + 0.02f ? 1 : 0;
        }
    return count;
}

std::string SaveFrame(const std::string& name) {
    const int w = GLTestContext::Width();
    const int h = GLTestContext::Height();
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return "";
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                    pixels.data() + size_t(h - 1 - y) * size_t(w) * 4, size_t(w) * 4);
    const std::string path = ::testing::TempDir() + name;
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved ? path : "";
}

void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        for (ISystem* system : g_core->m_systems)
            system->Update(1.0f / 60.0f);
}

class GLTutorialFrameTest : public GLTest {};

TEST_F(GLTutorialFrameTest, HeroStandsLitAtTheCentreOfTheTutorialLevel) {
    ShippedDataRun data;
    LogCapture log;
    {
        TutorialFactory factory;
        std::string program = "QuillEngine", option = "-nomenu";
        char* argv[] = {program.data(), option.data()};
        Core::Create(2, argv, factory);
        ASSERT_EQ(g_core->m_state, CORE_GAME);
        RunFrames(40);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ASSERT_TRUE(g_localPlayer && g_localPlayer->m_hero && g_level);
        Entity* hero = g_localPlayer->m_hero;
        const glm::vec2 at = hero->GetPosition();
        RecordProperty("frame", SaveFrame("quill_tutorial_frame.png"));

        // The camera follows the hero: it stands at the centre of the window, in its blue.
        const glm::ivec2 centre(GLTestContext::Width() / 2, GLTestContext::Height() / 2);
        const glm::ivec2 heroPixel = WindowPixel(glm::vec3(at, 0.0f));
        EXPECT_NEAR(heroPixel.x, centre.x, 2);
        EXPECT_NEAR(heroPixel.y, centre.y, 2);
        const int heroBlue = CountBluePixels(centre);

        // The hero's start is lit, so the floor next to it is drawn bright; a tile the lights
        // do not reach is black.
        const std::array<glm::vec2, 4> around = {at + glm::vec2(1.0f, 0.0f), at + glm::vec2(-1.0f, 0.0f),
                                                 at + glm::vec2(0.0f, 1.0f), at + glm::vec2(0.0f, -1.0f)};
        float brightest = 0.0f;
        for (const glm::vec2& p : around)
            if (Level::IsLit(p))
                brightest = std::max(brightest, ReadPixel(WindowPixel(glm::vec3(p, 0.0f))).Sum());
        EXPECT_GT(brightest, 1.0f) << "the lit floor beside the hero is too dark to play: " << brightest;

        // Without its render component the same window shows no blue: the blue is the hero.
        RenderComponent* render = static_cast<RenderComponent*>(hero->GetComponent(CT_RENDER));
        ASSERT_TRUE(render);
        g_graphics->RemoveRenderComponent(render);
        RunFrames(1);
        const int floorBlue = CountBluePixels(centre);
        g_graphics->AddRenderComponent(render);
        EXPECT_GT(heroBlue, 4) << "without the hero " << floorBlue;
        EXPECT_EQ(floorBlue, 0) << "with the hero " << heroBlue;

        g_core->Shutdown();
        delete g_core;
        g_core = nullptr;
        g_gameTime = 0.0f;
    }
}

} // namespace
