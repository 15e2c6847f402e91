// The window system with a Core under a test X display: pumped SDL events become engine
// messages, and a windowed resize message carries the window's real size onwards.
#include "Main/WindowsSystem.h"

#include "Main/Core.h"
#include "Main/Messages.h"
#include "Support/GLTestContext.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

// Drives a window system by hand on a Core whose factory adds no systems, so the behaviour checked
// comes from the calls the tests make. The fixture publishes that Core as g_core before a test
// creates its WindowsSystem, and deletes it only after the test has destroyed the window system.
// Without an X display the tests are skipped instead of failing.
class NoSystemsFactory : public ICoreFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>&) override {}
    void CreateStateSystems(CoreState, std::vector<ISystem*>&) override {}
};

class GLWindowsSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!HasXDisplay(&reason))
            GTEST_SKIP() << reason;
        m_core = new Core(m_factory);
        g_core = m_core;
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp; m_core is then still null, and deleting null
        // does nothing.
        delete m_core;
        g_core = nullptr;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    NoSystemsFactory m_factory;
    Core* m_core = nullptr;
};

TEST_F(GLWindowsSystemTest, PumpedQuitStopsTheCore) {
    WindowsSystem* windows = WindowsSystem::Create();
    ASSERT_EQ(g_windowsSystem, windows);
    EXPECT_EQ(windows->GetName(), "Windows");
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_TRUE(m_core->m_running);
    windows->Update(0.016f);
    EXPECT_FALSE(m_core->m_running);
    EXPECT_NE(windows->m_gameWindow.m_keyboardState, nullptr);
    // Deleted here and not left to the fixture, because the last check needs the destructor to
    // have cleared g_windowsSystem.
    delete windows;
    EXPECT_EQ(g_windowsSystem, nullptr);
}

TEST_F(GLWindowsSystemTest, WindowedResizeWritesTheRealSizeBack) {
    WindowsSystem windows(true);
    WindowResizeMsg msg;
    msg.m_width = 1.0f;
    msg.m_height = 2.0f;
    msg.m_fullscreen = 0;
    windows.HandleMessage(&msg);
    EXPECT_FALSE(windows.m_gameWindow.m_fullscreen);
    EXPECT_EQ(msg.m_width, 1024.0f);
    EXPECT_EQ(msg.m_height, 768.0f);
    // Other messages leave the window alone.
    MessageQuit other;
    windows.HandleMessage(&other);
    EXPECT_EQ(windows.m_gameWindow.m_width, 1024);
}

} // namespace
