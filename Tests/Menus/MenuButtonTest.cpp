// A button's placement by anchor and by screen fractions, its picture's registration, and
// the press with its sound.
#include "Menus/MenuButton.h"

#include "MenuFixture.h"
#include "Menus/MenuCallbacks.h"

#include <cmath>

namespace {

class MenuButtonTest : public MenuTest {};

TEST_F(MenuButtonTest, LayoutFollowsTheAnchorOrTheScreenFractions) {
    // Half size (10, 5), offset (30, 40); the centres worked out by hand from the anchor rules.
    struct Row {
        const char* name;
        glm::vec2 screen;
        int anchor;
        glm::vec2 centre;
    };
    const Row rows[] = {
        {"bottom left 1024", {1024, 768}, 2, {30, 728}},   {"bottom right 1024", {1024, 768}, 3, {994, 728}},
        {"top centre 1024", {1024, 768}, 4, {542, 40}},    {"bottom centre 1024", {1024, 768}, 5, {512, 728}},
        {"screen centre 1024", {1024, 768}, 6, {482, 344}}, {"other keeps 1024", {1024, 768}, 0, {7, 9}},
        {"bottom left 1920", {1920, 1080}, 2, {30, 1040}}, {"bottom right 1920", {1920, 1080}, 3, {1890, 1040}},
        {"top centre 1920", {1920, 1080}, 4, {990, 40}},   {"bottom centre 1920", {1920, 1080}, 5, {960, 1040}},
        {"screen centre 1920", {1920, 1080}, 6, {930, 500}}, {"other keeps 1920", {1920, 1080}, 1, {7, 9}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuButton button(3);
        button.m_halfSize = glm::vec2(10.0f, 5.0f);
        button.m_offset = glm::vec2(30.0f, 40.0f);
        button.m_anchor = row.anchor;
        button.m_centre = glm::vec2(7.0f, 9.0f);
        button.Layout(row.screen);
        EXPECT_EQ(button.m_centre, row.centre);
        EXPECT_FLOAT_EQ(button.m_rect[0], row.centre.x - 10.0f);
        EXPECT_FLOAT_EQ(button.m_rect[1], row.centre.y - 5.0f);
        EXPECT_FLOAT_EQ(button.m_rect[2], row.centre.x + 10.0f);
        EXPECT_FLOAT_EQ(button.m_rect[3], row.centre.y + 5.0f);
        EXPECT_EQ(button.m_picture.m_position, row.centre);
        EXPECT_EQ(button.m_picture.m_size, glm::vec2(20.0f, 10.0f));
        // The picture's matrix carries the new place: its translation column.
        EXPECT_FLOAT_EQ(button.m_picture.m_modelMatrix[3][0], row.centre.x);
        EXPECT_FLOAT_EQ(button.m_picture.m_modelMatrix[3][1], row.centre.y);
    }
}

TEST_F(MenuButtonTest, StretchedButtonCoversItsScreenFractions) {
    for (const glm::vec2& screen : {glm::vec2(1024, 768), glm::vec2(1920, 1080)}) {
        MenuButton whole(1);
        whole.m_stretch = true;
        whole.m_anchor = 6;  // ignored when stretched
        whole.m_fractions[2] = 1.0f;
        whole.m_fractions[3] = 1.0f;
        whole.Layout(screen);
        EXPECT_EQ(whole.m_centre, screen * 0.5f);
        EXPECT_EQ(whole.m_halfSize, screen * 0.5f);
        EXPECT_TRUE(whole.Contains({0.0f, 0.0f}));
        EXPECT_TRUE(whole.Contains(screen));  // edges count as inside
        EXPECT_FALSE(whole.Contains(screen + glm::vec2(0.5f, 0.0f)));
    }
    MenuButton quarter(1);
    quarter.m_stretch = true;
    quarter.m_fractions[0] = 0.5f;
    quarter.m_fractions[1] = 0.25f;
    quarter.m_fractions[2] = 1.0f;
    quarter.m_fractions[3] = 0.75f;
    quarter.Layout({1000.0f, 800.0f});
    EXPECT_EQ(quarter.m_centre, glm::vec2(750.0f, 400.0f));
    EXPECT_EQ(quarter.m_halfSize, glm::vec2(250.0f, 200.0f));
}

TEST_F(MenuButtonTest, EveryRefreshAppendsAndDestructionRemovesEveryEntry) {
    {
        MenuButton button(3);
        button.m_picturePath = "Assets\\Menu\\back.png";
        button.m_rotation = 12.0f;
        button.Refresh();
        button.Refresh();
        ASSERT_EQ(Registered().size(), 2u);
        EXPECT_EQ(Registered()[0], &button.m_picture);
        EXPECT_EQ(Registered()[1], &button.m_picture);
        EXPECT_EQ(button.m_picture.m_textureName, "Assets\\Menu\\back.png");
        EXPECT_EQ(button.m_picture.m_rotation, 12.0f);
        EXPECT_TRUE(button.m_picture.m_upperLayer);
        EXPECT_EQ(button.m_picture.m_frameX, 3);
        // A copy takes the picture's state but is not listed itself.
        MenuButton copy(button);
        EXPECT_EQ(copy.m_picture.m_textureName, "Assets\\Menu\\back.png");
        EXPECT_EQ(Registered().size(), 2u);
    }
    EXPECT_TRUE(Registered().empty());
}

int s_calls = 0;
void CountCall(void* argument) { s_calls += *static_cast<int*>(argument); }

TEST_F(MenuButtonTest, PressPlaysTheSelectSoundThenRunsTheCallbackWithItsArgument) {
    int step = 5;
    MenuButton button(3);
    button.m_callback = CountCall;
    button.m_argument = &step;
    s_calls = 0;
    m_services.onSend = [&](IMessage& msg) {
        // The sound goes out before the callback runs.
        if (msg.type == MSG_PLAYSOUND) {
            EXPECT_EQ(s_calls, 0);
        }
    };
    button.Press();
    EXPECT_EQ(s_calls, 5);
    ASSERT_EQ(m_services.sounds, std::vector<std::string>{"SelectButton"});
    // A default button does nothing but the sound.
    m_services.onSend = nullptr;
    MenuButton plain(1);
    plain.Press();
    EXPECT_EQ(m_services.CountSound("SelectButton"), 2u);
}

TEST_F(MenuButtonTest, SplashCallbacksPressWithoutASound) {
    m_services.state = CORE_SPLASH;
    m_services.deliver = false;
    for (MenuCallback callback : {SkipSplash, ShowLogoSplash, ShowControllerSplash}) {
        MenuButton button(1);
        button.m_callback = callback;
        button.Press();
    }
    EXPECT_TRUE(m_services.sounds.empty());
    // They ran: the skip left for the main menu, the logo screen opened and gave way to the
    // controller screen.
    EXPECT_EQ(m_services.Count(MSG_EXITGAME), 1u);
    ASSERT_EQ(Menus().Stack().size(), 1u);
    EXPECT_EQ(Menus().Pending().size(), 1u);
    // Any other callback sounds (closing itself is silent in the splash state).
    MenuButton other(1);
    other.m_callback = ClosePanel;
    other.Press();
    EXPECT_EQ(m_services.sounds, std::vector<std::string>{"SelectButton"});
    EXPECT_FALSE(Menus().HasOpenMenu());
}

} // namespace
