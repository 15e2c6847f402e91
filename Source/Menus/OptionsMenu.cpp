// The options panel and its tick boxes.
#include "Menus/OptionsMenu.h"

#include "Main/Messages.h"
#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

#include <algorithm>

// Build creates the buttons and then places a tick box beside each of the first four. The boxes
// are kept apart from m_buttons, so this class lays them out, toggles them and sets their frames
// itself before handing over to IMenu. Update reads the live settings instead of remembering
// presses, so changes made elsewhere show too.
OptionsMenu::OptionsMenu() { OptionsMenu::Build(); }

void OptionsMenu::Build() {
    // The first four buttons must stay in TickBox order, because box k takes its place from button
    // k.
    AddButton("Assets\\Menu\\togglefullscreenbutton.png", ToggleFullScreen);
    AddButton("Assets\\Menu\\musicbutton.png", SendToggleMusic);
    AddButton("Assets\\Menu\\soundeffectsbutton.png", SendToggleSoundEffects);
    AddButton("Assets\\Menu\\allsoundbutton.png", SendToggleSound);
    AddButton("Assets\\Menu\\back.png", ClosePanel);
    SetBackground("Assets\\Menu\\optionsbackground.png");
    // Each box sits left of its button, at the button's height (164.5 px left of the middle).
    const float shift = 269.0f / 2.0f + 30.0f;
    for (int k = 0; k < TICK_COUNT; ++k) {
        MenuButton& box = m_tickBoxes[k];
        box.m_stretch = false;
        box.m_halfSize = glm::vec2(8.0f, 8.0f);
        box.m_anchor = MENU_ANCHOR_TOPCENTER;
        box.m_offset = glm::vec2(m_buttons[size_t(k)].m_offset.x - shift, m_buttons[size_t(k)].m_offset.y);
        box.Layout(Screen());
        box.m_picturePath = "Assets\\Menu\\tickbox.png";
        box.Refresh();
    }
}

void OptionsMenu::HandleMessage(IMessage* msg) {
    if (msg->type == MSG_WINDOW_RESIZE || msg->type == MSG_RESOLUTION_UPDATE) {
        const glm::vec2 screen = Screen();
        for (int k : {TICK_FULLSCREEN, TICK_MUSIC, TICK_ALL_SOUND, TICK_SOUND_EFFECTS})
            m_tickBoxes[k].Layout(screen);
    }
    IMenu::HandleMessage(msg);
}

void OptionsMenu::Update(float dt) {
    IMenuServices& services = g_menuSystem->Services();
    const bool music = services.IsMusicOn();
    const bool effects = services.AreSoundEffectsOn();
    // In TickBox order. All sound is ticked when music and effects are both on.
    const bool on[TICK_COUNT] = {services.IsFullscreen(), music, effects, music && effects};
    for (int k = 0; k < TICK_COUNT; ++k) {
        UIImage& picture = m_tickBoxes[k].m_picture;
        // Limits the frame to the cells there are: two cells give min(1, 1) = 1, a single cell
        // would stay at 0.
        picture.m_frameY = on[k] ? std::min(picture.m_frameX - 1, 1) : 0;
    }
    IMenu::Update(dt);
}

void OptionsMenu::ToggleVisible() {
    for (int k : {TICK_MUSIC, TICK_SOUND_EFFECTS, TICK_ALL_SOUND, TICK_FULLSCREEN})
        TogglePicture(m_tickBoxes[k]);
    IMenu::ToggleVisible();
}
