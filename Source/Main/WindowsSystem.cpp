// The window system: start-up, the event pump and the full-screen switch.
#include "Main/WindowsSystem.h"

#include "Base/Timer.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Platform/Platform.h"

#include <SDL.h>

// Owns the game window and links SDL's events to the engine. Each Update drains the event queue
// into the router, which was given this object as its targets. The private target methods then
// either send a message through g_core or pass the request to the game window. In the other
// direction, a resize message from the engine changes the window, and the result is written back
// into that message.
WindowsSystem* g_windowsSystem = nullptr;

namespace {

Timer s_windowsTimer("Windows");
Timer s_sdlEventTimer("SDLEvent");

} // namespace

WindowsSystem* WindowsSystem::Create() {
    // The global is assigned after the constructor returns, so code that runs during construction
    // cannot reach this object through it.
    g_windowsSystem = new WindowsSystem(Platform::IsDeveloperMode());
    return g_windowsSystem;
}

WindowsSystem::WindowsSystem(bool developerWindow) : m_router(*this) {
    InstallSdlMessageBoxHook();
    m_gameWindow.Open(developerWindow);
    m_gameWindow.OpenFirstController();
}

WindowsSystem::~WindowsSystem() {
    Platform::SetMessageBoxHook(nullptr);
    m_gameWindow.Close();
    // Cleared only while it still points here, so destroying one object does not unset a pointer
    // to another.
    if (g_windowsSystem == this)
        g_windowsSystem = nullptr;
}

void WindowsSystem::Update(float dt) {
    (void)dt;
    s_windowsTimer.Start();
    PumpEvents();
    s_windowsTimer.Stop();
}

void WindowsSystem::PumpEvents() {
    s_sdlEventTimer.Start();
    SDL_PumpEvents();
    // SDL owns this array and keeps it valid while the program runs, so it must not be freed. Its
    // contents change as events are pumped.
    m_gameWindow.m_keyboardState = SDL_GetKeyboardState(nullptr);
    s_sdlEventTimer.Stop();

    // Read once before the loop: if handling an event changes the core's state, the remaining
    // events of this pump are still routed by the old one.
    const bool inEditor = g_core != nullptr && g_core->m_state == CORE_LEVEL_EDITOR;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // The window manager applies full-screen changes later than asked; keep the size
        // the other systems read equal to what the window really has.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            m_gameWindow.ReadSize();
        m_router.Route(event, inEditor);
    }
    // Copied after the queue is empty, so several motions in one pump leave just the router's
    // final position.
    m_mousePosition[0] = m_router.m_mouseX;
    m_mousePosition[1] = m_router.m_mouseY;
}

void WindowsSystem::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_WINDOW_RESIZE)
        return;
    // The cast is valid only because the type was checked above.
    WindowResizeMsg* resize = static_cast<WindowResizeMsg*>(msg);
    // Only the full-screen flag is taken from the message. Its incoming width and height are not
    // read, and are replaced below.
    m_gameWindow.SetFullscreen(resize->m_fullscreen != 0);
    // The systems after this one in delivery order see the size the window really got.
    resize->m_width = static_cast<float>(m_gameWindow.m_width);
    resize->m_height = static_cast<float>(m_gameWindow.m_height);
}

// ---- Engine messages -------------------------------------------------------------------------

void WindowsSystem::SendQuit() {
    // The message lives on this stack frame, so a receiver must not keep its address after
    // SendMessage returns. The same holds for the focus and controller messages below.
    MessageQuit msg;
    g_core->SendMessage(&msg);
}

void WindowsSystem::SendFocus(bool gained) {
    if (gained) {
        WindowFocusGainedMsg msg;
        g_core->SendMessage(&msg);
    } else {
        WindowFocusLostMsg msg;
        g_core->SendMessage(&msg);
    }
}

void WindowsSystem::SendControllerActive(int active) {
    ControllerActiveMsg msg;
    msg.m_active = static_cast<uint8_t>(active);
    g_core->SendMessage(&msg);
}

// ---- Cursor and controller -------------------------------------------------------------------

void WindowsSystem::ShowCursor(bool shown) { GameWindow::ShowCursor(shown); }
bool WindowsSystem::HasController() { return m_gameWindow.m_controller != nullptr; }
bool WindowsSystem::IsGameController(int deviceIndex) { return m_gameWindow.IsGameController(deviceIndex); }
void WindowsSystem::OpenController(int deviceIndex) { m_gameWindow.OpenController(deviceIndex); }
bool WindowsSystem::IsControllerAttached() { return m_gameWindow.IsControllerAttached(); }
void WindowsSystem::ForgetController() { m_gameWindow.ForgetController(); }
