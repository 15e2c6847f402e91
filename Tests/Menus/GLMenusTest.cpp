// The menus on a real driver with the committed pictures: every menu builds with pictures
// that load and are drawn at their files' cell sizes, and whole 1024 x 768 frames of the
// main menu, the options panel and the score board (saved beside the test binary as PNG)
// show their buttons through the pictures drawn over them.
#include "MenuFixture.h"

#include "Game/Player.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"
#include "Menus/ConfirmMenus.h"
#include "Menus/InGameMenu.h"
#include "Menus/InfoMenus.h"
#include "Menus/LostConnectionMenu.h"
#include "Menus/MainMenu.h"
#include "Menus/NetworkGameMenu.h"
#include "Menus/PlayerCreationMenu.h"
#include "Menus/SplashMenu.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The frame size, the projection and the pixel indexing all use this pair, so one window unit is
// one frame pixel and a menu rectangle can index the read-back bytes directly.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class GLMenusTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip or fatal failure inside GLTest::SetUp returns only from that call, so it has to
        // be checked here before the first object that needs a GL context is made.
        if (IsSkipped() || HasFailure())
            return;
        m_resources = std::make_unique<ResourceManager>(QUILL_DATA_ROOT);
        m_resources->LoadShaders();
        m_resources->LoadPrimitiveModels();
        m_renderer = std::make_unique<UIImageRenderer>();
        // The renderer is given the address of the resource manager and of m_ortho, so both have
        // to stay alive and in place while it draws.
        m_renderer->Init(m_resources.get(), &m_ortho);
        MenuSystem::Create(m_services);
        // The scores come out as 40, 30, 20 and 10, so the order of creation is also the rank
        // order. The score board test matches its badge colours to rows on that basis.
        for (int i = 0; i < 4; ++i) {
            m_players.push_back(std::make_unique<Player>("P", PLAYER_KIND_HUMAN, i));
            m_players.back()->m_score = (4 - i) * 10;
            g_players.push_back(m_players.back().get());
        }
        // The enemy is the fifth entry in g_players, but the score board test has only four badge
        // colour tests, so it relies on the board giving this player no icon.
        m_players.push_back(std::make_unique<Player>("Enemy", PLAYER_KIND_ENEMY, PLAYER_ENEMY));
        g_players.push_back(m_players.back().get());
    }
    // The order is the reverse of SetUp: the menus go while the renderer and the players still
    // exist, and the renderer goes before the resources it points to. g_players only borrows its
    // pointers, so it is emptied before the fixture destroys m_players, which owns the players.
    void TearDown() override {
        delete g_menuSystem;
        g_players.clear();
        m_renderer.reset();
        m_resources.reset();
    }

    // Draws the picture layers into an off-screen 1024 x 768 frame and reads it back, top row
    // first, as RGBA.
    std::vector<unsigned char> DrawFrame(const char* savedAs) {
        GLuint fbo = 0, colour = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // EXPECT is used throughout this method because the ASSERT macros return without a value
        // and do not compile in a function that returns one.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // Later pictures are laid over earlier ones by their alpha: a texel with alpha 0 leaves
        // the button beneath as it was, and one with full alpha replaces it. Without blending, a
        // panel's clear areas would hide the buttons.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_renderer->Draw();
        // The buffer takes 1024 * 768 * 4 = 3,145,728 bytes. A row is 4096 bytes, a multiple of
        // four, so the default pack alignment adds no padding between rows.
        std::vector<unsigned char> bottomUp(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        // The default framebuffer is bound again before the off-screen objects are deleted, and
        // the viewport then goes back to the context's own size, so later drawing does not inherit
        // this frame's settings.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &fbo);
        glViewport(0, 0, GLTestContext::Width(), GLTestContext::Height());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        std::vector<unsigned char> frame(bottomUp.size());
        // OpenGL returns the bottom row first, while menu rectangles count y downwards. Row 0 of
        // the frame is therefore copied from row 767, and row 767 from row 0.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&frame[size_t(y) * kWidth * 4], &bottomUp[size_t(kHeight - 1 - y) * kWidth * 4], kWidth * 4);
        // The surface uses the frame's memory without copying it, so it has to be freed before the
        // vector is handed back. ABGR8888 names the packed 32-bit value, which on a little-endian
        // machine lies in memory as the bytes R, G, B, A.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kWidth, kHeight, 32, kWidth * 4,
                                                                  SDL_PIXELFORMAT_ABGR8888);
        EXPECT_EQ(IMG_SavePNG(surface, savedAs), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        return frame;
    }
    // Pixels of a window rectangle matching a colour test.
    static int CountPixels(const std::vector<unsigned char>& frame, float x0, float y0, float x1, float y1,
                           const std::function<bool(const unsigned char*)>& match) {
        // Edges are cut to whole pixels and the right and bottom ones are left out: x from 377.5
        // to 646.5 covers columns 377 to 645. Nothing is clipped, so the rectangle must lie inside
        // the frame.
        int count = 0;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x)
                if (match(&frame[(size_t(y) * kWidth + size_t(x)) * 4]))
                    ++count;
        return count;
    }
    static bool IsBlack(const unsigned char* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
    // The buttons' pale text.
    static bool IsText(const unsigned char* p) { return p[0] > 200 && p[1] > 190 && p[2] > 160; }
    // The selected button's red plate.
    static bool IsRedPlate(const unsigned char* p) { return p[0] > 100 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }
    // The normal button's brown plate.
    static bool IsBrownPlate(const unsigned char* p) {
        return p[0] > 35 && p[0] < 100 && p[1] > 25 && p[0] > p[2] && !IsRedPlate(p);
    }
    // A button drawn whole and visible at its rectangle: its plate and its text.
    void ExpectButtonShows(const std::vector<unsigned char>& frame, const MenuButton& b, bool selected) {
        // The rectangle holds left, top, right and bottom. The 8 pixel inset keeps the button's
        // border and its surroundings out of both counts.
        const float* r = b.m_rect;
        EXPECT_GT(CountPixels(frame, r[0] + 8, r[1] + 8, r[2] - 8, r[3] - 8, IsText), 150) << b.m_picturePath;
        // For a 269 x 61 button the inset area is 253 x 45 = 11,385 pixels, so the plate has to
        // fill over a third of it. The colour test follows the selection, so a button drawn in the
        // wrong frame fails here.
        const int plate = CountPixels(frame, r[0] + 8, r[1] + 8, r[2] - 8, r[3] - 8, selected ? IsRedPlate : IsBrownPlate);
        EXPECT_GT(plate, 4000) << b.m_picturePath;
    }

    // The bottom is given as 768 and the top as 0, which makes y grow downwards as in the menu
    // rectangles.
    glm::mat4 m_ortho = glm::ortho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 1.0f);
    std::unique_ptr<ResourceManager> m_resources;
    std::unique_ptr<UIImageRenderer> m_renderer;
    FakeMenuServices m_services;
    std::vector<std::unique_ptr<Player>> m_players;
};

TEST_F(GLMenusTest, EveryMenuBuildsWithPicturesDrawnAtTheirCellSize) {
    m_services.developer = true;
    m_services.deliver = false;
    // Preloaded with forward slashes as the graphics system does; the menus name them with
    // backslashes.
    m_resources->GetTexture("Assets/Menu/back.png");
    // If the two spellings of a name were cached apart, these pictures would be loaded a second
    // time by the menus and the texture count at the end would be too high.
    m_resources->GetTexture("Assets/UserInterface/player icon 1.png");
    struct Row {
        const char* name;
        std::function<void()> open;
    };
    const Row rows[] = {
        {"splash", [] { OpenMenu<SplashMenu>(); }},
        {"logo", [] { OpenMenu<TarnwickMenu>(); }},
        {"controller", [] { OpenMenu<ControllerRecMenu>(); }},
        {"main", [] { OpenMenu<MainMenu>(); }},
        {"player creation", [] { OpenMenu<PlayerCreationMenu>(); }},
        {"network wait", [] { OpenMenu<NetworkGameMenu>(); }},
        {"lost connection", [] { OpenMenu<LostConnectionMenu>(); }},
        {"pause", [] { OpenMenu<InGameMenu>(); }},
        {"options", [] { OpenMenu<OptionsMenu>(); }},
        {"quit", [] { OpenMenu<QuitMenu>(); }},
        {"return", [] { OpenMenu<ReturnToMainMenuMenu>(); }},
        {"credits", [] { OpenMenu<CreditsMenu>(); }},
        {"how to play, keyboard", [] { OpenMenu<HowToPlayMenu>(); }},
        {"how to play, controller", [this] {
             // The flag is not set back, so the keyboard row has to stand before this one, and the
             // score board row after it also runs with the controller on.
             m_services.controller = true;
             OpenMenu<HowToPlayMenu>();
         }},
        {"score board", [] { OpenMenu<ScoreBoardMenu>(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        g_menuSystem->Update(MenuSystem::kTickSeconds);
        // An empty layer would let the loop below pass without checking a picture, so it ends the
        // test here.
        ASSERT_FALSE(m_renderer->Layer(true).empty());
        for (const UIImage* image : m_renderer->Layer(true)) {
            SCOPED_TRACE(image->m_textureName);
            ASSERT_NE(image->m_texture, nullptr);
            // Pictures with "blank" in their name are stretched over whatever area they cover, so
            // their file size says nothing about the rectangle.
            const bool stretched = image->m_textureName.find("blank") != std::string::npos;
            if (stretched)
                continue;
            // One cell of the file covers the picture's rectangle pixel for pixel.
            EXPECT_EQ(image->m_texture->GetWidth(), int(image->m_size.x) * image->m_frameX);
            // The cells lie side by side in one row, so only the width is multiplied: a 269 x 61
            // button with m_frameX 3 needs a file of 807 x 61.
            EXPECT_EQ(image->m_texture->GetHeight(), int(image->m_size.y));
        }
        // Each menu is closed and its pictures are seen to be gone before the next row opens, so a
        // row checks the pictures of its own menu alone.
        g_menuSystem->CloseAll();
        g_menuSystem->Update(MenuSystem::kTickSeconds);
        EXPECT_TRUE(m_renderer->Layer(true).empty());
    }
    // Every picture was loaded once, whichever way its name was written.
    EXPECT_EQ(m_resources->TextureCount(), 38u);
}

TEST_F(GLMenusTest, MainMenuFrameShowsEveryButtonThroughTheTitleScreen) {
    m_services.developer = true;
    g_menuSystem->ShowMainMenu();
    IMenu* menu = g_menuSystem->GetTopMenu();
    // The update picks each button's frame from the selection, so it has to run before the drawing
    // for the first button to show its red plate.
    g_menuSystem->Update(MenuSystem::kTickSeconds);
    const std::vector<unsigned char> frame = DrawFrame("MainMenuFrame.png");
    ASSERT_EQ(menu->m_buttons.size(), 7u);
    for (size_t i = 0; i < menu->m_buttons.size(); ++i)
        ExpectButtonShows(frame, menu->m_buttons[i], i == 0);
    // Between two buttons the frame is black (the title screen is clear there); beside the
    // column the title screen's stone is drawn.
    EXPECT_EQ(CountPixels(frame, 400, 181, 620, 186, [](const unsigned char* p) { return !IsBlack(p); }), 0);
    // The area holds 260 * 60 = 15,600 pixels, so nearly two thirds of it must be stone. This also
    // shows that the black gap above does not come from a title screen that failed to draw.
    EXPECT_GT(CountPixels(frame, 40, 40, 300, 100, [](const unsigned char* p) { return !IsBlack(p); }), 10000);
}

TEST_F(GLMenusTest, OptionsFrameShowsButtonsAndTickBoxes) {
    m_services.music = false;
    OpenMenu<OptionsMenu>();
    auto* menu = dynamic_cast<OptionsMenu*>(g_menuSystem->GetTopMenu());
    g_menuSystem->Update(MenuSystem::kTickSeconds);
    const std::vector<unsigned char> frame = DrawFrame("OptionsFrame.png");
    for (size_t i = 0; i < menu->m_buttons.size(); ++i)
        ExpectButtonShows(frame, menu->m_buttons[i], i == 0);
    // The tick's gold shows in the sound-effects box only (windowed, music off).
    auto gold = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 150; };
    for (int k = 0; k < OptionsMenu::TICK_COUNT; ++k) {
        SCOPED_TRACE(k);
        const float* r = menu->m_tickBoxes[k].m_rect;
        // The left edge is at 339.5 for each box, whichever option it belongs to.
        EXPECT_FLOAT_EQ(r[0], 512.0f - 164.5f - 8.0f);
        const int ticked = CountPixels(frame, r[0] + 2, r[1] + 2, r[2] - 2, r[3] - 2, gold);
        if (k == OptionsMenu::TICK_SOUND_EFFECTS) {
            EXPECT_GT(ticked, 10);
        } else {
            EXPECT_EQ(ticked, 0);
        }
        EXPECT_GT(CountPixels(frame, r[0], r[1], r[2], r[3], IsText), 20);  // the box's frame
    }
}

TEST_F(GLMenusTest, ScoreBoardFrameShowsRowsAndButtonsUnderItsPanel) {
    g_menuSystem->ShowScoreBoard();
    auto* board = dynamic_cast<ScoreBoardMenu*>(g_menuSystem->GetTopMenu());
    g_menuSystem->Update(MenuSystem::kTickSeconds);
    const std::vector<unsigned char> frame = DrawFrame("ScoreBoardFrame.png");
    ExpectButtonShows(frame, board->m_buttons[0], true);
    ExpectButtonShows(frame, board->m_buttons[1], false);
    // Scores 40, 30, 20, 10: player 1 to 4 in rank order, red, blue, green and yellow badges
    // right of gold, silver, bronze and iron medals.
    const std::function<bool(const unsigned char*)> badges[4] = {
        [](const unsigned char* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; },
        [](const unsigned char* p) { return p[2] > 150 && p[0] < 80; },
        [](const unsigned char* p) { return p[1] > 130 && p[0] < 80 && p[2] < 100; },
        [](const unsigned char* p) { return p[0] > 180 && p[1] > 160 && p[2] < 80; },
    };
    // A yellow badge can pass this test as well, so medals are told apart from badges by the
    // rectangle that is searched, not by colour alone.
    auto goldMedal = [](const unsigned char* p) { return p[0] > 200 && p[1] > 160 && p[2] < 100; };
    size_t row = 0;
    // The icons are walked in rank order, and row picks the matching colour test, so a board
    // sorted differently would fail on the first misplaced badge.
    for (const MenuButton& icon : board->m_icons) {
        SCOPED_TRACE(row);
        const float* r = icon.m_rect;
        EXPECT_GT(CountPixels(frame, r[0], r[1], r[2], r[3], badges[row]), 1500);
        ++row;
    }
    const float* first = board->m_places.front().m_rect;
    EXPECT_GT(CountPixels(frame, first[0], first[1], first[2], first[3], goldMedal), 1500);
    // The last place has the iron medal. Finding no gold there shows that the places use different
    // pictures and not the winner's medal throughout.
    const float* last = board->m_places.back().m_rect;
    EXPECT_EQ(CountPixels(frame, last[0], last[1], last[2], last[3], goldMedal), 0);
}

} // namespace
