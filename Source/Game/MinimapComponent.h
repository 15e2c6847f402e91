// A marker on the HUD minimap: the component is listed in a registry for the HUD and works out
// once which tile offsets around its entity's tile its body covers.
#pragma once

#include "Game/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <vector>

class MinimapDef;

class MinimapComponent : public Component {
public:
    // The create function of Minimap definitions.
    static Component* Create();

    // Leaves the registry: the component is listed until it is deleted, not until flagged.
    ~MinimapComponent() override;
    // Enters the registry.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // The footprint from the owner's body and the level's tile size.
    void PostInit() override;
    ComponentType GetType() const override { return CT_MINIMAP; }

    // Tile offsets (dx, dy) around the owner's tile, dx outer and dy inner, both ascending.
    const std::vector<glm::ivec2>& GetOffsets() const { return m_offsets; }
    glm::ivec2 GetHalfSize() const { return m_halfSize; }  // cells
    glm::vec3 GetColour() const;
    bool IsAlwaysVisible() const;

    // Every minimap component alive, by object id; the HUD draws from it.
    static const std::map<uint32_t, MinimapComponent*>& GetRegistry() { return s_minimapComponents; }

private:
    MinimapDef* m_minimapDef = nullptr;
    glm::ivec2 m_halfSize{1, 1};
    std::vector<glm::ivec2> m_offsets;

    static std::map<uint32_t, MinimapComponent*> s_minimapComponents;
};

// The footprint offsets for half-sizes x, y in cells: (2x - 1) * (2y - 1) pairs, none when
// either is below 1.
[[nodiscard]] std::vector<glm::ivec2> MinimapFootprint(int halfX, int halfY);
