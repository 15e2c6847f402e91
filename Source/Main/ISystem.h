// The interface of every engine system. The Core owns the systems, updates the persistent
// ones every frame and hands every message to all of them (state systems first).
#pragma once

#include <string>

class IMessage;

class ISystem {
public:
    virtual void Initialize() {}
    virtual ~ISystem() = default;
    virtual std::string GetName() = 0;
    // dt in seconds: the frame time for persistent systems, 1/60 s for state systems.
    virtual void Update(float dt) = 0;
    virtual void HandleMessage(IMessage* msg) { (void)msg; }
};
