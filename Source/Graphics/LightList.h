// The renderer's list of the lights that shine: every light component that is alive and
// enabled, in the order it came on. The light collector reads it once per frame.
#pragma once

#include <vector>

class LightComponent;

extern std::vector<LightComponent*> g_lightList;  // not owned; each light removes itself

// Erases every occurrence of the light; the light's own removal when disabled or destroyed.
void RemoveFromLightList(LightComponent* light);
