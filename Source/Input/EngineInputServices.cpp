// The engine side of the input services. Until the world and the cameras are part of the
// client there is no hero to steer and the follow camera's fixed right vector gives the
// directions.
#include "Input/EngineInputServices.h"

#include "Main/Core.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"
#include "Network/Network.h"

void EngineInputServices::Broadcast(IMessage& msg) {
    if (g_core != nullptr)
        g_core->SendMessage(&msg);
}

void EngineInputServices::SendGameMessage(IMessage& msg) {
    if (g_network != nullptr)
        g_network->SendGameMessage(&msg);
}

void EngineInputServices::RequestRestart() {
    if (g_network != nullptr)
        g_network->RequestRestart();
}

bool EngineInputServices::CheatsAllowed() {
    if (g_network == nullptr || g_core == nullptr)
        return false;
    const NW_STATE state = g_network->m_nwState;
    return (state == NWS_LOCAL_GAME || state == NWS_REPLAY_GAME) && g_core->HasOption("cheat");
}

bool EngineInputServices::FindHero(HeroInfo& hero) {
    (void)hero;
    return false;
}

glm::vec2 EngineInputServices::PickWorldPoint(const glm::vec2& windowPixel) {
    (void)windowPixel;
    return glm::vec2(0.0f, 0.0f);
}

int EngineInputServices::TileSize() { return 0; }

std::vector<uint32_t> EngineInputServices::PlayerHeroIds() { return {}; }

glm::vec3 EngineInputServices::CameraRight() { return glm::vec3(10.0f, -10.0f, 0.0f); }

const uint8_t* EngineInputServices::KeyboardState() {
    return g_windowsSystem != nullptr ? g_windowsSystem->m_gameWindow.m_keyboardState : nullptr;
}

bool EngineInputServices::HudHandleClick(int button, const glm::vec2& position) {
    (void)button, (void)position;
    return false;
}
