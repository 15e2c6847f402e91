// Pushed key, mouse and controller events played through the input system into a local game:
// the game gets the hero's moves and attacks at their steps, and the recording of that run
// plays back the same messages after the same steps.
#include "Main/EngineInputServices.h"

#include "Base/Random.h"
#include "Input/InputSystem.h"
#include "Input/InputTestEvents.h"
#include "Main/EventRouter.h"
#include "Main/Messages.h"
#include "Support/LogCapture.h"
#include "Support/NetworkRig.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace InputCode;

// The engine's services with a hero standing at a fixed place (the rig runs no world).
class HeroServices : public EngineInputServices {
public:
    bool FindHero(HeroInfo& hero) override {
        hero = HeroInfo{5, {10.0f, 10.0f}, 90.0f};
        return true;
    }
};

// Runs 40 frames of uneven length, routing the scripted events at the start of their frame,
// then the input system's update, then the main loop's pass, as the engine orders them.
std::vector<Delivery> PlayInput(NetworkRig& rig, const std::vector<std::string>& options) {
    const std::map<int, std::vector<SDL_Event>> script = {
        {1, {KeyEvent(SDL_KEYDOWN, KEY_W)}},
        {4, {KeyEvent(SDL_KEYDOWN, KEY_D)}},
        {9, {KeyEvent(SDL_KEYUP, KEY_W), KeyEvent(SDL_KEYDOWN, KEY_SPACE)}},
        {14, {KeyEvent(SDL_KEYUP, KEY_D), AxisEvent(AXIS_LEFTX, -20000)}},
        {20, {PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, PAD_B), AxisEvent(AXIS_TRIGGERRIGHT, 30000)}},
        {26, {AxisEvent(AXIS_TRIGGERRIGHT, 0), AxisEvent(AXIS_LEFTX, 0)}},
        {30, {PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, PAD_A)}},
        {31, {PadButtonEvent(SDL_CONTROLLERBUTTONUP, PAD_A)}},
    };
    rig.Start(options);
    g_core = &rig.core();
    HeroServices services;
    InputSystem input(services);
    input.Initialize();
    NoWindowTargets window;
    EventRouter router(window);
    router.SetInputTargets(&input);
    GameLoadedMsg loaded;
    input.HandleMessage(&loaded);

    const float frames[] = {0.005f, 0.02f, 0.016f, 0.03f, 0.01f, 0.05f, 0.017f};
    for (int frame = 0; frame < 40; ++frame) {
        auto it = script.find(frame);
        if (it != script.end())
            for (const SDL_Event& event : it->second)
                router.Route(event, false);
        const float dt = frames[frame % 7];
        input.Update(dt);
        rig.Pass(dt);
    }
    std::vector<Delivery> result = rig.deliveries;
    rig.Stop();
    return result;
}

TEST(InputReplayTest, RecordedInputPlaysBackTheSameMessagesAtTheSameSteps) {
    TempDataFolder folder;
    LogCapture log;
    NetworkRig live;
    const std::vector<Delivery> played = PlayInput(live, {"-nomenu"});
    const uint32_t seed = g_gameSeed;

    // Moves every sample while a key or the stick is held, stops once all are let go, and
    // the attacks of Space, B and the trigger with its stop.
    std::map<uint32_t, int> byType;
    for (const Delivery& d : played)
        ++byType[d.bytes[0]];
    EXPECT_GT(byType[MSG_MOVE_IN_DIRECTION], 10);
    EXPECT_GT(byType[MSG_STOP_MOVING], 0);
    EXPECT_EQ(byType[MSG_USE_ATTACK], 3);
    EXPECT_EQ(byType[MSG_STOP_ATTACK], 1);
    EXPECT_EQ(byType[MSG_PERFORM_ACTION], 1);
    EXPECT_EQ(byType[MSG_CANCEL_ACTION], 1);

    NetworkRig playback;
    SetGameSeed(seed + 1);
    const std::vector<Delivery> replayed = PlayInput(playback, {"-nomenu", "-replay", folder.File("lastgame.replay")});
    EXPECT_EQ(g_gameSeed, seed);
    EXPECT_EQ(HashDeliveries(replayed), HashDeliveries(played));
    EXPECT_EQ(replayed, played);
}

} // namespace
