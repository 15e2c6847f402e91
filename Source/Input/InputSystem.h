// The persistent input system: holds the game and the dummy handlers, switches between them
// (and the editor's) by message, and is the input side of the window system's event routing.
#pragma once

#include "Input/DummyInput.h"
#include "Input/GameInput.h"
#include "Main/EventRouter.h"
#include "Main/ISystem.h"

#include <memory>

class IInputServices;
class IMenuInput;

class InputSystem : public ISystem, public IInputTargets {
public:
    // Builds the system on the services it then owns and sets g_inputSystem.
    static InputSystem* Create(std::unique_ptr<IInputServices> services);
    // services must outlive the system.
    explicit InputSystem(IInputServices& services);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Resets both handlers (the only reset of the game input), selects the dummy one and
    // installs this system in the window system's routing.
    void Initialize() override;
    std::string GetName() override { return "InputSystem"; }
    void Update(float dt) override;
    void HandleMessage(IMessage* msg) override;

    // Menus first, then the HUD's click test, then the current handler.
    void OnMouseButtonDown(int button, const glm::vec2& position);
    // Nowhere while a menu is open; otherwise the current handler.
    void OnMouseButtonUp(int button, const glm::vec2& position);

    // The menu system's side of the routing; null while there are no menus. Not owned.
    void SetMenuInput(IMenuInput* menu) { m_menu = menu; }
    [[nodiscard]] IGameInput* CurrentHandler() const { return m_current; }

    // IInputTargets: the window system's event pump.
    bool IsMenuOpen() override;
    bool MenuOnKeyDown(int scancode) override;
    bool MenuOnControllerButtonDown(int button) override;
    void TopMenuOnKey(int scancode, bool down) override;
    void TopMenuOnControllerButton(int button, bool down) override;
    void TopMenuOnControllerAxis(int axis, int value) override;
    void InputOnMouseButtonDown(int button, float x, float y) override;
    void InputOnMouseButtonUp(int button, float x, float y) override;
    void HandlerOnKeyDown(int scancode) override;
    void HandlerOnKeyUp(int scancode) override;
    void HandlerOnMouseMove(float x, float y) override;
    void HandlerOnMouseWheel(int x, int y) override;
    void HandlerOnControllerButtonDown(int button) override;
    void HandlerOnControllerButtonUp(int button) override;
    void HandlerOnControllerAxis(int axis, int value) override;
    void HandlerOnControllerRemoved() override;

    GameInput m_gameInput;
    DummyInput m_dummyInput;

private:
    InputSystem(std::unique_ptr<IInputServices> owned);

    std::unique_ptr<IInputServices> m_ownedServices;
    IInputServices& m_services;
    IGameInput* m_current = nullptr;
    IMenuInput* m_menu = nullptr;
    bool m_installed = false;
};

extern InputSystem* g_inputSystem;
