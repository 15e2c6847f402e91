// The menu buttons' callbacks. Each takes the button's argument, ignored unless said.
#pragma once

#include "Menus/MenuButton.h"

void ClosePanel(void* argument);          // closes the top menu
void StartSinglePlayer(void* argument);   // a local game
void OpenPlayerCreation(void* argument);
void OpenLevelEditor(void* argument);
void OpenOptions(void* argument);
void OpenHowToPlay(void* argument);
void OpenCredits(void* argument);
void OpenQuitConfirm(void* argument);
void OpenReturnConfirm(void* argument);
void QuitProgram(void* argument);
void ReturnToMainMenu(void* argument);    // leaves the game or editor
// argument: the player name, a std::string; sent in a copy, then the waiting menu opens.
void StartNetworkSearch(void* argument);
void ToggleFullScreen(void* argument);
void SendToggleMusic(void* argument);
void SendToggleSoundEffects(void* argument);
void SendToggleSound(void* argument);
// Closes the lost-connection menu, in the main-menu state also the one below, then leaves.
void LeaveLostConnection(void* argument);
void SkipSplash(void* argument);           // straight to the main menu
void ShowLogoSplash(void* argument);
void ShowControllerSplash(void* argument);

// The splash screens' three callbacks, whose presses play no sound.
bool IsSplashCallback(MenuCallback callback);
