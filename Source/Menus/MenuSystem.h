// The menu system: the last persistent system. It owns the stack of open menus (top last)
// and the menus closed since the last menu tick, updates the top menu at most once per
// frame at a fixed 1/60 s, opens the menus that messages ask for, and is the menu side of
// the input routing while a menu is open.
#pragma once

#include "Input/InputServices.h"
#include "Main/ISystem.h"
#include "Menus/MenuServices.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMenu;

class MenuSystem : public ISystem, public IMenuInput {
public:
    // The system over the running engine (EngineMenuServices); sets g_menuSystem.
    static MenuSystem* Create();
    // The same over other services, which must outlive the system; sets g_menuSystem.
    static MenuSystem* Create(IMenuServices& services);
    // Deletes the open menus from the top down, then the closed ones from the last down;
    // takes the menu side out of the input routing and clears g_menuSystem.
    ~MenuSystem() override;
    MenuSystem(const MenuSystem&) = delete;
    MenuSystem& operator=(const MenuSystem&) = delete;

    // Installs the menu side in the input system's routing (when there is one).
    void Initialize() override;
    std::string GetName() override { return "MenuSystem"; }
    // dt: the frame time in seconds. One top-menu update and the deletion of closed menus
    // per 1/60 s of accumulated time, at most once per call; then the top menu's texts.
    void Update(float dt) override;
    void HandleMessage(IMessage* msg) override;

    // Closes the top menu (its pictures stay until the next menu tick) and shows the one
    // below; plays "SelectButton" unless the Core is in the splash state. Nothing when empty.
    void PopMenu();
    void CloseAll();
    void ShowSplash();
    // Closes every menu, then opens the main menu.
    void ShowMainMenu();
    void ShowScoreBoard();
    // Input while menus may be open; true when consumed. keys: the keyboard by scancode.
    bool OnKeyDown(int scancode, const uint8_t* keys);
    bool OnControllerButtonDown(int button);
    // Presses the top menu's first button under the position; any click is consumed while a
    // menu is open.
    bool OnMouseDown(const glm::vec2& position);
    [[nodiscard]] bool HasOpenMenu() const { return !m_stack.empty(); }
    // The top menu, or null.
    [[nodiscard]] IMenu* GetTopMenu() const { return m_stack.empty() ? nullptr : m_stack.back(); }

    // Called by IMenu's constructor only: the system owns the menu from now on.
    void PushMenu(IMenu* menu);
    // A PlaySoundMsg of the name at volume 1, not positional.
    void PlaySound(const std::string& name);
    void Send(IMessage& msg) { m_services.SendMessage(msg); }
    IMenuServices& Services() { return m_services; }

    // Open menus, bottom first, and closed menus awaiting deletion; owned.
    [[nodiscard]] const std::vector<IMenu*>& Stack() const { return m_stack; }
    [[nodiscard]] const std::vector<IMenu*>& Pending() const { return m_pending; }

    // IMenuInput: the input routing's side.
    bool IsMenuOpen() override { return HasOpenMenu(); }
    bool OnKeyDown(int scancode) override;
    bool OnMouseDown(int button, const glm::vec2& position) override;
    void TopMenuOnKey(int scancode, bool down) override;
    void TopMenuOnControllerButton(int button, bool down) override;
    void TopMenuOnControllerAxis(int axis, int value) override;

    static constexpr float kTickSeconds = 0.016666668f;

private:
    explicit MenuSystem(IMenuServices& services);
    explicit MenuSystem(std::unique_ptr<IMenuServices> owned);
    // True while only the root menu of the splash or main-menu state is open.
    [[nodiscard]] bool IsRootOnly() const;
    void DeletePending();

    std::unique_ptr<IMenuServices> m_ownedServices;
    IMenuServices& m_services;
    std::vector<IMenu*> m_stack;
    std::vector<IMenu*> m_pending;
    float m_interval = kTickSeconds;
    float m_accumulator = 0.0f;
    bool m_installed = false;
};

// The one menu system; set by Create, cleared by the destructor.
extern MenuSystem* g_menuSystem;
