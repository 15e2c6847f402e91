// Answers the renderer's questions from the game's globals.
#include "Main/GameWorldView.h"

#include "Base/Log.h"
#include "Game/Game.h"
#include "Physics/Physics.h"

// Each answer is looked up afresh in the entity, level, player and physics globals, so nothing
// here is cached between calls. A missing level or physics system gives false, zero or null.
// Results passed out by reference count only when the method returns true; an unknown id leaves
// position untouched.
bool GameWorldView::GetEntityPosition(uint32_t id, glm::vec2& position) const {
    const Entity* entity = GetEntity(id);
    if (!entity)
        return false;
    position = entity->GetPosition();
    return true;
}

bool GameWorldView::GetLevelGrid(int& tileSize, int& mapSizeX, int& mapSizeY) const {
    if (!g_level || !g_level->HasTiles())
        return false;
    tileSize = g_level->m_tileSize;
    mapSizeX = g_level->m_mapSizeX;
    mapSizeY = g_level->m_mapSizeY;
    // A tile size of zero or less counts as no grid, though the three outputs are already written
    // by then.
    return tileSize > 0;
}

int GameWorldView::GetTileLightCount(int tileX, int tileY) const {
    if (!g_level || !g_level->HasTiles() || !g_level->IsIndexOnLevel(tileX, tileY))
        return 0;
    return g_level->GetTile(tileX, tileY).lights;
}

float GameWorldView::GetGameTime() const { return g_gameTime; }

std::vector<HudPlayer> GameWorldView::GetHudPlayers(int& localPlayerId) const {
    std::vector<HudPlayer> players;
    for (const Player* player : g_players)
        if (player->IsHuman())
            players.push_back({player->m_id, player->m_score});
    // Id 0 is reported while there is no local player.
    localPlayerId = g_localPlayer ? g_localPlayer->m_id : 0;
    return players;
}

Entity* GameWorldView::GetBodyOwnerAt(const glm::vec2& point) const {
    const RigidBody* body = g_physics ? g_physics->GetBodyAt(point) : nullptr;
    return body ? body->GetOwnerEntity() : nullptr;
}

Entity* GameWorldView::GetTriggerOwnerAt(const glm::vec2& point) const {
    const TriggerVolume* trigger = g_physics ? g_physics->GetTriggerAt(point) : nullptr;
    return trigger ? trigger->GetOwnerEntity() : nullptr;
}

// Without the null test, a null player would match a null g_localPlayer.
bool GameWorldView::IsLocalPlayer(const Player* player) const { return player && player == g_localPlayer; }
