// Credits and how to play.
#include "Menus/InfoMenus.h"

#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

// Builds a screen from one back button and one large picture, reusing the menu's overlay for the
// picture. The blank overlay is taken off first and refreshed last, so the picture joins after the
// button. Both menus below run through here and differ only in picture and size.
void BuildPictureScreen(IMenu& menu, const glm::vec2& halfSize, const char* picturePath) {
    const glm::vec2 screen = IMenu::Screen();
    IMenu::TogglePicture(menu.m_overlay);  // the blank overlay goes
    MenuButton& back = menu.AppendButton(3);
    back.m_halfSize = glm::vec2(134.5f, 30.5f);
    back.m_stretch = false;
    back.m_anchor = MENU_ANCHOR_BOTTOMLEFT;
    back.m_offset = glm::vec2(134.5f, 30.5f);  // edges on the window's left and bottom edges
    back.Layout(screen);
    back.m_callback = ClosePanel;
    back.m_picturePath = "Assets\\Menu\\back.png";
    back.Refresh();
    MenuButton& overlay = menu.m_overlay;
    overlay.m_stretch = false;
    overlay.m_halfSize = halfSize;
    overlay.m_anchor = MENU_ANCHOR_SCREENCENTER;
    overlay.m_offset = glm::vec2(0.0f, 0.0f);
    overlay.Layout(screen);
    overlay.m_picturePath = picturePath;
    overlay.Refresh();
}

// A virtual call in a constructor reaches this class's version, and the qualified name makes that
// plain.
CreditsMenu::CreditsMenu() { CreditsMenu::Build(); }

// Half sizes: this picture covers 1024 by 768, the one below 800 by 600.
void CreditsMenu::Build() { BuildPictureScreen(*this, glm::vec2(512.0f, 384.0f), "Assets\\Menu\\credits.png"); }

HowToPlayMenu::HowToPlayMenu() { HowToPlayMenu::Build(); }

void HowToPlayMenu::Build() {
    // Asked once per build, so connecting a controller later does not change the picture already
    // shown.
    const bool controller = g_menuSystem->Services().HasController();
    BuildPictureScreen(*this, glm::vec2(400.0f, 300.0f),
                       controller ? "Assets\\Menu\\howtoplay.png" : "Assets\\Menu\\howtoplaykb.png");
}
