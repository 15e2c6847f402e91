// The Graphics system without GL: the hero message and the wheel drive the follow camera,
// picking returns the body under the cursor in the game, triggers first in the editor,
// always writing the ground point drawn under the pixel, and leaving a world reaches every
// frame pass added.
#include "Graphics/Graphics.h"
#include "FakeGraphicsWorld.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Support/NoSystemsFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs Graphics as plain state against a fake world and checks its camera, picking and frame
// passes. Each test gets a new Core, which SetUp publishes through g_core and puts into CORE_GAME;
// TearDown clears that pointer while the Core still exists. The tests then change core->m_state or
// the fake's fields and drive the system through HandleMessage. Picking needs SendHero first,
// because the expected ground point is the spot the camera follows.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<Core>(factory);
        g_core = core.get();
        core->m_state = CORE_GAME;
        graphics.SetWorld(&world);
        graphics.m_followCamera.SetPerspective(45.0f, 1024.0f / 768.0f, 0.1f, 1000.0f);
        world.entities[5] = glm::vec2(6.0f, 4.0f);
        world.localPlayer = reinterpret_cast<const Player*>(&world);  // compared, never used
    }
    void TearDown() override { g_core = nullptr; }

    void SendHero(const Player* player) {
        CreateHeroMsg hero;
        hero.m_entityId = 5;
        hero.m_player = const_cast<Player*>(player);
        graphics.HandleMessage(&hero);
    }

    // Entities are compared, never used: any distinct addresses do.
    Entity* Fake(int& slot) { return reinterpret_cast<Entity*>(&slot); }

    // Declared before core, which is built from it, so it is destroyed after core.
    NoSystemsFactory factory;
    std::unique_ptr<Core> core;
    FakeGraphicsWorld world;
    Graphics graphics{1024, 768};
};

TEST_F(GraphicsTest, HeroMessageFollowsOnlyTheLocalHeroOutsideTheEditor) {
    // The two messages that must be ignored go first, while the followed id is still 0; once
    // entity 5 is followed, a later 5 would prove nothing.
    SendHero(nullptr);
    EXPECT_EQ(graphics.m_followCamera.m_followedId, 0u);
    core->m_state = CORE_LEVEL_EDITOR;
    SendHero(world.localPlayer);
    EXPECT_EQ(graphics.m_followCamera.m_followedId, 0u);
    core->m_state = CORE_GAME;
    SendHero(world.localPlayer);
    EXPECT_EQ(graphics.m_followCamera.m_followedId, 5u);
    EXPECT_EQ(graphics.m_followCamera.m_eye, glm::vec3(6.0f - 8.0f, 4.0f - 8.0f, 17.0f));
    struct Row {
        int wheelY;
        float zoom;
    };
    // The zoom carries over from row to row, so the order matters. Only the sign of the wheel
    // counts: from 1.2, a wheel of -3 gives 1.4, not 1.8. A wheel of 0 lowers the zoom just as a
    // positive one does.
    for (const Row& row : {Row{-1, 1.2f}, Row{-3, 1.4f}, Row{2, 1.2f}, Row{0, 1.0f}}) {
        MouseWheelMsg wheel;
        wheel.m_y = row.wheelY;
        graphics.HandleMessage(&wheel);
        EXPECT_NEAR(graphics.m_followCamera.m_zoom, row.zoom, 1e-6f) << "wheel " << row.wheelY;
    }
}

TEST_F(GraphicsTest, PickingAsksBodiesThenInTheEditorTriggers) {
    SendHero(world.localPlayer);
    // The followed point is drawn at the centre of the window.
    const glm::vec2 centre(512.0f, 384.0f);
    int bodySlot = 0, triggerSlot = 0;
    struct Row {
        const char* name;
        CoreState state;
        bool body;
        bool trigger;
        int expected;  // 0 none, 1 body, 2 trigger
    };
    const Row rows[] = {
        {"game, empty floor", CORE_GAME, false, true, 0},
        {"game, body", CORE_GAME, true, true, 1},
        {"editor, body first", CORE_LEVEL_EDITOR, true, true, 1},
        {"editor, trigger", CORE_LEVEL_EDITOR, false, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core->m_state = row.state;
        world.bodyOwner = row.body ? Fake(bodySlot) : nullptr;
        world.triggerOwner = row.trigger ? Fake(triggerSlot) : nullptr;
        // Starts far from the expected point, so a pick that finds nothing but forgets to write
        // the ground fails too.
        glm::vec3 ground(-100.0f);
        Entity* picked = graphics.PickObject(centre, ground);
        Entity* const expected[] = {nullptr, Fake(bodySlot), Fake(triggerSlot)};
        EXPECT_EQ(picked, expected[row.expected]);
        EXPECT_NEAR(ground.x, 6.0f, 1e-3f);
        EXPECT_NEAR(ground.y, 4.0f, 1e-3f);
        EXPECT_NEAR(ground.z, 0.0f, 1e-4f);
    }
}

// Counts the world ends it is told of; never drawn here.
class WorldEndCounter : public IFramePass {
public:
    void Draw(const FrameView&) override { ADD_FAILURE() << "no frame is drawn without GL"; }
    void OnWorldLeft() override { ++worldsLeft; }
    int worldsLeft = 0;
};

TEST_F(GraphicsTest, LeavingAWorldReachesEveryAddedPassUntilItIsRemoved) {
    WorldEndCounter particles, text, overlay, twice;
    auto counts = [&] {
        return std::vector<int>{particles.worldsLeft, text.worldsLeft, overlay.worldsLeft, twice.worldsLeft};
    };
    graphics.AddFramePass(FRAME_PARTICLES, &particles);
    graphics.AddFramePass(FRAME_TEXT, &text);
    graphics.AddFramePass(FRAME_OVERLAY, &overlay);
    // The same pass is added under two stages, so each world end reaches it twice.
    graphics.AddFramePass(FRAME_TEXT, &twice);
    graphics.AddFramePass(FRAME_PICTURES, &twice);
    IMessage exitGame(MSG_EXITGAME);
    IMessage nextLevel(MSG_LOAD_NEXT_LEVEL);
    IMessage quit(MSG_QUIT);
    graphics.HandleMessage(&exitGame);
    graphics.HandleMessage(&nextLevel);
    graphics.HandleMessage(&quit);
    // Exit and next level count as world ends and quit does not: two calls for a pass added once,
    // four for the one added twice.
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2, 4}));
    // Removal takes no stage and drops both entries, so the count stays at 4 after the next exit.
    graphics.RemoveFramePass(&twice);
    graphics.RemoveFramePass(&overlay);
    graphics.HandleMessage(&exitGame);
    EXPECT_EQ(counts(), (std::vector<int>{3, 3, 2, 4}));
}

} // namespace
