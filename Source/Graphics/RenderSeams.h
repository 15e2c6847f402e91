// What the renderer reads from the world, as narrow interfaces: the render, animation and
// light components implement theirs, and one world view answers entity, level, player and
// physics questions.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Entity;
class Material;
class Player;
struct ClipState;

// A skinned model's playback: the clip drawn this frame and the time into it.
class IAnimationComponent {
public:
    virtual ~IAnimationComponent() = default;
    // Advances the clip by dt seconds; called once per frame after drawing.
    virtual void Update(float dt) = 0;
    virtual const ClipState& GetCurrentClip() const = 0;
    virtual float GetClipTime() const = 0;  // seconds into the current clip
};

// What a render component's definition says about drawing it.
struct RenderSettings {
    Material* material = nullptr;  // the definition's; never null for a registered component
    int order = 2;                 // 0 and 1: walls that show outlines through them
    bool alwaysDrawn = false;      // drawn on unlit tiles too
    float shininess = 20.0f;
    float alpha = 1.0f;
    float texCoordXScale = 1.0f;
    float texCoordYScale = 1.0f;
};

// One drawn thing of the world, registered in the render list while it is enabled.
class IRenderComponent {
public:
    virtual ~IRenderComponent() = default;
    virtual const RenderSettings& GetRenderSettings() const = 0;
    virtual Entity* GetOwnerEntity() const = 0;
    virtual glm::vec2 GetOwnerPosition() const = 0;  // world units
    // True when the owner has a body or a trigger body (depth picking skips those).
    virtual bool OwnerHasBody() const = 0;
    virtual const glm::mat4& GetTranslation() const = 0;
    virtual const glm::mat4& GetRotation() const = 0;
    virtual const glm::mat4& GetScale() const = 0;
    // True while a destroy, build or life effect plays on the owner.
    virtual bool HasEffect() const = 0;
    // The owner's animation component, or null.
    virtual IAnimationComponent* GetAnimation() const = 0;
};

// One point light of the world, listed in g_lightList while it is active.
class ILightSource {
public:
    virtual ~ILightSource() = default;
    virtual glm::vec2 GetOwnerPosition() const = 0;
    virtual float GetOwnerHeight() const = 0;  // the owner's entity definition height
    virtual float GetLightHeight() const = 0;  // the light's own height above that
    virtual glm::vec3 GetColour() const = 0;   // 0..1 per channel
    virtual float GetRadius() const = 0;       // world units
};

// A player's place on the HUD.
struct HudPlayer {
    int id = 0;
    int score = 0;
};

// The world as the renderer sees it. Without a world (before a game, in tests) every
// question has the empty answer.
class IGraphicsWorld {
public:
    virtual ~IGraphicsWorld() = default;
    // The position of a live entity; false when no live entity has that id.
    virtual bool GetEntityPosition(uint32_t id, glm::vec2& position) const = 0;
    // The level grid; false when no level is loaded.
    virtual bool GetLevelGrid(int& tileSize, int& mapSizeX, int& mapSizeY) const = 0;
    // The light coverage count of a tile on the grid.
    virtual int GetTileLightCount(int tileX, int tileY) const = 0;
    // The game time in seconds.
    virtual float GetGameTime() const = 0;
    // The network players (the enemy player excluded) in id order, and the local player's id.
    virtual std::vector<HudPlayer> GetHudPlayers(int& localPlayerId) const = 0;
    // The owner of the body or trigger volume at a ground point, or null.
    virtual Entity* GetBodyOwnerAt(const glm::vec2& point) const = 0;
    virtual Entity* GetTriggerOwnerAt(const glm::vec2& point) const = 0;
    // True when player is this machine's player.
    virtual bool IsLocalPlayer(const Player* player) const = 0;
};
