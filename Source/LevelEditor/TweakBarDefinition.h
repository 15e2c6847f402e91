// The text form of the tweak bars' definitions: " Bar attr=value ...", " Bar/entry attr=value",
// ' Bar/"name with blanks" attr=value ' and the plain attribute lists given with an entry, and
// the value forms their attributes take (numbers, flags, integer lists, key names).
#pragma once

#include <string>
#include <vector>

struct TweakBarAttribute {
    std::string name;   // lower-cased
    std::string value;  // quotes removed
};

class TweakBarDefinition {
public:
    // A definition that starts with its target: the bar name, then optionally "/" and an entry
    // or group name; either may be in double quotes. False, with error set, when malformed.
    [[nodiscard]] static bool ParseTargeted(const std::string& text, TweakBarDefinition& out);
    // Only attributes, as given with a new entry (an empty text is a valid empty list).
    [[nodiscard]] static bool ParseAttributes(const std::string& text, TweakBarDefinition& out);

    std::string bar;
    std::string target;  // the entry or group; empty when the definition is the bar's own
    std::vector<TweakBarAttribute> attributes;  // in text order
    std::string error;   // why the text was refused
};

// A decimal number as the definitions write it: an optional sign ('+' too), digits with an
// optional fraction and exponent, and an optional trailing 'f'. Nothing else may follow.
[[nodiscard]] bool ParseTweakNumber(const std::string& text, double& out);
// "true"/"false" or "1"/"0", in any case.
[[nodiscard]] bool ParseTweakBool(const std::string& text, bool& out);
// Exactly count integers separated by blanks ("0 260", "255 0 0").
[[nodiscard]] bool ParseTweakInts(const std::string& text, int* out, int count);

// Modifier bits of a shortcut.
enum TweakModifier {
    TWEAK_MOD_SHIFT = 1,
    TWEAK_MOD_CTRL = 2,
    TWEAK_MOD_ALT = 4,
};

// A shortcut key: an SDL key code and the modifiers that must be held with it.
struct TweakShortcut {
    int keycode = 0;  // 0: none
    int modifiers = 0;
    bool IsSet() const { return keycode != 0; }
};

// A key name: one printable character ("x", "=", "-"; an upper-case letter means Shift with
// it), or a named key (TAB, RETURN, ESCAPE, SPACE, BACKSPACE, DELETE, INSERT, HOME, END, PGUP,
// PGDOWN, UP, DOWN, LEFT, RIGHT, F1..F12, in any case), optionally after modifiers
// ("SHIFT+s", "CTRL+ALT+x").
[[nodiscard]] bool ParseTweakShortcut(const std::string& text, TweakShortcut& out);
