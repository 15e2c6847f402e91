// The three timed splash screens before the main menu: the school logo, the studio logo
// and the controller screen, 2.5 s of menu ticks each. Any key or controller button, or a
// click, skips straight to the main menu.
#pragma once

#include "Menus/IMenu.h"

class SplashMenu : public IMenu {
public:
    SplashMenu();
    void Build() override;
    // Any press presses the last button (skip); releases do nothing.
    void OnKey(int scancode, const uint8_t* keys, bool pressed) override;
    void OnControllerButton(int button, bool pressed) override;
    // Opens the next screen once the duration has passed.
    void Update(float dt) override;

    float m_duration = 2.5f;  // seconds
    float m_elapsed = 0.0f;

protected:
    // One more whole-window button that skips, and the overlay as a full 1024 x 768 screen.
    void BuildFullScreen(const char* picturePath);
    // True once elapsed reaches the duration, after adding dt.
    bool Advance(float dt);
};

// The second screen: the studio logo. Built as a splash screen first, then as its own.
class TarnwickMenu : public SplashMenu {
public:
    TarnwickMenu();
    void Build() override;
    void Update(float dt) override;
};

// The third screen: a game controller is recommended. Ends in the main menu.
class ControllerRecMenu : public SplashMenu {
public:
    ControllerRecMenu();
    void Build() override;
    void Update(float dt) override;
};
