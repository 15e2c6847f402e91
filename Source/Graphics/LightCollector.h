// The frame's point lights: the active light sources gathered into the two uniform arrays
// of the main pass, plus the ambient colour.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

class ILightSource;

// Every active light source, in activation order. Light components add themselves and
// leave through LightCollector::RemoveLight.
extern std::vector<ILightSource*> g_lightList;

class LightCollector {
public:
    LightCollector();

    // Rebuilds the lists from g_lightList: position (owner x, y, owner height + light height),
    // colour (red, green, blue, radius).
    void Collect();
    // Erases every occurrence of light from g_lightList.
    static void RemoveLight(ILightSource* light);

    std::vector<glm::vec3> m_positions;
    std::vector<glm::vec4> m_colours;
    glm::vec3 m_ambient{0.0f};  // "globalAmbient"; only the level editor changes it
};
