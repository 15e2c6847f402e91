// The engine side of the input services: the Core, the network system, the world, the
// graphics system's picking and the HUD's click test.
#include "Main/EngineInputServices.h"

#include "Game/Game.h"
#include "Graphics/Graphics.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"
#include "Network/Network.h"
#include "UserInterface/UserInterface.h"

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
    if (g_localPlayer == nullptr || g_localPlayer->m_hero == nullptr)
        return false;
    // Looked up by id: a hero flagged for deletion is no longer in the entity map.
    const Entity* entity = GetEntity(g_localPlayer->m_hero->GetId());
    if (entity == nullptr)
        return false;
    hero.id = entity->GetId();
    hero.position = entity->GetPosition();
    hero.rotation = entity->GetRotation();
    return true;
}

glm::vec2 EngineInputServices::PickWorldPoint(const glm::vec2& windowPixel) {
    glm::vec3 world(0.0f);
    if (g_graphics != nullptr)
        g_graphics->PickObject(windowPixel, world);
    return glm::vec2(world.x, world.y);
}

int EngineInputServices::TileSize() { return g_level != nullptr ? g_level->m_tileSize : 0; }

std::vector<uint32_t> EngineInputServices::PlayerHeroIds() {
    std::vector<uint32_t> ids;
    // Every player but the last, the enemy player.
    for (size_t i = 0; i + 1 < g_players.size(); ++i)
        ids.push_back(g_players[i]->m_hero != nullptr ? g_players[i]->m_hero->GetId() : 0);
    return ids;
}

// The follow camera looks down along the diagonal (its eye sits at (-8, -8) from its target),
// so the screen's right is this ground direction; the game input is reset once at start-up,
// before any editor camera exists.
glm::vec3 EngineInputServices::CameraRight() { return glm::vec3(10.0f, -10.0f, 0.0f); }

const uint8_t* EngineInputServices::KeyboardState() {
    return g_windowsSystem != nullptr ? g_windowsSystem->m_gameWindow.m_keyboardState : nullptr;
}

// Every button: the HUD takes a press of any button on one of its clickable elements.
bool EngineInputServices::HudHandleClick(int button, const glm::vec2& position) {
    (void)button;
    return g_userInterface != nullptr && g_userInterface->HandleClick(position.x, position.y);
}
