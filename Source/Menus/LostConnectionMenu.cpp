// The lost-connection screen.
#include "Menus/LostConnectionMenu.h"

#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

// Offers one way out, LeaveLostConnection, and queues its text again on each menu system update
// while it is on top.
LostConnectionMenu::LostConnectionMenu() { LostConnectionMenu::Build(); }

void LostConnectionMenu::Build() { AddButton("Assets\\Menu\\quittomenubutton.png", LeaveLostConnection); }

void LostConnectionMenu::QueueTexts() {
    g_menuSystem->Services().QueueText("Lost connection", glm::vec2(100.0f, 200.0f));
}
