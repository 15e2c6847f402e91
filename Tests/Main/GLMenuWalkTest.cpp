// The whole client as a player starts it, with no options, on the test display: key presses
// pushed into SDL's event queue walk through the splash screens, the main menu and each of
// its panels and back, into a single-player game, its pause menu, the first level played by
// the test player to its score board, back to the main menu and out with quit. Each screen is saved
// as a PNG in "quill_menu_walk" under the test's temporary folder and checked for the
// pictures of its buttons.
#include "Base/Log.h"
#include "Game/Game.h"
#include "Graphics/FramePass.h"
#include "Graphics/Graphics.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"
#include "Menus/ConfirmMenus.h"
#include "Menus/IMenu.h"
#include "Menus/InGameMenu.h"
#include "Menus/InfoMenus.h"
#include "Menus/MainMenu.h"
#include "Menus/MenuSystem.h"
#include "Menus/OptionsMenu.h"
#include "Menus/PlayerCreationMenu.h"
#include "Menus/ScoreBoardMenu.h"
#include "Menus/SplashMenu.h"
#include "Support/LevelBot.h"
#include "Support/LogCapture.h"
#include "Support/ShippedDataRun.h"
#include "Support/TestFiles.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The last pass of every frame: when asked, it reads the whole frame back, top row first.
class FrameCapture : public IFramePass {
public:
    void Draw(const FrameView&) override {
        if (!m_wanted || !g_graphics)
            return;
        m_wanted = false;
        m_width = g_graphics->m_width;
        m_height = g_graphics->m_height;
        std::vector<unsigned char> bottomUp(size_t(m_width) * size_t(m_height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        m_pixels.resize(bottomUp.size());
        const size_t row = size_t(m_width) * 4;
        for (int y = 0; y < m_height; ++y)
            std::memcpy(&m_pixels[size_t(y) * row], &bottomUp[size_t(m_height - 1 - y) * row], row);
    }

    bool m_wanted = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_pixels;  // RGBA
};

// The engine's own systems, with the capture pass drawn last, on a clock that moves one frame
// per loop.
class MenuWalkFactory : public EngineSystemFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override {
        EngineSystemFactory::CreatePersistentSystems(systems);
        g_graphics->AddFramePass(FRAME_OVERLAY, &m_capture);
    }
    uint32_t NowMs() override { return m_nowMs; }
    void SleepMs(uint32_t) override {}

    FrameCapture m_capture;
    uint32_t m_nowMs = 1000;
};

bool IsBlack(const unsigned char* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
// A button's pale lettering, its red plate when selected and its brown plate otherwise.
bool IsText(const unsigned char* p) { return p[0] > 200 && p[1] > 190 && p[2] > 160; }
bool IsRedPlate(const unsigned char* p) { return p[0] > 100 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }
bool IsBrownPlate(const unsigned char* p) {
    return p[0] > 35 && p[0] < 100 && p[1] > 25 && p[0] > p[2] && !IsRedPlate(p);
}

class GLMenuWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_shots = std::filesystem::path(::testing::TempDir()) / "quill_menu_walk";
        std::filesystem::remove_all(m_shots);
        std::filesystem::create_directories(m_shots);
    }

    // One pass of the main loop as the Core runs it, 1/30 s after the last.
    void Frame() {
        m_factory.m_nowMs += 33;
        const float dt = 0.033f;
        for (size_t i = 0; i < g_core->m_systems.size(); ++i)
            g_core->m_systems[i]->Update(dt);
        if (g_core->m_state != g_core->m_nextState)
            g_core->ChangeState();
        ++m_frames;
    }
    // Frames until the condition holds, at most limit of them; false when it never did.
    bool RunUntil(const std::function<bool()>& condition, int limit) {
        for (int i = 0; i < limit && g_core->m_running; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    void Push(uint32_t type, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A key pressed and let go, a frame each.
    void Press(SDL_Scancode scancode) {
        Push(SDL_KEYDOWN, scancode);
        Frame();
        Push(SDL_KEYUP, scancode);
        Frame();
    }
    template <typename Menu>
    static bool TopIs() {
        const IMenu* top = g_menuSystem ? g_menuSystem->GetTopMenu() : nullptr;
        return top && typeid(*top) == typeid(Menu);
    }
    template <typename Menu>
    void ExpectTop(const char* what) {
        EXPECT_TRUE(RunUntil(TopIs<Menu>, 10)) << what << " is not on top";
    }

    // Draws one more frame, reads it and saves it as name.png.
    void Capture(const std::string& name) {
        // A menu shows its selection frame from its first tick on.
        Frame();
        m_factory.m_capture.m_wanted = true;
        Frame();
        const FrameCapture& c = m_factory.m_capture;
        ASSERT_FALSE(c.m_pixels.empty()) << name;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(c.m_pixels.data()),
                                                                  c.m_width, c.m_height, 32, c.m_width * 4,
                                                                  SDL_PIXELFORMAT_ABGR8888);
        const std::string path = (m_shots / (name + ".png")).string();
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        m_saved.push_back(path);
    }
    int CountPixels(const float* r, int inset, const std::function<bool(const unsigned char*)>& match) const {
        const FrameCapture& c = m_factory.m_capture;
        int count = 0;
        for (int y = std::max(0, int(r[1]) + inset); y < std::min(c.m_height, int(r[3]) - inset); ++y)
            for (int x = std::max(0, int(r[0]) + inset); x < std::min(c.m_width, int(r[2]) - inset); ++x)
                if (match(&c.m_pixels[(size_t(y) * size_t(c.m_width) + size_t(x)) * 4]))
                    ++count;
        return count;
    }
    // Every button of the top menu drawn at its rectangle: its lettering, and its plate red
    // for the selected one and brown for the others.
    void ExpectButtons(size_t count) {
        const IMenu* top = g_menuSystem->GetTopMenu();
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->m_buttons.size(), count);
        for (size_t i = 0; i < top->m_buttons.size(); ++i) {
            const MenuButton& b = top->m_buttons[i];
            SCOPED_TRACE(b.m_picturePath);
            const bool selected = int(i) == top->m_selected;
            EXPECT_GT(CountPixels(b.m_rect, 8, IsText), 150);
            EXPECT_GT(CountPixels(b.m_rect, 8, selected ? IsRedPlate : IsBrownPlate), 4000);
        }
    }
    // A full-screen picture drawn over most of the window.
    void ExpectPicture(const MenuButton& overlay, float share) {
        const float* r = overlay.m_rect;
        const float area = (r[2] - r[0]) * (r[3] - r[1]);
        EXPECT_GT(float(CountPixels(r, 0, [](const unsigned char* p) { return !IsBlack(p); })), share * area)
            << overlay.m_picturePath;
    }

    MenuWalkFactory m_factory;
    ShippedDataRun m_data;
    LogCapture m_log;
    std::filesystem::path m_shots;
    std::vector<std::string> m_saved;
    int m_frames = 0;
};

TEST_F(GLMenuWalkTest, KeysWalkEveryMenuIntoTheGameToTheScoreBoardAndOut) {
    std::string program = "QuillEngine";
    char* argv[] = {program.data()};
    Core::Create(1, argv, m_factory);
    ASSERT_EQ(g_core->m_state, CORE_SPLASH);
    ASSERT_NE(g_menuSystem, nullptr);
    ASSERT_NE(g_graphics, nullptr);

    // The three splash screens: the first two run out by themselves, a key skips the last.
    ExpectTop<SplashMenu>("the first splash screen");
    Capture("01-splash");
    ExpectPicture(g_menuSystem->GetTopMenu()->m_overlay, 0.1f);
    EXPECT_TRUE(RunUntil(TopIs<TarnwickMenu>, 200)) << "the second splash screen";
    Capture("02-logo");
    ExpectPicture(g_menuSystem->GetTopMenu()->m_overlay, 0.5f);
    EXPECT_TRUE(RunUntil(TopIs<ControllerRecMenu>, 200)) << "the third splash screen";
    Capture("03-controller");
    ExpectPicture(g_menuSystem->GetTopMenu()->m_overlay, 0.5f);
    Press(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(RunUntil([] { return g_core->m_state == CORE_MAIN_MENU && TopIs<MainMenu>(); }, 10));
    Capture("04-main-menu");
    ExpectButtons(6);  // no level editor without developer mode

    // Each panel of the main menu and back; the selection stays where it was.
    struct Panel {
        const char* name;
        std::function<bool()> isTop;
        size_t buttons;
        SDL_Scancode back;  // Escape, or Return on a "no" button
    };
    const Panel panels[] = {
        {"05-player-creation", TopIs<PlayerCreationMenu>, 2, SDL_SCANCODE_ESCAPE},
        {"06-options", TopIs<OptionsMenu>, 5, SDL_SCANCODE_ESCAPE},
        {"07-how-to-play", TopIs<HowToPlayMenu>, 1, SDL_SCANCODE_ESCAPE},
        {"08-credits", TopIs<CreditsMenu>, 1, SDL_SCANCODE_ESCAPE},
        {"09-quit-confirm", TopIs<QuitMenu>, 2, SDL_SCANCODE_RETURN},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        Press(SDL_SCANCODE_DOWN);
        Press(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil(panel.isTop, 10));
        Capture(panel.name);
        ExpectButtons(panel.buttons);
        if (panel.back == SDL_SCANCODE_RETURN)
            Press(SDL_SCANCODE_DOWN);  // onto "no"
        Press(panel.back);
        ASSERT_TRUE(RunUntil(TopIs<MainMenu>, 10));
        EXPECT_EQ(g_core->m_state, CORE_MAIN_MENU);
    }

    // Single player, from the bottom of the column round to the top.
    Press(SDL_SCANCODE_DOWN);
    Press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return g_core->m_state == CORE_GAME && g_localPlayer && g_localPlayer->m_hero; }, 30));
    EXPECT_FALSE(g_menuSystem->HasOpenMenu());
    RunUntil([] { return false; }, 20);
    Capture("10-game");

    // The pause menu holds the game; its quit-to-menu asks first, and "no" goes back.
    Press(SDL_SCANCODE_ESCAPE);
    ExpectTop<InGameMenu>("the pause menu");
    EXPECT_TRUE(g_core->m_paused);
    const float pausedAt = g_gameTime;
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(g_gameTime, pausedAt) << "the pause menu holds the game";
    Capture("11-pause");
    ExpectButtons(6);
    for (int i = 0; i < 4; ++i)
        Press(SDL_SCANCODE_DOWN);
    Press(SDL_SCANCODE_RETURN);
    ExpectTop<ReturnToMainMenuMenu>("the quit-to-menu question");
    Capture("12-return-confirm");
    ExpectButtons(2);
    Press(SDL_SCANCODE_DOWN);
    Press(SDL_SCANCODE_RETURN);
    ExpectTop<InGameMenu>("the pause menu again");
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(RunUntil([] { return !g_menuSystem->HasOpenMenu() && !g_core->m_paused; }, 10));

    // The test player takes the hero through the first level to its score board, at twice the
    // game's speed (keypad +, four steps of a quarter).
    for (int i = 0; i < 4; ++i)
        Press(SDL_SCANCODE_KP_PLUS);
    // It aims with the mouse: the window pixel of a ground point through the camera shown.
    LevelBot bot;
    bot.AimWithMouse([](const glm::vec2& ground) {
        const glm::vec4 clip = g_graphics->m_followCamera.m_viewProjection * glm::vec4(ground, 0.0f, 1.0f);
        return glm::vec2((clip.x / clip.w * 0.5f + 0.5f) * float(g_graphics->m_width),
                         (0.5f - clip.y / clip.w * 0.5f) * float(g_graphics->m_height));
    });
    const bool board = RunUntil(
        [&bot] {
            if (TopIs<ScoreBoardMenu>())
                return true;
            for (SDL_Event e : bot.Decide())
                SDL_PushEvent(&e);
            return false;
        },
        1500);
    for (SDL_Event e : bot.ReleaseAll())
        SDL_PushEvent(&e);
    ASSERT_TRUE(board) << "no score board after " << m_frames << " frames";
    EXPECT_GT(bot.m_shots, 0) << "the level was won by the left button's bolts";
    EXPECT_EQ(g_gameLogic->GetLevelFileName(), "Levels/TutorialLevel.txt");
    Capture("13-score-board");
    ExpectButtons(2);

    // Out: quit to the menu from the score board, then quit the program.
    Press(SDL_SCANCODE_DOWN);
    Press(SDL_SCANCODE_RETURN);
    ExpectTop<ReturnToMainMenuMenu>("the quit-to-menu question");
    Press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return g_core->m_state == CORE_MAIN_MENU && TopIs<MainMenu>(); }, 10));
    Capture("14-main-menu-again");
    ExpectButtons(6);
    Press(SDL_SCANCODE_UP);  // round to quit
    Press(SDL_SCANCODE_RETURN);
    ExpectTop<QuitMenu>("the quit question");
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(g_core->m_running) << "yes quits";

    g_core->Shutdown();
    delete g_core;
    g_core = nullptr;
    g_gameTime = 0.0f;
    const std::string text = m_log.Text();
    EXPECT_EQ(text.find("Assert"), std::string::npos) << text;
    EXPECT_EQ(text.find("Script error"), std::string::npos) << text;
    RecordProperty("screens", m_shots.string());
    std::printf("screens in %s\n", m_shots.string().c_str());
}

} // namespace
