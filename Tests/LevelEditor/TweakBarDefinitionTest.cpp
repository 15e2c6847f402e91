// The tweak bars' definition strings: every form the editor's bars are defined with, the
// malformed ones refused with a reason, and the value forms (numbers, flags, integer lists,
// key names against SDL's key codes).
#include "LevelEditor/TweakBarDefinition.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The attributes as "name=value|name=value".
std::string Attributes(const TweakBarDefinition& d) {
    // The separator goes in only when something is already there, so a definition without
    // attributes gives an empty string. Comparing the joined text checks names, values, count and
    // order in one go.
    std::string text;
    for (const TweakBarAttribute& a : d.attributes)
        text += (text.empty() ? "" : "|") + a.name + "=" + a.value;
    return text;
}

// The part after the slash becomes the target, and double quotes let it hold a blank, as in "Model
// File". Blanks around and between attributes are dropped, while those inside a quoted value stay:
// '300 430' remains one value. A bar name alone is accepted too and gives an empty target and no
// attributes.
TEST(TweakBarDefinitionTest, TargetedDefinitionsOfTheEditorsBars) {
    const struct {
        const char* text;
        const char* bar;
        const char* target;
        const char* attributes;
    } rows[] = {
        {" Map text=light ", "Map", "", "text=light"},
        {" Map position='0 0' ", "Map", "", "position=0 0"},
        {" Map valueswidth=fit ", "Map", "", "valueswidth=fit"},
        {" NewEntity label='New Entity' ", "NewEntity", "", "label=New Entity"},
        {" Entity size='300 430' ", "Entity", "", "size=300 430"},
        {" Map    color='255 0 0' alpha=50 ", "Map", "", "color=255 0 0|alpha=50"},
        {" Entity color='1 100 40' alpha=50 ", "Entity", "", "color=1 100 40|alpha=50"},
        {" Entity/mass visible=false ", "Entity", "mass", "visible=false"},
        {" Entity/\"Model File\" visible=true ", "Entity", "Model File", "visible=true"},
        {" Entity/\"Trigger Properties\" opened=false ", "Entity", "Trigger Properties", "opened=false"},
        {"Entity/entityName readonly=false", "Entity", "entityName", "readonly=false"},
        {" NewEntity/cloneEntity visible=false ", "NewEntity", "cloneEntity", "visible=false"},
        {"Map", "Map", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TweakBarDefinition d;
        // The parser's own reason is printed when a row is refused, and the test stops there,
        // since the fields compared below would mean nothing.
        ASSERT_TRUE(TweakBarDefinition::ParseTargeted(row.text, d)) << d.error;
        EXPECT_EQ(d.bar, row.bar);
        EXPECT_EQ(d.target, row.target);
        EXPECT_EQ(Attributes(d), row.attributes);
    }
}

// Here the parser splits text and doesn't judge values: 100.0f and +100 come through unchanged.
// Attribute names are lowered, so Min is stored as min. Only the first equals sign separates, so
// keyincr== gives the value "=". Blanks may stand on either side of that sign, and a blank text is
// a valid empty list.
TEST(TweakBarDefinitionTest, EntryAttributeListsInEveryValueForm) {
    const struct {
        const char* text;
        const char* attributes;
    } rows[] = {
        {"", ""},
        {"   ", ""},
        {" label='Width' min=5 max=100 step=1 ", "label=Width|min=5|max=100|step=1"},
        {" label='Toggle Snap to Tile' key=x ", "label=Toggle Snap to Tile|key=x"},
        {" label='Toggle Camera' key=TAB ", "label=Toggle Camera|key=TAB"},
        {" label='Global Ambient' min=0 max=1 step=0.05 keyincr=F9 keydecr=F8 ",
         "label=Global Ambient|min=0|max=1|step=0.05|keyincr=F9|keydecr=F8"},
        {" keyincr=DOWN keydecr=UP ", "keyincr=DOWN|keydecr=UP"},
        {" label='Height' min=-9999 max=9999 step=0.01 keyincr== keydecr=- ",
         "label=Height|min=-9999|max=9999|step=0.01|keyincr==|keydecr=-"},
        {" label='Delete Entity' key=DELETE ", "label=Delete Entity|key=DELETE"},
        {" label='Entity Name' readonly=true ", "label=Entity Name|readonly=true"},
        {" group='Render Properties' ", "group=Render Properties"},
        {" group='Render Properties' label='Uniform Scale' min=-100 max=100 step=0.1",
         "group=Render Properties|label=Uniform Scale|min=-100|max=100|step=0.1"},
        {" label='Dimensions' group='Body Properties' opened=true ",
         "label=Dimensions|group=Body Properties|opened=true"},
        {" group='Emitter Properties' min=-100 max=+100 step=0.1 ", "group=Emitter Properties|min=-100|max=+100|step=0.1"},
        {" group='Emitter Properties' min= 0.0 max= 100.0 step=0.1 ",
         "group=Emitter Properties|min=0.0|max=100.0|step=0.1"},
        {" group='Light Properties' min=-100.0f max=100.0f step=0.01 ",
         "group=Light Properties|min=-100.0f|max=100.0f|step=0.01"},
        {" group='Emitter Properties' min=0 max=5 step=1", "group=Emitter Properties|min=0|max=5|step=1"},
        {" Min=-99999 Max=99999 Step=0.1 ", "min=-99999|max=99999|step=0.1"},
        {"label = \"Double Quoted\"", "label=Double Quoted"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TweakBarDefinition d;
        ASSERT_TRUE(TweakBarDefinition::ParseAttributes(row.text, d)) << d.error;
        // A list without a target must leave the bar name empty, as the entry it belongs to is
        // known to the caller.
        EXPECT_TRUE(d.bar.empty());
        EXPECT_EQ(Attributes(d), row.attributes);
    }
}

// A blank after the equals sign is skipped in min= 0.0, yet label= min=5 must be refused and not
// read min=5 as the label. In min-5 the name ends at the minus, so no value follows it. A quote
// has to be closed, and text stuck to the closing quote is an error rather than a second word.
TEST(TweakBarDefinitionTest, MalformedDefinitionsAreRefusedWithAReason) {
    const struct {
        const char* text;
        bool targeted;
        const char* reason;
    } rows[] = {
        {"", true, "no bar is named"},
        {" label='x' ", true, "no bar is named before the attributes"},
        {" Map/ visible=false", true, "a name is empty"},
        {" Entity/\"Trigger Properties opened=false", true, "a quoted name is not closed"},
        {" Entity/\"Trigger\"Properties opened=false", true, "runs on after its closing quote"},
        {" Map label='New", true, "the value of label is not closed"},
        {" Map label='New'Entity ", true, "runs on after its closing quote"},
        {" label ", false, "attribute label has no value"},
        {" label=", false, "attribute label has no value"},
        {" label= min=5", false, "attribute label has no value"},
        {" =5 ", false, "an attribute name is expected"},
        {" min-5 ", false, "attribute min has no value"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TweakBarDefinition d;
        // The flag picks the parser because the two disagree on empty text: it is refused where a
        // bar has to be named, but is a valid attribute list.
        const bool parsed = row.targeted ? TweakBarDefinition::ParseTargeted(row.text, d)
                                         : TweakBarDefinition::ParseAttributes(row.text, d);
        EXPECT_FALSE(parsed);
        // Only a part of the message is matched, so the words around the reason may change without
        // breaking the rows.
        EXPECT_NE(d.error.find(row.reason), std::string::npos) << d.error;
    }
}

// The whole text must be a plain decimal number, with one f or F allowed at its end. That is
// stricter than strtod, which would take hexadecimal, inf, nan and leading blanks. 1e999 is
// refused because it is beyond the range of a double.
TEST(TweakBarDefinitionTest, NumbersFlagsAndIntegerLists) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } numbers[] = {
        {"5", true, 5.0},        {"-9999", true, -9999.0},  {"0.05", true, 0.05}, {"+100", true, 100.0},
        {"100.0f", true, 100.0}, {"-100.0F", true, -100.0}, {"1e3", true, 1000.0}, {".5", true, 0.5},
        {"", false, 0},          {"f", false, 0},           {"-", false, 0},       {"1.5x", false, 0},
        {"0x10", false, 0},      {"inf", false, 0},         {"nan", false, 0},     {" 5", false, 0},
        {"1e999", false, 0},     {"5 6", false, 0},
    };
    for (const auto& row : numbers) {
        SCOPED_TRACE(row.text);
        // No accepted row has the value -1, so a parser that returns true without writing its
        // result fails the comparison.
        double v = -1.0;
        EXPECT_EQ(ParseTweakNumber(row.text, v), row.ok);
        if (row.ok) {
            // The comparison is exact: 0.05 has to come out as the same double the compiler makes
            // of the literal.
            EXPECT_EQ(v, row.value);
        }
    }
    bool flag = false;
    // The expected flag goes true, false, true, so each of these calls has to write it; a stale
    // value would fail the next line. Letter case doesn't matter, and 1 counts as true.
    EXPECT_TRUE(ParseTweakBool("TRUE", flag) && flag);
    EXPECT_TRUE(ParseTweakBool("false", flag) && !flag);
    EXPECT_TRUE(ParseTweakBool("1", flag) && flag);
    EXPECT_FALSE(ParseTweakBool("yes", flag));

    int v[3] = {0, 0, 0};
    EXPECT_TRUE(ParseTweakInts("1 100 40", v, 3));
    // The three numbers are folded into one for a single comparison: 10000 + 10000 + 40 = 20040.
    EXPECT_EQ(v[0] * 10000 + v[1] * 100 + v[2], 1 * 10000 + 100 * 100 + 40);
    // Leading, trailing and repeated blanks between the integers are allowed.
    EXPECT_TRUE(ParseTweakInts(" 0   260 ", v, 2));
    EXPECT_EQ(v[1], 260);
    // The count has to match exactly: two numbers for three places fail, and so do three numbers
    // for two places.
    EXPECT_FALSE(ParseTweakInts("255 0", v, 3));
    EXPECT_FALSE(ParseTweakInts("1 2 3", v, 2));
    EXPECT_FALSE(ParseTweakInts("1.5 2", v, 2));
    // This number doesn't fit a 32-bit int, so the list is refused and not wrapped or cut.
    EXPECT_FALSE(ParseTweakInts("99999999999 2", v, 2));
}

// A capital letter means Shift with that key, because SDL's letter codes are the lower-case ones:
// S becomes SDLK_s with the Shift flag. Names of keys and modifiers ignore case. The plus sign
// both joins and names a key, so SHIFT++ is Shift with plus, while SHIFT+ has no key left and is
// refused. Anything longer than one character has to be a known name.
TEST(TweakBarDefinitionTest, KeyNamesBecomeSdlKeysWithTheirModifiers) {
    const struct {
        const char* name;
        bool ok;
        int keycode;
        int modifiers;
    } rows[] = {
        {"x", true, SDLK_x, 0},
        {"t", true, SDLK_t, 0},
        {"b", true, SDLK_b, 0},
        {"s", true, SDLK_s, 0},
        {"c", true, SDLK_c, 0},
        {"n", true, SDLK_n, 0},
        {"m", true, SDLK_m, 0},
        {"e", true, SDLK_e, 0},
        {"q", true, SDLK_q, 0},
        {"=", true, SDLK_EQUALS, 0},
        {"-", true, SDLK_MINUS, 0},
        {"+", true, SDLK_PLUS, 0},
        {"TAB", true, SDLK_TAB, 0},
        {"F9", true, SDLK_F9, 0},
        {"F8", true, SDLK_F8, 0},
        {"f12", true, SDLK_F12, 0},
        {"DOWN", true, SDLK_DOWN, 0},
        {"UP", true, SDLK_UP, 0},
        {"DELETE", true, SDLK_DELETE, 0},
        {"S", true, SDLK_s, TWEAK_MOD_SHIFT},
        {"SHIFT+s", true, SDLK_s, TWEAK_MOD_SHIFT},
        {"ctrl+ALT+x", true, SDLK_x, TWEAK_MOD_CTRL | TWEAK_MOD_ALT},
        {"SHIFT++", true, SDLK_PLUS, TWEAK_MOD_SHIFT},
        {"", false, 0, 0},
        {"F13", false, 0, 0},
        {"xy", false, 0, 0},
        {"SHIFT+", false, 0, 0},
        {"HYPER+x", false, 0, 0},
        {" ", false, 0, 0},
        {"\xc3\xa9", false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh shortcut for each row keeps the result of one row from passing for that of the
        // next.
        TweakShortcut shortcut;
        EXPECT_EQ(ParseTweakShortcut(row.name, shortcut), row.ok);
        // The fields are compared only for accepted names; what a refused name leaves in them
        // isn't laid down here.
        if (row.ok) {
            EXPECT_EQ(shortcut.keycode, row.keycode);
            EXPECT_EQ(shortcut.modifiers, row.modifiers);
        }
    }
}

} // namespace
