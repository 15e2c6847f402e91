// The options panel: its buttons send the toggles, its tick boxes show the live settings
// at the next menu tick and follow their buttons through a resize and a hide.
#include "Menus/OptionsMenu.h"

#include "MenuFixture.h"
#include "Menus/MenuCallbacks.h"

namespace {

class OptionsMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The audio and window systems react as they would: the flags follow the toggles.
        m_services.onSend = [&](IMessage& msg) {
            if (msg.type == MSG_TOGGLEMUSIC)
                m_services.music = !m_services.music;
            if (msg.type == MSG_TOGGLESOUNDEFFECTS)
                m_services.effects = !m_services.effects;
            if (msg.type == MSG_TOGGLESOUND) {
                const bool on = !m_services.effects;
                m_services.effects = on;
                m_services.music = on;
            }
            if (msg.type == MSG_WINDOW_RESIZE)
                m_services.fullscreen = static_cast<WindowResizeMsg&>(msg).m_fullscreen != 0;
        };
        m_services.state = CORE_MAIN_MENU;
        OpenMenu<OptionsMenu>();
        m_menu = dynamic_cast<OptionsMenu*>(Top());
    }
    std::vector<int> Frames() {
        std::vector<int> frames;
        for (const MenuButton& box : m_menu->m_tickBoxes)
            frames.push_back(box.m_picture.m_frameY);
        return frames;
    }
    OptionsMenu* m_menu = nullptr;
};

TEST_F(OptionsMenuTest, TickBoxesShowTheLiveSettingsAtTheNextTick) {
    ASSERT_NE(m_menu, nullptr);
    Tick();
    EXPECT_EQ(Frames(), (std::vector<int>{0, 1, 1, 1}));  // windowed, music and effects on
    m_menu->m_buttons[1].Press();  // music
    EXPECT_EQ(Frames(), (std::vector<int>{0, 1, 1, 1}));  // not before the tick
    Tick();
    EXPECT_EQ(Frames(), (std::vector<int>{0, 0, 1, 0}));  // music off, so all sound off
    m_menu->m_buttons[3].Press();  // all sound: effects were on, so both go off
    Tick();
    EXPECT_EQ(Frames(), (std::vector<int>{0, 0, 0, 0}));
    m_menu->m_buttons[2].Press();
    m_menu->m_buttons[1].Press();
    m_menu->m_buttons[0].Press();
    Tick();
    EXPECT_EQ(Frames(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(m_services.resizeFullscreen, std::vector<uint8_t>{1});
    m_menu->m_buttons[0].Press();
    EXPECT_EQ(m_services.resizeFullscreen, (std::vector<uint8_t>{1, 0}));
}

TEST_F(OptionsMenuTest, TickBoxesSitBesideTheirButtonsAfterAResize) {
    for (const glm::vec2& screen : {glm::vec2(1024, 768), glm::vec2(1920, 1080), glm::vec2(1366, 768)}) {
        SCOPED_TRACE(screen.x);
        m_services.screen = screen;
        WindowResizeMsg resize;
        resize.m_width = screen.x;
        resize.m_height = screen.y;
        Menus().HandleMessage(&resize);
        for (int k = 0; k < OptionsMenu::TICK_COUNT; ++k) {
            const MenuButton& box = m_menu->m_tickBoxes[k];
            EXPECT_FLOAT_EQ(box.m_centre.x, screen.x / 2.0f - 164.5f);
            EXPECT_FLOAT_EQ(box.m_centre.y, m_menu->m_buttons[size_t(k)].m_centre.y);
            EXPECT_EQ(box.m_halfSize, glm::vec2(8.0f, 8.0f));
        }
    }
    EXPECT_EQ(m_menu->m_tickBoxes[3].m_centre.y, 356.0f);  // beside the fourth button
}

TEST_F(OptionsMenuTest, TickBoxesHideAndShowWithThePanel) {
    OpenMenu<OptionsMenu>();
    for (const MenuButton& box : m_menu->m_tickBoxes)
        EXPECT_FALSE(IsDrawn(box));
    Menus().PopMenu();
    for (const MenuButton& box : m_menu->m_tickBoxes)
        EXPECT_TRUE(IsDrawn(box));
    EXPECT_EQ(m_menu->m_background.m_picturePath, "Assets\\Menu\\optionsbackground.png");
    EXPECT_EQ(m_menu->m_background.m_halfSize, glm::vec2(148.5f, 217.0f));  // 434 high
    ExpectRegisteredPicturesAreLive();
}

} // namespace
