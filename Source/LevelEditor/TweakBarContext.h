// Inside the tweak-bar layer: the bars with their entries and groups, the enumeration and
// structure types, the edits queued during a frame, and the Dear ImGui context that draws
// them. The Tw functions of TweakBar.h forward to the one context, g_tweakBar.
#pragma once

#include "LevelEditor/TweakBar.h"
#include "LevelEditor/TweakBarDefinition.h"

#include <memory>
#include <string>
#include <vector>

struct ImGuiContext;
struct SDL_Window;

// The range and step of a number; a limit or step not given is absent.
struct TweakLimits {
    bool hasMin = false;
    bool hasMax = false;
    bool hasStep = false;
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;

    double Clamp(double v) const {
        if (hasMin && v < min)
            v = min;
        if (hasMax && v > max)
            v = max;
        return v;
    }
};

enum class TweakEntryKind {
    VARIABLE,
    BUTTON,
    SEPARATOR,
};

struct TweakEntry {
    std::string name;
    TweakEntryKind kind = TweakEntryKind::VARIABLE;
    TwType type = TW_TYPE_UNDEF;
    TwSetVarCallback set = nullptr;
    TwGetVarCallback get = nullptr;
    TwButtonCallback button = nullptr;
    void* clientData = nullptr;
    const void* shownVar = nullptr;  // a read-only value's own storage; not owned
    std::string label;               // the name when empty
    std::string group;               // empty: directly in the bar
    bool visible = true;
    bool readOnly = false;
    bool opened = false;             // a structure's members shown
    bool applyOpened = true;         // opened was defined and the widget has not taken it yet
    TweakLimits limits;
    TweakShortcut key;
    TweakShortcut keyIncr;
    TweakShortcut keyDecr;
    // Where the widget was drawn in the last frame (window pixels: left, top, right, bottom),
    // so that tests can point the mouse at it.
    float drawnRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct TweakGroup {
    std::string name;
    std::string label;  // the name when empty
    bool opened = true;
    bool applyOpened = true;
    bool visible = true;
};

// How a bar looks and where it wants to be, in window pixels.
struct TweakBarLook {
    std::string label;  // the name when empty
    int x = 16;
    int y = 16;
    int width = 200;
    int height = 320;
    int red = 17;
    int green = 109;
    int blue = 143;
    int alpha = 200;       // 0..255
    bool lightText = true;
    int valuesWidth = 0;   // pixels; 0 fits the values beside the widest label
};

struct TwBar {
    std::string name;
    TweakBarLook look;
    std::vector<std::unique_ptr<TweakEntry>> entries;  // display order; never removed
    std::vector<TweakGroup> groups;
    bool place = true;  // the next frame puts the window at the look's place
    // Where its window was in the last frame (left, top, right, bottom); empty before one.
    float drawnRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct TweakEnumValue {
    int value;
    std::string label;
};

struct TweakEnum {
    std::string name;
    std::vector<TweakEnumValue> values;
};

struct TweakStructMember {
    std::string name;
    std::string label;
    size_t offset = 0;
    TweakLimits limits;
};

struct TweakStruct {
    std::string name;
    std::vector<TweakStructMember> members;
    size_t bytes = 0;
    TwSummaryCallback summary = nullptr;
    void* summaryClientData = nullptr;
};

// An edit made in a frame, run after it: a button press, or the new value of a variable.
struct TweakPendingEdit {
    TwBar* bar = nullptr;
    TweakEntry* entry = nullptr;
    std::vector<unsigned char> value;
};

class TweakBarContext {
public:
    // Starts Dear ImGui; draws on window's GL context when window is not null.
    explicit TweakBarContext(SDL_Window* window);
    ~TweakBarContext();
    TweakBarContext(const TweakBarContext&) = delete;
    TweakBarContext& operator=(const TweakBarContext&) = delete;

    void SetWindowSize(int width, int height);
    TwBar* NewBar(const std::string& name);
    bool Define(const std::string& text);
    bool AddEntry(TwBar* bar, TweakEntry entry, const char* definition);
    TwType DefineEnum(const std::string& name, std::vector<TweakEnumValue> values);
    TwType DefineStruct(TweakStruct type, const std::vector<std::string>& memberDefinitions);
    bool Draw();
    bool HandleEvent(const SDL_Event& event);
    // Whether the layer may end now: not while it draws or runs queued edits.
    bool IsBusy() const { return m_buildingFrame || m_applying; }

    // What a key press does to the shortcuts: true when it is one of a shown entry's. The
    // modifiers are TweakModifier bits; a repeated press moves values but presses no button.
    bool HandleShortcut(int keycode, int modifiers, bool repeat);

    // Lookups, for the layer and its tests.
    [[nodiscard]] TwBar* FindBar(const std::string& name) const;
    [[nodiscard]] TweakEntry* FindEntry(const TwBar& bar, const std::string& name) const;
    [[nodiscard]] const TweakEnum* FindEnum(TwType type) const;
    [[nodiscard]] const TweakStruct* FindStruct(TwType type) const;
    // The size in bytes of a value of the type; 0 for an unknown type.
    [[nodiscard]] size_t ValueBytes(TwType type) const;
    // Shown: visible, and in a visible group (a folded group still counts as shown).
    [[nodiscard]] bool IsShown(const TwBar& bar, const TweakEntry& entry) const;
    // The window rectangle a bar gets in the current window size: its own place while at
    // least half of it shows there, cut at the window's edges.
    void FitBar(const TwBar& bar, int& x, int& y, int& width, int& height) const;
    // True while TwDraw builds its frame: no set or button callback may run then.
    bool IsBuildingFrame() const { return m_buildingFrame; }
    bool IsDrawnWithGL() const { return m_window != nullptr; }
    size_t PendingCount() const { return m_pending.size(); }

private:
    bool DefineBar(TwBar& bar, const TweakBarDefinition& definition, const std::string& text);
    bool DefineGroup(TweakGroup& group, const TweakBarDefinition& definition, const std::string& text);
    bool ApplyEntryAttributes(TweakEntry& entry, const TweakBarDefinition& definition, const std::string& text) const;
    TweakGroup& GroupOf(TwBar& bar, const std::string& name);
    void ReadValue(const TweakEntry& entry, std::vector<unsigned char>& value) const;
    bool StepValue(const TweakEntry& entry, int direction) const;
    // Whether a mouse event at (x, y) is the bars': over a bar's window, or while Dear ImGui
    // holds the mouse (a widget being dragged, a list open).
    bool IsMouseOnBars(float x, float y) const;
    void ApplyPending();

    // Drawing, in TweakBarContext_Draw.cpp.
    void DrawBar(TwBar& bar);
    void DrawGroup(TwBar& bar, TweakGroup& group, float labelWidth);
    void DrawEntry(TwBar& bar, TweakEntry& entry, float labelWidth);
    void DrawVariable(TweakEntry& entry, std::vector<unsigned char>& value);
    void DrawStruct(TweakEntry& entry, const TweakStruct& type, std::vector<unsigned char>& value, float labelWidth);
    float LabelColumnWidth(const TwBar& bar) const;
    void Queue(TwBar& bar, TweakEntry& entry, const std::vector<unsigned char>& value);

    SDL_Window* m_window;  // not owned; null when nothing is drawn
    ImGuiContext* m_imgui = nullptr;
    int m_width = 0;  // window pixels; 0 until TwWindowSize
    int m_height = 0;
    std::vector<std::unique_ptr<TwBar>> m_bars;
    std::vector<TweakEnum> m_enums;
    std::vector<TweakStruct> m_structs;
    std::vector<TweakPendingEdit> m_pending;
    bool m_buildingFrame = false;
    bool m_applying = false;
    float m_mouseX = -1.0f;  // window pixels, from the last mouse event
    float m_mouseY = -1.0f;
};

extern TweakBarContext* g_tweakBar;

// Type codes: enumerations and structures by their index in the context.
constexpr TwType TWEAK_ENUM_BASE = 0x10000000;
constexpr TwType TWEAK_STRUCT_BASE = 0x20000000;
constexpr TwType TWEAK_STRING_BASE = 0x30000000;
constexpr int TWEAK_MAX_STRING_BYTES = 65536;
