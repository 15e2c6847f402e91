// The level editor in the whole client: the developer window under the test display, entered
// from the main menu's level-editor button, on a copy of the shipped data. Its frame with the
// three bars over the tutorial level is saved as "quill_editor_frame.png" in the test's
// temporary folder. Then a designer's round: a crate picked, double-clicked, dragged and
// dropped with the mouse, the level saved with its key, and the game started on the saved
// level finds the crate where it was dropped.
#include "Base/Log.h"
#include "Game/Game.h"
#include "Game/Level.h"
#include "Graphics/Graphics.h"
#include "Input/InputSystem.h"
#include "LevelEditor/LevelEditor.h"
#include "LevelEditor/TweakBarContext.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Main/Messages.h"
#include "Menus/IMenu.h"
#include "Menus/MenuSystem.h"
#include "Support/EnvironmentGuard.h"
#include "Support/GLTestContext.h"
#include "Support/LogCapture.h"
#include "Support/NetworkRig.h"
#include "Support/TestFiles.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;  // the developer window
constexpr int kHeight = 768;

// Reads the frame's back buffer after the editor's bars, before the swap.
class FrameGrabber : public IFramePass {
public:
    void Draw(const FrameView&) override {
        pixels.assign(size_t(kWidth) * size_t(kHeight) * 4, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Window pixel (origin top-left): red, green, blue.
    const unsigned char* At(int x, int y) const {
        return &pixels[(size_t(kHeight - 1 - y) * size_t(kWidth) + size_t(x)) * 4];
    }
    // The mean red of the 9 x 9 pixels around a window point.
    int RedAround(const glm::vec2& at) const {
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                sum += At(int(at.x) + dx, int(at.y) + dy)[0];
        return sum / (9 * 9);
    }
    std::string Save(const std::string& name) const {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!surface)
            return "";
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, At(0, y), size_t(kWidth) * 4);
        const std::string path = ::testing::TempDir() + name;
        const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved ? path : "";
    }

    std::vector<unsigned char> pixels;
};

void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        for (ISystem* system : g_core->m_systems)
            system->Update(1.0f / 60.0f);
}

// A message as the menus or the game send it, and the state change the main loop then makes.
template <class T>
void SendAndChangeState() {
    T msg;
    g_core->SendMessage(&msg);
    if (g_core->m_nextState != g_core->m_state)
        g_core->ChangeState();
}

// The window pixel a point above the ground is drawn at through the follow camera.
glm::vec2 WindowPixel(const glm::vec2& ground, float height = 0.0f) {
    const glm::vec4 clip = g_graphics->m_followCamera.m_viewProjection * glm::vec4(ground, height, 1.0f);
    return glm::vec2((clip.x / clip.w * 0.5f + 0.5f) * float(kWidth), (0.5f - clip.y / clip.w * 0.5f) * float(kHeight));
}

void PushMouse(Uint32 type, const glm::vec2& at) {
    SDL_Event event = {};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = int(at.x);
        event.motion.y = int(at.y);
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = int(at.x);
        event.button.y = int(at.y);
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A click as the editor takes it: on the point ten pixels below the cursor.
void Click(const glm::vec2& entityPixel) {
    const glm::vec2 cursor = entityPixel - glm::vec2(0.0f, 10.0f);
    PushMouse(SDL_MOUSEMOTION, cursor);
    PushMouse(SDL_MOUSEBUTTONDOWN, cursor);
    PushMouse(SDL_MOUSEBUTTONUP, cursor);
    RunFrames(1);
}

void PressKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event = {};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    RunFrames(1);
}

// The main loop's state change, once a frame has asked for one.
void ChangeStateWhenAsked() {
    if (g_core->m_nextState != g_core->m_state)
        g_core->ChangeState();
}

Entity* FindCrate() {
    for (const auto& entry : g_entities)
        if (entry.second->GetDef()->name == "Crate" && !entry.second->IsDestroyed())
            return entry.second;
    return nullptr;
}

class GLLevelEditorFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!HasXDisplay(&reason))
            GTEST_SKIP() << reason;
        m_env.Set("QUILL_DEVELOPER", "1");
        m_env.Set("SDL_AUDIODRIVER", "dummy");
        std::filesystem::copy(QUILL_DATA_ROOT, m_data.Path(), std::filesystem::copy_options::recursive);
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_data.Path());
    }
    void TearDown() override {
        if (g_core) {
            g_core->Shutdown();
            delete g_core;
            g_core = nullptr;
        }
        g_gameTime = 0.0f;
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }

    EnvironmentGuard m_env;
    TempFolder m_data;
    TempDataFolder m_dataFolder;
    std::filesystem::path m_oldFolder;
    EngineSystemFactory m_factory;
};

TEST_F(GLLevelEditorFrameTest, TheEditorShowsItsBarsEditsTheTutorialAndTheGamePlaysTheChange) {
    LogCapture log;
    std::string program = "QuillEngine";
    char* argv[] = {program.data()};
    Core::Create(1, argv, m_factory);
    ASSERT_EQ(g_core->m_state, CORE_SPLASH);
    // The main menu, and a click on its level-editor button (developer mode only).
    SendAndChangeState<ExitGameMsg>();
    ASSERT_EQ(g_core->m_state, CORE_MAIN_MENU);
    RunFrames(2);
    ASSERT_NE(g_menuSystem->GetTopMenu(), nullptr);
    const MenuButton* editorButton = nullptr;
    for (const MenuButton& button : g_menuSystem->GetTopMenu()->m_buttons)
        if (button.m_picturePath.find("leveleditorbutton") != std::string::npos)
            editorButton = &button;
    ASSERT_NE(editorButton, nullptr);
    const glm::vec2 buttonCentre((editorButton->m_rect[0] + editorButton->m_rect[2]) * 0.5f,
                                 (editorButton->m_rect[1] + editorButton->m_rect[3]) * 0.5f);
    PushMouse(SDL_MOUSEMOTION, buttonCentre);
    PushMouse(SDL_MOUSEBUTTONDOWN, buttonCentre);
    PushMouse(SDL_MOUSEBUTTONUP, buttonCentre);
    RunFrames(1);
    ChangeStateWhenAsked();
    ASSERT_EQ(g_core->m_state, CORE_LEVEL_EDITOR);
    ASSERT_NE(g_levelEditor, nullptr);
    ASSERT_TRUE(g_tweakBar && g_tweakBar->IsDrawnWithGL());
    EXPECT_EQ(g_inputSystem->CurrentHandler(), &g_levelEditor->Input());
    EXPECT_EQ(g_players.size(), 5u) << "four players and the enemy";
    FrameGrabber grabber;
    g_graphics->AddFramePass(FRAME_OVERLAY, &grabber);
    RunFrames(3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    Entity* crate = FindCrate();
    ASSERT_NE(crate, nullptr);
    const glm::vec2 firstPixel = WindowPixel(crate->GetPosition());
    ASSERT_GT(firstPixel.x, 320.0f) << "the crate stands beside the bars";

    // A click selects the crate, and the camera heads for it; selected, it is drawn tinted red.
    Click(firstPixel);
    ASSERT_EQ(g_levelEditor->GetSelected(), crate);
    RunFrames(2);
    const glm::vec2 cratePixel = WindowPixel(crate->GetPosition());
    RecordProperty("frame", grabber.Save("quill_editor_frame.png"));
    // Its top, where no other colour mixes in.
    const glm::vec2 cratePixelTop = WindowPixel(crate->GetPosition(), 0.8f);
    const int redSelected = grabber.RedAround(cratePixelTop);
    g_levelEditor->SelectEntity(nullptr, glm::vec3(0.0f));
    RunFrames(1);
    const int redAlone = grabber.RedAround(cratePixelTop);

    EXPECT_GT(redSelected, redAlone + 50) << "the selection's tint";
    Click(cratePixel);
    ASSERT_EQ(g_levelEditor->GetSelected(), crate);

    // The bars stand at the top left in their saved green; the tile grid is red where no bar is.
    int barGreen = 0;
    for (int y = 20; y < 250; ++y)
        for (int x = 0; x < 300; ++x) {
            const unsigned char* p = grabber.At(x, y);
            barGreen += p[1] > p[0] + 10 && p[1] > p[2] ? 1 : 0;
        }
    EXPECT_GT(barGreen, 300 * 230 / 3);
    int gridRed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 320; x < kWidth; ++x) {
            const unsigned char* p = grabber.At(x, y);
            gridRed += p[0] > 150 && p[1] < 60 && p[2] < 60 ? 1 : 0;
        }
    EXPECT_GT(gridRed, 500);

    // A second click starts the move, the mouse carries the crate two tiles on, a click drops it.
    Click(cratePixel);
    ASSERT_TRUE(g_levelEditor->m_moving);
    const glm::vec2 target = crate->GetPosition() + glm::vec2(-2.0f, 2.0f);
    PushMouse(SDL_MOUSEMOTION, WindowPixel(target));
    RunFrames(1);
    const glm::vec2 dropped = crate->GetPosition();
    EXPECT_NEAR(dropped.x, target.x, 0.05f);
    EXPECT_NEAR(dropped.y, target.y, 0.05f);
    Click(WindowPixel(dropped) + glm::vec2(0.0f, 10.0f));
    EXPECT_FALSE(g_levelEditor->m_moving);
    // The click's own motion may move it by a pixel's width before it drops.
    const glm::vec2 placed = crate->GetPosition();
    EXPECT_NEAR(placed.x, dropped.x, 0.05f);
    EXPECT_NEAR(placed.y, dropped.y, 0.05f);
    EXPECT_TRUE(g_levelEditor->IsModified());

    // Shift+s saves the level (s alone saves the design); the bars turn green again.
    PressKey(SDLK_s, SDL_SCANCODE_S, KMOD_LSHIFT);
    EXPECT_FALSE(g_levelEditor->IsModified()) << log.Text();
    EXPECT_STREQ(g_levelEditor->GetSaveStatus(), "Level saved");
    EXPECT_NE(log.Text().find("Level Editor: the level was saved to Levels/TutorialLevel.txt"), std::string::npos);

    // Out of the editor and into a game on the saved level.
    SendAndChangeState<ExitGameMsg>();
    EXPECT_EQ(g_levelEditor, nullptr);
    EXPECT_EQ(g_tweakBar, nullptr);
    EXPECT_EQ(g_graphics->m_lightCollector.m_ambient, glm::vec3(0.0f));
    g_graphics->RemoveFramePass(&grabber);
    SendAndChangeState<NewGameMsg>();
    ASSERT_EQ(g_core->m_state, CORE_GAME);
    ASSERT_NE(g_level, nullptr);
    Entity* played = FindCrate();
    ASSERT_NE(played, nullptr);
    EXPECT_NEAR(played->GetPosition().x, placed.x, 1e-4f);
    EXPECT_NEAR(played->GetPosition().y, placed.y, 1e-4f);
    RunFrames(2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
