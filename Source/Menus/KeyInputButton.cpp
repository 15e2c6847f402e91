// Text entry from SDL scancodes.
#include "Menus/KeyInputButton.h"

namespace {

// Turns key presses into edits of m_text by arithmetic on scancodes, so a character follows the
// key's position rather than the keyboard layout in use.
constexpr int SCANCODE_A = 4;
constexpr int SCANCODE_Z = 29;
constexpr int SCANCODE_1 = 30;
constexpr int SCANCODE_0 = 39;
constexpr int SCANCODE_BACKSPACE = 42;
constexpr int SCANCODE_LSHIFT = 225;
constexpr int SCANCODE_RSHIFT = 229;

} // namespace

bool KeyInputButton::OnKey(int scancode, const uint8_t* keys, bool pressed) {
    if (!pressed)
        return false;
    const bool shift = keys != nullptr && (keys[SCANCODE_LSHIFT] == 1 || keys[SCANCODE_RSHIFT] == 1);
    if (scancode >= SCANCODE_A && scancode <= SCANCODE_Z) {
        // Letter scancodes are consecutive: 6 is offset 2, so 'c', or 'C' with shift.
        m_text += char((shift ? 'A' : 'a') + (scancode - SCANCODE_A));
        return true;
    }
    // Scancode 39 needs its own case: '1' + 9 would give ':' instead of '0'.
    if (scancode >= SCANCODE_1 && scancode <= SCANCODE_0) {
        // The number row runs 1 to 9, then 0.
        m_text += scancode == SCANCODE_0 ? '0' : char('1' + (scancode - SCANCODE_1));
        return true;
    }
    if (scancode == SCANCODE_BACKSPACE) {
        if (!m_text.empty())
            m_text.pop_back();
        return true;
    }
    return false;
}
