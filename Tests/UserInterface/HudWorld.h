// Shared by the HUD tests that need a world: the headless combat world with the real
// component classes, a window-sized graphics system (no GL), an active picture layer and a
// UserInterface that hears the Core's messages as the last state system.
#pragma once

#include "Game/CombatWorld.h"
#include "HudFixture.h"

#include <algorithm>
#include <memory>

class HudWorld : public CombatWorld {
public:
    void SetUp() override {
        CombatWorld::SetUp();
        g_graphics = &m_graphics;
        m_renderer.SetTextureSource(&m_textures);
    }
    void TearDown() override {
        EndHud();
        g_graphics = nullptr;
        CombatWorld::TearDown();
    }

    // The world of the design, then the HUD, as a game state makes them.
    void StartHud(const std::string& design, int sizeX = 20, int sizeY = 20, int tileSize = 1) {
        Start(design, sizeX, sizeY, tileSize);
        m_ui = UserInterface::Create();
        m_textures.minimap = &m_ui->GetMinimap();
        m_core.GetCore().m_stateSystems.push_back(m_ui);
    }
    // The HUD goes first, as when a game state ends.
    void EndHud() {
        if (!m_ui)
            return;
        std::vector<ISystem*>& systems = m_core.GetCore().m_stateSystems;
        systems.erase(std::remove(systems.begin(), systems.end(), m_ui), systems.end());
        delete m_ui;
        m_ui = nullptr;
    }
    // A hero of the local player, made its hero as a level would.
    Entity* SpawnLocalHero(const std::string& defName, glm::vec2 at) {
        Entity* hero = Spawn(defName, at, Human());
        Human()->m_hero = hero;
        return hero;
    }
    // An element that does nothing but show a picture at the top-left corner.
    uint32_t MakeIcon() {
        auto script = std::make_unique<FakeElementScript>();
        script->initialize = [](UIElement& e) {
            e.SetRelativePosition({32, 32}, {40, 40}, TOPLEFT);
            return true;
        };
        return m_ui->CreateUIElement(std::move(script));
    }

    Graphics m_graphics{1024, 768};
    RecordingTextures m_textures;
    UIImageRenderer m_renderer;
    UserInterface* m_ui = nullptr;
};
