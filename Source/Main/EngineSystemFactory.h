// The program's system factory: the persistent and state systems in the order the Core
// creates them. Systems not built yet stand as named placeholders that do nothing.
#pragma once

#include "Game/GameSession.h"
#include "Game/HeadlessResources.h"
#include "Main/Core.h"

class EngineSystemFactory : public ICoreFactory {
public:
    EngineSystemFactory();
    // Window, graphics, input, audio, network, menus.
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override;
    // Lua state, game logic, physics, then the user interface (game) or the editor.
    void CreateStateSystems(CoreState state, std::vector<ISystem*>& systems) override;

private:
    // The session outlives every game state, so a level change survives the restart.
    LocalGameSession m_session;
    // Until the graphics system serves the design, the world checks its files only.
    HeadlessDesignResources m_resources;
};
