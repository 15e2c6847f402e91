// The score board's rows from the players' ranking.
#include "Menus/ScoreBoardMenu.h"

#include "Base/Assert.h"
#include "Game/Player.h"
#include "Main/Messages.h"
#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

#include <string>

namespace {

// Turns the players' ranking into rows of two pictures, with two buttons and a background panel
// around them. The constructor runs Build, which asks GetRankedPlayers for the list and places
// each picture through PlaceCentred. A resize lays out the stored rows again without reading the
// ranking again. Showing and hiding passes both row lists to TogglePicture before the base menu
// takes its turn.
const char* const kPlayerIcons[4] = {
    "Assets\\UserInterface\\player icon 1.png", "Assets\\UserInterface\\player icon 2.png",
    "Assets\\UserInterface\\player icon 3.png", "Assets\\UserInterface\\player icon 4.png"};
const char* const kPlacePictures[4] = {
    "Assets\\UserInterface\\firstplace.png", "Assets\\UserInterface\\secondplace.png",
    "Assets\\UserInterface\\thirdplace.png", "Assets\\UserInterface\\fourthplace.png"};

// A picture centred on the screen's middle minus offset.
void PlaceCentred(MenuButton& button, const glm::vec2& halfSize, const glm::vec2& offset, const char* picturePath,
                  const glm::vec2& screen) {
    button.m_halfSize = halfSize;
    button.m_stretch = false;
    button.m_anchor = MENU_ANCHOR_SCREENCENTER;
    button.m_offset = offset;
    button.Layout(screen);
    button.m_picturePath = picturePath;
    button.Refresh();
}

} // namespace

ScoreBoardMenu::ScoreBoardMenu() { ScoreBoardMenu::Build(); }

void ScoreBoardMenu::Build() {
    const glm::vec2 screen = Screen();
    const glm::vec2 buttonHalf(134.5f, 30.5f);
    MenuButton& resume = AppendButton(3);
    resume.m_callback = ClosePanel;
    // The offset is subtracted, so a positive x moves left: this button spans 269 units up to the
    // middle and the quit button the 269 after it, meeting without overlap.
    PlaceCentred(resume, buttonHalf, glm::vec2(134.5f, -240.0f), "Assets\\Menu\\resumegame.png", screen);
    MenuButton& quit = AppendButton(3);
    quit.m_callback = OpenReturnConfirm;
    PlaceCentred(quit, buttonHalf, glm::vec2(-134.5f, -240.0f), "Assets\\Menu\\quittomenubutton.png", screen);

    std::list<Player*> ranked;
    GetRankedPlayers(ranked);
    int row = 0;
    for (const Player* player : ranked) {
        const int rank = player->GetRank();
        // Id and rank index the four-entry picture tables below; ids start at 0, ranks at 1, hence
        // the rank - 1.
        QASSERT(player->m_id >= 0 && player->m_id < 4);
        QASSERT(rank >= 1 && rank <= 4);
        // Rows are 120 apart, twice the half height of 60, so they touch: 210.5, 90.5, -29.5,
        // -149.5. The fourth ends at -209.5, exactly where the buttons begin (-240 + 30.5). A
        // fifth row would cover them.
        const float y = 210.5f - 120.0f * float(row);
        m_icons.emplace_back(1);
        PlaceCentred(m_icons.back(), glm::vec2(60.0f, 60.0f), glm::vec2(-60.0f, y), kPlayerIcons[player->m_id], screen);
        m_places.emplace_back(1);
        PlaceCentred(m_places.back(), glm::vec2(60.0f, 60.0f), glm::vec2(60.0f, y), kPlacePictures[rank - 1], screen);
        ++row;
    }
    PlaceCentred(m_background, glm::vec2(297.0f, 280.0f), glm::vec2(0.0f, 0.0f),
                 "Assets\\Menu\\scoreboardbackground.png", screen);
    // Hidden and shown again: every picture listed once, rows first, background and overlay last.
    ToggleVisible();
    ToggleVisible();
}

void ScoreBoardMenu::HandleMessage(IMessage* msg) {
    if (msg->type == MSG_WINDOW_RESIZE || msg->type == MSG_RESOLUTION_UPDATE) {
        const glm::vec2 screen = Screen();
        for (MenuButton& icon : m_icons)
            icon.Layout(screen);
        for (MenuButton& place : m_places)
            place.Layout(screen);
    }
    // The base menu still gets every message, resizes included.
    IMenu::HandleMessage(msg);
}

void ScoreBoardMenu::ToggleVisible() {
    for (MenuButton& icon : m_icons)
        TogglePicture(icon);
    for (MenuButton& place : m_places)
        TogglePicture(place);
    IMenu::ToggleVisible();
}
