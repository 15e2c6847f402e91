// The main menu: single player, multiplayer, the level editor (developer mode only),
// options, how to play, credits and quit, under the title screen.
#pragma once

#include "Menus/IMenu.h"

class MainMenu : public IMenu {
public:
    MainMenu();
    void Build() override;
};
