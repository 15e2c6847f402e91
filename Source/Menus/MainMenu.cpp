// The main menu's buttons and title screen.
#include "Menus/MainMenu.h"

#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

MainMenu::MainMenu() { MainMenu::Build(); }

void MainMenu::Build() {
    AddButton("Assets\\Menu\\singleplayerbutton.png", StartSinglePlayer);
    AddButton("Assets\\Menu\\multiplayerbutton.png", OpenPlayerCreation);
    if (g_menuSystem->Services().IsDeveloperMode())
        AddButton("Assets\\Menu\\leveleditorbutton.png", OpenLevelEditor);
    AddButton("Assets\\Menu\\optionsbutton.png", OpenOptions);
    AddButton("Assets\\Menu\\howtoplaybutton.png", OpenHowToPlay);
    AddButton("Assets\\Menu\\creditsbutton.png", OpenCredits);
    AddButton("Assets\\Menu\\quitgamebutton.png", OpenQuitConfirm);
    m_overlay.m_stretch = false;
    m_overlay.m_halfSize = glm::vec2(512.0f, 384.0f);
    m_overlay.m_anchor = MENU_ANCHOR_SCREENCENTER;
    m_overlay.m_offset = glm::vec2(0.0f, 0.0f);
    m_overlay.Layout(Screen());
    m_overlay.m_picturePath = "Assets\\Menu\\mainmenutitlescreen.png";
    m_overlay.Refresh();
    // Hidden (both entries go) and shown again: the title screen is listed once, after the
    // buttons, which its clear middle lets through.
    TogglePicture(m_overlay);
    TogglePicture(m_overlay);
}
