// The minimap marker: registry entry and body footprint.
#include "Game/MinimapComponent.h"

#include "Base/Assert.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Level.h"
#include "Physics/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells each way; a design body may be far larger than any level, and the int conversion of a
// huge extent would overflow.
constexpr float kMaxHalfCells = 256.0f;

// Rounds up, so a partly covered cell counts: extent 20 with cell 16 gives 1.25, then 2. An extent
// of 0 gives 0.
int HalfCells(float extent, float cell) {
    return static_cast<int>(std::clamp(std::ceil(extent / cell), 0.0f, kMaxHalfCells));
}

} // namespace

std::map<uint32_t, MinimapComponent*> MinimapComponent::s_minimapComponents;

// Half-sizes 2 and 1 give dx from -1 to 1 and dy 0, three offsets in all.
std::vector<glm::ivec2> MinimapFootprint(int halfX, int halfY) {
    std::vector<glm::ivec2> offsets;
    for (int dx = 1 - halfX; dx <= halfX - 1; ++dx)
        for (int dy = 1 - halfY; dy <= halfY - 1; ++dy)
            offsets.emplace_back(dx, dy);
    return offsets;
}

Component* MinimapComponent::Create() {
    return new MinimapComponent();
}

MinimapComponent::~MinimapComponent() {
    s_minimapComponents.erase(GetId());
}

void MinimapComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_MINIMAP);
    m_minimapDef = static_cast<MinimapDef*>(def);
    Component::Initialize(owner, def);
    s_minimapComponents[GetId()] = this;
}

// Without a body or a shape the half-size stays 1 by 1, so the marker covers just its entity's own
// tile.
void MinimapComponent::PostInit() {
    const Body* body = static_cast<const Body*>(m_owner->GetComponent(CT_BODY));
    if (body && body->m_pBodyShape) {
        int half = g_level ? g_level->m_tileSize / 2 : 0;
        // With no level, or a tile size of 1, half is 0, and HalfCells would divide by it.
        if (half == 0)
            half = 1;
        // Extents are measured in half tiles: at tile size 32 a circle of radius 16 gives 1 and
        // stays on its own tile, while radius 20 gives 2 and takes in the eight neighbours.
        const float cell = static_cast<float>(half);
        const Shape* shape = body->m_pBodyShape;
        if (shape->GetType() == SHAPE_CIRCLE) {
            const float radius = static_cast<const ShapeCircle*>(shape)->m_radius;
            m_halfSize.x = m_halfSize.y = HalfCells(radius, cell);
        } else {
            // A shape that is not a circle is read as a box, with its own half-size on each axis.
            const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
            m_halfSize.x = HalfCells(box->m_halfWidth, cell);
            m_halfSize.y = HalfCells(box->m_halfHeight, cell);
        }
    }
    m_offsets = MinimapFootprint(m_halfSize.x, m_halfSize.y);
}

// Read from the definition on each call, unlike the footprint, which PostInit stores.
glm::vec3 MinimapComponent::GetColour() const {
    return m_minimapDef->m_colour;
}

bool MinimapComponent::IsAlwaysVisible() const {
    return m_minimapDef->m_alwaysVisible;
}
