// The splash chain: three screens of 2.5 s of menu ticks each, then the main menu; any key,
// button or click skips straight there without a sound.
#include "Menus/SplashMenu.h"

#include "MenuFixture.h"
#include "Menus/MainMenu.h"

#include <typeinfo>

namespace {

class SplashMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        m_services.state = CORE_SPLASH;
        // The Core leaves for the main menu on the exit message (at its next frame).
        m_services.onSend = [&](IMessage& msg) {
            if (msg.type == MSG_EXITGAME)
                m_exited = true;
        };
    }
    bool m_exited = false;
};

TEST_F(SplashMenuTest, ThreeScreensOf2500MsOfTicksEachLeadToTheMainMenu) {
    Menus().ShowSplash();
    const char* const overlays[] = {"Assets\\Menu\\Brightwell_Black_Red.png", "Assets\\Menu\\tarnwicklogo.png",
                                    "Assets\\Menu\\ControllerRecommendedScreen.png"};
    const glm::vec2 halves[] = {{297.5f, 95.0f}, {512.0f, 384.0f}, {512.0f, 384.0f}};
    for (int screen = 0; screen < 3; ++screen) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(Menus().HasOpenMenu());
        IMenu* menu = Top();
        EXPECT_EQ(menu->m_overlay.m_picturePath, overlays[screen]);
        EXPECT_EQ(menu->m_overlay.m_halfSize, halves[screen]);
        EXPECT_EQ(menu->m_overlay.m_centre, glm::vec2(512.0f, 384.0f));
        // One whole-window skip button on the first screen, two on the others.
        EXPECT_EQ(menu->m_buttons.size(), screen == 0 ? 1u : 2u);
        for (const MenuButton& b : menu->m_buttons) {
            EXPECT_EQ(b.m_halfSize, glm::vec2(512.0f, 384.0f));
            EXPECT_EQ(b.m_picture.m_frameX, 1);
        }
        // 150 ticks of 1/60 s add up to 2.4999983 s in float: the 151st reaches 2.5 s.
        for (int tick = 0; tick < 150; ++tick)
            Tick();
        EXPECT_EQ(Top(), menu) << "left before 2.5 s";
        EXPECT_FALSE(m_exited);
        Tick();
        ExpectRegisteredPicturesAreLive();
        EXPECT_NE(Top(), menu);
    }
    EXPECT_TRUE(m_exited);
    EXPECT_FALSE(Menus().HasOpenMenu());
    EXPECT_TRUE(m_services.sounds.empty());
    // The Core then enters the main-menu state, whose entry shows the main menu.
    m_services.state = CORE_MAIN_MENU;
    Menus().ShowMainMenu();
    EXPECT_TRUE(dynamic_cast<MainMenu*>(Top()));
    Tick();
    EXPECT_EQ(Menus().Stack().size(), 1u);
    EXPECT_TRUE(Menus().Pending().empty());
}

TEST_F(SplashMenuTest, AnyInputDuringTheFirstScreenSkipsToTheMainMenu) {
    struct Row {
        const char* name;
        int kind;  // 0 key, 1 controller button, 2 click
        int code;
    };
    const Row rows[] = {{"space", 0, 44}, {"escape", 0, 41}, {"letter", 0, 4}, {"pad A", 1, 0},
                        {"pad start", 1, 6}, {"pad B", 1, 1}, {"pad Y", 1, 3}, {"click", 2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_exited = false;
        m_services.Clear();
        Menus().ShowSplash();
        for (int tick = 0; tick < 30; ++tick)
            Tick();
        bool consumed = false;
        if (row.kind == 0)
            consumed = Menus().OnKeyDown(row.code, nullptr);
        else if (row.kind == 1)
            consumed = Menus().OnControllerButtonDown(row.code);
        else
            consumed = Menus().OnMouseDown(glm::vec2(900.0f, 700.0f));
        EXPECT_TRUE(consumed);
        EXPECT_TRUE(m_exited);
        EXPECT_FALSE(Menus().HasOpenMenu());
        EXPECT_TRUE(m_services.sounds.empty());
        Tick();
        EXPECT_TRUE(Registered().empty());
    }
}

TEST_F(SplashMenuTest, ReleasesAndTheStickDoNotSkip) {
    Menus().ShowSplash();
    IMenu* menu = Top();
    Menus().TopMenuOnKey(44, false);
    Menus().TopMenuOnControllerButton(0, false);
    Menus().TopMenuOnControllerAxis(1, 30000);
    EXPECT_EQ(Top(), menu);
    EXPECT_FALSE(m_exited);
}

} // namespace
