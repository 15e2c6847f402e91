// Player creation: back, and connect with the typed name.
#include "Menus/PlayerCreationMenu.h"

#include "Menus/MenuCallbacks.h"

PlayerCreationMenu::PlayerCreationMenu() { PlayerCreationMenu::Build(); }

void PlayerCreationMenu::Build() {
    AddButton("Assets\\Menu\\back.png", ClosePanel);
    AddButton("Assets\\Menu\\connecttoserver.png", StartNetworkSearch);
    // The menu outlives the search it starts, so the callback may read the text in place.
    m_buttons.back().m_argument = &m_nameField.m_text;
    SetBackground("Assets\\Menu\\blankbackground.png");
}

void PlayerCreationMenu::OnKey(int scancode, const uint8_t* keys, bool pressed) {
    if (!m_nameField.OnKey(scancode, keys, pressed))
        IMenu::OnKey(scancode, keys, pressed);
}
