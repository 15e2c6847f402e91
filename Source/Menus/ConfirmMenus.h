// The two confirmations: quit the program, or leave the game or editor for the main menu.
#pragma once

#include "Menus/IMenu.h"

class QuitMenu : public IMenu {
public:
    QuitMenu();
    void Build() override;
};

class ReturnToMainMenuMenu : public IMenu {
public:
    ReturnToMainMenuMenu();
    void Build() override;
};
