// The physics step on wall-heavy levels (about 80% static tile walls, the rest moving and
// colliding) with the broad phase and with the all-pairs walk, the step on crowded levels
// with hundreds of contacts, and path finder queries on a 64x64 level with 30% obstacles.
// Prints ms per step, contacts and dropped contacts per step, and queries per second.
#include "Game/PathFinder.h"
#include "Main/Core.h"
#include "Main/ISystem.h"
#include "Physics/Physics.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <list>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kDt = 0.016666668f;

class BenchBody : public RigidBody {
public:
    Entity* GetOwnerEntity() const override { return nullptr; }
    glm::vec2 GetOwnerPosition() const override { return m_position; }
};

class NoSystems : public ICoreFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>&) override {}
    void CreateStateSystems(CoreState, std::vector<ISystem*>&) override {}
};

float Uniform(std::mt19937& random, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

// Fills a square of side x side unit tiles: walls on the border, then on random tiles, until
// walls bodies are walls; then the rest of bodyCount on random free tiles. place(x, y, wall)
// makes each body.
template <class Place>
void FillTiles(int side, int walls, int bodyCount, std::mt19937& random, Place place) {
    std::vector<char> used(static_cast<size_t>(side * side), 0);
    int placed = 0;
    const auto put = [&](int x, int y) {
        used[static_cast<size_t>(y * side + x)] = 1;
        place(x, y, placed < walls);
        ++placed;
    };
    for (int i = 0; i < side && placed < walls; ++i) {
        for (const auto& xy : {std::make_pair(i, 0), std::make_pair(i, side - 1), std::make_pair(0, i),
                               std::make_pair(side - 1, i)}) {
            if (!used[static_cast<size_t>(xy.second * side + xy.first)] && placed < walls)
                put(xy.first, xy.second);
        }
    }
    while (placed < bodyCount) {
        const int x = static_cast<int>(random() % static_cast<uint32_t>(side));
        const int y = static_cast<int>(random() % static_cast<uint32_t>(side));
        if (!used[static_cast<size_t>(y * side + x)])
            put(x, y);
    }
}

// A square level of unit tiles: a border of walls, then walls on random tiles until 80% of
// the bodies are walls; movers start on free tiles with speeds up to 4 units per second.
struct Level {
    Level(Physics& physics, int bodyCount) {
        std::mt19937 random(42);
        int side = 8;
        while (side * side < bodyCount * 3)
            ++side;
        FillTiles(side, bodyCount * 4 / 5, bodyCount, random, [&](int x, int y, bool wall) {
            bodies.push_back(std::make_unique<BenchBody>());
            BenchBody& b = *bodies.back();
            b.m_pBodyShape = wall ? static_cast<Shape*>(&wallShape) : (bodies.size() % 2 ? static_cast<Shape*>(&ball) : &crate);
            b.m_position = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            b.m_static = wall;
            b.m_restitution = 0.3f;
            b.SetMass(1.0f, wall);
            if (!wall)
                b.m_velocity = glm::vec2(Uniform(random, -4.0f, 4.0f), Uniform(random, -4.0f, 4.0f));
            physics.AddBody(&b);
        });
    }
    // The movers keep their start velocities.
    void Walk() {}
    ShapeAAB wallShape{0.5f, 0.5f};
    ShapeCircle ball{0.35f};
    ShapeAAB crate{0.3f, 0.3f};
    std::vector<std::unique_ptr<BenchBody>> bodies;
};

// A crowded level: a square of unit tiles, five per wall, with a border of walls and the
// rest of the walls on random tiles; circles on random free tiles, each walking at 3 units per
// second in a direction of its own, set again before every step as walking orders do, so the
// crowd presses against the walls and against itself. Every half second they all turn.
struct CrowdedLevel {
    CrowdedLevel(Physics& physics, int bodyCount) {
        const int walls = bodyCount * 5 / 11;
        int side = 8;
        while (side * side < walls * 5)
            ++side;
        FillTiles(side, walls, bodyCount, random, [&](int x, int y, bool wall) {
            bodies.push_back(std::make_unique<BenchBody>());
            BenchBody& b = *bodies.back();
            b.m_pBodyShape = wall ? static_cast<Shape*>(&wallShape) : &ball;
            b.m_position = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            b.m_static = wall;
            b.m_restitution = 0.3f;
            b.SetMass(1.0f, wall);
            if (!wall) {
                walkers.push_back(&b);
                headings.push_back(Heading());
            }
            physics.AddBody(&b);
        });
    }
    // Before every step; every half second each walker turns to a new direction.
    void Walk() {
        if (++steps % 30 == 0) {
            for (glm::vec2& heading : headings)
                heading = Heading();
        }
        for (size_t i = 0; i < walkers.size(); ++i)
            walkers[i]->m_velocity = headings[i];
    }
    glm::vec2 Heading() {
        const float angle = Uniform(random, 0.0f, 6.2831853f);
        return glm::vec2(std::cos(angle), std::sin(angle)) * 3.0f;
    }
    std::mt19937 random{17};
    size_t steps = 0;
    ShapeAAB wallShape{0.5f, 0.5f};
    ShapeCircle ball{0.35f};
    std::vector<std::unique_ptr<BenchBody>> bodies;
    std::vector<BenchBody*> walkers;
    std::vector<glm::vec2> headings;
};

struct StepFigures {
    double ms = 0.0;        // mean per step
    double contacts = 0.0;  // mean per step
    double dropped = 0.0;   // mean per step
};

// Mean figures over steps after a short warm-up.
template <class Scene>
StepFigures MeasureSteps(int bodyCount, bool broad, int steps) {
    std::unique_ptr<Physics> physics(Physics::Create());
    physics->SetBroadPhaseEnabled(broad);
    Scene level(*physics, bodyCount);
    for (int i = 0; i < 10; ++i) {
        level.Walk();
        physics->Step(kDt);
    }
    long contacts = 0;
    long dropped = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        level.Walk();
        physics->Step(kDt);
        contacts += physics->GetContactCount();
        dropped += physics->GetDroppedContactCount();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    StepFigures figures;
    figures.ms = ms / steps;
    figures.contacts = static_cast<double>(contacts) / steps;
    figures.dropped = static_cast<double>(dropped) / steps;
    return figures;
}

void BenchSteps() {
    std::printf("physics step, 80%% static walls, ms per step\n");
    std::printf("%8s %10s %12s %12s %8s\n", "bodies", "contacts", "broad phase", "all-pairs", "ratio");
    for (int n : {100, 500, 1000, 3000}) {
        const int steps = n >= 3000 ? 60 : 300;
        const StepFigures broad = MeasureSteps<Level>(n, true, steps);
        const StepFigures all = MeasureSteps<Level>(n, false, steps);
        std::printf("%8d %10.1f %12.4f %12.4f %7.1fx\n", n, broad.contacts, broad.ms, all.ms, all.ms / broad.ms);
    }
    std::printf("physics step, crowded: 5/11 static walls (one tile in five), circles at 3 units/s\n");
    std::printf("%8s %10s %10s %12s\n", "bodies", "contacts", "dropped", "ms per step");
    for (int n : {1100, 3000}) {
        const StepFigures crowded = MeasureSteps<CrowdedLevel>(n, true, n >= 3000 ? 100 : 300);
        std::printf("%8d %10.1f %10.1f %12.4f\n", n, crowded.contacts, crowded.dropped, crowded.ms);
    }
    std::printf("(one 1/60 s step at game speed 5 runs up to 10 steps a frame: budget 1.67 ms each)\n");
}

class BenchGrid : public IPathGrid {
public:
    explicit BenchGrid(std::mt19937& random) : m_blocked(64 * 64) {
        for (size_t i = 0; i < m_blocked.size(); ++i)
            m_blocked[i] = random() % 100 < 30;
    }
    int GetSizeX() const override { return 64; }
    int GetSizeY() const override { return 64; }
    int GetTileSize() const override { return 1; }
    bool IsBlocked(int x, int y) const override { return m_blocked[static_cast<size_t>(y * 64 + x)]; }

private:
    std::vector<bool> m_blocked;
};

void BenchPaths() {
    std::mt19937 random(7);
    const BenchGrid grid(random);
    std::vector<std::pair<glm::vec2, glm::vec2>> queries;
    for (int i = 0; i < 2000; ++i)
        queries.emplace_back(glm::vec2(Uniform(random, 0, 64), Uniform(random, 0, 64)),
                             glm::vec2(Uniform(random, 0, 64), Uniform(random, 0, 64)));
    std::list<glm::vec2> path;
    size_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& q : queries) {
        FindPathOnGrid(grid, q.first, q.second, path);
        found += path.empty() ? 0 : 1;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("path finder, 64x64, 30%% obstacles: %.0f queries/s (%zu of %zu found a route)\n",
                static_cast<double>(queries.size()) / s, found, queries.size());
}

} // namespace

int main() {
    NoSystems factory;
    Core core(factory);
    g_core = &core;
    BenchSteps();
    BenchPaths();
    g_core = nullptr;
    return 0;
}
