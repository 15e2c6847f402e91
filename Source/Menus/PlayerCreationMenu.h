// Player creation before a network game: the typed name and the button that starts the
// server search with it.
#pragma once

#include "Menus/IMenu.h"
#include "Menus/KeyInputButton.h"

class PlayerCreationMenu : public IMenu {
public:
    PlayerCreationMenu();
    void Build() override;
    // The name field takes the key first (letters and numbers type, W A S D included);
    // arrows, RETURN and the rest navigate.
    void OnKey(int scancode, const uint8_t* keys, bool pressed) override;

    // Never shown and never hit by the mouse.
    KeyInputButton m_nameField{3};
};
