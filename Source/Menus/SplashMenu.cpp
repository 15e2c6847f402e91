// The splash screens and their chain to the main menu.
#include "Menus/SplashMenu.h"

#include "Main/Messages.h"
#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

namespace {

// Runs timed pictures that a press can cut short. Each screen has a window-wide button whose
// callback is SkipSplash, while Update adds up time through Advance and opens the following screen
// once it is due. The last screen instead pops itself and sends ExitGameMsg.
void AddSkipButton(IMenu& menu) {
    MenuButton& button = menu.AppendButton(1);
    button.m_stretch = true;
    button.m_fractions[0] = 0.0f;
    button.m_fractions[1] = 0.0f;
    button.m_fractions[2] = 1.0f;
    button.m_fractions[3] = 1.0f;
    button.m_callback = SkipSplash;
    button.m_picturePath = kBlankPicture;
    button.Layout(IMenu::Screen());
    button.Refresh();
}

void PlaceOverlay(MenuButton& overlay, const glm::vec2& halfSize, const char* picturePath) {
    overlay.m_stretch = false;
    overlay.m_halfSize = halfSize;
    overlay.m_anchor = MENU_ANCHOR_SCREENCENTER;
    overlay.m_offset = glm::vec2(0.0f, 0.0f);
    overlay.Layout(IMenu::Screen());
    overlay.m_picturePath = picturePath;
    overlay.Refresh();
}

} // namespace

SplashMenu::SplashMenu() { SplashMenu::Build(); }

void SplashMenu::Build() {
    AddSkipButton(*this);
    PlaceOverlay(m_overlay, glm::vec2(297.5f, 95.0f), "Assets\\Menu\\Brightwell_Black_Red.png");
}

void SplashMenu::BuildFullScreen(const char* picturePath) {
    AddSkipButton(*this);
    PlaceOverlay(m_overlay, glm::vec2(512.0f, 384.0f), picturePath);
}

void SplashMenu::OnKey(int scancode, const uint8_t* keys, bool pressed) {
    (void)scancode;
    (void)keys;
    // An empty button list has no last element to take, so the press is then ignored.
    if (pressed && !m_buttons.empty())
        m_buttons.back().Press();
}

void SplashMenu::OnControllerButton(int button, bool pressed) {
    (void)button;
    if (pressed && !m_buttons.empty())
        m_buttons.back().Press();
}

// With steps of 0.5 and the default 2.5, the fifth call returns true, since equality counts.
// Elapsed time is not reset here, so later calls with a non-negative dt stay true.
bool SplashMenu::Advance(float dt) {
    m_elapsed += dt;
    return m_elapsed >= m_duration;
}

void SplashMenu::Update(float dt) {
    if (Advance(dt))
        ShowLogoSplash(nullptr);
}

// The base constructor has already added one skip button and the first logo; this Build adds a
// second button and replaces the overlay's size and picture.
TarnwickMenu::TarnwickMenu() { TarnwickMenu::Build(); }

void TarnwickMenu::Build() { BuildFullScreen("Assets\\Menu\\tarnwicklogo.png"); }

void TarnwickMenu::Update(float dt) {
    if (Advance(dt))
        ShowControllerSplash(nullptr);
}

ControllerRecMenu::ControllerRecMenu() { ControllerRecMenu::Build(); }

void ControllerRecMenu::Build() { BuildFullScreen("Assets\\Menu\\ControllerRecommendedScreen.png"); }

void ControllerRecMenu::Update(float dt) {
    if (!Advance(dt))
        return;
    // After the pop, only a local message and the global menu system are used, no member of this
    // menu.
    g_menuSystem->PopMenu();
    ExitGameMsg exit;
    g_menuSystem->Send(exit);
}
