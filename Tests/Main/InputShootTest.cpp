// The hero shoots in a headless local game of the shipped tutorial: the left button and Space
// fire through the network path, every shot is an entity made in lockstep, and the replay of
// that game makes the very same shots, with the same ids, at the same steps and places.
#include "Input/InputSystem.h"

#include "Base/Log.h"
#include "Game/Game.h"
#include "Game/ManaComponent.h"
#include "Input/InputTestEvents.h"
#include "Main/Core.h"
#include "Network/Network.h"
#include "Support/HeadlessClient.h"
#include "Support/LogCapture.h"
#include "Support/ShippedDataRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace InputCode;

// One shot as it first appeared: the frame, its id and definition, and where it was.
struct Shot {
    int frame;
    uint32_t id;
    std::string def;
    glm::vec2 position;
    bool operator==(const Shot& o) const {
        return frame == o.frame && id == o.id && def == o.def && position == o.position;
    }
};

struct ShootResult {
    std::vector<Shot> shots;
    float heroMana = 0.0f;
};

ShootResult Shoot(const std::vector<std::string>& options) {
    HeadlessInputFactory factory;
    StartClient(factory, options);
    EXPECT_EQ(g_core->m_state, CORE_GAME);
    NoWindowTargets window;
    EventRouter router(window);
    router.SetInputTargets(g_inputSystem);

    ShootResult result;
    std::set<uint32_t> seen;
    const float frames[] = {0.016f, 0.017f, 0.0166f, 0.02f, 0.012f};
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 10)
            router.Route(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 512, 300), false);
        if (frame == 40)
            router.Route(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 512, 300), false);
        if (frame == 60)
            router.Route(KeyEvent(SDL_KEYDOWN, KEY_SPACE), false);
        if (frame == 62)
            router.Route(KeyEvent(SDL_KEYUP, KEY_SPACE), false);
        for (ISystem* system : g_core->m_systems)
            system->Update(frames[frame % 5]);
        for (const auto& entry : g_entities) {
            const std::string& name = entry.second->GetDef()->name;
            if ((name == "BoltMissile" || name == "FireballMissile") && seen.insert(entry.first).second)
                result.shots.push_back({frame, entry.first, name, entry.second->GetPosition()});
        }
    }
    if (g_localPlayer && g_localPlayer->m_hero)
        if (const ManaComponent* mana = static_cast<const ManaComponent*>(g_localPlayer->m_hero->GetComponent(CT_MANA)))
            result.heroMana = mana->GetMana();
    EndClient();
    return result;
}

TEST(InputShootTest, ShotsOfALocalGamePlayBackFromItsReplay) {
    ShippedDataRun data;
    LogCapture log;

    const ShootResult live = Shoot({"-nomenu"});
    int bolts = 0;
    int fireballs = 0;
    for (const Shot& shot : live.shots) {
        bolts += shot.def == "BoltMissile" ? 1 : 0;
        fireballs += shot.def == "FireballMissile" ? 1 : 0;
    }
    EXPECT_GE(bolts, 1) << "the left button fires the slot-0 bolt";
    EXPECT_EQ(fireballs, 1) << "Space fires the slot-1 fireball once";
    EXPECT_LT(live.heroMana, 100.0f);

    const std::string recording = data.File("lastgame.replay");
    const std::string copy = data.File("shoot.replay");
    std::filesystem::copy_file(recording, copy);
    const ShootResult replayed = Shoot({"-nomenu", "-replay", copy});
    ASSERT_EQ(replayed.shots.size(), live.shots.size());
    for (size_t i = 0; i < live.shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed.shots[i].id, live.shots[i].id);
        EXPECT_EQ(replayed.shots[i].def, live.shots[i].def);
        EXPECT_EQ(replayed.shots[i].position, live.shots[i].position);
    }
    EXPECT_EQ(replayed.heroMana, live.heroMana);

}

} // namespace
