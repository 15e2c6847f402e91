// Spawners: the order of the game random draws of a wave against a reference generator, the
// wave timing in steps, blocked placements, pausing, and the end of a spawner that finishes.
#include "Game/SpawnComponent.h"

#include "Base/Random.h"
#include "Game/CombatWorld.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

const char* kBase = R"(
[Mote]
type = Entity
[A]
type = Entity
body = Ball
[B]
type = Entity
body = Ball
[Dummy]
type = Entity
body = DummyBody
life = DummyLife
[DummyLife]
type = Life
health = 1
[Ball]
type = Body
shape = Circle
radius = 0.1
mass = 1
[DummyBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[Nest]
type = Entity
spawn = NestSpawn
[BombNest]
type = Entity
spawn = NestSpawn
explode = NestBlast
weapon = NestGun
[NestBlast]
type = Explode
radius = 2
ignoreself = 0
ignorefriendly = 0
[NestGun]
type = Weapon
weapontype = Melee
damage = 5
)";

std::string Design(const std::string& spawnKeys) {
    return std::string(kBase) + "[NestSpawn]\ntype = Spawn\n" + spawnKeys + "\n";
}

// The game generator's float as documented: the draw rounded to a float, times 2^-32.
float UnitFloat(std::mt19937& generator) {
    return std::ldexp(static_cast<float>(generator()), -32);
}

class SpawnComponentTest : public CombatWorld {
public:
    Entity* Nest(glm::vec2 at = {5.5f, 5.5f}) { return Spawn("Nest", at, Enemy()); }
    static SpawnComponent* SpawnerOf(const Entity* nest) { return Get<SpawnComponent>(nest, CT_SPAWN); }
    // Logic steps only: nothing moves, so the spawned entities keep where they were placed.
    void LogicSteps(int count) {
        for (int i = 0; i < count; ++i)
            m_logic->Update(kStepDt);
    }
    // The steps (counted from 1) after which more motes exist than before.
    std::vector<int> WaveSteps(int steps, const std::function<void(int)>& beforeStep = nullptr) {
        std::vector<int> waves;
        for (int step = 1; step <= steps; ++step) {
            if (beforeStep)
                beforeStep(step);
            const int before = Count("Mote");
            Step();
            if (Count("Mote") > before)
                waves.push_back(step);
        }
        return waves;
    }
};

struct Placed {
    std::string def;
    glm::vec2 position;
    glm::vec2 velocity;
    float rotation;
};

// Every random bit on, a circle around (10, 10) on an open level: the count, then for each
// entity its definition, angle, radius, speed and direction, then the interval, for two waves.
TEST_F(SpawnComponentTest, WavesDrawTheGameGeneratorInTheDocumentedOrder) {
    for (uint32_t seed : {4321u, 77u}) {
        SCOPED_TRACE(seed);
        Start(Design("maxspawns = 2\nfrequency = (2|4)\nnumperspawn = (1|3)\nvelocity = (1|2)\ndirection = (0|90)\n"
                     "pattern = Circle\nradius = (1|2)\nangle = (0|360)\nspawn = A, B"),
              20, 20);
        SetGameSeed(seed);
        std::mt19937 reference(seed);
        std::vector<Placed> expected;
        std::vector<float> intervals;
        for (int wave = 0; wave < 2; ++wave) {
            const uint32_t count = 1 + reference() % 3;
            for (uint32_t i = 0; i < count; ++i) {
                Placed p;
                p.def = reference() % 2 == 0 ? "A" : "B";
                const float angle = UnitFloat(reference) * 360.0f;
                const float radius = UnitFloat(reference) * 1.0f + 1.0f;
                const float a = angle * 0.017453292f;
                p.position = glm::vec2(10.0f + radius * std::cos(a), 10.0f + radius * std::sin(a));
                const float speed = UnitFloat(reference) * 1.0f + 1.0f;
                p.rotation = UnitFloat(reference) * 90.0f;
                const float d = p.rotation * 0.017453292f;
                p.velocity = glm::vec2(speed * std::cos(d), speed * std::sin(d));
                expected.push_back(p);
            }
            intervals.push_back(UnitFloat(reference) * 2.0f + 2.0f);
        }
        Entity* nest = Nest({10.0f, 10.0f});
        const uint32_t nestId = nest->GetId();
        LogicSteps(1);
        const SpawnProcess* process = SpawnerOf(nest)->GetProcess();
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->GetTimer(), intervals[0]);
        // The second wave comes when the interval, counted down step by step, drops below 0.
        float timer = intervals[0];
        int wait = 0;
        while (!(timer < 0.0f)) {
            timer -= kStepDt;
            ++wait;
        }
        LogicSteps(wait - 1);
        EXPECT_NE(GetEntity(nestId), nullptr) << "one step early";
        LogicSteps(1);
        EXPECT_EQ(GetEntity(nestId), nullptr) << "gone after its second wave";

        std::vector<const Entity*> spawned;
        for (const auto& entry : g_entities)
            if (entry.first > nestId)
                spawned.push_back(entry.second);
        ASSERT_EQ(spawned.size(), expected.size());
        for (size_t i = 0; i < spawned.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(spawned[i]->GetDef()->name, expected[i].def);
            EXPECT_EQ(spawned[i]->GetPosition(), expected[i].position);
            EXPECT_EQ(spawned[i]->GetRotation(), expected[i].rotation);
            EXPECT_EQ(Get<Body>(spawned[i], CT_BODY)->m_velocity, expected[i].velocity);
            EXPECT_EQ(spawned[i]->GetOwner(), Enemy());
        }
        EXPECT_TRUE(g_gameRandom == reference) << "no draw more, none fewer";
        Stop();
    }
}

TEST_F(SpawnComponentTest, WaveTimingInSteps) {
    struct Row {
        const char* name;
        const char* keys;
        bool blocked;     // a moving body stands on the spawner until step 10
        int steps;
        std::vector<int> waves;
        bool nestRemains;
    } rows[] = {
        // 1.5 s is 90 steps of 1/60 s, and the timer must drop below 0.
        {"frequency 1.5, two waves, then gone", "maxspawns = 2\nfrequency = 1.5", false, 200, {1, 92}, false},
        // Blocked: retried after 1.0 s (61 steps); then waves every 1.0 s.
        {"blocked point retries", "", true, 130, {62, 123}, true},
        {"two per wave count once", "maxspawns = 1\nnumperspawn = 2", false, 100, {1}, false},
        {"a wave of none retries without counting", "maxspawns = 1\nnumperspawn = 0", false, 130, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start(Design(std::string("pattern = Point\nspawn = Mote\n") + row.keys));
        Entity* nest = Nest();
        const uint32_t nestId = nest->GetId();
        Entity* blocker = row.blocked ? Spawn("Dummy", {5.7f, 5.5f}) : nullptr;
        const std::vector<int> waves = WaveSteps(row.steps, [&](int step) {
            if (blocker && step == 10)
                Kill(blocker);
        });
        EXPECT_EQ(waves, row.waves);
        EXPECT_EQ(GetEntity(nestId) != nullptr, row.nestRemains);
        Stop();
    }
}

// Every try of a circle whose ring lies off the map is blocked: 20 tries of an angle and a
// radius, nothing made, and the wave is tried again after 1.0 s.
TEST_F(SpawnComponentTest, CircleGivesUpAfterTwentyTries) {
    Start(Design("pattern = Circle\nradius = (1|2)\nangle = (0|360)\nspawn = Mote"), 1, 1);
    SetGameSeed(9);
    Entity* nest = Nest({0.5f, 0.5f});
    LogicSteps(1);
    std::mt19937 reference(9);
    reference.discard(40);
    EXPECT_TRUE(g_gameRandom == reference);
    EXPECT_EQ(Count("Mote"), 0);
    EXPECT_EQ(SpawnerOf(nest)->GetProcess()->GetTimer(), 1.0f);
}

// Disabling freezes the waves (also before the first step); a spawner that finished has no
// process left, and its component may still be switched without touching one.
TEST_F(SpawnComponentTest, DisablingPausesAndAFinishedSpawnerIsSafe) {
    Start(Design("pattern = Point\nspawn = Mote\nmaxspawns = 2\nfrequency = 0.5"));
    Entity* nest = Nest();
    Smart<SpawnComponent> spawner = SpawnerOf(nest);
    spawner->Disable();
    Step(100);
    EXPECT_EQ(Count("Mote"), 0);
    EXPECT_TRUE(spawner->GetProcess()->IsPaused());
    spawner->Enable();
    Step();
    EXPECT_EQ(Count("Mote"), 1);
    Step(31);
    EXPECT_EQ(Count("Mote"), 2);
    EXPECT_TRUE(nest->IsDestroyed());
    EXPECT_EQ(spawner->GetProcess(), nullptr);
    LogCapture log;
    spawner->Disable();
    spawner->Enable();
    EXPECT_EQ(log.Text(), "") << "no process to pause or resume";
    spawner = nullptr;
    Step();
}

// A spawner destroyed from outside aborts its process. The end of the world aborts a running
// one and takes the spawner with it silently: its blast (the damage of its own weapon) hurts
// no one then.
TEST_F(SpawnComponentTest, DestroyedSpawnersAndTheWorldsEnd) {
    Start(Design("pattern = Point\nspawn = Mote\nfrequency = 0.5"));
    int deaths = 0;
    m_core.m_onMessage = [&deaths](IMessage* msg) { deaths += msg->type == MSG_ENTITY_DIED ? 1 : 0; };
    Entity* nest = Spawn("BombNest", {5.5f, 5.5f}, Enemy());
    Spawn("Dummy", {7.0f, 5.5f});
    Smart<SpawnComponent> spawner = SpawnerOf(nest);
    Step();
    const SpawnProcess* process = spawner->GetProcess();
    Kill(nest);
    EXPECT_EQ(process->GetState(), IProcess::ABORTED);
    EXPECT_EQ(spawner->GetProcess(), nullptr);
    EXPECT_EQ(deaths, 1) << "the blast killed the dummy";
    spawner = nullptr;
    Step(40);
    EXPECT_EQ(Count("Mote"), 1);

    Spawn("BombNest", {5.5f, 5.5f}, Enemy());
    Spawn("Dummy", {7.0f, 5.5f});
    Step();
    ASSERT_EQ(Count("Mote"), 2);
    m_logic->EndGame();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(g_entities.size(), 0u);
    m_core.m_onMessage = nullptr;
}

} // namespace
