// The players of a game: the human players with their heroes, spawn points and scores, the
// enemy player that owns the monsters and the neutral player that owns scenery and effects.
// GameLogic makes them at every level start; the score board and scripts rank them.
#pragma once

#include "Base/Process.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class Entity;
class EntityDef;

// Also the player's id and a script constant.
enum PlayerType {
    PLAYER_NEUTRAL = -2,
    PLAYER_ENEMY = -1,
    PLAYER_1 = 0,
    PLAYER_2 = 1,
    PLAYER_3 = 2,
    PLAYER_4 = 3,
};

enum PlayerKind {
    PLAYER_KIND_NEUTRAL = 0,
    PLAYER_KIND_HUMAN = 1,
    PLAYER_KIND_ENEMY = 2,
};

// The most human players a game has.
constexpr int kMaxHumanPlayers = 4;
// Seconds until a dead hero comes back, and the points its death costs.
constexpr float kRespawnTime = 1.5f;
constexpr int kDeathPenalty = 6;

class Player {
public:
    Player(const std::string& name, PlayerKind kind, int id);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Registers a live entity of this player (not owned).
    void AddEntity(Entity* entity);
    // Forgets the entity. A removed hero leaves the player heroless; while a game (not the
    // level editor) runs, it also queues the respawn and costs kDeathPenalty points, never
    // going below 0.
    void OnEntityRemoved(Entity* entity);
    // Flags and silently destroys every entity not yet flagged, in id order; asserts
    // "m_entities.empty()" afterwards.
    void DestroyAllEntities();
    // 1 + the number of human players with a strictly greater score; asserts "rank <= 4".
    [[nodiscard]] int GetRank() const;
    bool IsHuman() const { return m_kind == PLAYER_KIND_HUMAN; }

    // Once per step, before the processes: consumes the level-finished flag and leaves the
    // game (no next level) or starts the next level.
    static void CheckLevelEnd();

    std::string m_name;
    PlayerKind m_kind;
    std::map<uint32_t, Entity*> m_entities;  // by id, not owned
    int m_id = -1;                           // a PlayerType
    Entity* m_hero = nullptr;
    glm::vec2 m_spawn{0.0f, 0.0f};  // world units
    int m_score = 0;
};

// The human players in index order, then the enemy player last; empty outside a game.
extern std::vector<Player*> g_players;
// Owner of scenery, pick-ups and effects and the source of world sounds; not in g_players.
extern Player* g_neutralPlayer;
// This machine's player.
extern Player* g_localPlayer;

// The human players by score, highest first; on equal scores the higher index comes first.
void GetRankedPlayers(std::list<Player*>& out);
// The id of the live hero closest to position, the lowest index winning ties; 0 when none.
[[nodiscard]] uint32_t FindClosestHero(const glm::vec2& position);

// Brings a dead hero back at its player's spawn point after kRespawnTime of game steps.
class RespawnProcess : public IProcess {
public:
    RespawnProcess(Player* player, EntityDef* def) : m_player(player), m_def(def) {}
    void OnUpdate(float dt) override;
    // Creates the hero and sends CreateHeroMsg.
    void OnSuccess() override;

    Player* m_player;
    float m_timeLeft = kRespawnTime;  // seconds
    EntityDef* m_def;
};
