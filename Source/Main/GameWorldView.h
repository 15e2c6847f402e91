// The renderer's view of the running game: entities by id, the level's tiles and their
// light counts, the game time, the human players' scores and the physics system's bodies and
// triggers under a ground point (none while no physics system runs). The system factory
// gives it to the graphics system.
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
