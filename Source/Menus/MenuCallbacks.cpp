// The button callbacks: messages through the menu system's services, and menus opened on
// its stack.
#include "Menus/MenuCallbacks.h"

#include "Base/Assert.h"
#include "Main/Messages.h"
#include "Menus/ConfirmMenus.h"
#include "Menus/InfoMenus.h"
#include "Menus/MenuSystem.h"
#include "Menus/NetworkGameMenu.h"
#include "Menus/OptionsMenu.h"
#include "Menus/PlayerCreationMenu.h"
#include "Menus/SplashMenu.h"

#include <string>

namespace {

// Each callback sends a message, changes the menu stack or does both, through the one global menu
// system, which must exist. Messages are delivered before Send returns, so their handlers may
// already have changed the stack when the next line runs. A closed menu lives on until a menu
// tick, which lets a callback close the menu whose button is running it.
MenuSystem& Menus() {
    QASSERT(g_menuSystem != nullptr);
    return *g_menuSystem;
}

template <typename Msg>
void Send() {
    Msg msg;
    Menus().Send(msg);
}

} // namespace

void ClosePanel(void*) { Menus().PopMenu(); }
void StartSinglePlayer(void*) { Send<NewGameMsg>(); }
void OpenPlayerCreation(void*) { OpenMenu<PlayerCreationMenu>(); }
void OpenLevelEditor(void*) { Send<LevelEditorMsg>(); }
void OpenOptions(void*) { OpenMenu<OptionsMenu>(); }
void OpenHowToPlay(void*) { OpenMenu<HowToPlayMenu>(); }
void OpenCredits(void*) { OpenMenu<CreditsMenu>(); }
void OpenQuitConfirm(void*) { OpenMenu<QuitMenu>(); }
void OpenReturnConfirm(void*) { OpenMenu<ReturnToMainMenuMenu>(); }
void QuitProgram(void*) { Send<MessageQuit>(); }
void ReturnToMainMenu(void*) { Send<ExitGameMsg>(); }

void StartNetworkSearch(void* argument) {
    QASSERT(argument != nullptr);
    StartNWGameMsg start;
    start.m_playerName = *static_cast<const std::string*>(argument);
    Menus().Send(start);
    OpenMenu<NetworkGameMenu>();
}

void ToggleFullScreen(void*) {
    IMenuServices& services = Menus().Services();
    WindowResizeMsg resize;
    const glm::vec2 size = services.GetWindowSize();
    resize.m_width = size.x;
    resize.m_height = size.y;
    // The size goes out unchanged and just the flag flips: 1 when the window is not full screen
    // now.
    resize.m_fullscreen = services.IsFullscreen() ? 0 : 1;
    Menus().Send(resize);
}

void SendToggleMusic(void*) { Send<ToggleMusicMsg>(); }
void SendToggleSoundEffects(void*) { Send<ToggleSoundEffectsMsg>(); }
void SendToggleSound(void*) { Send<ToggleSoundMsg>(); }

void LeaveLostConnection(void*) {
    // With main menu, waiting menu and this one stacked, two pops leave the main menu. The pops
    // come before the message, so they cannot close a menu opened while it is handled.
    if (Menus().Services().GetCoreState() == CORE_MAIN_MENU)
        Menus().PopMenu();
    Menus().PopMenu();
    Send<ExitGameMsg>();
}

void SkipSplash(void*) {
    Menus().PopMenu();
    Send<ExitGameMsg>();
}

void ShowLogoSplash(void*) {
    // Pop first: PopMenu takes whatever is on top, which after OpenMenu would be the new screen.
    Menus().PopMenu();
    OpenMenu<TarnwickMenu>();
}

void ShowControllerSplash(void*) {
    Menus().PopMenu();
    OpenMenu<ControllerRecMenu>();
}

bool IsSplashCallback(MenuCallback callback) {
    return callback == ShowLogoSplash || callback == ShowControllerSplash || callback == SkipSplash;
}
