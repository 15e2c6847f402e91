// The tweak-bar calls: argument checks, then the one context, g_tweakBar.
#include "LevelEditor/TweakBar.h"

#include "Base/Log.h"
#include "LevelEditor/TweakBarContext.h"
#include "Main/EventRouter.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// The guard in front of the public calls. They use it before touching g_tweakBar, so a call made
// too early is logged by name and returns its failure value instead of following a null pointer.
bool Started(const char* call) {
    if (g_tweakBar)
        return true;
    Log("TweakBar: %s before TwInit", call);
    return false;
}

// Building a std::string from a null pointer is undefined, so null becomes the empty string, which
// the checks further in can refuse.
std::string Text(const char* text) {
    return text ? text : "";
}

// Adapts the hook's reference to the pointer TwEventSDL20 takes. Its address also tells
// TwTerminate whether the installed hook is still this one.
bool EventHook(const SDL_Event& event) {
    return TwEventSDL20(&event);
}

} // namespace

// Creates the single context first and installs the hook second, so an event that comes through
// the hook finds a context to handle it.
bool TwInit(TwGraphAPI api, void* device) {
    (void)device;
    if (g_tweakBar || api != TW_OPENGL_CORE) {
        Log("TweakBar: TwInit refused: %s", g_tweakBar ? "already started" : "only TW_OPENGL_CORE is drawn");
        return false;
    }
    // The window is passed on only when a GL context is current. With null the context still keeps
    // bars and builds frames, but starts no renderer.
    g_tweakBar = new TweakBarContext(SDL_GL_GetCurrentContext() ? SDL_GL_GetCurrentWindow() : nullptr);
    SetEditorEventHook(&EventHook);
    return true;
}

bool TwTerminate() {
    if (!Started("TwTerminate"))
        return false;
    // A set or button callback runs from inside the context's own loop, so deleting the context
    // there would pull the queue and the entries from under that loop.
    if (g_tweakBar->IsBusy()) {
        Log("TweakBar: TwTerminate refused while the bars draw or run their edits");
        return false;
    }
    // Another hook may have been installed since TwInit; that one is left in place.
    if (GetEditorEventHook() == &EventHook)
        SetEditorEventHook(nullptr);
    delete g_tweakBar;
    g_tweakBar = nullptr;
    return true;
}

bool TwWindowSize(int width, int height) {
    if (!Started("TwWindowSize"))
        return false;
    // A zero or negative size is refused before it reaches the context, so the bars stay laid out
    // for the last good size.
    if (width <= 0 || height <= 0) {
        Log("TweakBar: window size %d x %d refused", width, height);
        return false;
    }
    g_tweakBar->SetWindowSize(width, height);
    return true;
}

TwBar* TwNewBar(const char* name) {
    return Started("TwNewBar") ? g_tweakBar->NewBar(Text(name)) : nullptr;
}

bool TwDefine(const char* definition) {
    return Started("TwDefine") && g_tweakBar->Define(Text(definition));
}

// A get callback is required because the value is read afresh for display; set may be null.
bool TwAddVarCB(TwBar* bar, const char* name, TwType type, TwSetVarCallback set, TwGetVarCallback get,
                void* clientData, const char* definition) {
    if (!Started("TwAddVarCB"))
        return false;
    if (!get) {
        Log("TweakBar: entry \"%s\" not added: it has no get callback", Text(name).c_str());
        return false;
    }
    TweakEntry entry;
    entry.name = Text(name);
    entry.type = type;
    entry.set = set;
    entry.get = get;
    entry.clientData = clientData;
    // Set before the definition is applied, so readonly=true can still lock a writable entry,
    // while readonly=false without a set callback is refused.
    entry.readOnly = set == nullptr;
    return g_tweakBar->AddEntry(bar, entry, definition);
}

// Keeps the pointer rather than the value, so the variable must outlive the entry and be at least
// as large as its type.
bool TwAddVarRO(TwBar* bar, const char* name, TwType type, const void* var, const char* definition) {
    if (!Started("TwAddVarRO"))
        return false;
    if (!var) {
        Log("TweakBar: entry \"%s\" not added: it shows no value", Text(name).c_str());
        return false;
    }
    TweakEntry entry;
    entry.name = Text(name);
    entry.type = type;
    entry.shownVar = var;
    entry.readOnly = true;
    return g_tweakBar->AddEntry(bar, entry, definition);
}

// Leaves the value type unset, since AddEntry checks the type only for variables.
bool TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData, const char* definition) {
    if (!Started("TwAddButton"))
        return false;
    if (!callback) {
        Log("TweakBar: button \"%s\" not added: it has no callback", Text(name).c_str());
        return false;
    }
    TweakEntry entry;
    entry.name = Text(name);
    entry.kind = TweakEntryKind::BUTTON;
    entry.button = callback;
    entry.clientData = clientData;
    return g_tweakBar->AddEntry(bar, entry, definition);
}

bool TwAddSeparator(TwBar* bar, const char* name, const char* definition) {
    if (!Started("TwAddSeparator"))
        return false;
    TweakEntry entry;
    entry.name = Text(name);
    entry.kind = TweakEntryKind::SEPARATOR;
    return g_tweakBar->AddEntry(bar, entry, definition);
}

TwType TwDefineEnum(const char* name, const TwEnumVal* values, unsigned int count) {
    if (!Started("TwDefineEnum"))
        return TW_TYPE_UNDEF;
    std::vector<TweakEnumValue> list;
    for (unsigned int i = 0; i < count; ++i) {
        // Tested inside the loop, so a null array is accepted when count is 0. A refusal returns
        // before DefineEnum is called, and an enumeration already defined under this name keeps
        // its old values.
        if (!values || !values[i].label) {
            Log("TweakBar: enumeration \"%s\" refused: value %u has no label", Text(name).c_str(), i);
            return TW_TYPE_UNDEF;
        }
        list.push_back(TweakEnumValue{values[i].value, values[i].label});
    }
    return g_tweakBar->DefineEnum(Text(name), std::move(list));
}

// Turns the caller's array into two lists that run in step: the definition at index i belongs to
// the member at index i. DefineStruct relies on that when it parses the limits and labels.
TwType TwDefineStruct(const char* name, const TwStructMember* members, unsigned int count, size_t structBytes,
                      TwSummaryCallback summary, void* summaryClientData) {
    if (!Started("TwDefineStruct"))
        return TW_TYPE_UNDEF;
    TweakStruct type;
    type.name = Text(name);
    type.bytes = structBytes;
    type.summary = summary;
    type.summaryClientData = summaryClientData;
    std::vector<std::string> definitions;
    for (unsigned int i = 0; i < count; ++i) {
        if (!members || !members[i].name || members[i].type != TW_TYPE_FLOAT) {
            Log("TweakBar: structure \"%s\" refused: member %u is unnamed or not a float", type.name.c_str(), i);
            return TW_TYPE_UNDEF;
        }
        TweakStructMember member;
        member.name = members[i].name;
        member.offset = members[i].offset;
        type.members.push_back(member);
        definitions.push_back(Text(members[i].definition));
    }
    return g_tweakBar->DefineStruct(std::move(type), definitions);
}

bool TwRefreshBar(TwBar* bar) {
    return Started("TwRefreshBar") && bar != nullptr;
}

bool TwDraw() {
    if (!Started("TwDraw"))
        return false;
    // Stops a callback that runs after a frame from starting another frame inside it.
    if (g_tweakBar->IsBusy()) {
        Log("TweakBar: TwDraw refused inside a frame or its edits");
        return false;
    }
    return g_tweakBar->Draw();
}

// Unlike the other calls this one does not log when the layer is not started. It returns false, so
// the event goes on to the rest of the program.
bool TwEventSDL20(const SDL_Event* event) {
    return g_tweakBar && event && g_tweakBar->HandleEvent(*event);
}
