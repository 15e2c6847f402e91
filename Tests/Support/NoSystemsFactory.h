// Test helper: a Core factory that creates no systems, for a real Core around the code tested.
#pragma once

#include "Main/Core.h"

#include <vector>

class NoSystemsFactory : public ICoreFactory {
public:
    void CreatePersistentSystems(std::vector<ISystem*>&) override {}
    void CreateStateSystems(CoreState, std::vector<ISystem*>&) override {}
};
