// The physics step on wall-heavy levels (about 80% static tile walls, the rest moving and
// colliding) with the broad phase and with the all-pairs walk, and path finder queries on a
// 64x64 level with 30% obstacles. Prints ms per step, the ratio, and queries per second.
#include "Game/PathFinder.h"
#include "Main/Core.h"
#include "Main/ISystem.h"
#include "Physics/Physics.h"

#include <chrono>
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

// A square level of unit tiles: a border of walls, then walls on random tiles until 80% of
// the bodies are walls; movers start on free tiles with speeds up to 4 units per second.
struct Level {
    Level(Physics& physics, int bodyCount) {
        std::mt19937 random(42);
        const int walls = bodyCount * 4 / 5;
        int side = 8;
        while (side * side < bodyCount * 3)
            ++side;
        std::vector<char> used(static_cast<size_t>(side * side), 0);
        const auto place = [&](int x, int y, bool wall) {
            used[static_cast<size_t>(y * side + x)] = 1;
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
        };
        for (int i = 0; i < side && static_cast<int>(bodies.size()) < walls; ++i) {
            for (const auto& xy : {std::make_pair(i, 0), std::make_pair(i, side - 1), std::make_pair(0, i),
                                   std::make_pair(side - 1, i)}) {
                if (!used[static_cast<size_t>(xy.second * side + xy.first)] && static_cast<int>(bodies.size()) < walls)
                    place(xy.first, xy.second, true);
            }
        }
        while (static_cast<int>(bodies.size()) < bodyCount) {
            const int x = static_cast<int>(random() % static_cast<uint32_t>(side));
            const int y = static_cast<int>(random() % static_cast<uint32_t>(side));
            if (!used[static_cast<size_t>(y * side + x)])
                place(x, y, static_cast<int>(bodies.size()) < walls);
        }
    }
    ShapeAAB wallShape{0.5f, 0.5f};
    ShapeCircle ball{0.35f};
    ShapeAAB crate{0.3f, 0.3f};
    std::vector<std::unique_ptr<BenchBody>> bodies;
};

// Mean ms per step over steps after a short warm-up; contacts per step into contacts.
double MsPerStep(int bodyCount, bool broad, int steps, double& contacts) {
    std::unique_ptr<Physics> physics(Physics::Create());
    physics->SetBroadPhaseEnabled(broad);
    Level level(*physics, bodyCount);
    for (int i = 0; i < 10; ++i)
        physics->Step(kDt);
    long total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        physics->Step(kDt);
        total += physics->GetContactCount();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    contacts = static_cast<double>(total) / steps;
    return ms / steps;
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
    std::printf("physics step, 80%% static walls, ms per step\n");
    std::printf("%8s %10s %12s %12s %8s\n", "bodies", "contacts", "broad phase", "all-pairs", "ratio");
    for (int n : {100, 500, 1000, 3000}) {
        const int steps = n >= 3000 ? 60 : 300;
        double contacts = 0.0;
        double ignored = 0.0;
        const double broad = MsPerStep(n, true, steps, contacts);
        const double all = MsPerStep(n, false, steps, ignored);
        std::printf("%8d %10.1f %12.4f %12.4f %7.1fx\n", n, contacts, broad, all, all / broad);
    }
    std::printf("(one 1/60 s step at game speed 5 runs up to 10 steps a frame: budget 1.67 ms each)\n");
    BenchPaths();
    g_core = nullptr;
    return 0;
}
