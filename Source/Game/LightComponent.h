// A point light on an entity: in the renderer's light list and counted on the level's tiles
// exactly while it is alive and enabled, following its entity from tile to tile. Light
// power-ups change its radius; the editor changes its definition's colour, radius and height.
#pragma once

#include "Game/Component.h"
#include "Game/LightCoverage.h"
#include "Graphics/RenderSeams.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <map>

class LightDef;

class LightComponent : public Component, public ILightSource {
public:
    // The factory that light definitions use as their create function.
    static Component* Create();

    void Initialize(Entity* owner, ComponentDef* def) override;
    // Leaves the registry, the light list and, when it is on, takes its coverage off.
    void OnDestroy(bool silent) override;
    void HandleMessage(IMessage* msg) override;
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    ComponentType GetType() const override { return CT_LIGHT; }
    void OnDisable() override;
    void OnEnable() override;

    // The enabled light whose owner is nearest to position (squared distance); of equally
    // near ones the lowest id, so every client picks the same. Null when none is enabled.
    [[nodiscard]] static LightComponent* FindClosest(const glm::vec2& position);
    // Editor: the colour of this light, of its definition and of every live light of it.
    void SetDefColor(const glm::vec3& colour);
    // Editor: the radius (world units) of this light, of its definition and of every live
    // light of it; a light that is on moves its tile coverage to the new radius.
    void SetDefRadius(float radius);
    // Editor: the height above the owner's definition height, likewise.
    void SetDefHeight(float height);

    // World position of the light: owner x, y and the owner definition's height plus the
    // light's own height.
    [[nodiscard]] glm::vec3 GetLightPosition() const;
    // What the light collector reads each frame.
    glm::vec2 GetOwnerPosition() const override;
    float GetOwnerHeight() const override;
    float GetLightHeight() const override { return m_height; }
    glm::vec3 GetColour() const override { return m_colour; }
    float GetRadius() const override { return m_radius; }
    const LightCoverage& GetCoverage() const { return m_coverage; }

    // Every light between Initialize and OnDestroy, by object id.
    static const std::map<uint32_t, LightComponent*>& GetRegistry() { return s_lightComponents; }

private:
    LightDef* m_lightDef = nullptr;
    float m_radius = 0.0f;  // world units; power-ups change it
    float m_height = 0.0f;  // above the owner's definition height
    glm::vec3 m_colour{1.0f};
    LightCoverage m_coverage;

    static std::map<uint32_t, LightComponent*> s_lightComponents;
};
