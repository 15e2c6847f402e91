// The credits and the how-to-play screen: a full-screen picture with a back button in the
// bottom-left corner. How to play shows the controller's controls while a controller is open,
// else the keyboard's.
#pragma once

#include "Menus/IMenu.h"

class CreditsMenu : public IMenu {
public:
    CreditsMenu();
    void Build() override;
};

class HowToPlayMenu : public IMenu {
public:
    HowToPlayMenu();
    void Build() override;
};

// The shared build: the blank overlay hidden, the back button, then the picture centred.
void BuildPictureScreen(IMenu& menu, const glm::vec2& halfSize, const char* picturePath);
