// Typing a name: letters with and without shift, the number row, backspace, other keys.
#include "Menus/KeyInputButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests feed scancodes to a field's OnKey and check both its return value, which tells whether
// the key was used, and the text gathered in m_text. Letters run from 4 (a) to 29 (z), so 27 is x,
// and the number row from 30 (1) to 39 (0), with zero last; 42 is backspace.
TEST(KeyInputButtonTest, KeysTypeLettersAndNumbers) {
    struct Key {
        int scancode;
        bool shift;
        bool used;
    };
    struct Row {
        const char* name;
        std::vector<Key> keys;
        std::string text;
    };
    const Row rows[] = {
        {"shifted A, then x y 9 0", {{4, true, true}, {27, false, true}, {28, false, true}, {38, false, true}, {39, false, true}}, "Axy90"},
        {"z and Z, 1 with shift", {{29, false, true}, {29, true, true}, {30, true, true}}, "zZ1"},
        {"backspace removes the last", {{7, false, true}, {8, false, true}, {42, false, true}}, "d"},
        {"backspace on empty text is used", {{42, false, true}, {42, true, true}}, ""},
        {"space, return, minus and arrows are not", {{44, false, false}, {40, false, false}, {45, false, false}, {81, false, false}}, ""},
        {"keys just outside the ranges", {{3, false, false}, {40, true, false}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new field for every row, so its text starts empty.
        KeyInputButton field(3);
        for (const Key& key : row.keys) {
            // All zero means no key is held; the array has to reach past the shift entries at 225
            // and 229.
            std::vector<uint8_t> state(512, 0);
            // Odd scancodes hold one shift key and even ones the other: 29 sets entry 225, 4 sets
            // entry 229.
            if (key.shift)
                state[key.scancode % 2 ? 225 : 229] = 1;  // either shift key
            EXPECT_EQ(field.OnKey(key.scancode, state.data(), true), key.used) << key.scancode;
        }
        EXPECT_EQ(field.m_text, row.text);
    }
}

TEST(KeyInputButtonTest, ReleasesAndAMissingKeyboardState) {
    KeyInputButton field(3);
    // A release is not used and types nothing: the text below is a single "a", from the press
    // alone.
    EXPECT_FALSE(field.OnKey(4, nullptr, false));
    EXPECT_TRUE(field.OnKey(4, nullptr, true));  // no keyboard state: no shift
    EXPECT_EQ(field.m_text, "a");
    // It never shows a picture.
    field.m_picturePath = "Assets\\Menu\\back.png";
    // Even with a picture path set, refreshing the field leaves its picture hidden.
    field.Refresh();
    EXPECT_FALSE(field.m_picture.m_shown);
}

} // namespace
