// Test helper: the engine's own factory with only the input and network systems of its
// persistent ones, so a client runs its game states without a window, and the start and end of
// such a client as main runs them.
#pragma once

#include "Base/Log.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"

#include <string>
#include <vector>

class HeadlessInputFactory : public EngineSystemFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>& systems) override {
        CreateInput(systems);
        CreateNetwork(systems);
    }
};

// Creates g_core with the program name and then the options.
inline void StartClient(ICoreFactory& factory, std::vector<std::string> options) {
    options.insert(options.begin(), "QuillEngine");
    std::vector<char*> argv;
    for (std::string& s : options)
        argv.push_back(s.data());
    Core::Create(static_cast<int>(argv.size()), argv.data(), factory);
}

inline void EndClient() {
    g_core->Shutdown();
    delete g_core;
    g_core = nullptr;
    g_gameTime = 0.0f;
}
