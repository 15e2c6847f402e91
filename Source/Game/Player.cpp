// Players: their entities, hero removal with respawn and penalty, ranking, the closest hero,
// the level-end check of each step and the respawn process.
#include "Game/Player.h"

#include "Base/Assert.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Main/Messages.h"

#include <algorithm>

std::vector<Player*> g_players;
Player* g_neutralPlayer = nullptr;
Player* g_localPlayer = nullptr;

Player::Player(const std::string& name, PlayerKind kind, int id) : m_name(name), m_kind(kind), m_id(id) {}

void Player::AddEntity(Entity* entity) {
    m_entities[entity->GetId()] = entity;
}

void Player::OnEntityRemoved(Entity* entity) {
    m_entities.erase(entity->GetId());
    if (entity != m_hero)
        return;
    m_hero = nullptr;
    // The editor never runs processes, so a respawn there would only wait for the teardown.
    if (!g_gameLogic || !g_gameLogic->m_running || g_gameLogic->m_editor)
        return;
    g_gameLogic->AttachProcess(new RespawnProcess(this, entity->GetDef()));
    m_score = std::max(m_score - kDeathPenalty, 0);
}

void Player::DestroyAllEntities() {
    // A copy: each OnDestroy removes its entity from the map, and may remove others.
    const std::map<uint32_t, Entity*> entities = m_entities;
    for (const auto& entry : entities) {
        Entity* entity = entry.second;
        if (m_entities.count(entry.first) == 0 || entity->IsDestroyed())
            continue;
        entity->FlagForDeletion();
        entity->OnDestroy(true);
    }
    QASSERT(m_entities.empty());
}

namespace {

// g_players without the enemy player at its end.
size_t HumanCount() {
    return g_players.empty() ? 0 : g_players.size() - 1;
}

} // namespace

int Player::GetRank() const {
    int rank = 1;
    for (size_t i = 0; i < HumanCount(); ++i) {
        if (g_players[i]->m_score > m_score)
            ++rank;
    }
    QASSERT(rank <= 4);
    return rank;
}

void GetRankedPlayers(std::list<Player*>& out) {
    out.clear();
    for (size_t i = 0; i < HumanCount(); ++i) {
        Player* player = g_players[i];
        auto it = out.begin();
        while (it != out.end() && (*it)->m_score > player->m_score)
            ++it;
        out.insert(it, player);
    }
}

uint32_t FindClosestHero(const glm::vec2& position) {
    uint32_t best = 0;
    float bestDistSq = 0.0f;
    for (size_t i = 0; i < HumanCount(); ++i) {
        const Entity* hero = g_players[i]->m_hero;
        if (!hero || GetEntity(hero->GetId()) != hero)
            continue;
        const glm::vec2 d = hero->GetPosition() - position;
        const float distSq = d.x * d.x + d.y * d.y;
        if (best == 0 || distSq < bestDistSq) {
            best = hero->GetId();
            bestDistSq = distSq;
        }
    }
    return best;
}

void Player::CheckLevelEnd() {
    if (!g_gameLogic || !g_gameLogic->m_running || !g_levelFinished)
        return;
    g_levelFinished = false;
    if (!g_level || g_level->m_nextLevel.empty()) {
        ExitGameMsg msg;
        GameLogic::Send(msg);
        return;
    }
    g_gameLogic->StartNextLevel();
}

// ---------------------------------------------------------------- respawn

void RespawnProcess::OnUpdate(float dt) {
    m_timeLeft -= dt;
    if (m_timeLeft <= 0.0f)
        Succeed();
}

void RespawnProcess::OnSuccess() {
    m_player->m_hero = Entity::Create(m_def, m_player, m_player->m_spawn);
    CreateHeroMsg msg;
    msg.m_entityId = m_player->m_hero->GetId();
    msg.m_player = m_player;
    GameLogic::Send(msg);
}
