// The game window under a test X display: the developer window with its context, the depth
// and stencil it asked for, a clear read back, the icon, a windowed resize, and the
// assertion when no GL window can be made.
#include "Main/GameWindow.h"
#include "Support/GLTestContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class GLGameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!HasXDisplay(&reason))
            GTEST_SKIP() << reason;
    }
    void TearDown() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr); }
};

TEST_F(GLGameWindowTest, DeveloperWindowHasItsContextAndClears) {
    GameWindow window;
    window.Open(true);
    ASSERT_NE(window.m_window, nullptr);
    ASSERT_NE(window.m_context, nullptr);
    EXPECT_FALSE(window.m_fullscreen);
    EXPECT_EQ(window.m_width, 1024);
    EXPECT_EQ(window.m_height, 768);
    EXPECT_GT(window.m_desktopWidth, 0);
    EXPECT_NE(window.m_keyboardState, nullptr);

    int major = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(std::sscanf(version, "%d", &major), 1) << version;
    EXPECT_GE(major, 3) << version;
    int depth = 0;
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);

    glViewport(0, 0, window.m_width, window.m_height);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    window.Close();
    EXPECT_EQ(window.m_window, nullptr);
}

TEST_F(GLGameWindowTest, IconAndWindowedResize) {
    GameWindow window;
    window.Open(true);
    ASSERT_NE(window.m_window, nullptr);
    // The shipped icon's size and layout: 32 x 32, four bytes a pixel, red first.
    std::vector<uint8_t> icon(32 * 32 * 4, 0x80);
    EXPECT_TRUE(window.SetIcon(icon.data(), 32, 32, 4, true));
    const uint8_t rgb[2 * 2 * 3] = {};
    EXPECT_TRUE(window.SetIcon(rgb, 2, 2, 3, false));
    EXPECT_FALSE(window.SetIcon(rgb, 2, 2, 2, true));
    EXPECT_FALSE(window.SetIcon(rgb, 0, 2, 3, true));
    SDL_SetWindowSize(window.m_window, 640, 480);
    window.SetFullscreen(false);
    EXPECT_FALSE(window.m_fullscreen);
    EXPECT_EQ(window.m_width, 1024);
    EXPECT_EQ(window.m_height, 768);
    // No joystick on the test machine: nothing opens, nothing fails.
    window.OpenFirstController();
    EXPECT_EQ(window.m_controller, nullptr);
    EXPECT_FALSE(window.IsControllerAttached());
}

TEST(GLGameWindowDeathTest, NoGLWindowIsAnAssertion) {
    EXPECT_EXIT(
        {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            GameWindow window;
            window.Open(true);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
