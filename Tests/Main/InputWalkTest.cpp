// Pushed key events walk the local hero through the shipped tutorial level in a headless
// client (input, network and the game states, no window), and the replay of that run brings
// the hero to the very same place.
#include "Input/InputSystem.h"

#include "Base/Log.h"
#include "Game/Game.h"
#include "Input/InputTestEvents.h"
#include "Main/Core.h"
#include "Network/Network.h"
#include "Support/HeadlessClient.h"
#include "Support/LogCapture.h"
#include "Support/ShippedDataRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace InputCode;

struct WalkResult {
    glm::vec2 start{0.0f};
    glm::vec2 walking{0.0f};  // while W is held
    glm::vec2 end{0.0f};
    glm::vec2 settled{0.0f};  // a while after the release
};

glm::vec2 HeroPosition() {
    if (g_localPlayer == nullptr || g_localPlayer->m_hero == nullptr)
        return glm::vec2(-1000.0f);
    return g_localPlayer->m_hero->GetPosition();
}

// Holds W from frame 10 to frame 50 of 90 uneven frames, as the main loop runs the systems.
WalkResult Walk(const std::vector<std::string>& options) {
    HeadlessInputFactory factory;
    StartClient(factory, options);
    EXPECT_EQ(g_core->m_state, CORE_GAME);
    NoWindowTargets window;
    EventRouter router(window);
    router.SetInputTargets(g_inputSystem);

    WalkResult result;
    result.start = HeroPosition();
    const float frames[] = {0.016f, 0.017f, 0.0166f, 0.02f, 0.012f};
    for (int frame = 0; frame < 90; ++frame) {
        if (frame == 10)
            router.Route(KeyEvent(SDL_KEYDOWN, KEY_W), false);
        if (frame == 50) {
            result.walking = HeroPosition();
            router.Route(KeyEvent(SDL_KEYUP, KEY_W), false);
        }
        for (ISystem* system : g_core->m_systems)
            system->Update(frames[frame % 5]);
        if (frame == 70)
            result.end = HeroPosition();
    }
    result.settled = HeroPosition();
    EndClient();
    return result;
}

TEST(InputWalkTest, HeldKeyWalksTheHeroAndTheReplayEndsAtTheSamePlace) {
    ShippedDataRun data;
    LogCapture log;

    const WalkResult live = Walk({"-nomenu"});
    // W walks up the screen: along (1, 1) on the ground with the follow camera's right.
    const glm::vec2 moved = live.walking - live.start;
    EXPECT_GT(moved.x, 0.1f) << moved.x << ", " << moved.y;
    EXPECT_GT(moved.y, 0.1f);
    EXPECT_NEAR(moved.x, moved.y, 0.05f * (std::fabs(moved.x) + 0.01f));
    EXPECT_EQ(live.end, live.settled) << "the hero stops once the key is up";

    const std::string recording = data.File("lastgame.replay");
    const std::string copy = data.File("walk.replay");
    std::filesystem::copy_file(recording, copy);
    const WalkResult replayed = Walk({"-nomenu", "-replay", copy});
    EXPECT_EQ(replayed.start, live.start);
    EXPECT_EQ(replayed.walking, live.walking);
    EXPECT_EQ(replayed.settled, live.settled);

}

} // namespace
