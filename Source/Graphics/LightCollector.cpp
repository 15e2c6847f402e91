// Gathering the active lights once per frame.
#include "Graphics/LightCollector.h"

#include "Graphics/RenderSeams.h"

#include <algorithm>

// Flattens the global list of lights into two parallel arrays, where the same index means the same
// light. Collect follows every pointer in the list, so a light must be removed before it is
// destroyed.
std::vector<ILightSource*> g_lightList;

LightCollector::LightCollector() {
    m_positions.reserve(50);
    m_colours.reserve(50);
}

void LightCollector::Collect() {
    // Clearing keeps the reserved memory for the next frame.
    m_positions.clear();
    m_colours.clear();
    for (const ILightSource* light : g_lightList) {
        const glm::vec2 ground = light->GetOwnerPosition();
        m_positions.emplace_back(ground.x, ground.y, light->GetOwnerHeight() + light->GetLightHeight());
        const glm::vec3 colour = light->GetColour();
        m_colours.emplace_back(colour.r, colour.g, colour.b, light->GetRadius());
    }
}

void LightCollector::RemoveLight(ILightSource* light) {
    g_lightList.erase(std::remove(g_lightList.begin(), g_lightList.end(), light), g_lightList.end());
}
