// The options panel: full screen, music, sound effects and all sound, each with a tick box
// beside its button that shows the live setting. Nothing is saved.
#pragma once

#include "Menus/IMenu.h"

class OptionsMenu : public IMenu {
public:
    OptionsMenu();
    void Build() override;
    // Resizes re-place the tick boxes beside their buttons.
    void HandleMessage(IMessage* msg) override;
    // Reads the settings into the tick boxes, then the default frames.
    void Update(float dt) override;
    void ToggleVisible() override;

    enum TickBox { TICK_FULLSCREEN, TICK_MUSIC, TICK_SOUND_EFFECTS, TICK_ALL_SOUND, TICK_COUNT };
    // Two frames each: 0 off, 1 on.
    MenuButton m_tickBoxes[TICK_COUNT] = {MenuButton(2), MenuButton(2), MenuButton(2), MenuButton(2)};
};
