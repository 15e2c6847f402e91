// The menus' services over the running engine's systems.
#include "Menus/MenuServices.h"

#include "Audio/Audio.h"
#include "Graphics/Graphics.h"
#include "Main/Core.h"
#include "Main/WindowsSystem.h"
#include "Network/Network.h"
#include "Platform/Platform.h"

// Gives the menus a view of the running engine and passes their messages on to it. The system
// globals are looked up on every call, and a missing system gives a neutral answer such as zero,
// false or null, so a menu can ask without knowing which systems exist. A message sent while there
// is no core is dropped.
void EngineMenuServices::SendMessage(IMessage& msg) {
    if (g_core != nullptr)
        g_core->SendMessage(&msg);
}

CoreState EngineMenuServices::GetCoreState() { return g_core != nullptr ? g_core->m_state : CORE_SPLASH; }

// This is the size held by graphics, the one menu layouts use; GetWindowSize reads the window's
// own.
glm::vec2 EngineMenuServices::GetScreenSize() {
    if (g_graphics == nullptr)
        return glm::vec2(0.0f);
    return glm::vec2(float(g_graphics->m_width), float(g_graphics->m_height));
}

void EngineMenuServices::QueueText(const std::string& text, const glm::vec2& position) {
    if (g_graphics != nullptr)
        g_graphics->QueueHudText({text, position, 1.0f, false, glm::vec3(1.0f)});
}

NW_STATE EngineMenuServices::GetNetworkState() { return g_network != nullptr ? g_network->m_nwState : NWS_NONE; }

glm::vec2 EngineMenuServices::GetWindowSize() {
    if (g_windowsSystem == nullptr)
        return glm::vec2(0.0f);
    const GameWindow& window = g_windowsSystem->m_gameWindow;
    return glm::vec2(float(window.m_width), float(window.m_height));
}

bool EngineMenuServices::IsFullscreen() {
    return g_windowsSystem != nullptr && g_windowsSystem->m_gameWindow.m_fullscreen;
}

bool EngineMenuServices::HasController() {
    return g_windowsSystem != nullptr && g_windowsSystem->m_gameWindow.m_controller != nullptr;
}

bool EngineMenuServices::IsDeveloperMode() { return Platform::IsDeveloperMode(); }

// False means either paused or no audio system, and the caller cannot tell which. The sound
// effects query below works the same way.
bool EngineMenuServices::IsMusicOn() { return g_audio != nullptr && !g_audio->m_musicPaused; }

bool EngineMenuServices::AreSoundEffectsOn() { return g_audio != nullptr && !g_audio->m_effectsMuted; }

const uint8_t* EngineMenuServices::GetKeyboardState() {
    // Null without a window system, so callers must test the pointer before indexing it by
    // scancode.
    return g_windowsSystem != nullptr ? g_windowsSystem->m_gameWindow.m_keyboardState : nullptr;
}
