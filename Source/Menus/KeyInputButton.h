// A button that collects typed text (the player's name): letters, with shift for capitals,
// and the number row. It never shows a picture.
#pragma once

#include "Menus/MenuButton.h"

#include <cstdint>
#include <string>

class KeyInputButton : public MenuButton {
public:
    explicit KeyInputButton(int frameCount) : MenuButton(frameCount) {}

    // Never shows a picture.
    void Refresh() override {}
    // True when the key was used: a letter or number appended, or BACKSPACE (also on empty
    // text). keys is the keyboard state indexed by scancode (shift), or null.
    bool OnKey(int scancode, const uint8_t* keys, bool pressed);

    // No length limit here; the network cuts the name to what its frame holds.
    std::string m_text;
};
