// The renderer's view of the running game: entities by id, the level's tiles and their
// light counts, the game time and the human players' scores. Bodies and triggers under a
// point come from the physics system once it serves them; until then none are found.
#pragma once

#include "Graphics/RenderSeams.h"

class GameWorldView : public IGraphicsWorld {
public:
    bool GetEntityPosition(uint32_t id, glm::vec2& position) const override;
    bool GetLevelGrid(int& tileSize, int& mapSizeX, int& mapSizeY) const override;
    int GetTileLightCount(int tileX, int tileY) const override;
    float GetGameTime() const override;
    std::vector<HudPlayer> GetHudPlayers(int& localPlayerId) const override;
    Entity* GetBodyOwnerAt(const glm::vec2& point) const override;
    Entity* GetTriggerOwnerAt(const glm::vec2& point) const override;
    bool IsLocalPlayer(const Player* player) const override;
};
