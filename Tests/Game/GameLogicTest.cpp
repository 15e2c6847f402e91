// The game logic system: the step runs processes and then the deferred deletion, entity
// messages reach only the addressed entity, collisions skip a destroyed second entity, the
// level end leaves or restarts, the cheats, and the world ends without a leak in the game and
// the editor, also with processes queued in the last step.
#include "Game/GameLogic.h"

#include "Base/Process.h"
#include "Game/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Records every step it sees and runs a callback in it.
class ProbeProcess : public IProcess {
public:
    // The step is logged before the callback runs, so a callback that reads steps.size() already
    // counts its own step.
    void OnUpdate(float dt) override {
        steps.push_back(dt);
        if (onUpdate)
            onUpdate();
    }
    // A reference to the fixture's log. Probes built on the same log share it, so its size counts
    // the updates of all of them together, not the number of steps.
    std::vector<float>& steps;
    std::function<void()> onUpdate;
    explicit ProbeProcess(std::vector<float>& log) : steps(log) {}
};

// A level whose player 1 hero is a knight.
std::string LevelText() {
    return "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 2\n[ENTITIES]\nplayer1 = Knight(2|2)\n";
}

class GameLogicTest : public WorldFixture {
public:
    // Without an owner the entity goes to the neutral player. Everything made here stands at the
    // same point, (3, 3).
    Entity* Make(const char* def, Player* owner = nullptr) {
        return Entity::Create(g_design->GetEntityDef(def), owner ? owner : g_neutralPlayer, glm::vec2(3.0f, 3.0f));
    }
    // Counts exact matches of the whole event text, including the number in front of it.
    int Received(const std::string& event) { return static_cast<int>(std::count(FakeEvents().begin(), FakeEvents().end(), event)); }
    // Destroys an entity the deferred way: the object is still allocated afterwards and goes with
    // the next step. Static, so that a lambda without captures can call it too.
    static void Kill(Entity* entity) {
        entity->FlagForDeletion();
        entity->OnDestroy(false);
    }
    // The probes' record; outlives the world, which runs one more step at its end.
    std::vector<float> steps;
};

TEST_F(GameLogicTest, AStepAdvancesTheClockRunsProcessesThenDeletesWhatTheyFlagged) {
    StartWorld(kWorldDesign, kWorldLevel);
    EXPECT_TRUE(m_logic->m_running);
    Entity* coin = Make("Coin");
    // Taken with the coin alive and before the probe is made, so the later counts can be read as
    // changes: plus one for the probe, minus two for the killed coin.
    const int32_t live = GameObj::GetLiveCount();
    ProbeProcess* probe = new ProbeProcess(steps);
    probe->onUpdate = [&] {
        // The log already holds the current step, so this is true during the second update only.
        if (steps.size() == 2)
            Kill(coin);
    };
    m_logic->AttachProcess(probe);
    // Attaching does not run the process; its first update comes with the next step.
    EXPECT_TRUE(steps.empty());
    Step();
    EXPECT_EQ(steps.size(), 1u);
    Step();
    // The coin was killed by a process inside this very step and is already gone after it, which
    // shows that the deletion follows the processes.
    EXPECT_EQ(GameObj::GetLiveCount(), live + 1 - 2);
    EXPECT_FLOAT_EQ(g_gameTime, 2.0f / 60.0f);
    // Succeed marks the process as finished but does not free it here; the next step removes it,
    // and the count falls from live - 1 to live - 2.
    probe->Succeed();
    Step();
    EXPECT_EQ(GameObj::GetLiveCount(), live - 2);
}

TEST_F(GameLogicTest, EntityMessagesReachOnlyTheAddressedEntity) {
    StartWorld(kWorldDesign, kWorldLevel);
    const MSG_TYPE routed[] = {MSG_MOVE_COMPLETE, MSG_MOVE_ORDER,       MSG_MOVE_IN_DIRECTION, MSG_STOP_MOVING,
                               MSG_DAMAGE_TARGET, MSG_MOVE_START_END,   MSG_DIR,               MSG_SET_VELOCITY,
                               MSG_SET_DIRECTION, MSG_USE_ATTACK,       MSG_STOP_ATTACK,       MSG_CHANGE_ATTACK_DIRECTION,
                               MSG_USE_MANA,      MSG_APPLY_POWERUP,    MSG_PERFORM_ACTION,    MSG_CANCEL_ACTION};
    Entity* knight = Make("Knight");
    // A bystander: if a message were sent to everyone, its components would add events and break
    // the exact comparison below.
    Make("Coin");
    for (MSG_TYPE type : routed) {
        SCOPED_TRACE(GetMessageName(type));
        FakeEvents().clear();
        Send(IEntityMsg(type, knight->GetId()));
        const std::string event = "msg " + GetMessageName(type);
        // Comparing the whole list checks three things at once: each of the knight's components
        // got the message, in this order, and nobody else did.
        EXPECT_EQ(FakeEvents(), std::vector<std::string>({"2 " + event, "9 " + event, "11 " + event}));
        FakeEvents().clear();
        // No entity here has this id, so the message has to be dropped without reaching a
        // component.
        Send(IEntityMsg(type, 424242));
        EXPECT_TRUE(FakeEvents().empty());
    }
    FakeEvents().clear();
    // These two messages also carry the knight's id, but they are not among the routed types, so
    // its components must not see them.
    Send(IEntityMsg(MSG_ENTITY_DIED, knight->GetId()));
    CreateHeroMsg hero;
    hero.m_entityId = knight->GetId();
    m_core->SendMessage(&hero);
    EXPECT_TRUE(FakeEvents().empty());
}

TEST_F(GameLogicTest, ACollisionThatDestroysTheSecondEntityReachesOnlyTheFirst) {
    StartWorld(kWorldDesign, kWorldLevel);
    for (MSG_TYPE type : {MSG_COLLIDE, MSG_TRIGGER}) {
        SCOPED_TRACE(GetMessageName(type));
        Entity* knight = Make("Knight");
        Entity* coin = Make("Coin");
        // Kills the coin while the knight's body is handling the message, in the middle of the
        // delivery. The IsDestroyed test keeps the coin from being killed twice.
        FakeMessageHook() = [&](FakeComponent& c, IMessage* msg) {
            if ((msg->type == MSG_COLLIDE || msg->type == MSG_TRIGGER) && c.GetOwner() == knight &&
                c.GetType() == CT_BODY && !coin->IsDestroyed())
                Kill(coin);
        };
        FakeEvents().clear();
        if (type == MSG_COLLIDE) {
            CollideMsg msg;
            msg.m_entityA = knight->GetId();
            msg.m_entityB = coin->GetId();
            m_core->SendMessage(&msg);
        } else {
            TriggerMsg msg;
            msg.m_bodyId = knight->GetId();
            msg.m_triggerId = coin->GetId();
            m_core->SendMessage(&msg);
        }
        const std::string event = "msg " + GetMessageName(type);
        EXPECT_EQ(Received("2 " + event) + Received("9 " + event) + Received("11 " + event), 3);
        // The sum above looks only at the three expected texts. This counts every event that
        // mentions the message, so a total of 3 leaves none for the coin.
        EXPECT_EQ(std::count_if(FakeEvents().begin(), FakeEvents().end(),
                                [&](const std::string& e) { return e.find(event) != std::string::npos; }),
                  3);
        // The hook captures this round's local variables by reference, so it has to be cleared
        // before they go out of scope.
        FakeMessageHook() = nullptr;
        // Lets the deferred deletion remove the killed coin before the next message type is tried.
        Step();
    }
}

TEST_F(GameLogicTest, TheEditorFreezesClockAndProcessesButStillDeletes) {
    StartWorld(kWorldDesign, kWorldLevel, true);
    EXPECT_TRUE(m_logic->m_editor);
    m_logic->AttachProcess(new ProbeProcess(steps));
    Entity* coin = Make("Coin");
    // The probe is already included, and in the editor it stays attached without running, so the
    // drop of two below comes from the coin alone.
    const int32_t live = GameObj::GetLiveCount();
    Kill(coin);
    Step(5);
    EXPECT_EQ(g_gameTime, 0.0f);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(GameObj::GetLiveCount(), live - 2);
    Entity* knight = Make("Knight");
    CollideMsg collide;
    // The first entity is alive and valid, so silence here means that the editor drops the
    // collision itself.
    collide.m_entityA = knight->GetId();
    FakeEvents().clear();
    m_core->SendMessage(&collide);
    EXPECT_TRUE(FakeEvents().empty());
}

TEST_F(GameLogicTest, TheLevelEndIsActedOnOnceAtTheNextStep) {
    StartWorld(kWorldDesign, kWorldLevel);
    // Two requests to end the level arrive before the next step, and together they must lead to a
    // single exit.
    Send(NextLevelMsg());
    Send(SkipLevelMsg());
    EXPECT_EQ(m_recorder.Count(MSG_EXITGAME), 0);
    Step();
    EXPECT_EQ(m_recorder.Count(MSG_EXITGAME), 1);
    EXPECT_FALSE(m_logic->m_running);
    EXPECT_EQ(g_level, nullptr);
    // The world has already ended, so another step must not send the exit a second time.
    Step();
    EXPECT_EQ(m_recorder.Count(MSG_EXITGAME), 1);
}

TEST_F(GameLogicTest, ANextLevelIsHandedToTheSessionAndRestarted) {
    std::string level = kWorldLevel;
    // The 11 characters are exactly "nextlevel =", so the file name lands behind the key. The text
    // must contain that key: otherwise find returns npos and replace throws.
    level.replace(level.find("nextlevel ="), 11, "nextlevel = Levels/Two.txt");
    StartWorld(kWorldDesign, level);
    Send(NextLevelMsg());
    Step();
    EXPECT_EQ(m_session.levelFile, "Levels/Two.txt");
    EXPECT_EQ(m_session.restarts, 1);
    EXPECT_EQ(m_recorder.Count(MSG_RESTART), 1);
    EXPECT_EQ(m_core->m_nextState, CORE_RESTART);
    EXPECT_FALSE(m_logic->m_running);
    EXPECT_TRUE(g_entities.empty());
}

TEST_F(GameLogicTest, TheEditorsLoadLevelRestartsAndAnnouncesTheFile) {
    StartWorld(kWorldDesign, kWorldLevel, true);
    Send(LoadLevelMessage("Levels/Other.txt"));
    // There is no Step before these checks: the editor's request is acted on as the message
    // arrives, unlike the next level message, which waits for a step.
    EXPECT_EQ(m_session.levelFile, "Levels/Other.txt");
    EXPECT_EQ(m_session.restarts, 1);
    EXPECT_EQ(m_recorder.Count(MSG_LEVEL_EDITOR_SET_LEVELFILE), 1);
}

TEST_F(GameLogicTest, TheAlmostEndCheatRunsOneLongStepOnlyBefore178Seconds) {
    StartWorld(kWorldDesign, kWorldLevel);
    m_logic->AttachProcess(new ProbeProcess(steps));
    g_gameTime = 10.0f;
    Send(CheatAlmostEndLevelMsg());
    // No Step was called, so the single entry comes from the step that the cheat runs itself. It
    // covers the remaining time to 178 seconds: 178 - 10 = 168.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0], 168.0f);
    EXPECT_FLOAT_EQ(g_gameTime, 178.0f);
    g_gameTime = 180.0f;
    Send(CheatAlmostEndLevelMsg());
    EXPECT_EQ(steps.size(), 1u);
    // Sent from inside a step, it would run a step within the step: ignored.
    g_gameTime = 20.0f;
    // This probe sends the cheat from inside its own update. The first probe is still attached, so
    // one plain step adds two entries and takes the log from 1 to 3; a nested step would add more
    // and move the clock to 178.
    ProbeProcess* cheater = new ProbeProcess(steps);
    cheater->onUpdate = [this] { Send(CheatAlmostEndLevelMsg()); };
    m_logic->AttachProcess(cheater);
    Step();
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(g_gameTime, 20.0f + 1.0f / 60.0f);
}

TEST_F(GameLogicTest, GodModeGoesToTheFirstPlayersHero) {
    StartWorld(kWorldDesign, LevelText());
    // Level placements come before the fakes are installed: a hero with components.
    g_players[0]->m_hero = Make("Knight", g_players[0]);
    // Making the knight may have recorded events of its own, so the record is emptied before the
    // message under test.
    FakeEvents().clear();
    Send(CheatGodModeMsg());
    EXPECT_EQ(Received("11 msg MSG_CHEAT_GOD_MODE"), 1);
    // No step follows, so the deferred deletion has not run yet; the cheat must already find
    // nobody to reach.
    Kill(g_players[0]->m_hero);
    FakeEvents().clear();
    Send(CheatGodModeMsg());
    EXPECT_TRUE(FakeEvents().empty());
}

TEST_F(GameLogicTest, TheSessionsPlayerCountIsHeldToOneToFour) {
    struct Row {
        int count;
        size_t humans;
    } rows[] = {{0, 1}, {-7, 1}, {4, 4}, {5, 4}, {1000000, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        m_session.playerCount = row.count;
        StartWorld(kWorldDesign, kWorldLevel);
        // The list holds one player more than the humans: a count of -7 is raised to 1 and gives 2
        // entries, while 1000000 is cut to 4 and gives 5.
        EXPECT_EQ(g_players.size(), row.humans + 1);
        // Each row needs an empty start, because starting a world while game objects are alive is
        // fatal, as the next test shows.
        EndWorld();
    }
}

TEST_F(GameLogicTest, StartingWithGameObjectsAliveOrABadLevelIsFatal) {
    // EXPECT_EXIT runs its statement in a child process, so the probe left alive and the
    // half-started world never touch this one. The empty pattern accepts any error output; only
    // the exit code 1 is checked.
    EXPECT_EXIT(
        {
            new ProbeProcess(steps);
            StartWorld(kWorldDesign, kWorldLevel);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(StartWorld(kWorldDesign, "[STATIC]\n"), testing::ExitedWithCode(1), "");
    // Here the level is the good one and the design is broken.
    EXPECT_EXIT(StartWorld("[Broken]\ntype = Body\nshape = Circle\n", kWorldLevel), testing::ExitedWithCode(1), "");
}

// ---------------------------------------------------------------- the world's end

class WorldEndTest : public GameLogicTest, public testing::WithParamInterface<MSG_TYPE> {};

TEST_P(WorldEndTest, EndingWithProcessesActivePendingAndQueuedInTheLastStepLeaksNothing) {
    StartWorld(kWorldDesign, LevelText());
    m_logic->AttachProcess(new ProbeProcess(steps));
    Step();
    m_logic->AttachProcess(new ProbeProcess(steps));
    // The hero dies in the last step: its respawn is queued and never started.
    ProbeProcess* killer = new ProbeProcess(steps);
    killer->onUpdate = [] { Kill(g_players[0]->m_hero); };
    m_logic->AttachProcess(killer);
    Step();
    EXPECT_EQ(m_logic->m_processes->GetPendingCount(), 1u);
    // The logic system becomes the only state system, so the end message goes to it without
    // passing through the others.
    m_core->m_stateSystems.clear();
    IMessage end(GetParam());
    m_core->m_stateSystems.push_back(m_logic);
    m_core->SendMessage(&end);
    EXPECT_FALSE(m_logic->m_running);
    EXPECT_EQ(m_logic->m_processes->GetActiveCount() + m_logic->m_processes->GetPendingCount(), 0u);
    EXPECT_TRUE(g_entities.empty());
    EndWorld();
    // The expected count is zero rather than an earlier baseline, so any game object that survives
    // the world shows up as a leak.
    EXPECT_EQ(GameObj::GetLiveCount(), 0);
}

// The message name becomes the test's suffix, which GoogleTest allows because it consists of
// letters and underscores.
INSTANTIATE_TEST_SUITE_P(EndMessages, WorldEndTest, testing::Values(MSG_EXITGAME, MSG_QUIT, MSG_RESTART),
                         [](const testing::TestParamInfo<MSG_TYPE>& info) { return GetMessageName(info.param); });

TEST_F(GameLogicTest, LeavingTheEditorWithProcessesThatNeverRanLeaksNothing) {
    StartWorld(kWorldDesign, kWorldLevel, true);
    // As a mana or life component does: a process attached when the entity is made.
    FakePostInitHook() = [&](FakeComponent& c) {
        if (c.GetType() == CT_LIFE)
            g_gameLogic->AttachProcess(new ProbeProcess(steps));
    };
    Make("Knight", g_players[0]);
    Make("Coin");
    Step(3);
    // Three steps have passed and both processes are still pending, because the editor never
    // starts them. Ending the world therefore has to free processes that had no update.
    EXPECT_EQ(m_logic->m_processes->GetPendingCount(), 2u);
    Send(LevelEditorMsg());
    Send(ExitGameMsg());
    EndWorld();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(GameObj::GetLiveCount(), 0);
}

TEST_F(GameLogicTest, TheDestructorEndsAWorldThatWasNeverEnded) {
    StartWorld(kWorldDesign, kWorldLevel);
    m_logic->AttachProcess(new ProbeProcess(steps));
    // Taken off the core's list before the delete, so the core keeps no pointer to the destroyed
    // system.
    m_core->m_stateSystems.clear();
    delete m_logic;
    // Cleared so that the fixture is not left with a pointer to the deleted system.
    m_logic = nullptr;
    EXPECT_EQ(g_gameLogic, nullptr);
    EXPECT_EQ(g_gameTime, -1.0f);
    EXPECT_TRUE(g_players.empty());
    EXPECT_EQ(GameObj::GetLiveCount(), 0);
}

TEST_F(GameLogicTest, AProcessThatEndsTheGameInItsStepEndsItAfterTheWalk) {
    StartWorld(kWorldDesign, kWorldLevel);
    ProbeProcess* quitter = new ProbeProcess(steps);
    // The restart arrives while the list of processes is being walked, with another probe behind
    // this one. Freeing the processes at that moment would pull the running one away from under
    // the walk, so the end has to wait until the walk is over.
    quitter->onUpdate = [this] { Send(RestartMsg()); };
    m_logic->AttachProcess(quitter);
    m_logic->AttachProcess(new ProbeProcess(steps));
    Step();
    EXPECT_FALSE(m_logic->m_running);
    EXPECT_EQ(g_level, nullptr);
    EXPECT_TRUE(g_entities.empty());
    EXPECT_EQ(m_logic->m_processes->GetActiveCount(), 0u);
}

} // namespace
