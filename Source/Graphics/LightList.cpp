// The light list shared by the light components and the light collector.
#include "Graphics/LightList.h"

#include <algorithm>

std::vector<LightComponent*> g_lightList;

void RemoveFromLightList(LightComponent* light) {
    g_lightList.erase(std::remove(g_lightList.begin(), g_lightList.end(), light), g_lightList.end());
}
