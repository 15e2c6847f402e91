// The pause menu of a game or the editor. In a local game or a replay it pauses the game
// while it exists (a pause message when opened and another when deleted); a network game
// goes on.
#pragma once

#include "Menus/IMenu.h"

class InGameMenu : public IMenu {
public:
    // Plays "OpenMenu" and pauses, in a local game or replay only.
    InGameMenu();
    // Unpauses, in a local game or replay only.
    ~InGameMenu() override;
    void Build() override;

private:
    [[nodiscard]] static bool PausesTheGame();
};
