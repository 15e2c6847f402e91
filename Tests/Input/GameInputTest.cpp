// The game input's mapping: keys, mouse and controller to messages and their routes, the
// 0.016 s movement sampling, the sticks' dead zone, the trigger, the cheat keys and the
// release of held input when a menu opens.
#include "Input/GameInput.h"

#include "FakeInputServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace InputCode;

// Turns the recorded messages into one line of text, used in failure output so that a wrong count
// also shows which messages came and by which route.
std::string Describe(const std::vector<SentMessage>& sent) {
    std::string text;
    for (const SentMessage& s : sent) {
        text += s.route == Route::Send ? "send " : s.route == Route::Broadcast ? "broadcast " : "restart ";
        text += GetMessageName(s.type) + " ";
    }
    return text;
}

class GameInputTest : public ::testing::Test {
protected:
    // Each test begins from the reset state: nothing held, the sticks centred and a full sampling
    // interval on the timer.
    void SetUp() override { m_input.Reset(); }
    std::vector<SentMessage>& Sent() { return m_services.m_sent; }

    // Declared before m_input because members are built in this order and the input is constructed
    // with these services.
    FakeInputServices m_services;
    GameInput m_input{m_services};
};

// ---- Keys ------------------------------------------------------------------------------------

struct KeyRow {
    const char* name;
    int scancode;
    // Marked as held in the keyboard array before the key goes down; the modified key itself is
    // the scancode above.
    int modifier;  // a held scancode, 0 for none
    bool cheats;
    bool hero;
    std::vector<std::pair<Route, MSG_TYPE>> expected;  // ButtonPressedMsg follows in every row
};

// Each row runs on its own services and input, so a movement bit or a modifier from one row can't
// change the next. The hero and cheat columns show which keys depend on them: keypad plus and T
// work without a hero, space doesn't.
TEST_F(GameInputTest, KeyDownTable) {
    const auto S = Route::Send;
    const auto B = Route::Broadcast;
    const KeyRow rows[] = {
        {"W sets a bit only", KEY_W, 0, false, true, {}},
        {"keypad minus", KEY_KP_MINUS, 0, false, true, {{B, MSG_CHANGE_GAME_SPEED}}},
        {"keypad plus", KEY_KP_PLUS, 0, false, false, {{B, MSG_CHANGE_GAME_SPEED}}},
        {"tab", KEY_TAB, 0, false, true, {{B, MSG_CHANGE_REPLAY_CAM}}},
        {"space with hero", KEY_SPACE, 0, false, true, {{S, MSG_USE_ATTACK}}},
        {"space without hero", KEY_SPACE, 0, false, false, {}},
        {"F alone", KEY_F, 0, false, true, {}},
        {"LCtrl+F", KEY_F, KEY_LCTRL, false, true, {{B, MSG_SAMPLE_FPS}}},
        {"RCtrl+F", KEY_F, KEY_RCTRL, false, true, {{B, MSG_SAMPLE_FPS}}},
        {"LAlt+F4", KEY_F4, KEY_LALT, false, true, {{B, MSG_QUIT}}},
        {"RAlt+F4", KEY_F4, 230, false, true, {}},
        {"F4 alone", KEY_F4, 0, false, true, {}},
        {"1 with cheats", KEY_1, 0, true, true, {{B, MSG_TOGGLE_DRAW_BODY}}},
        {"G with cheats", KEY_G, 0, true, true, {{B, MSG_CHEAT_GOD_MODE}}},
        {"L with cheats", KEY_L, 0, true, true, {{B, MSG_CHEAT_ALMOST_ENDLEVEL}}},
        {"R with cheats", KEY_R, 0, true, true, {{Route::Restart, MSG_RESTART}}},
        {"T with cheats", KEY_T, 0, true, false, {{S, MSG_SKIP_LEVEL}}},
        {"1 without cheats", KEY_1, 0, false, true, {}},
        {"G without cheats", KEY_G, 0, false, true, {}},
        {"L without cheats", KEY_L, 0, false, true, {}},
        {"R without cheats", KEY_R, 0, false, true, {}},
        {"T without cheats", KEY_T, 0, false, true, {}},
        {"an unbound key", 5, 0, true, true, {}},
        {"escape with nothing held", KEY_ESCAPE, 0, false, true, {}},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeInputServices services;
        services.m_cheats = row.cheats;
        services.m_hasHero = row.hero;
        if (row.modifier != 0)
            services.m_keys[row.modifier] = 1;
        GameInput input(services);
        input.Reset();
        input.OnKeyDown(row.scancode, services.m_keys);
        // The extra one is the press report. The assertion also keeps the loop below from reading
        // past the recorded messages.
        ASSERT_EQ(services.m_sent.size(), row.expected.size() + 1) << Describe(services.m_sent);
        for (size_t i = 0; i < row.expected.size(); ++i) {
            EXPECT_EQ(services.m_sent[i].route, row.expected[i].first) << i;
            EXPECT_EQ(services.m_sent[i].type, row.expected[i].second) << i;
        }
        // The report comes after the key's own messages and is broadcast for every row, even for
        // unbound keys and for cheat keys while cheats are off.
        const SentMessage& last = services.m_sent.back();
        EXPECT_EQ(last.route, Route::Broadcast);
        EXPECT_EQ(last.type, MSG_BUTTON_PRESS);
        EXPECT_EQ(last.value, row.scancode);
    }
}

// A null keyboard pointer is accepted and read as no modifier held, so F4 doesn't quit and F
// doesn't sample the frame rate; both are still reported as pressed.
TEST_F(GameInputTest, NoKeyboardStateMeansNoModifiers) {
    m_input.OnKeyDown(KEY_F4, nullptr);
    m_input.OnKeyDown(KEY_F, nullptr);
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_BUTTON_PRESS, MSG_BUTTON_PRESS}));
}

TEST_F(GameInputTest, GameSpeedKeysCarryTheirDirectionAndSpaceAimsAtTheLastPoint) {
    m_input.OnKeyDown(KEY_KP_PLUS, nullptr);
    m_input.OnKeyDown(KEY_KP_MINUS, nullptr);
    ASSERT_EQ(Sent().size(), 4u);
    // Each key gives two messages, its speed change and its press report, so the speed changes are
    // at 0 and 2.
    EXPECT_EQ(Sent()[0].value, 1);
    EXPECT_EQ(Sent()[2].value, 0);

    Sent().clear();
    // The space attack runs from the hero to this stored point: (14, 17) - (10, 20) = (4, -3), not
    // normalised. It makes no new pick.
    m_input.m_aimPoint = glm::vec2(14.0f, 17.0f);
    m_input.OnKeyDown(KEY_SPACE, nullptr);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].entity, 7u);
    EXPECT_EQ(Sent()[0].value, 1);  // weapon slot 1
    EXPECT_FLOAT_EQ(Sent()[0].x, 4.0f);
    EXPECT_FLOAT_EQ(Sent()[0].y, -3.0f);
}

// Movement keys are held as bits that the next sample reads, so letting them go sends nothing by
// itself. Other keys broadcast a release with their scancode.
TEST_F(GameInputTest, KeyUpReleasesMovementKeysSilentlyAndReportsOthers) {
    for (int key : {KEY_W, KEY_A, KEY_S, KEY_D}) {
        m_input.OnKeyDown(key, nullptr);
        m_input.OnKeyUp(key, nullptr);
    }
    EXPECT_EQ(m_input.m_moveKeys, 0);
    // The list still holds the four press reports, so the check is for the absence of releases and
    // not for an empty list.
    for (const SentMessage& s : Sent())
        EXPECT_NE(s.type, MSG_BUTTON_RELEASE);
    Sent().clear();
    m_input.OnKeyUp(KEY_SPACE, nullptr);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, MSG_BUTTON_RELEASE);
    EXPECT_EQ(Sent()[0].value, KEY_SPACE);
}

// ---- Sampling --------------------------------------------------------------------------------

TEST_F(GameInputTest, MovementIsSampledEvery16Milliseconds) {
    m_input.OnKeyDown(KEY_W, nullptr);
    Sent().clear();
    // 0.01 s is short of the 0.016 s interval and sends nothing; the second call brings the sum to
    // 0.02 s and sends one message.
    m_input.Update(0.01f);
    EXPECT_TRUE(Sent().empty());
    m_input.Update(0.01f);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].route, Route::Send);
    EXPECT_EQ(Sent()[0].type, MSG_MOVE_IN_DIRECTION);
    // A long frame still sends once; holding the key keeps sending at the cadence.
    m_input.Update(0.5f);
    // The half second before this sent one message and left no backlog, and 0.017 s is again
    // longer than one interval. With the earlier one that makes three.
    m_input.Update(0.017f);
    EXPECT_EQ(Sent().size(), 3u);
}

// Up is the camera's right turned a quarter counter-clockwise: (r, -r) becomes (r, r). A and S are
// the negatives of D and W, and held keys add up, so W with S cancels to zero.
TEST_F(GameInputTest, MovementDirectionsFollowTheCameraRight) {
    const float r = 1.0f / std::sqrt(2.0f);  // right (10, -10, 0) normalised
    struct Row { std::vector<int> keys; glm::vec2 expected; };
    const Row rows[] = {
        {{KEY_D}, {r, -r}},
        {{KEY_A}, {-r, r}},
        {{KEY_W}, {r, r}},
        {{KEY_S}, {-r, -r}},
        {{KEY_W, KEY_D}, {2 * r, 0.0f}},  // U + R, length sqrt 2, not normalised
        {{KEY_W, KEY_S}, {0.0f, 0.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys.size());
        FakeInputServices services;
        GameInput input(services);
        input.Reset();
        for (int key : row.keys)
            input.OnKeyDown(key, nullptr);
        // Drops the press reports so that the sample's message is the only one left.
        services.m_sent.clear();
        input.Update(0.02f);
        ASSERT_EQ(services.m_sent.size(), 1u);
        const SentMessage& s = services.m_sent[0];
        EXPECT_EQ(s.entity, 7u);
        // A sum of zero is sent as a stop and not as a move with a zero direction. The exact
        // comparison is fine here because the row holds literal zeros.
        if (row.expected == glm::vec2(0.0f, 0.0f)) {
            EXPECT_EQ(s.type, MSG_STOP_MOVING);
            continue;
        }
        EXPECT_EQ(s.type, MSG_MOVE_IN_DIRECTION);
        EXPECT_NEAR(s.x, row.expected.x, 1e-6);
        EXPECT_NEAR(s.y, row.expected.y, 1e-6);
    }
}

// Both keys are up before the second sample, and that sample, not the key release, sends the stop.
TEST_F(GameInputTest, ReleasingTheKeysSendsStopMovingAtTheNextSample) {
    m_input.OnKeyDown(KEY_W, nullptr);
    m_input.OnKeyDown(KEY_D, nullptr);
    m_input.Update(0.02f);
    m_input.OnKeyUp(KEY_W, nullptr);
    m_input.OnKeyUp(KEY_D, nullptr);
    Sent().clear();
    m_input.Update(0.02f);
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING}));
}

// Time that passes without a hero isn't counted. Otherwise the full second would use up the
// interval and the first frame with a hero would send at once.
TEST_F(GameInputTest, WithoutAHeroTheTimerStands) {
    m_services.m_hasHero = false;
    m_input.OnKeyDown(KEY_W, nullptr);
    Sent().clear();
    m_input.Update(1.0f);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FLOAT_EQ(m_input.m_commandTimer, GameInput::COMMAND_INTERVAL);
    m_services.m_hasHero = true;
    m_input.Update(0.01f);  // the timer resumes from where it stood
    EXPECT_TRUE(Sent().empty());
}

// The dead zone includes 5000 itself. Beyond it the raw value is kept and not shifted down: 5001
// is stored as 5001, not as 1.
TEST_F(GameInputTest, StickAxesHaveADeadZoneAndAddToTheKeys) {
    struct Row { int value; int32_t stored; };
    const Row rows[] = {{5000, 0}, {5001, 5001}, {-5000, 0}, {-5001, -5001}, {0, 0}, {32767, 32767}, {-32768, -32768}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // The loop relies on the four stick axes having consecutive numbers, which also index
        // m_axes.
        for (int axis = AXIS_LEFTX; axis <= AXIS_RIGHTY; ++axis) {
            m_input.OnControllerAxis(axis, row.value);
            EXPECT_EQ(m_input.m_axes[axis], row.stored);
        }
    }
    // A fresh input, because the loop above left all four axes of the fixture's input at -32768.
    GameInput input(m_services);
    input.Reset();
    input.OnControllerAxis(AXIS_LEFTX, 32767);
    Sent().clear();
    input.Update(0.02f);
    ASSERT_EQ(Sent().size(), 1u);
    // Full right is 32767 / 32767 = 1 times the unit right vector, the same direction as the D
    // key.
    EXPECT_NEAR(Sent()[0].x, 1.0f / std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(Sent()[0].y, -1.0f / std::sqrt(2.0f), 1e-6);
}

TEST_F(GameInputTest, HeldMouseAttackAimsAtTheCursorEverySample) {
    m_input.OnMouseMove(glm::vec2(300.0f, 200.0f));
    m_input.OnMouseDown(MOUSE_LEFT, glm::vec2(300.0f, 200.0f));
    // Removes the attack and the pick made by the click itself, so that what follows comes from
    // the sample alone.
    Sent().clear();
    m_services.m_picks.clear();
    m_services.m_pickResult = glm::vec2(15.0f, 25.0f);
    m_input.Update(0.02f);
    ASSERT_EQ(m_services.m_picks.size(), 1u);
    // The pick is taken 20 pixels below the cursor: y 200 becomes 220.
    EXPECT_EQ(m_services.m_picks[0], glm::vec2(300.0f, 220.0f));
    // No movement is held, so the sample first sends a stop for the legs and then the new aim for
    // the attack that is still held.
    ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING, MSG_CHANGE_ATTACK_DIRECTION}));
    EXPECT_NEAR(Sent()[1].x, 5.02f, 1e-5);  // aim + (0.02, 0) - hero
    EXPECT_FLOAT_EQ(Sent()[1].y, 5.0f);
    EXPECT_EQ(Sent()[1].value, 0);

    // A direction with a zero component is not sent.
    Sent().clear();
    // The picked y equals the hero's: 20 - 20 = 0. One zero component is enough to hold the
    // message back, although x is 10.02.
    m_services.m_pickResult = glm::vec2(20.0f, 20.0f);
    m_input.Update(0.02f);
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING}));
}

// ---- Mouse -----------------------------------------------------------------------------------

TEST_F(GameInputTest, LeftClickAttacksTowardsThePickAndReleaseStops) {
    // A click picks at once instead of waiting for a sample: the pixel is (100, 70), and the
    // picked (13, 24) plus 0.02 in x, less the hero's (10, 20), gives (3.02, 4). The release stops
    // the same slot, 0, and clears both marks of the held button.
    m_input.OnMouseDown(MOUSE_LEFT, glm::vec2(100.0f, 50.0f));
    ASSERT_EQ(m_services.m_picks.size(), 1u);
    EXPECT_EQ(m_services.m_picks[0], glm::vec2(100.0f, 70.0f));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].route, Route::Send);
    EXPECT_EQ(Sent()[0].type, MSG_USE_ATTACK);
    EXPECT_EQ(Sent()[0].value, 0);
    EXPECT_NEAR(Sent()[0].x, 3.02f, 1e-5);
    EXPECT_FLOAT_EQ(Sent()[0].y, 4.0f);
    EXPECT_TRUE(m_input.m_leftButtonHeld);
    EXPECT_EQ(m_input.m_attackHeld, GameInput::ATTACK_MOUSE);

    m_input.OnMouseUp(MOUSE_LEFT, glm::vec2(100.0f, 50.0f));
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].type, MSG_STOP_ATTACK);
    EXPECT_EQ(Sent()[1].value, 0);
    EXPECT_FALSE(m_input.m_leftButtonHeld);
    EXPECT_EQ(m_input.m_attackHeld, 0);
}

// The marks are set even though no attack can be sent, so the button counts as held from then on.
TEST_F(GameInputTest, LeftClickWithoutAHeroOnlySetsTheHeldBits) {
    m_services.m_hasHero = false;
    m_input.OnMouseDown(MOUSE_LEFT, glm::vec2(1.0f, 1.0f));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_input.m_leftButtonHeld);
    EXPECT_EQ(m_input.m_attackHeld, GameInput::ATTACK_MOUSE);
}

// Faces the middle of the picked tile, not the picked point. For the first row 13.02 / 2 gives
// tile 6, whose centre is 6 * 2 + 1 = 13, and 13 - 10 = 3. One negative coordinate makes both tile
// numbers -1: in the last row y is 4 and still becomes -1.
TEST_F(GameInputTest, RightClickFacesTheTileCentreThenActs) {
    struct Row { glm::vec2 pick; glm::vec2 direction; };
    // Hero at (10, 20), tile size 2; the picked x gets 0.02 added before the tile is taken.
    const Row rows[] = {
        {{13.0f, 24.0f}, {3.0f, 5.0f}},      // tile (6, 12): centre (13, 25)
        {{15.99f, 1.5f}, {7.0f, -19.0f}},    // 16.01 -> tile 8: centre (17, 1)
        {{-3.0f, 4.0f}, {-11.0f, -21.0f}},   // negative: tile (-1, -1), centre (-1, -1)
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pick.x);
        Sent().clear();
        m_services.m_picks.clear();
        m_services.m_pickResult = row.pick;
        m_input.OnMouseDown(MOUSE_RIGHT, glm::vec2(100.0f, 50.0f));
        ASSERT_EQ(m_services.m_picks.size(), 1u);
        // Here 0.02 is added to the pixel's x as well and y is left alone, unlike the left
        // button's 20 pixel shift.
        EXPECT_FLOAT_EQ(m_services.m_picks[0].x, 100.02f);
        EXPECT_FLOAT_EQ(m_services.m_picks[0].y, 50.0f);
        // The turn has to come before the action, so that the action is done facing the tile.
        ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_SET_DIRECTION, MSG_PERFORM_ACTION}));
        EXPECT_EQ(Sent()[0].route, Route::Send);
        EXPECT_NEAR(Sent()[0].x, row.direction.x, 1e-5);
        EXPECT_NEAR(Sent()[0].y, row.direction.y, 1e-5);
        EXPECT_EQ(Sent()[1].entity, 7u);
    }
    Sent().clear();
    m_input.OnMouseUp(MOUSE_RIGHT, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_CANCEL_ACTION}));
}

// The middle button is ignored both down and up, while the release of button 4 is broadcast with
// its number and position. The wheel and the cursor are broadcast too, and the cursor position is
// kept for later aiming.
TEST_F(GameInputTest, OtherMouseButtonsAndTheWheel) {
    m_input.OnMouseDown(MOUSE_MIDDLE, glm::vec2(5.0f, 6.0f));
    m_input.OnMouseUp(MOUSE_MIDDLE, glm::vec2(5.0f, 6.0f));
    EXPECT_TRUE(Sent().empty());
    m_input.OnMouseUp(4, glm::vec2(5.0f, 6.0f));
    m_input.OnMouseWheel(0, -1);
    m_input.OnMouseMove(glm::vec2(8.0f, 9.0f));
    ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_MOUSE_BUTTON_RELEASE, MSG_MOUSE_WHEEL, MSG_MOUSE_MOVE}));
    for (const SentMessage& s : Sent())
        EXPECT_EQ(s.route, Route::Broadcast);
    EXPECT_EQ(Sent()[0].value, 4);
    EXPECT_FLOAT_EQ(Sent()[0].x, 5.0f);
    EXPECT_FLOAT_EQ(Sent()[1].y, -1.0f);
    EXPECT_FLOAT_EQ(Sent()[2].x, 8.0f);
    EXPECT_EQ(m_input.m_cursor, glm::vec2(8.0f, 9.0f));
}

// ---- Controller ------------------------------------------------------------------------------

TEST_F(GameInputTest, ControllerButtonTable) {
    // The down column chooses between the press and the release handler, so one table covers both.
    struct Row { const char* name; int button; bool down; bool hero; std::vector<std::pair<Route, MSG_TYPE>> expected; };
    const auto S = Route::Send;
    const auto B = Route::Broadcast;
    const Row rows[] = {
        {"A down", PAD_A, true, true, {{S, MSG_PERFORM_ACTION}}},
        {"A up", PAD_A, false, true, {{S, MSG_CANCEL_ACTION}}},
        {"A down without hero", PAD_A, true, false, {}},
        {"B down", PAD_B, true, true, {{S, MSG_USE_ATTACK}}},
        {"B up", PAD_B, false, true, {}},
        {"start", PAD_START, true, true, {{S, MSG_CANCEL_ACTION}, {S, MSG_STOP_ATTACK}}},
        {"start without hero", PAD_START, true, false, {}},
        {"d-pad up", PAD_DPAD_UP, true, false, {{B, MSG_MOUSE_WHEEL}}},
        {"d-pad down", PAD_DPAD_DOWN, true, true, {{B, MSG_MOUSE_WHEEL}}},
        {"X", 2, true, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeInputServices services;
        services.m_hasHero = row.hero;
        // With the hero turned to 90 degrees the expected facing is (cos 90, sin 90) = (0, 1),
        // which tells it apart from the default rotation of 0.
        services.m_hero.rotation = 90.0f;
        GameInput input(services);
        input.Reset();
        if (row.down)
            input.OnControllerButtonDown(row.button);
        else
            input.OnControllerButtonUp(row.button);
        ASSERT_EQ(services.m_sent.size(), row.expected.size()) << Describe(services.m_sent);
        for (size_t i = 0; i < row.expected.size(); ++i) {
            EXPECT_EQ(services.m_sent[i].route, row.expected[i].first);
            EXPECT_EQ(services.m_sent[i].type, row.expected[i].second);
        }
        // B attacks along the hero's facing with slot 1, the slot that space uses as well.
        if (row.button == PAD_B && row.down) {
            EXPECT_EQ(services.m_sent[0].value, 1);
            EXPECT_NEAR(services.m_sent[0].x, 0.0f, 1e-6);  // facing 90 degrees
            EXPECT_NEAR(services.m_sent[0].y, 1.0f, 1e-6);
        }
        // The d-pad acts as a mouse wheel of one notch: +1 for up and -1 for down.
        if (row.button == PAD_DPAD_UP || row.button == PAD_DPAD_DOWN) {
            EXPECT_FLOAT_EQ(services.m_sent[0].y, row.button == PAD_DPAD_UP ? 1.0f : -1.0f);
        }
    }
}

// Start clears the stored axes because the sticks may still be tilted at that moment; a value left
// behind would keep the hero walking at the next sample.
TEST_F(GameInputTest, StartCentresTheSticksAndEndsTheTriggerAttack) {
    m_input.OnControllerAxis(AXIS_LEFTX, 20000);
    m_input.OnControllerAxis(AXIS_RIGHTY, -20000);
    m_input.OnControllerAxis(AXIS_TRIGGERRIGHT, 30000);
    m_input.OnControllerButtonDown(PAD_START);
    for (int32_t axis : m_input.m_axes)
        EXPECT_EQ(axis, 0);
    // Masks out the trigger's bit alone, since the mouse has a bit of its own in the same field.
    EXPECT_EQ(m_input.m_attackHeld & GameInput::ATTACK_TRIGGER, 0);
}

// 5001 is the smallest value that counts as pulled, and 5000 already counts as released. The held
// bit is what keeps a trigger that moves further in from attacking again.
TEST_F(GameInputTest, RightTriggerAttacksOnceAndStopsBelowTheThreshold) {
    m_services.m_hero.rotation = 180.0f;
    m_input.OnControllerAxis(AXIS_RIGHTX, 32767);
    m_input.OnControllerAxis(AXIS_TRIGGERRIGHT, 5001);
    ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_SET_DIRECTION, MSG_USE_ATTACK}));
    EXPECT_NEAR(Sent()[0].x, 1.0f / std::sqrt(2.0f), 1e-6);  // R x 32767/32767
    EXPECT_NEAR(Sent()[0].y, -1.0f / std::sqrt(2.0f), 1e-6);
    EXPECT_EQ(Sent()[1].value, 0);
    // The fake hero isn't turned by the direction message, so its rotation is still 180 degrees
    // and the attack goes along (-1, 0).
    EXPECT_NEAR(Sent()[1].x, -1.0f, 1e-6);  // the hero's current facing, not the stick
    EXPECT_EQ(m_input.m_attackHeld, GameInput::ATTACK_TRIGGER);

    m_input.OnControllerAxis(AXIS_TRIGGERRIGHT, 20000);  // already held: no second attack
    EXPECT_EQ(Sent().size(), 2u);
    m_input.OnControllerAxis(AXIS_TRIGGERRIGHT, 5000);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[2].type, MSG_STOP_ATTACK);
    EXPECT_EQ(m_input.m_attackHeld, 0);
    // The left trigger isn't bound: even at full travel it adds no message.
    m_input.OnControllerAxis(AXIS_TRIGGERLEFT, 32767);
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(GameInputTest, TriggerSendsNoDirectionWhenAStickComponentIsZero) {
    // Full right and full down: R + D = (0, -sqrt 2), whose zero x keeps the facing as it is.
    m_input.OnControllerAxis(AXIS_RIGHTX, 32767);
    m_input.OnControllerAxis(AXIS_RIGHTY, 32767);
    m_input.OnControllerAxis(AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_USE_ATTACK}));
    FakeInputServices services;
    // Untouched sticks give a zero direction as well, so again just the attack is sent.
    GameInput input(services);
    input.Reset();
    input.OnControllerAxis(AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(Types(services.m_sent), (std::vector<MSG_TYPE>{MSG_USE_ATTACK}));
}

// No release events can come from a controller that is gone, so removal ends what it might hold:
// the trigger's attack and then the action. The left stick is only set to 0; the stop for walking
// is left to the next sample.
TEST_F(GameInputTest, RemovingTheControllerReleasesTheTriggerAndButtons) {
    m_input.OnControllerAxis(AXIS_LEFTX, 30000);
    m_input.OnControllerAxis(AXIS_TRIGGERRIGHT, 30000);
    Sent().clear();
    m_input.OnControllerRemoved();
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_ATTACK, MSG_CANCEL_ACTION}));
    for (int32_t axis : m_input.m_axes)
        EXPECT_EQ(axis, 0);
    EXPECT_EQ(m_input.m_attackHeld, 0);
}

// ---- Ending and releasing --------------------------------------------------------------------

TEST_F(GameInputTest, ScoreScreenStopsEveryHumanHeroStraightThroughTheCore) {
    // Two heroes, one with id 0, to show that 0 is handled as an ordinary id here and isn't
    // skipped.
    m_services.m_playerHeroes = {7, 0};
    m_input.OnKeyDown(KEY_W, nullptr);
    m_input.OnControllerAxis(AXIS_LEFTY, 30000);
    m_input.OnMouseDown(MOUSE_LEFT, glm::vec2(0.0f, 0.0f));
    Sent().clear();
    // Any other message type has to leave the held input alone and send nothing; the same call
    // with the score screen message does the work.
    ExitGameMsg other;
    m_input.StopActions(&other);
    EXPECT_TRUE(Sent().empty());
    LaunchScoreScreenMsg score;
    m_input.StopActions(&score);
    // The stop and the cancel come in pairs, hero by hero in the order of the id list. They are
    // broadcast, unlike the sampled stops, which go by the Send route.
    ASSERT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_STOP_MOVING, MSG_CANCEL_ACTION, MSG_STOP_MOVING,
                                                     MSG_CANCEL_ACTION}));
    for (const SentMessage& s : Sent())
        EXPECT_EQ(s.route, Route::Broadcast);
    EXPECT_EQ(Sent()[0].entity, 7u);
    EXPECT_EQ(Sent()[2].entity, 0u);
    // Everything held is forgotten too, or the next sample would start the hero moving or aiming
    // again.
    EXPECT_EQ(m_input.m_moveKeys, 0);
    EXPECT_EQ(m_input.m_attackHeld, 0);
    EXPECT_FALSE(m_input.m_leftButtonHeld);
    EXPECT_EQ(m_input.m_axes[AXIS_LEFTY], 0);
}

TEST_F(GameInputTest, HeldInputIsReleasedWhenAMenuOpens) {
    // The hold column is a plain function pointer, which the lambdas convert to because they
    // capture nothing.
    struct Row { const char* name; void (*hold)(GameInput&); std::vector<MSG_TYPE> stops; };
    const Row rows[] = {
        {"W", [](GameInput& in) { in.OnKeyDown(KEY_W, nullptr); }, {MSG_STOP_MOVING}},
        {"stick", [](GameInput& in) { in.OnControllerAxis(AXIS_LEFTX, 9000); }, {MSG_STOP_MOVING}},
        {"left button", [](GameInput& in) { in.OnMouseDown(MOUSE_LEFT, {0, 0}); }, {MSG_STOP_ATTACK}},
        {"right button", [](GameInput& in) { in.OnMouseDown(MOUSE_RIGHT, {0, 0}); }, {MSG_CANCEL_ACTION}},
        {"nothing", [](GameInput&) {}, {}},
    };
    // Each kind of held input gets just its own stop: walking by key or stick a stop moving, the
    // left button a stop attack, the right button a cancel. With nothing held, nothing is sent.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeInputServices services;
        GameInput input(services);
        input.Reset();
        row.hold(input);
        services.m_sent.clear();
        input.ReleaseHeldInput();
        EXPECT_EQ(Types(services.m_sent), row.stops) << Describe(services.m_sent);
        // The release that follows goes to the menu; after it closes nothing moves or aims.
        services.m_sent.clear();
        // Each 0.02 s step is longer than one interval, so both send. A key, stick or button still
        // marked as held would show up as a move or a new attack direction instead of the plain
        // stop.
        input.Update(0.02f);
        input.Update(0.02f);
        EXPECT_EQ(Types(services.m_sent), (std::vector<MSG_TYPE>{MSG_STOP_MOVING, MSG_STOP_MOVING}));
    }
}

TEST_F(GameInputTest, EscapeLetsGoOfHeldKeysBeforeTheMenuOpens) {
    m_input.OnKeyDown(KEY_W, nullptr);
    m_input.OnKeyDown(KEY_ESCAPE, nullptr);
    EXPECT_EQ(m_input.m_moveKeys, 0);
    // The first press belongs to W. Escape sends the stop before its own press report, so the hero
    // is already told to stand when listeners hear of the key.
    EXPECT_EQ(Types(Sent()), (std::vector<MSG_TYPE>{MSG_BUTTON_PRESS, MSG_STOP_MOVING, MSG_BUTTON_PRESS}));
}

} // namespace
