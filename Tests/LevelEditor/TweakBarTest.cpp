// The tweak-bar layer without a window: definitions reaching the bars, bars kept inside the
// window, values read and written through the callbacks by shortcut keys, enumerations
// redefined under a bound entry, shortcut rules (hidden, read-only, repeated, shared and
// shifted keys), text focus, edits queued during a frame and run once after it, and refusals.
#include "LevelEditor/TweakBar.h"

#include "LevelEditor/TweakBarContext.h"
#include "Main/EventRouter.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- bound values

// What the callbacks saw: each set value and whether a frame was being built at the time.
struct Calls {
    // Counts calls of the set callbacks, not changes, so a set with an unchanged value would show
    // up too.
    int sets = 0;
    int presses = 0;
    // Once true it stays true, so one look at the end of a test covers all callbacks noted before.
    bool ranInsideFrame = false;
    std::vector<std::string> order;  // entry names, in call order
};

// A value with the record its callbacks report to. Its address is the client pointer given to
// TwAddVarCB, so it has to outlive the use of the entry; the tests keep it as a local.
template <class T>
struct Bound {
    T value{};
    Calls* calls = nullptr;
    const char* name = "";
};
using FloatValue = Bound<float>;
using IntValue = Bound<int>;
// The array is 100 bytes to match TW_TYPE_CSSTRING(100), the type the entry is added with.
struct TextValue {
    char text[100] = {};
    Calls* calls = nullptr;
};
struct Press {
    Calls* calls = nullptr;
    const char* name = "";
};

// Called by the set and press callbacks only. Reads aren't noted, so they may happen inside a
// frame.
void Note(Calls* calls, const char* name) {
    calls->order.push_back(name);
    calls->ranInsideFrame = calls->ranInsideFrame || g_tweakBar->IsBuildingFrame();
}

template <class T>
void SetBound(const void* value, void* data) {
    Bound<T>* v = static_cast<Bound<T>*>(data);
    // The value arrives as an untyped pointer, so its size comes from T. The type the entry is
    // added with has to match: TW_TYPE_FLOAT with float, TW_TYPE_INT32 with int.
    std::memcpy(&v->value, value, sizeof v->value);
    ++v->calls->sets;
    Note(v->calls, v->name);
}
template <class T>
void GetBound(void* value, void* data) {
    std::memcpy(value, &static_cast<Bound<T>*>(data)->value, sizeof(T));
}
// Naming the callback types picks one instance of each template, so the tests can pass plain
// function pointers.
const TwSetVarCallback SetFloat = SetBound<float>;
const TwGetVarCallback GetFloat = GetBound<float>;
const TwSetVarCallback SetInt = SetBound<int>;
const TwGetVarCallback GetInt = GetBound<int>;
void SetText(const void* value, void* data) {
    TextValue* v = static_cast<TextValue*>(data);
    // At most 99 characters are copied. The last byte is zero from the initializer and is never
    // written here, so the text stays terminated even when the input is longer.
    std::strncpy(v->text, static_cast<const char*>(value), sizeof v->text - 1);
    ++v->calls->sets;
    Note(v->calls, "text");
}
void GetText(void* value, void* data) {
    // All 100 bytes are copied, not just the text, so the receiving buffer must be as large as the
    // bound type.
    std::memcpy(value, static_cast<TextValue*>(data)->text, sizeof(TextValue::text));
}
void Pressed(void* data) {
    Press* p = static_cast<Press*>(data);
    ++p->calls->presses;
    Note(p->calls, p->name);
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event;
    // SDL_Event is a union, so all its bytes are cleared before the few fields the key path needs
    // are set.
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// ---------------------------------------------------------------- fixture

class TweakBarTest : public ::testing::Test {
public:
    // The bars start without OpenGL, and the second check makes sure of it, since the tests have
    // no graphics context to draw with. The size must be set before a frame is drawn, as the bars
    // are placed against it.
    void SetUp() override {
        ASSERT_TRUE(TwInit(TW_OPENGL_CORE, nullptr));
        ASSERT_FALSE(g_tweakBar->IsDrawnWithGL());
        ASSERT_TRUE(TwWindowSize(1024, 768));
    }
    // The end has to succeed, so a test that calls TwTerminate itself must start the bars again
    // before it returns.
    void TearDown() override { EXPECT_TRUE(TwTerminate()); }

    bool Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
        // The event goes straight to the bars and the result tells whether they used it. Using a
        // key doesn't mean a callback ran: a key at a limit or a repeated button key is used as
        // well.
        const SDL_Event event = KeyDown(key, mod, repeat);
        return TwEventSDL20(&event);
    }

    // One frame with the mouse at (x, y), the left button held or not.
    void Frame(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
        // TwDraw builds the frame and then runs the edits queued in it, so the effects of a click
        // can be checked as soon as this returns.
        ASSERT_TRUE(TwDraw());
    }
    // A click in the middle of an entry's widget as drawn in the last frame.
    void Click(const TweakEntry& entry) {
        // The rectangle is left, top, right, bottom, and it is only filled once the entry has been
        // drawn. A test therefore draws a frame before its first click.
        const float x = (entry.drawnRect[0] + entry.drawnRect[2]) / 2.0f;
        const float y = (entry.drawnRect[1] + entry.drawnRect[3]) / 2.0f;
        // Dear ImGui needs to see the button go down in one frame and up in a later one; a single
        // frame would be no click.
        Frame(x, y, true);
        Frame(x, y, false);
    }
    // The bar has to exist already, as only the entry is checked here.
    TweakEntry& Entry(const char* bar, const char* name) {
        TweakEntry* entry = g_tweakBar->FindEntry(*g_tweakBar->FindBar(bar), name);
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    // Where Dear ImGui put a bar's window in the last frame.
    static ImRect WindowOf(const char* barName) {
        TwBar* bar = g_tweakBar->FindBar(barName);
        // A bar without a label shows its name. Dear ImGui takes a window's identity from the ###
        // on, so the window stays the same when its label changes.
        const std::string label = bar->look.label.empty() ? bar->name : bar->look.label;
        ImGuiWindow* window = ImGui::FindWindowByName((label + "###" + bar->name).c_str());
        EXPECT_NE(window, nullptr);
        return window ? window->Rect() : ImRect();
    }

    Calls m_calls;
};

// The key goes through the installed hook first, the way the editor's events arrive, and the press
// shows that the hook leads to the bars. After the end the same key is left unused.
TEST_F(TweakBarTest, TheStartInstallsTheEventHookAndTheEndRemovesIt) {
    EXPECT_NE(GetEditorEventHook(), nullptr);
    TwBar* bar = TwNewBar("Map");
    Press snap{&m_calls, "snap"};
    ASSERT_TRUE(TwAddButton(bar, "snapToTileMode", Pressed, &snap, " label='Toggle Snap to Tile' key=x "));
    EXPECT_TRUE(GetEditorEventHook()(KeyDown(SDLK_x)));
    EXPECT_EQ(m_calls.presses, 1);
    // A second start while the bars are running is refused, and the running ones stay intact: the
    // TwTerminate below still succeeds.
    EXPECT_FALSE(TwInit(TW_OPENGL_CORE, nullptr));
    ASSERT_TRUE(TwTerminate());
    EXPECT_EQ(GetEditorEventHook(), nullptr);
    EXPECT_FALSE(Key(SDLK_x));
    // TearDown ends the bars once more and expects that to work, so they have to be running again.
    ASSERT_TRUE(TwInit(TW_OPENGL_CORE, nullptr));
}

TEST_F(TweakBarTest, BarDefinitionsAreAppliedAndBarsKeptInsideTheWindow) {
    ASSERT_NE(TwNewBar("Map"), nullptr);
    ASSERT_NE(TwNewBar("Entity"), nullptr);
    for (const char* d : {" Map text=light ", " Map position='0 0' ", " Map size='300 260' ", " Map valueswidth=fit ",
                          " Entity label='Selected Entity' ", " Entity text=light ", " Entity position='0 360' ",
                          " Entity size='300 430' ", " Entity valueswidth=150 ", " Map    color='255 0 0' alpha=50 ",
                          " Entity color='1 100 40' alpha=50 "})
        ASSERT_TRUE(TwDefine(d)) << d;
    // These references show the looks after all definitions have run, so each later line must have
    // kept what earlier ones set.
    const TweakBarLook& map = g_tweakBar->FindBar("Map")->look;
    const TweakBarLook& entity = g_tweakBar->FindBar("Entity")->look;
    // A values width of "fit" is stored as 0, whereas the Entity bar keeps its 150 as a number.
    EXPECT_EQ(std::vector<int>({map.red, map.green, map.blue, map.alpha, map.valuesWidth}),
              std::vector<int>({255, 0, 0, 50, 0}));
    EXPECT_EQ(std::vector<int>({entity.red, entity.green, entity.blue, entity.alpha, entity.valuesWidth}),
              std::vector<int>({1, 100, 40, 50, 150}));
    EXPECT_EQ(entity.label, "Selected Entity");
    EXPECT_TRUE(map.lightText);

    // The window a bar gets: its own place where it fits, cut to the window where it does not.
    const struct {
        int width, height;
        float x, y, w, h;
    } rows[] = {{1280, 1024, 0, 360, 300, 430}, {1024, 600, 0, 360, 300, 240}, {1024, 768, 0, 360, 300, 408},
                {200, 768, 0, 360, 200, 408}};
    // Entity asks for 300 by 430 at y 360. A height of 768 leaves 768 - 360 = 408 and 600 leaves
    // 240, while 1024 leaves room for all 430. A window 200 wide cuts the width to 200. The 408
    // after the 240 shows that the cut is worked out anew from the size asked for.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        ASSERT_TRUE(TwWindowSize(row.width, row.height));
        ASSERT_TRUE(TwDraw());
        const ImRect r = WindowOf("Entity");
        EXPECT_EQ(r.Min.x, row.x);
        EXPECT_EQ(r.Min.y, row.y);
        EXPECT_EQ(r.GetWidth(), row.w);
        EXPECT_EQ(r.GetHeight(), row.h);
    }
    // A bar that would mostly lie beyond the right edge moves in.
    ASSERT_TRUE(TwDefine(" Map position='900 0' "));
    // The window is still 200 wide from the last row, so Map is cut from 300 to 200 and has to
    // start at 0.
    ASSERT_TRUE(TwDraw());
    EXPECT_EQ(WindowOf("Map").Min.x, 0.0f);
    EXPECT_EQ(WindowOf("Map").GetWidth(), 200.0f);
    ASSERT_TRUE(TwWindowSize(1024, 768));
    ASSERT_TRUE(TwDraw());
    // With room again the bar returns to its full 300 and its right edge touches the window's, at
    // x 724. The position asked for, 900, is kept and only its use is limited; a stored 0 would
    // have left the bar at the left.
    EXPECT_EQ(WindowOf("Map").Min.x, 1024.0f - 300.0f);
}

// The rows build on each other and the set count is a running total. The count stays put when a
// step changes nothing, so a value at its limit is never written back.
TEST_F(TweakBarTest, StepKeysMoveValuesThroughTheCallbacksWithinTheirLimits) {
    TwBar* bar = TwNewBar("Map");
    FloatValue ambient{0.95f, &m_calls, "ambient"};
    IntValue width{99, &m_calls, "width"};
    ASSERT_TRUE(TwAddVarCB(bar, "globalAmbient", TW_TYPE_FLOAT, SetFloat, GetFloat, &ambient,
                           " label='Global Ambient' min=0 max=1 step=0.05 keyincr=F9 keydecr=F8 "));
    ASSERT_TRUE(TwAddVarCB(bar, "mapWidth", TW_TYPE_INT32, SetInt, GetInt, &width,
                           " label='Width' min=5 max=100 step=1 keyincr=w keydecr=W "));
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        float ambient;
        int width;
        int sets;
    } rows[] = {
        {SDLK_F9, KMOD_NONE, 1.0f, 99, 1},      // 0.95 + 0.05, held at max 1
        {SDLK_F9, KMOD_NONE, 1.0f, 99, 1},      // at the limit: no set
        {SDLK_F8, KMOD_NONE, 0.95f, 99, 2},
        {SDLK_w, KMOD_NONE, 0.95f, 100, 3},
        {SDLK_w, KMOD_NONE, 0.95f, 100, 3},
        {SDLK_w, KMOD_LSHIFT, 0.95f, 99, 4},    // "W": Shift with w
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(SDL_GetKeyName(row.key));
        // A key at the limit still counts as used, so it isn't passed on to the rest of the
        // editor.
        EXPECT_TRUE(Key(row.key, row.mod));
        EXPECT_FLOAT_EQ(ambient.value, row.ambient);
        EXPECT_EQ(width.value, row.width);
        EXPECT_EQ(m_calls.sets, row.sets);
    }
    // The value is changed behind the bar's back, so the step has to read it through the get
    // callback. 0.02 - 0.05 would be -0.03 and is held at 0, exactly.
    ambient.value = 0.02f;
    EXPECT_TRUE(Key(SDLK_F8));
    EXPECT_EQ(ambient.value, 0.0f);
    width.value = 5;
    // The right Shift key counts as much as the left one used in the rows.
    EXPECT_TRUE(Key(SDLK_w, KMOD_RSHIFT));
    EXPECT_EQ(width.value, 5);
}

// The editor's lists are filled after the entries are bound, so defining a name again must keep
// its type and replace its values in place.
TEST_F(TweakBarTest, AnEnumerationDefinedAgainChangesTheEntriesBoundToIt) {
    TwBar* bar = TwNewBar("NewEntity");
    const TwEnumVal dummy[] = {{0, "dummy"}};
    const TwType first = TwDefineEnum("entityDefs", dummy, 1);
    ASSERT_NE(first, TW_TYPE_UNDEF);
    IntValue chosen{0, &m_calls, "chosen"};
    ASSERT_TRUE(TwAddVarCB(bar, "All EntityDefs", first, SetInt, GetInt, &chosen, " keyincr=DOWN keydecr=UP "));
    // With a single value there is nowhere to go: the key is used and the value stays 0.
    EXPECT_TRUE(Key(SDLK_DOWN));
    EXPECT_EQ(chosen.value, 0);
    const TwEnumVal defs[] = {{0, "BARREL"}, {1, "COIN"}, {2, "HERO"}};
    // Getting the same type back matters, because the entry above holds that type and isn't added
    // again.
    EXPECT_EQ(TwDefineEnum("entityDefs", defs, 3), first);
    // From 0 the steps lead to 1 and 2, and the third stays at 2: the list ends there and doesn't
    // wrap round.
    const int expected[] = {1, 2, 2};
    for (int e : expected) {
        EXPECT_TRUE(Key(SDLK_DOWN));
        EXPECT_EQ(chosen.value, e);
    }
    EXPECT_TRUE(Key(SDLK_UP));
    EXPECT_EQ(chosen.value, 1);
    EXPECT_EQ(g_tweakBar->FindEnum(first)->values[2].label, "HERO");
    // A value the list no longer has steps to the first or the last.
    chosen.value = 7;
    // 7 is in no entry of the list, so a step back lands on the last value, 2.
    EXPECT_TRUE(Key(SDLK_UP));
    EXPECT_EQ(chosen.value, 2);
}

// The rows share one bar and run in order: what a definition hides stays hidden until a later row
// shows it. A folded group still takes its keys, but a hidden one doesn't. Shift is ignored for
// DELETE, yet tells s from S, so a held Shift runs only the save bound to the capital.
TEST_F(TweakBarTest, OnlyShownWritableEntriesTakeTheirShortcuts) {
    TwBar* bar = TwNewBar("Entity");
    Press del{&m_calls, "delete"};
    Press move{&m_calls, "move"};
    Press saveLevel{&m_calls, "save level"};
    Press saveDesign{&m_calls, "save design"};
    FloatValue direction{0.0f, &m_calls, "direction"};
    FloatValue directionAll{0.0f, &m_calls, "directionAll"};
    FloatValue locked{0.0f, &m_calls, "locked"};
    ASSERT_TRUE(TwAddButton(bar, "deleteEntity", Pressed, &del, " label='Delete Entity' key=DELETE "));
    ASSERT_TRUE(TwAddButton(bar, "moveEntity", Pressed, &move, " label='Move Entity' key=m group='Moves' "));
    ASSERT_TRUE(TwAddButton(bar, "levelSaveButton", Pressed, &saveLevel, " label='Save Level' key=s "));
    ASSERT_TRUE(TwAddButton(bar, "designSaveButton", Pressed, &saveDesign, " label='Save Design' key=S "));
    ASSERT_TRUE(TwAddVarCB(bar, "direction", TW_TYPE_FLOAT, SetFloat, GetFloat, &direction,
                           " min=-9999 max=9999 step=10 keyincr=e keydecr=q "));
    ASSERT_TRUE(TwAddVarCB(bar, "directionAll", TW_TYPE_FLOAT, SetFloat, GetFloat, &directionAll,
                           " min=-9999 max=9999 step=10 keyincr=e keydecr=q "));
    ASSERT_TRUE(TwAddVarCB(bar, "locked", TW_TYPE_FLOAT, SetFloat, GetFloat, &locked, " keyincr=l readonly=true "));

    const struct {
        const char* name;
        const char* define;  // applied first, when not null
        SDL_Keycode key;
        Uint16 mod;
        bool repeat;
        bool used;
        const char* calls;  // the callbacks run, in order
    } rows[] = {
        {"a button", nullptr, SDLK_DELETE, KMOD_NONE, false, true, "delete"},
        {"with the group key held", nullptr, SDLK_DELETE, KMOD_LSHIFT, false, true, "delete"},
        {"a repeat presses nothing", nullptr, SDLK_DELETE, KMOD_NONE, true, true, ""},
        {"two values on one key", nullptr, SDLK_e, KMOD_NONE, false, true, "direction,directionAll"},
        {"a repeat steps values", nullptr, SDLK_q, KMOD_NONE, true, true, "direction,directionAll"},
        {"plain s is not S", nullptr, SDLK_s, KMOD_NONE, false, true, "save level"},
        {"Shift+s is only S", nullptr, SDLK_s, KMOD_LSHIFT, false, true, "save design"},
        {"a read-only value", nullptr, SDLK_l, KMOD_NONE, false, false, ""},
        {"a hidden button", " Entity/deleteEntity visible=false ", SDLK_DELETE, KMOD_NONE, false, false, ""},
        {"a hidden value", " Entity/direction visible=false ", SDLK_e, KMOD_NONE, false, true, "directionAll"},
        {"a folded group", " Entity/Moves opened=false ", SDLK_m, KMOD_NONE, false, true, "move"},
        {"a hidden group", " Entity/Moves visible=false ", SDLK_m, KMOD_NONE, false, false, ""},
        {"shown again", " Entity/deleteEntity visible=true ", SDLK_DELETE, KMOD_NONE, false, true, "delete"},
        {"no shortcut", nullptr, SDLK_z, KMOD_NONE, false, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.define) {
            ASSERT_TRUE(TwDefine(row.define));
        }
        // Only the calls of this row are compared, so what earlier rows noted has to go first.
        m_calls.order.clear();
        // A repeated DELETE is used though nothing runs, whereas a key whose entries are all
        // hidden or read-only is reported as unused.
        EXPECT_EQ(Key(row.key, row.mod, row.repeat), row.used);
        std::string calls;
        for (const std::string& c : m_calls.order)
            calls += (calls.empty() ? "" : ",") + c;
        EXPECT_EQ(calls, row.calls);
    }
    // Each step is 10, so 0 + 10 - 10 + 10 = 10. The other value misses the last step, as it is
    // hidden by then.
    EXPECT_EQ(directionAll.value, 10.0f);  // e, q, e
}

// The definition is changed while the key is still being handled. The group holds the second
// button only, so the one now running isn't hidden itself.
void PressAndHideTheGroup(void* data) {
    Pressed(data);
    ASSERT_TRUE(TwDefine(" Entity/Selection visible=false "));
}

// A callback that hides entries (a deleted selection) stops the other entries of the same key.
TEST_F(TweakBarTest, AnEntryHiddenByAnEarlierCallbackOfTheSameKeyDoesNotRun) {
    TwBar* bar = TwNewBar("Entity");
    Press first{&m_calls, "first"};
    Press second{&m_calls, "second"};
    ASSERT_TRUE(TwAddButton(bar, "deleteEntity", PressAndHideTheGroup, &first, " key=DELETE "));
    ASSERT_TRUE(TwAddButton(bar, "moveEntity", Pressed, &second, " key=DELETE group=Selection "));
    // Both buttons are bound to DELETE. Visibility must be checked again before each call; a list
    // of entries made up beforehand would still run the second.
    EXPECT_TRUE(Key(SDLK_DELETE));
    EXPECT_EQ(m_calls.order, std::vector<std::string>{"first"});
}

TEST_F(TweakBarTest, TypedTextIsSetOnceAfterTheFrameAndKeysMeanwhileAreText) {
    TwBar* bar = TwNewBar("Entity");
    ASSERT_TRUE(TwDefine(" Entity position='0 0' size='300 200' "));
    TextValue name{"PREINIT", &m_calls};
    Press snap{&m_calls, "snap"};
    ASSERT_TRUE(TwAddVarCB(bar, "entityName", TW_TYPE_CSSTRING(100), SetText, GetText, &name,
                           " label='Entity Name' readonly=true "));
    ASSERT_TRUE(TwAddButton(bar, "snapToTileMode", Pressed, &snap, " key=x "));
    // This frame lays out the entries, so that Click has a rectangle to aim at. The mouse is kept
    // outside the window.
    Frame(-1.0f, -1.0f, false);
    // Read-only: a click gives no focus, and x is still a shortcut.
    Click(Entry("Entity", "entityName"));
    Frame(-1.0f, -1.0f, false);
    EXPECT_TRUE(Key(SDLK_x));
    EXPECT_EQ(m_calls.presses, 1);

    ASSERT_TRUE(TwDefine("Entity/entityName readonly=false"));
    // The entry has to be drawn once as writable before the click can give it focus.
    Frame(-1.0f, -1.0f, false);
    Click(Entry("Entity", "entityName"));
    Frame(-1.0f, -1.0f, false);
    // Dear ImGui announces text input in the frame after the field became active, which is why a
    // frame follows the click.
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
    // The key is used, but as text: the press count stays at 1 although x is the button's
    // shortcut.
    EXPECT_TRUE(Key(SDLK_x));
    EXPECT_EQ(m_calls.presses, 1);

    ImGuiIO& io = ImGui::GetIO();
    // The three numbers are free places in KeysDown, chosen by this test. Dear ImGui looks its own
    // keys up through this map.
    io.KeyMap[ImGuiKey_End] = 10;
    io.KeyMap[ImGuiKey_Backspace] = 11;
    io.KeyMap[ImGuiKey_Enter] = 12;
    // End puts the cursor behind the last letter, so that the backspaces below reach the whole
    // text.
    io.KeysDown[10] = true;
    Frame(-1.0f, -1.0f, false);
    io.KeysDown[10] = false;
    // Seven backspaces remove the seven letters of PREINIT. Each needs a frame with the key up, or
    // Dear ImGui would see one long press and not seven.
    for (int i = 0; i < 7; ++i) {
        io.KeysDown[11] = true;
        Frame(-1.0f, -1.0f, false);
        io.KeysDown[11] = false;
        Frame(-1.0f, -1.0f, false);
    }
    // The characters wait in a queue and reach the field in the next frame.
    io.AddInputCharactersUTF8("crate");
    Frame(-1.0f, -1.0f, false);
    EXPECT_EQ(m_calls.sets, 0);  // typing alone sets nothing
    // Enter ends the edit. The field queues the new text during the frame and the set callback
    // runs before Frame returns, so the count is 1 right away.
    io.KeysDown[12] = true;
    Frame(-1.0f, -1.0f, false);
    io.KeysDown[12] = false;
    EXPECT_EQ(m_calls.sets, 1);
    EXPECT_STREQ(name.text, "crate");
    // Further frames must not set the same text again.
    Frame(-1.0f, -1.0f, false);
    Frame(-1.0f, -1.0f, false);
    EXPECT_EQ(m_calls.sets, 1);
    EXPECT_FALSE(m_calls.ranInsideFrame);
}

// Running the callback after the frame lets it change bars and entries without disturbing the ones
// being drawn.
TEST_F(TweakBarTest, AClickedButtonRunsOnceAfterItsFrame) {
    TwBar* bar = TwNewBar("NewEntity");
    Press clone{&m_calls, "clone"};
    ASSERT_TRUE(TwAddButton(bar, "cloneEntity", Pressed, &clone, " label='Clone Selected Entity' key=c "));
    Frame(-1.0f, -1.0f, false);
    const TweakEntry& entry = Entry("NewEntity", "cloneEntity");
    // A width above 0 shows that the entry was drawn; an empty rectangle would send the click to
    // the wrong place.
    ASSERT_GT(entry.drawnRect[2], entry.drawnRect[0]);
    Click(entry);
    EXPECT_EQ(m_calls.presses, 1);
    // The queue is emptied by the frame that filled it, so nothing is left to run a second time.
    EXPECT_EQ(g_tweakBar->PendingCount(), 0u);
    Frame(-1.0f, -1.0f, false);
    EXPECT_EQ(m_calls.presses, 1);
    EXPECT_FALSE(m_calls.ranInsideFrame);
}

// A mouse event is the bars' where a bar was drawn, whatever the mouse did since the frame.
TEST_F(TweakBarTest, MouseEventsOverABarAreTheBars) {
    TwBar* bar = TwNewBar("Map");
    ASSERT_TRUE(TwDefine(" Map position='0 0' size='300 260' "));
    Press snap{&m_calls, "snap"};
    ASSERT_TRUE(TwAddButton(bar, "snapToTileMode", Pressed, &snap, nullptr));
    // The last frame saw the mouse far from the bar, so an answer taken from Dear ImGui's hover
    // state would be wrong for the first rows. The bars have to compare each event's own position
    // with the rectangles drawn.
    Frame(900.0f, 700.0f, false);
    const struct {
        Uint32 type;
        int x, y;
        bool used;
    } rows[] = {
        {SDL_MOUSEMOTION, 150, 100, true},       {SDL_MOUSEBUTTONDOWN, 150, 100, true},
        {SDL_MOUSEBUTTONUP, 299, 259, true},     {SDL_MOUSEBUTTONDOWN, 300, 100, false},
        {SDL_MOUSEMOTION, 500, 400, false},      {SDL_MOUSEWHEEL, 0, 1, false},
        {SDL_MOUSEMOTION, 10, 10, true},         {SDL_MOUSEWHEEL, 0, 1, true},
    };
    // The bar covers x 0 to 299 and y 0 to 259, so 299, 259 is inside and 300 is not. A wheel
    // event has no position set here, so the latest motion decides: after 500, 400 the wheel isn't
    // the bars', after 10, 10 it is.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " at " + std::to_string(row.x) + "," + std::to_string(row.y));
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = row.type;
        if (row.type == SDL_MOUSEMOTION) {
            event.motion.x = row.x;
            event.motion.y = row.y;
        } else if (row.type == SDL_MOUSEWHEEL) {
            // For the wheel, y is the scroll amount and not a place in the window.
            event.wheel.y = row.y;
        } else {
            event.button.x = row.x;
            event.button.y = row.y;
            event.button.button = SDL_BUTTON_LEFT;
        }
        EXPECT_EQ(TwEventSDL20(&event), row.used);
    }
}

// Each refused call must be complete in its refusal: a definition with one bad attribute applies
// none of the good ones beside it.
TEST_F(TweakBarTest, BadCallsAreRefusedWithALogLineAndChangeNothing) {
    TwBar* bar = TwNewBar("Map");
    IntValue width{30, &m_calls, "width"};
    const int shown = 3;
    ASSERT_TRUE(TwAddVarCB(bar, "mapWidth", TW_TYPE_INT32, SetInt, GetInt, &width, " min=5 max=100 "));
    // Added without a set callback, so readonly=false has nothing to write through and must be
    // refused.
    ASSERT_TRUE(TwAddVarRO(bar, "Model File", TW_TYPE_INT32, &shown, nullptr));
    ASSERT_TRUE(TwAddSeparator(bar, "mapSeperator3", nullptr));
    // Entry names have to be unique within one bar only, so another bar may use this name as well.
    ASSERT_TRUE(TwAddSeparator(TwNewBar("NewEntity"), "mapSeperator3", nullptr));
    // The capture comes before the table because the refused calls run while the table is being
    // filled.
    LogCapture log;
    const struct {
        const char* name;
        bool result;
        const char* logged;
    } rows[] = {
        {"unknown bar", TwDefine(" Mop position='0 0' "), "no bar is named Mop"},
        {"unknown entry", TwDefine(" Map/mapDepth visible=false "), "has no entry or group mapDepth"},
        {"bar attribute", TwDefine(" Map iconified=true "), "iconified is no attribute of a bar"},
        {"entry attribute", TwDefine(" Map/mapWidth colour=red "), "colour is no attribute of entry mapWidth"},
        {"bad value, nothing applied", TwDefine(" Map position='5 5' alpha=300 "), "alpha = \"300\""},
        {"bad number", TwDefine(" Map/mapWidth min=five "), "min = \"five\" is no number"},
        {"min above max", TwDefine(" Map/mapWidth min=200 "), "min is above max"},
        {"bad key", TwDefine(" Map/mapWidth keyincr=F13 "), "keyincr = \"F13\" is no key name"},
        {"read-only stays so", TwDefine(" Map/\"Model File\" readonly=false "), "has no way to be written"},
        {"malformed", TwDefine(" Map label='x "), "the value of label is not closed"},
        {"taken entry name", TwAddSeparator(bar, "mapSeperator3", nullptr), "is empty or taken"},
        {"unknown type", TwAddVarCB(bar, "odd", 12345, SetInt, GetInt, &width, nullptr), "unknown type 12345"},
        {"bad entry definition", TwAddVarCB(bar, "odd", TW_TYPE_INT32, SetInt, GetInt, &width, " step=0 "),
         "step = \"0\" is not above 0"},
        {"taken bar name", TwNewBar("Map") != nullptr, "the name \"Map\" is empty, taken"},
    };
    // All the calls are done by now, so one text holds every reason, and each row looks for its
    // own anywhere in it.
    const std::string text = log.Text();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, false);
        EXPECT_NE(text.find(row.logged), std::string::npos) << text;
    }
    // The position '5 5' was valid, but alpha=300 in the same definition wasn't, so x keeps its
    // starting value of 16.
    EXPECT_EQ(g_tweakBar->FindBar("Map")->look.x, 16);
    // The entry is refused for its type and again for step=0, and neither attempt may leave a
    // half-made one behind.
    EXPECT_EQ(g_tweakBar->FindEntry(*bar, "odd"), nullptr);
    // min=200 lies above the maximum of 100, so the old limit of 5 has to survive.
    EXPECT_EQ(Entry("Map", "mapWidth").limits.min, 5.0);
    // The three are the width, the read-only value and the separator, all added before the
    // capture.
    EXPECT_EQ(bar->entries.size(), 3u);
}

TEST_F(TweakBarTest, StructuresTakeTheirMembersLimitsCaseInsensitively) {
    struct Vec2 {
        float x, y;
    };
    // Each member gives its offset in the structure, so the layout comes from the compiler, and
    // its limits use the same definition form as an entry.
    const TwStructMember members[] = {{"X", TW_TYPE_FLOAT, offsetof(Vec2, x), " Min=-99999 Max=99999 Step=0.1 "},
                                      {"Y", TW_TYPE_FLOAT, offsetof(Vec2, y), " Min=-99999 Max=99999 Step=0.1 "}};
    const TwType vec2 = TwDefineStruct("VECTOR2", members, 2, sizeof(Vec2), nullptr, nullptr);
    ASSERT_NE(vec2, TW_TYPE_UNDEF);
    const TweakStruct* type = g_tweakBar->FindStruct(vec2);
    ASSERT_NE(type, nullptr);
    // The capital Min, Max and Step are read like lower-case ones, and the limits land on the
    // member itself, not on the structure.
    EXPECT_EQ(type->members[1].limits.min, -99999.0);
    EXPECT_EQ(type->members[1].limits.step, 0.1);
    EXPECT_EQ(g_tweakBar->ValueBytes(vec2), sizeof(Vec2));
    // A member has to lie wholly inside the structure. With two 4-byte floats the size is 8, so a
    // float at offset 6 would end at 10.
    const TwStructMember outside[] = {{"X", TW_TYPE_FLOAT, sizeof(Vec2) - 2, nullptr}};
    EXPECT_EQ(TwDefineStruct("BROKEN", outside, 1, sizeof(Vec2), nullptr, nullptr), TW_TYPE_UNDEF);
    // This one fits at offset 0, so its type is what gets it refused: an integer is no valid
    // member here.
    const TwStructMember notFloat[] = {{"X", TW_TYPE_INT32, 0, nullptr}};
    EXPECT_EQ(TwDefineStruct("BROKEN", notFloat, 1, sizeof(Vec2), nullptr, nullptr), TW_TYPE_UNDEF);
}

} // namespace
