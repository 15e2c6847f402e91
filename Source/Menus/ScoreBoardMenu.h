// The end-of-level score board: a row per ranked player (place medal, then the player's
// badge), resume and quit-to-menu buttons, over a panel. The rows are built once.
#pragma once

#include "Menus/IMenu.h"

#include <list>

class ScoreBoardMenu : public IMenu {
public:
    ScoreBoardMenu();
    void Build() override;
    // Resizes lay the rows out again.
    void HandleMessage(IMessage* msg) override;
    void ToggleVisible() override;

    // One entry per ranked player, in rank order. Lists: the renderer holds the pictures by
    // address from the moment each entry is added, so entries must never move.
    std::list<MenuButton> m_icons;
    std::list<MenuButton> m_places;
};
