// The game's own scripts with the shipped design: each enemy kind in a small walled arena
// reaches, attacks and hurts a hero that stands still, in its own way; a fixed seed plays the
// same twice; and every shipped level is ended by its script, wave by wave, through its exit.
#include "Base/Random.h"
#include "Game/LifeComponent.h"
#include "Game/Powerup.h"
#include "Script/ScriptFixture.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

class ShippedScriptsTest : public ScriptFixture {
public:
    std::filesystem::path WorkFolder() override { return QUILL_DATA_ROOT; }

    // A size x size room walled all round, the hero of player 1 and the enemies given as level
    // placements ("Grunt(9.5|6.5|180)"); its script does nothing.
    std::string Arena(int size, const std::string& hero, const std::string& enemies) {
        Write("Arena.lua", "");
        std::ostringstream walls;
        for (int i = 0; i < size; ++i) {
            walls << "Wall(" << i << ".5|0.5), Wall(" << i << ".5|" << size - 1 << ".5), ";
            if (i > 0 && i < size - 1)
                walls << "Wall(0.5|" << i << ".5), Wall(" << size - 1 << ".5|" << i << ".5), ";
        }
        std::string neutral = walls.str();
        neutral.resize(neutral.size() - 2);
        const std::string file = (m_folder.Path() / "Arena.txt").string();
        Write("Arena.txt", "[INFO]\nmapsizex = " + std::to_string(size) + "\nmapsizey = " + std::to_string(size) +
                               "\ntilesize = 1\nnextlevel =\nscriptfile = " + (m_folder.Path() / "Arena.lua").string() +
                               "\n\n[ENTITIES]\nplayer1 = Hero(" + hero + ")\nenemy = " + enemies +
                               "\nneutral = " + neutral + "\n");
        return file;
    }

    // A fresh Lua state and world for the level file, with the game generator seeded.
    void Start(const std::string& levelFile, uint32_t seed) {
        EndScripts();
        SetGameSeed(seed);
        StartWorldFromFile(levelFile);
    }

    static int HeroHealth() {
        const Entity* hero = g_players[0]->m_hero;
        const LifeComponent* life = hero ? static_cast<const LifeComponent*>(hero->GetComponent(CT_LIFE)) : nullptr;
        return life ? life->GetHealth() : 0;
    }

    static Entity* FirstEnemy() {
        return g_players.back()->m_entities.empty() ? nullptr : g_players.back()->m_entities.begin()->second;
    }

    static Entity* FindEntity(const std::string& name) {
        for (const auto& entry : g_entities) {
            if (entry.second->GetDef()->name == name)
                return entry.second;
        }
        return nullptr;
    }
};

// What a run of one enemy against the standing hero showed.
struct Duel {
    float closest = 1e9f;        // the enemy's nearest approach to the hero
    float closestLate = 1e9f;    // the same from the third second on
    float fastest = 0.0f;        // the enemy's top speed, units per second
    int damage = 0;              // health the first hero lost
};

TEST_F(ShippedScriptsTest, EachEnemyKindReachesAndHurtsAHeroInItsOwnWay) {
    struct Row {
        const char* kind;
        const char* hero;
        const char* enemy;
        float reach;         // it comes at least this close
        float keepsAway;     // from the third second on it stays at least this far (0: no rule)
        float slowest;       // its top speed is at least this (the physics moves a body 2.5 times
        float fastest;       // its design speed a second) and at most this
        int damage;          // the hero loses at least this much health
    } rows[] = {
        {"Grunt", "2.5|6.5", "Grunt(9.5|6.5|180)", 1.05f, 0.0f, 6.0f, 6.3f, 3},   // speed 2.5
        {"Caster", "5.5|6.5", "Caster(7.5|6.5|180)", 9.0f, 3.0f, 4.5f, 5.1f, 1},  // speed 2, backs away
        {"Brute", "2.5|6.5", "Brute(9.5|6.5|180)", 1.35f, 0.0f, 7.0f, 7.6f, 3},   // speed 3, charges
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Start(Arena(13, row.hero, row.enemy), 5);
        Entity* enemy = FirstEnemy();
        ASSERT_NE(enemy, nullptr);
        ASSERT_EQ(enemy->GetDef()->name, row.kind);
        const uint32_t enemyId = enemy->GetId();
        const Entity* hero = g_players[0]->m_hero;
        Duel duel;
        glm::vec2 last = enemy->GetPosition();
        for (int step = 0; step < 900 && GetEntity(enemyId); ++step) {
            StepWorld();
            if (g_players[0]->m_hero != hero) {
                duel.damage = 10;  // the hero fell
                break;
            }
            const glm::vec2 now = enemy->GetPosition();
            const float d = glm::length(now - hero->GetPosition());
            duel.closest = std::min(duel.closest, d);
            if (step >= 180)
                duel.closestLate = std::min(duel.closestLate, d);
            duel.fastest = std::max(duel.fastest, glm::length(now - last) * 60.0f);
            duel.damage = 10 - HeroHealth();
            last = now;
        }
        EXPECT_LE(duel.closest, row.reach);
        EXPECT_GE(duel.closestLate, row.keepsAway);
        EXPECT_GE(duel.fastest, row.slowest);
        EXPECT_LE(duel.fastest, row.fastest);
        EXPECT_GE(duel.damage, row.damage);
        EXPECT_EQ(LogText().find("Script error"), std::string::npos) << LogText();
    }
}

// Field by field over every entity in id order, then the hero's health.
uint64_t HashWorld(uint64_t hash, int heroHealth) {
    auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& entry : g_entities) {
        const uint32_t id = entry.first;
        const float values[] = {entry.second->GetPosition().x, entry.second->GetPosition().y,
                                entry.second->GetRotation()};
        mix(&id, sizeof(id));
        for (float v : values) {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof(bits));
            mix(&bits, sizeof(bits));
        }
    }
    mix(&heroHealth, sizeof(heroHealth));
    return hash;
}

TEST_F(ShippedScriptsTest, AFixedSeedPlaysTheSameFightTwice) {
    uint64_t hashes[2] = {1469598103934665603ull, 1469598103934665603ull};
    int draws[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // Far beyond sight, the enemies wander on the game generator's draws until they find the hero.
        Start(Arena(22, "2.5|2.5", "Grunt(18.5|18.5), Caster(19.5|17.5), Brute(17.5|19.5)"), 77);
        const std::mt19937 before = g_gameRandom;
        for (int step = 0; step < 1500; ++step) {
            StepWorld();
            hashes[run] = HashWorld(hashes[run], HeroHealth());
        }
        std::mt19937 probe = before;
        while (probe != g_gameRandom && draws[run] < 100000) {
            probe();
            ++draws[run];
        }
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_GT(draws[0], 0) << "the wandering draws the game generator";
}

// Two casters' orbs can strike a hero within one curse's time: the second curse must take hold
// as well and go with the first, not lie on the floor for good and root whoever steps there.
TEST_F(ShippedScriptsTest, CursesStruckAtOnceAllTakeHoldAndAllGo) {
    Start(Arena(9, "4.5|4.5", "Crate(1.5|1.5)"), 1);
    Entity* hero = g_players[0]->m_hero;
    ASSERT_NE(hero, nullptr);
    EntityDef* curse = g_design->GetEntityDef("StunCurse");
    ASSERT_NE(curse, nullptr);
    std::vector<uint32_t> curses;
    for (int i = 0; i < 2; ++i)
        curses.push_back(Entity::Create(curse, g_players.back(), hero->GetPosition())->GetId());
    StepWorld(3);
    for (uint32_t id : curses) {
        const Entity* e = GetEntity(id);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(static_cast<const Powerup*>(e->GetComponent(CT_POWERUP))->IsCarried()) << "curse " << id;
    }
    EXPECT_FALSE(hero->GetComponent(CT_MOVE)->IsEnabled()) << "the hero is rooted";
    StepWorld(120);
    for (uint32_t id : curses)
        EXPECT_EQ(GetEntity(id), nullptr) << "curse " << id << " is still there after its time";
    EXPECT_TRUE(hero->GetComponent(CT_MOVE)->IsEnabled());
}

TEST_F(ShippedScriptsTest, EveryShippedLevelIsEndedByItsScript) {
    struct Row {
        const char* file;
        const char* next;            // the session's level afterwards; "" when the game ends
        const char* waitingKinds;    // the enemies whose AI waits at the start, by name
        int waves;
        bool gates;                  // a gate opens after the first wave
    } rows[] = {
        {"Levels/TutorialLevel.txt", "Levels/Level1.txt", "", 1, false},
        {"Levels/Level1.txt", "Levels/Level2.txt", "", 1, false},
        {"Levels/Level2.txt", "Levels/Level3.txt", "Brute", 2, true},
        {"Levels/Level3.txt", "", "Brute Caster Caster", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        m_session.restarts = 0;
        m_recorder.types.clear();
        Start(row.file, 3);
        StepWorld();
        std::string waiting;
        for (const auto& entry : g_players.back()->m_entities) {
            // Portals belong to the enemy too, but have no AI of their own.
            const Component* ai = entry.second->GetComponent(CT_AI);
            if (ai && !ai->IsEnabled())
                waiting += (waiting.empty() ? "" : " ") + entry.second->GetDef()->name;
        }
        EXPECT_EQ(waiting, row.waitingKinds);
        int waves = 0;
        while (!FindEntity("ExitPortal") && waves < 5) {
            if (row.gates && waves == 0) {
                EXPECT_NE(FindEntity("Gate"), nullptr) << "the gate is shut while the first wave stands";
            }
            // The wave that is awake falls; the level notices within half a second.
            std::vector<Entity*> awake;
            for (const auto& entry : g_players.back()->m_entities) {
                const Component* ai = entry.second->GetComponent(CT_AI);
                if (ai && ai->IsEnabled())
                    awake.push_back(entry.second);
            }
            for (Entity* enemy : awake) {
                enemy->FlagForDeletion();
                enemy->OnDestroy(false);
            }
            StepWorld(31);
            ++waves;
            if (row.gates && waves == 1) {
                EXPECT_EQ(FindEntity("Gate"), nullptr) << "the gate opens after the first wave";
            }
        }
        EXPECT_EQ(waves, row.waves);
        Entity* portal = FindEntity("ExitPortal");
        ASSERT_NE(portal, nullptr);
        EXPECT_TRUE(m_logic->m_running) << "the level goes on until a hero takes the exit";
        g_players[0]->m_hero->SetPosition(portal->GetPosition());
        for (int step = 0; step < 600 && m_session.restarts == 0 && m_recorder.Count(MSG_EXITGAME) == 0; ++step)
            StepWorld();
        // Every level ends on its scores, the players' own for that level.
        EXPECT_EQ(m_recorder.Count(MSG_LAUNCH_SCORESCREEN), 1);
        if (*row.next) {
            EXPECT_EQ(m_session.restarts, 1);
            EXPECT_EQ(m_session.levelFile, row.next);
        } else {
            EXPECT_EQ(m_recorder.Count(MSG_EXITGAME), 1) << "the last level ends the game";
        }
        EXPECT_EQ(LogText().find("Script error"), std::string::npos) << LogText();
    }
}

} // namespace
