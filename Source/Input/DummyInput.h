// The handler outside play: it only reports the cursor, so menus can highlight under it.
#pragma once

#include "Input/IGameInput.h"

class IInputServices;

class DummyInput : public IGameInput {
public:
    explicit DummyInput(IInputServices& services) : m_services(services) {}
    void Reset() override {}
    void Update(float) override {}
    void StopActions(IMessage*) override {}
    void OnMouseMove(const glm::vec2& position) override;

private:
    IInputServices& m_services;
};
