// The game input on the running engine's services: world changes reach the game through
// the network system (recorded in a local game, dropped in a replay), broadcasts go straight
// to every system, the cheat keys need both the option and a local or replay game, and mouse
// presses on the HUD's clickable elements go to the HUD.
#include "Main/EngineInputServices.h"

#include "Input/GameInput.h"
#include "Main/Messages.h"
#include "Support/LogCapture.h"
#include "Support/NetworkRig.h"
#include "Support/TestFiles.h"
#include "UserInterface/HudFixture.h"
#include "UserInterface/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace InputCode;

class EngineInputServicesTest : public ::testing::Test {
protected:
    void TearDown() override { m_rig.Stop(); }
    // The rig's Core as the engine's one Core, which the services reach through g_core; the
    // Core clears g_core when it is destroyed.
    void Start(const std::vector<std::string>& options) {
        m_rig.Start(options);
        g_core = &m_rig.core();
        m_rig.Pass(1.0f / 60.0f);
    }
    size_t Delivered(MSG_TYPE type) const {
        return static_cast<size_t>(std::count_if(m_rig.deliveries.begin(), m_rig.deliveries.end(),
            [type](const Delivery& d) { return d.bytes.size() >= 4 && d.bytes[0] == static_cast<uint8_t>(type); }));
    }
    size_t Broadcast(MSG_TYPE type) const {
        return static_cast<size_t>(std::count(m_rig.others.begin(), m_rig.others.end(), type));
    }

    TempDataFolder m_folder;
    LogCapture m_log;
    NetworkRig m_rig;
    EngineInputServices m_services;
    GameInput m_input{m_services};
};

TEST_F(EngineInputServicesTest, CheatKeysByOptionAndGameKind) {
    struct Row { std::vector<std::string> options; bool allowed; };
    const Row rows[] = {
        {{"-nomenu", "-cheat"}, true},
        {{"-nomenu"}, false},
        {{"-cheat"}, false},  // no game running
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options.size() == 2 ? "local game with -cheat" : row.options[0]);
        Start(row.options);
        EXPECT_EQ(m_services.CheatsAllowed(), row.allowed);
        m_input.OnKeyDown(KEY_T, nullptr);
        m_input.OnKeyDown(KEY_G, nullptr);
        // The level skip has a stream form: it goes through the network system and is
        // delivered to the game. God mode has none and stays on this machine.
        EXPECT_EQ(Delivered(MSG_SKIP_LEVEL), row.allowed ? 1u : 0u);
        EXPECT_EQ(Broadcast(MSG_CHEAT_GOD_MODE), row.allowed ? 1u : 0u);
        EXPECT_EQ(Broadcast(MSG_BUTTON_PRESS), m_rig.levelStarts > 0 ? 2u : 0u);
        m_rig.Stop();
    }
}

TEST_F(EngineInputServicesTest, LocalGameRecordsTheGameMessagesOfInput) {
    Start({"-nomenu"});
    SetDirectionMsg direction;
    direction.m_entityId = 3;
    direction.m_x = 1.0f;
    direction.m_y = 1.0f;
    m_services.SendGameMessage(direction);
    EXPECT_EQ(Delivered(MSG_SET_DIRECTION), 1u);
    const std::string recorded = ReadWholeFile(m_folder.File("lastgame.replay"));
    EXPECT_GT(recorded.size(), 8u) << "the message is in the replay after its header";
}

TEST_F(EngineInputServicesTest, RestartCheatRestartsALocalGame) {
    Start({"-nomenu", "-cheat"});
    const int starts = m_rig.levelStarts;
    m_input.OnKeyDown(KEY_R, nullptr);
    m_rig.Pass(1.0f / 60.0f);
    EXPECT_EQ(m_rig.levelStarts, starts + 1);
}

// The input system asks the services before the game's handler; a press the HUD takes goes no
// further. Any button counts.
TEST(EngineHudClickTest, PressesOnAClickableElementGoToTheHud) {
    EngineInputServices services;
    EXPECT_FALSE(services.HudHandleClick(1, {50.0f, 50.0f})) << "no HUD: the level editor, the menus";
    std::unique_ptr<UserInterface> ui(UserInterface::Create());
    int actions = 0;
    auto button = std::make_unique<FakeElementScript>();
    button->initialize = [](UIElement& e) {
        e.SetRelativePosition({40.0f, 40.0f}, {50.0f, 50.0f}, TOPLEFT);  // box (30, 30)-(70, 70)
        e.SetClickable(true);
        return true;
    };
    button->action = [&actions] { return ++actions > 0; };
    ASSERT_EQ(ui->CreateUIElement(std::move(button)), 1u);
    const struct Row {
        int button;
        glm::vec2 at;
        bool taken;
    } rows[] = {
        {1, {50.0f, 50.0f}, true},
        {3, {70.0f, 70.0f}, true},
        {1, {70.5f, 50.0f}, false},
        {2, {29.0f, 29.0f}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(services.HudHandleClick(row.button, row.at), row.taken) << row.at.x << ", " << row.at.y;
    EXPECT_EQ(actions, 2);
}

} // namespace
