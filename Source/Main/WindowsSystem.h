// The first persistent system: the game window with its GL context, the per-frame event
// pump and its routing, and full-screen changes asked for by the window-resize message.
#pragma once

#include "Main/EventRouter.h"
#include "Main/GameWindow.h"
#include "Main/ISystem.h"

class WindowsSystem : public ISystem, private IEventTargets {
public:
    // Opens the window (the developer window in Platform::IsDeveloperMode) and sets
    // g_windowsSystem.
    static WindowsSystem* Create();
    // developerWindow: the 1024x768 window instead of full screen at the desktop size.
    explicit WindowsSystem(bool developerWindow);
    ~WindowsSystem() override;
    WindowsSystem(const WindowsSystem&) = delete;
    WindowsSystem& operator=(const WindowsSystem&) = delete;

    std::string GetName() override { return "Windows"; }
    void Update(float dt) override;
    // Reacts to MSG_WINDOW_RESIZE only, writing the real size back into the message.
    void HandleMessage(IMessage* msg) override;
    void PumpEvents();

    // The menus' and input's side of the routing (see IInputTargets); null detaches it.
    void SetInputTargets(IInputTargets* targets) { m_router.SetInputTargets(targets); }

    GameWindow m_gameWindow;
    float m_mousePosition[2] = {0.0f, 0.0f};  // window pixels, from motion and button events

private:
    void SendQuit() override;
    void SendFocus(bool gained) override;
    void SendControllerActive(int active) override;
    void ShowCursor(bool shown) override;
    bool HasController() override;
    bool IsGameController(int deviceIndex) override;
    void OpenController(int deviceIndex) override;
    bool IsControllerAttached() override;
    void ForgetController() override;

    EventRouter m_router;
};

extern WindowsSystem* g_windowsSystem;
