// The pause menu.
#include "Menus/InGameMenu.h"

#include "Main/Messages.h"
#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

// Fills the pause column and brackets the menu's life with two pause messages. Both carry the same
// content, so the receiver has to treat each as a switch between paused and running. The buttons
// are in place before the sound and the message go out.
InGameMenu::InGameMenu() {
    InGameMenu::Build();
    if (!PausesTheGame())
        return;
    g_menuSystem->PlaySound("OpenMenu");
    PauseMsg pause;
    g_menuSystem->Send(pause);
}

InGameMenu::~InGameMenu() {
    // The null test must come first, because PausesTheGame reads the state through g_menuSystem.
    if (g_menuSystem == nullptr || !PausesTheGame())
        return;
    PauseMsg pause;
    g_menuSystem->Send(pause);
}

bool InGameMenu::PausesTheGame() {
    const NW_STATE state = g_menuSystem->Services().GetNetworkState();
    return state == NWS_LOCAL_GAME || state == NWS_REPLAY_GAME;
}

void InGameMenu::Build() {
    AddButton("Assets\\Menu\\resumegame.png", ClosePanel);
    AddButton("Assets\\Menu\\optionsbutton.png", OpenOptions);
    AddButton("Assets\\Menu\\howtoplaybutton.png", OpenHowToPlay);
    AddButton("Assets\\Menu\\creditsbutton.png", OpenCredits);
    AddButton("Assets\\Menu\\quittomenubutton.png", OpenReturnConfirm);
    AddButton("Assets\\Menu\\quitgamebutton.png", OpenQuitConfirm);
    // Six buttons make the panel 69 * 7 + 20 = 503 high.
    SetBackground("Assets\\Menu\\blankbackground.png");
}
