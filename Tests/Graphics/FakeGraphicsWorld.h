// A world for renderer tests: entities by id, a level grid with per-tile light counts, a game
// time and players, bodies at points; and a render component with settable fields.
#pragma once

#include "Graphics/RenderSeams.h"

#include <glm/mat4x4.hpp>

#include <map>
#include <utility>
#include <vector>

// Stands in for the game world behind the renderer's interface: a test fills the public fields and
// the const getters hand them back, so a change shows at the next call. A fresh world has no
// entities, no grid and no players. The render component below works the same way, and neither
// class owns the objects its pointers name.
class FakeGraphicsWorld : public IGraphicsWorld {
public:
    bool GetEntityPosition(uint32_t id, glm::vec2& position) const override {
        auto it = entities.find(id);
        // An unknown id leaves the caller's position untouched; erasing an entry is how a test
        // destroys an entity.
        if (it == entities.end())
            return false;
        position = it->second;
        return true;
    }
    bool GetLevelGrid(int& size, int& x, int& y) const override {
        size = tileSize;
        x = mapSizeX;
        y = mapSizeY;
        // The outputs are written even when there is no grid, which is what a tile size of 0
        // means.
        return tileSize > 0;
    }
    int GetTileLightCount(int x, int y) const override {
        // A lookup with find keeps the map unchanged, so tiles never listed count as unlit.
        auto it = litTiles.find({x, y});
        return it == litTiles.end() ? 0 : it->second;
    }
    float GetGameTime() const override { return gameTime; }
    std::vector<HudPlayer> GetHudPlayers(int& localId) const override {
        localId = localPlayerId;
        return players;
    }
    // The point is ignored: the same owner is reported everywhere until the test changes it.
    Entity* GetBodyOwnerAt(const glm::vec2&) const override { return bodyOwner; }
    Entity* GetTriggerOwnerAt(const glm::vec2&) const override { return triggerOwner; }
    // Compares addresses only, so with the default null localPlayer a null argument counts as
    // local.
    bool IsLocalPlayer(const Player* player) const override { return player == localPlayer; }

    std::map<uint32_t, glm::vec2> entities;
    int tileSize = 0;
    int mapSizeX = 0;
    int mapSizeY = 0;
    std::map<std::pair<int, int>, int> litTiles;
    float gameTime = 0.0f;
    std::vector<HudPlayer> players;
    int localPlayerId = 0;
    Entity* bodyOwner = nullptr;
    Entity* triggerOwner = nullptr;
    const Player* localPlayer = nullptr;
};

class FakeRenderComponent : public IRenderComponent {
public:
    const RenderSettings& GetRenderSettings() const override { return settings; }
    Entity* GetOwnerEntity() const override { return owner; }
    glm::vec2 GetOwnerPosition() const override { return position; }
    bool OwnerHasBody() const override { return hasBody; }
    // The matrices are returned by reference to the fields, so the component must outlive any
    // reference kept to them.
    const glm::mat4& GetTranslation() const override { return translation; }
    const glm::mat4& GetRotation() const override { return rotation; }
    const glm::mat4& GetScale() const override { return scale; }
    bool HasEffect() const override { return false; }
    IAnimationComponent* GetAnimation() const override { return animation; }

    RenderSettings settings;
    Entity* owner = nullptr;
    // Independent of the translation matrix below; a test that needs both to agree must set both.
    glm::vec2 position{0.0f};
    bool hasBody = false;
    glm::mat4 translation{1.0f};
    glm::mat4 rotation{1.0f};
    glm::mat4 scale{1.0f};
    IAnimationComponent* animation = nullptr;
};
