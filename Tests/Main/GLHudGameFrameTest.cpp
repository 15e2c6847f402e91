// The shipped HUD over the tutorial level in a 1024 x 768 game window: the client's systems
// without menus or sound, the HUD built by the shipped scripts, drawn on a real driver. The
// bars, weapon icons, minimap and buff icons are where the scripts put them and follow the
// hero; the frames are saved as "quill_hud_game_frame.png" (and "..._hurt.png", "..._buff.png")
// in the test's temporary folder.
#include "Base/Log.h"
#include "Game/EmitterComponent.h"
#include "Game/Entity.h"
#include "Game/Game.h"
#include "Game/Inventory.h"
#include "Game/LifeComponent.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleRenderer.h"
#include "Graphics/TwoDLayer.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Main/GameWindow.h"
#include "Support/GLTestContext.h"
#include "Support/LogCapture.h"
#include "Support/ShippedDataRun.h"
#include "Support/TestFiles.h"
#include "UserInterface/UserInterface.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The engine's systems on a game window of its own, with the 2D layer and the particle pass,
// but no window system, sound or menus. The graphics system is not told of the window, so it
// never swaps and the back buffer keeps the last frame for reading.
class HudGameFactory : public EngineSystemFactory {
public:
    explicit HudGameFactory(GameWindow& window) : m_window(window) {}
    ~HudGameFactory() override {
        if (EmitterComponent::GetParticleManager() == &m_particles.GetManager())
            EmitterComponent::SetParticleManager(nullptr);
    }
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override {
        CreateGraphics(systems, m_window.m_width, m_window.m_height, QUILL_DATA_ROOT);
        m_twoD = std::make_unique<TwoDLayer>(g_graphics->m_resources, QUILL_DATA_ROOT);
        g_graphics->AddFramePass(FRAME_TEXT, &m_twoD->GetTextPass());
        g_graphics->AddFramePass(FRAME_PICTURES, &m_twoD->GetPicturePass());
        g_graphics->AddFramePass(FRAME_PARTICLES, &m_particles);
        m_particles.Init(g_graphics->m_resources);
        EmitterComponent::SetParticleManager(&m_particles.GetManager());
        CreateInput(systems);
        CreateNetwork(systems);
    }

private:
    GameWindow& m_window;
    std::unique_ptr<TwoDLayer> m_twoD;
    ParticleRenderer m_particles;
};

// The window's pixels, top row first, as RGBA bytes.
class Frame {
public:
    Frame(int width, int height) : m_width(width), m_height(height), m_bottomUp(size_t(width) * size_t(height) * 4) {
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_bottomUp.data());
    }
    // The pixel at window x, y (y down), as 0..255 channels.
    const unsigned char* At(int x, int y) const {
        return &m_bottomUp[(size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)) * 4];
    }
    std::string Save(const std::string& name) const {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!surface)
            return "";
        for (int y = 0; y < m_height; ++y)
            std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, At(0, y),
                        size_t(m_width) * 4);
        const std::string path = ::testing::TempDir() + name;
        const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved ? path : "";
    }

private:
    int m_width;
    int m_height;
    std::vector<unsigned char> m_bottomUp;
};

enum Hue { RED, GREEN, BLUE, ORANGE, DARK };

// Whether the pixel is clearly of that hue.
bool Is(const unsigned char* p, Hue hue) {
    const int r = p[0], g = p[1], b = p[2];
    switch (hue) {
    case RED: return r > 120 && r > g + 60 && r > b + 60;
    case GREEN: return g > 100 && g > r + 40 && g > b + 40;
    case BLUE: return b > 120 && b > r + 60;
    case ORANGE: return r > 180 && g > 60 && r > b + 100;
    case DARK: return r < 60 && g < 60 && b < 60;
    }
    return false;
}

// Pixels of that hue in the square of half side half around window x, y.
int CountHue(const Frame& frame, int x, int y, int half, Hue hue) {
    int count = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            count += Is(frame.At(x + dx, y + dy), hue) ? 1 : 0;
    return count;
}

void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        for (ISystem* system : g_core->m_systems)
            system->Update(1.0f / 60.0f);
}

class GLHudGameFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!HasXDisplay(&reason))
            GTEST_SKIP() << reason;
    }
    void TearDown() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr); }
};

TEST_F(GLHudGameFrameTest, TheShippedHudShowsTheHerosBarsWeaponsAndMinimap) {
    ShippedDataRun data;
    LogCapture log;
    GameWindow window;
    window.Open(true);
    ASSERT_NE(window.m_context, nullptr);
    const int W = window.m_width, H = window.m_height;
    {
        HudGameFactory factory(window);
        std::string program = "QuillEngine", option = "-nomenu";
        char* argv[] = {program.data(), option.data()};
        Core::Create(2, argv, factory);
        ASSERT_EQ(g_core->m_state, CORE_GAME);
        ASSERT_NE(g_userInterface, nullptr);
        RunFrames(30);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ASSERT_TRUE(g_localPlayer && g_localPlayer->m_hero);
        const Frame full(W, H);
        RecordProperty("frame", full.Save("quill_hud_game_frame.png"));

        // Window pixels from the scripts' places: the bars' fills start at x 55 and are 226
        // wide, the weapon slots are centred at x 332 and 404, 76 above the bottom edge, and
        // the minimap is centred 90 from the right and 200 from the top, 3 pixels per unit.
        const int barY[2] = {H - 84, H - 48};
        EXPECT_TRUE(Is(full.At(60, barY[0]), RED)) << "health bar";
        EXPECT_TRUE(Is(full.At(275, barY[0]), RED)) << "health bar full width";
        EXPECT_TRUE(Is(full.At(60, barY[1]), BLUE)) << "mana bar";
        EXPECT_GT(CountHue(full, 404, H - 76, 22, ORANGE), 150) << "the fireball in slot 1";
        EXPECT_LT(CountHue(full, 404, H - 76, 22, BLUE), 10);
        EXPECT_GT(CountHue(full, 332, H - 76, 22, BLUE), 100) << "the bolt in slot 0";
        EXPECT_LT(CountHue(full, 332, H - 76, 22, ORANGE), 10);
        // The hero's marker is a 2 x 2 block of texture pixels, 6 x 6 in the window, left of
        // and above the centre (W - 90, 200); the coins east of the hero paint on its right.
        EXPECT_EQ(CountHue(full, W - 91, 200, 1, BLUE), 9) << "the hero's marker at the minimap's centre";
        EXPECT_EQ(CountHue(full, W - 91, 200 + 12, 3, BLUE), 0) << "the marker is a small block";
        EXPECT_EQ(CountHue(full, W - 91 - 12, 200, 3, BLUE), 0);

        // Hurt to 3 of 10: the health bar keeps its left edge and ends at 30 percent.
        auto* life = static_cast<LifeComponent*>(g_localPlayer->m_hero->GetComponent(CT_LIFE));
        ASSERT_NE(life, nullptr);
        life->TakeDamage(7);
        RunFrames(2);
        const Frame hurt(W, H);
        RecordProperty("hurt", hurt.Save("quill_hud_game_frame_hurt.png"));
        EXPECT_TRUE(Is(hurt.At(60, barY[0]), RED));
        EXPECT_TRUE(Is(hurt.At(55 + 60, barY[0]), RED));
        EXPECT_FALSE(Is(hurt.At(55 + 75, barY[0]), RED)) << "the emptied part shows the trough";
        EXPECT_TRUE(Is(hurt.At(275, barY[0]), DARK));

        // The tutorial's speed boots, handed to the hero: their green buff icon opens the row at
        // (246, 128.25).
        Entity* boots = nullptr;
        for (const auto& entry : g_entities)
            if (entry.second->GetDef()->name == "SpeedPowerup")
                boots = entry.second;
        ASSERT_NE(boots, nullptr);
        EXPECT_EQ(CountHue(hurt, 246, 128, 10, GREEN), 0);
        auto* inventory = static_cast<Inventory*>(g_localPlayer->m_hero->GetComponent(CT_INVENTORY));
        ASSERT_NE(inventory, nullptr);
        inventory->PickupPowerup(boots);
        RunFrames(2);
        const Frame buffed(W, H);
        RecordProperty("buff", buffed.Save("quill_hud_game_frame_buff.png"));
        EXPECT_GT(CountHue(buffed, 246, 128, 10, GREEN), 80) << "the speed boots' buff icon";
        EXPECT_EQ(CountHue(buffed, 246 + 24, 128, 10, GREEN), 0) << "one icon only";

        // The menu button at the top-right corner takes a press; the game's handler never sees it.
        EXPECT_TRUE(g_userInterface->HandleClick(float(W - 30), 30.0f));
        EXPECT_FALSE(g_userInterface->HandleClick(float(W / 2), float(H / 2)));

        g_core->Shutdown();
        delete g_core;
        g_core = nullptr;
        g_gameTime = 0.0f;
    }
    window.Close();
}

} // namespace
