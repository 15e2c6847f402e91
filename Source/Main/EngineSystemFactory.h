// The program's system factory: the persistent and state systems in the order the Core
// creates them.
#pragma once

#include "Game/HeadlessResources.h"
#include "LevelEditor/LevelEditor.h"
#include "Main/Core.h"
#include "Main/GameWorldView.h"
#include "Main/NetworkGameSession.h"

#include <memory>
#include <string>
#include <vector>

class GraphicsDesignResources;
class ParticleRenderer;
class TwoDLayer;

class EngineSystemFactory : public ICoreFactory {
public:
    EngineSystemFactory();
    ~EngineSystemFactory() override;
    // Window, graphics, input, audio, network, menus.
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override;
    // Lua state, game logic, physics, then the user interface (game) or the editor.
    void CreateStateSystems(CoreState state, std::vector<ISystem*>& systems) override;
    // The menu system's splash screens and main menu.
    void ShowSplash() override;
    void ShowMainMenu() override;

protected:
    // The graphics system drawing the running game; rootFolder as Graphics::Create takes it.
    void CreateGraphics(std::vector<ISystem*>& systems, int width, int height, const std::string& rootFolder = "");
    // The input system on the engine's input services.
    void CreateInput(std::vector<ISystem*>& systems);
    // The network system, which the world's session reads.
    void CreateNetwork(std::vector<ISystem*>& systems);
    // The level editor on the graphics system's cameras, lines and frame; resources serve the
    // editor's world.
    void CreateLevelEditor(std::vector<ISystem*>& systems, IDesignResources& resources);

private:
    // The world's view of the network system's session; outlives every game state.
    NetworkGameSession m_session;
    // The graphics system's view of the running game.
    GameWorldView m_worldView;
    // Checks the design's files when no graphics system serves the design.
    HeadlessDesignResources m_resources;
    // The graphics system's resource manager as the current world's design resources.
    std::unique_ptr<GraphicsDesignResources> m_graphicsResources;
    // The graphics system's text and picture passes. Ends after the window's GL context,
    // which has freed its GL objects by then (GL calls without a context do nothing).
    std::unique_ptr<TwoDLayer> m_twoDLayer;
    // The particle pass, where the emitter components make their emitters. Ends with the
    // factory, after the world has let go of every emitter.
    std::unique_ptr<ParticleRenderer> m_particles;
    // The level editor's settings, kept from one editor visit to the next.
    LevelEditorSettings m_editorSettings;
    // The editor's picking through the graphics system; made with the first editor.
    std::unique_ptr<IEntityPicker> m_editorPicker;
};
