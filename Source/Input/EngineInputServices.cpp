// The engine side of the input services. Until the network system, the world and the
// cameras are part of the client, game messages are applied at once like in a local game,
// there is no hero to steer and the follow camera's fixed right vector gives the directions.
#include "Input/EngineInputServices.h"

#include "Main/Core.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"

void EngineInputServices::Broadcast(IMessage& msg) {
    if (g_core != nullptr)
        g_core->SendMessage(&msg);
}

void EngineInputServices::SendGameMessage(IMessage& msg) { Broadcast(msg); }

void EngineInputServices::RequestRestart() {
    RestartMsg msg;
    Broadcast(msg);
}

bool EngineInputServices::CheatsAllowed() { return g_core != nullptr && g_core->HasOption("cheat"); }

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
