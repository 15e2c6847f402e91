// The level editor's tweak bars, our own small layer over Dear ImGui: bars of named entries
// (values read and written through callbacks, read-only values, buttons, separators) with
// enumerations, two- and three-float structures, definition strings for their attributes,
// shortcut keys, drawing and the SDL event hook.
//
// Timing: values are read through the get callbacks while TwDraw builds its frame. Edits made
// with the mouse or by typing are queued and their set and button callbacks run once each,
// in order, after the frame has been drawn, so that no callback runs inside a render pass; an
// edit of an entry that is hidden or read-only by the time it runs is dropped. Shortcut keys
// run their callbacks at once, inside TwEventSDL20 (the window system's event pump).
// Everything runs on the main thread. Callbacks may call any of these functions except
// TwInit, TwTerminate and TwDraw.
#pragma once

#include <cstddef>

union SDL_Event;

// A bar; the layer owns it from TwNewBar to TwTerminate.
struct TwBar;

// Value types. Enumerations and structures get types of their own from TwDefineEnum and
// TwDefineStruct.
using TwType = int;
constexpr TwType TW_TYPE_UNDEF = 0;
constexpr TwType TW_TYPE_INT32 = 1;    // int32_t
constexpr TwType TW_TYPE_FLOAT = 2;    // float
constexpr TwType TW_TYPE_COLOR3F = 3;  // three floats, red, green, blue in 0..1
// A buffer of bytes chars holding a NUL-terminated string (1 <= bytes <= 65536): the get
// callback fills it, the set callback receives it.
constexpr TwType TW_TYPE_CSSTRING(int bytes) { return 0x30000000 + bytes; }

enum TwGraphAPI {
    TW_OPENGL_CORE = 1,
};

// value points at the entry's type: an int for enumerations, the whole struct for structures.
using TwSetVarCallback = void (*)(const void* value, void* clientData);
using TwGetVarCallback = void (*)(void* value, void* clientData);
using TwButtonCallback = void (*)(void* clientData);
// Writes the one-line text a folded structure shows (at most summaryBytes with the NUL).
using TwSummaryCallback = void (*)(char* summary, size_t summaryBytes, const void* value, void* clientData);

struct TwEnumVal {
    int value;
    const char* label;
};

// A member of a structure: only TW_TYPE_FLOAT members; definition takes min, max, step, label.
struct TwStructMember {
    const char* name;
    TwType type;
    size_t offset;  // bytes from the start of the structure
    const char* definition;
};

// Starts the layer on the current SDL window's GL context (none: the bars are kept and built
// but not drawn, as in tests) and installs TwEventSDL20 as the window system's editor event
// hook. False when the layer is already started or the API is not TW_OPENGL_CORE.
bool TwInit(TwGraphAPI api, void* device);
// Frees every bar, enumeration and structure, stops Dear ImGui and removes the event hook.
bool TwTerminate();
// The window size in pixels that the bars are laid out in and kept inside. Call it at start
// and whenever the window size changes (after the graphics system has applied it).
bool TwWindowSize(int width, int height);

// A new bar at the top left; null when the name is empty or taken.
TwBar* TwNewBar(const char* name);
// Applies a definition string: " Bar attr=value ..." for the bar (label, text=light|dark,
// position='x y', size='w h', valueswidth=fit|N, color='r g b', alpha=0..255),
// " Bar/entry attr=value ..." for an entry (label, min, max, step, key, keyincr, keydecr,
// readonly, visible, group, opened) or ' Bar/"group" attr=value ' for a group (label,
// opened, visible). Attribute names are case-insensitive. False, with a log line naming the
// string and the fault, for an unknown bar, name or attribute or a bad value; nothing of
// that definition is applied then.
bool TwDefine(const char* definition);

// Entries, added in display order; names are unique within their bar. definition holds the
// entry's attributes (as after "Bar/entry" above) and may be null. False, with a log line,
// for a bad bar, name, type or definition; no entry is added then.
bool TwAddVarCB(TwBar* bar, const char* name, TwType type, TwSetVarCallback set, TwGetVarCallback get,
                void* clientData, const char* definition);
// A value shown from var (read each frame, never written); it cannot be made writable.
bool TwAddVarRO(TwBar* bar, const char* name, TwType type, const void* var, const char* definition);
bool TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData,
                 const char* definition);
bool TwAddSeparator(TwBar* bar, const char* name, const char* definition);

// An enumeration type of count values labelled in order. Defining a name again replaces its
// values and keeps its type, so entries already bound to it show the new values. Null
// labels are refused. TW_TYPE_UNDEF on failure.
TwType TwDefineEnum(const char* name, const TwEnumVal* values, unsigned int count);
// A structure type of float members edited one by one. summary may be null (the members'
// values are shown). TW_TYPE_UNDEF on failure.
TwType TwDefineStruct(const char* name, const TwStructMember* members, unsigned int count, size_t structBytes,
                      TwSummaryCallback summary, void* summaryClientData);

// Nothing to do: values are read afresh every frame. False for a null bar.
bool TwRefreshBar(TwBar* bar);
// Builds and draws one frame of every bar, then runs the queued edits' callbacks. Call it at
// the end of the frame, with the window's GL context current.
bool TwDraw();
// Gives the bars an SDL event first. True when they used it: a mouse event over a bar (as
// drawn in the last frame) or while a bar holds the mouse (a drag, an open list), a key or
// text event while a text field has the keyboard, or a key that is the shortcut of a shown
// entry (then its callbacks have run). Shortcuts never fire while a text field has the
// keyboard.
bool TwEventSDL20(const SDL_Event* event);
