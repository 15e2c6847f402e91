// Shown when the server connection is lost, over whatever is open: one button back to the
// main menu.
#pragma once

#include "Menus/IMenu.h"

class LostConnectionMenu : public IMenu {
public:
    LostConnectionMenu();
    void Build() override;
    void QueueTexts() override;
};
