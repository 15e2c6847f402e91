// The definition-string reader and the value forms of the tweak-bar attributes.
#include "LevelEditor/TweakBarDefinition.h"

#include <SDL_keycode.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// Turns definition text into a bar name, an optional target and a list of attribute strings, and
// converts single attribute strings into numbers, flags, integer lists and shortcuts. The readers
// share one text and a position passed by reference: each starts where the one before stopped and,
// on success, leaves the position just past what it took. ParseTargeted reads the names and hands
// the rest to ReadAttributes, while ParseAttributes starts there directly. Attribute values stay
// plain text during this pass; the ParseTweak functions convert them separately and return false
// for a malformed one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipBlanks(const std::string& text, size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// The cast to unsigned char is needed because std::tolower is undefined for a negative char, which
// a non-ASCII byte is where char is signed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name of the target: in double quotes, or up to a blank or (for the bar) a '/'.
bool ReadName(const std::string& text, size_t& pos, bool stopAtSlash, std::string& name, std::string& error) {
    // A quoted name may hold blanks and '/', and it ends at the very next double quote because
    // there is no escape. For "My bar"/x read from 0, close is 7, the name is My bar and pos
    // becomes 8, on the slash.
    if (pos < text.size() && text[pos] == '"') {
        const size_t close = text.find('"', pos + 1);
        if (close == std::string::npos) {
            error = "a quoted name is not closed";
            return false;
        }
        name = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
    } else {
        const size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos]) && !(stopAtSlash && text[pos] == '/'))
            ++pos;
        name = text.substr(start, pos - start);
    }
    // Reached by "" and by an unquoted name without characters, such as the bar in "/entry" or the
    // entry in "Bar/ x=1".
    if (name.empty()) {
        error = "a name is empty";
        return false;
    }
    return true;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One value: quoted with ' or ", or a run of non-blank characters.
bool ReadValue(const std::string& text, size_t& pos, const std::string& attribute, std::string& value,
               std::string& error) {
    // The caller must pass a pos inside the text; ReadAttributes checks that first. Only the quote
    // character that opened the value closes it, so the other kind can stand inside: 'a "b" c'
    // gives a "b" c.
    const char quote = text[pos];
    if (quote == '\'' || quote == '"') {
        const size_t close = text.find(quote, pos + 1);
        if (close == std::string::npos) {
            error = "the value of " + attribute + " is not closed";
            return false;
        }
        value = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        // Without this test, label='a'b=1 would be read as two attributes.
        if (pos < text.size() && !IsBlank(text[pos])) {
            error = "the value of " + attribute + " runs on after its closing quote";
            return false;
        }
        return true;
    }
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]))
        ++pos;
    value = text.substr(start, pos - start);
    return true;
}

bool ReadAttributes(const std::string& text, size_t pos, TweakBarDefinition& out) {
    // Each pass reads one name=value pair. Running out of text between pairs is the successful
    // end, so a blank text gives an empty list. After a failure the pairs read before the bad one
    // are still in out.attributes.
    for (;;) {
        SkipBlanks(text, pos);
        if (pos >= text.size())
            return true;
        const size_t start = pos;
        while (pos < text.size() && IsNameChar(text[pos]))
            ++pos;
        TweakBarAttribute attribute;
        attribute.name = Lower(text.substr(start, pos - start));
        if (attribute.name.empty()) {
            out.error = "an attribute name is expected at \"" + text.substr(start) + "\"";
            return false;
        }
        // Blanks may stand on both sides of '=', so "size = 5" reads the same as "size=5".
        SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] != '=') {
            out.error = "attribute " + attribute.name + " has no value";
            return false;
        }
        ++pos;
        // Remembered to tell "a=b=c", whose value is b=c, from "a= b=c", which is refused below.
        const size_t beforeBlanks = pos;
        SkipBlanks(text, pos);
        if (pos >= text.size()) {
            out.error = "attribute " + attribute.name + " has no value";
            return false;
        }
        const bool quoted = text[pos] == '\'' || text[pos] == '"';
        const bool afterBlanks = pos > beforeBlanks;
        if (!ReadValue(text, pos, attribute.name, attribute.value, out.error))
            return false;
        // "a= b=c" is an empty value followed by another attribute, not the value "b=c".
        const size_t equals = attribute.value.find('=');
        // In "a= b=c" the value read is "b=c" with its '=' at index 1, so it is refused. A value
        // that begins with '=' has index 0 and passes, which lets "key= =" name the '=' key.
        // Quoting the value lifts the restriction.
        if (!quoted && afterBlanks && equals != std::string::npos && equals > 0) {
            out.error = "attribute " + attribute.name + " has no value";
            return false;
        }
        out.attributes.push_back(attribute);
    }
}

} // namespace

bool TweakBarDefinition::ParseTargeted(const std::string& text, TweakBarDefinition& out) {
    // Clears whatever an earlier parse left in out, including its error and attributes.
    out = TweakBarDefinition();
    size_t pos = 0;
    SkipBlanks(text, pos);
    if (pos >= text.size()) {
        out.error = "no bar is named";
        return false;
    }
    if (!ReadName(text, pos, true, out.bar, out.error))
        return false;
    // ReadName stops only at a blank or '/', so in "x=1 y=2" it takes "x=1" as the bar. The '='
    // shows that the name was left out.
    if (out.bar.find('=') != std::string::npos) {
        out.error = "no bar is named before the attributes";
        return false;
    }
    if (pos < text.size() && text[pos] == '/') {
        ++pos;
        if (!ReadName(text, pos, false, out.target, out.error))
            return false;
    }
    // Only a quoted name can leave a non-blank character here, as in "Bar"x=1, because an unquoted
    // one runs up to a blank, a slash or the end.
    if (pos < text.size() && !IsBlank(text[pos])) {
        out.error = "the name runs on after its closing quote";
        return false;
    }
    return ReadAttributes(text, pos, out);
}

bool TweakBarDefinition::ParseAttributes(const std::string& text, TweakBarDefinition& out) {
    out = TweakBarDefinition();
    return ReadAttributes(text, 0, out);
}

// ---------------------------------------------------------------------------------------------
// Value forms
// ---------------------------------------------------------------------------------------------

bool ParseTweakNumber(const std::string& text, double& out) {
    // strtod skips leading white space by itself, so a leading blank has to be refused before the
    // call.
    if (text.empty() || IsBlank(text[0]))
        return false;
    std::string digits = text;
    // Just one suffix is dropped: "1.5f" becomes "1.5", while "1.5ff" still ends in 'f' and fails
    // the next test.
    if (digits.back() == 'f' || digits.back() == 'F')
        digits.pop_back();
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.back())) || digits.back() == '.'))
        return false;
    // strtod would also take hexadecimal, "inf" and "nan", which no definition means.
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(digits.c_str(), &end);
    // The character test lets "1-2" through, but strtod stops after the 1, so the end pointer
    // exposes it. ERANGE refuses a number too large for a double, such as "1e999". out is written
    // only after both checks.
    if (end != digits.c_str() + digits.size() || errno == ERANGE)
        return false;
    out = value;
    return true;
}

bool ParseTweakBool(const std::string& text, bool& out) {
    const std::string lower = Lower(text);
    if (lower == "true" || lower == "1") {
        out = true;
        return true;
    }
    if (lower == "false" || lower == "0") {
        out = false;
        return true;
    }
    return false;
}

// Each item goes through ParseTweakNumber, so "255.0" counts as an integer and "1.5" does not.
// With too few items the substring is empty and is refused there. Items before a bad one have
// already been stored in out when this returns false.
bool ParseTweakInts(const std::string& text, int* out, int count) {
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        SkipBlanks(text, pos);
        const size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos]))
            ++pos;
        double value = 0.0;
        if (!ParseTweakNumber(text.substr(start, pos - start), value))
            return false;
        if (value != static_cast<double>(static_cast<long long>(value)) || value < -1.0e9 || value > 1.0e9)
            return false;
        out[i] = static_cast<int>(value);
    }
    // Trailing blanks are fine, but any text left after them means more than count items.
    SkipBlanks(text, pos);
    return pos == text.size();
}

// ---------------------------------------------------------------------------------------------
// Key names
// ---------------------------------------------------------------------------------------------

namespace {

// name must be lower case, since it is compared with a lower-cased key.
struct NamedKey {
    const char* name;
    int keycode;
};

const NamedKey kNamedKeys[] = {
    {"tab", SDLK_TAB},          {"return", SDLK_RETURN},    {"enter", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},    {"esc", SDLK_ESCAPE},       {"space", SDLK_SPACE},
    {"backspace", SDLK_BACKSPACE}, {"delete", SDLK_DELETE}, {"del", SDLK_DELETE},
    {"insert", SDLK_INSERT},    {"home", SDLK_HOME},        {"end", SDLK_END},
    {"pgup", SDLK_PAGEUP},      {"pgdown", SDLK_PAGEDOWN},  {"up", SDLK_UP},
    {"down", SDLK_DOWN},        {"left", SDLK_LEFT},        {"right", SDLK_RIGHT},
    {"f1", SDLK_F1},            {"f2", SDLK_F2},            {"f3", SDLK_F3},
    {"f4", SDLK_F4},            {"f5", SDLK_F5},            {"f6", SDLK_F6},
    {"f7", SDLK_F7},            {"f8", SDLK_F8},            {"f9", SDLK_F9},
    {"f10", SDLK_F10},          {"f11", SDLK_F11},          {"f12", SDLK_F12},
};

// Adds to bits instead of replacing them, so repeated calls collect several modifiers; an unknown
// name leaves bits unchanged.
bool ParseModifier(const std::string& name, int& bits) {
    const std::string lower = Lower(name);
    if (lower == "shift")
        bits |= TWEAK_MOD_SHIFT;
    else if (lower == "ctrl")
        bits |= TWEAK_MOD_CTRL;
    else if (lower == "alt")
        bits |= TWEAK_MOD_ALT;
    else
        return false;
    return true;
}

} // namespace

bool ParseTweakShortcut(const std::string& text, TweakShortcut& out) {
    TweakShortcut shortcut;
    std::string key = text;
    // Modifiers come first, each ended by '+'; the key itself may be '+'.
    for (size_t plus = key.find('+'); plus != std::string::npos && plus > 0 && plus + 1 < key.size();
         plus = key.find('+')) {
        // "CTRL+ALT+x" passes here twice and leaves "x". "CTRL++" passes once and leaves "+",
        // whose plus at index 0 ends the loop. "CTRL+" never enters, because nothing follows the
        // plus, and then fails the name lookup.
        if (!ParseModifier(key.substr(0, plus), shortcut.modifiers))
            return false;
        key = key.substr(plus + 1);
    }
    if (key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        // Blanks, control characters and non-ASCII bytes are refused; the space key has to be
        // written as SPACE.
        if (c <= ' ' || c >= 127)
            return false;
        if (std::isupper(c))
            shortcut.modifiers |= TWEAK_MOD_SHIFT;
        // SDL key codes of letters are the lower-case characters, so "S" becomes the code of 's'
        // plus the Shift bit set above.
        shortcut.keycode = std::tolower(c);
        out = shortcut;
        return true;
    }
    const std::string lower = Lower(key);
    for (const NamedKey& named : kNamedKeys) {
        if (lower == named.name) {
            shortcut.keycode = named.keycode;
            out = shortcut;
            return true;
        }
    }
    return false;
}
