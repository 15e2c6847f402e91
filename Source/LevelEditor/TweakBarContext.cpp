// The tweak-bar model: Dear ImGui's start and end, bars, entries, groups and their
// definitions, the enumeration and structure types, value reads and steps, and the queue of
// edits run after each frame.
#include "LevelEditor/TweakBarContext.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Null means not started. TwInit and TwTerminate in TweakBar.cpp create and delete the object.
TweakBarContext* g_tweakBar = nullptr;

namespace {

// The GLSL version of Dear ImGui's shaders: 1.50 on a core profile, else 1.30 (any GL 3).
const char* ShaderVersion() {
    int profile = 0;
    // SDL returns 0 when the query succeeds. If it fails, the profile is unknown and the 1.30 line
    // is used.
    if (SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile) == 0 && profile == SDL_GL_CONTEXT_PROFILE_CORE)
        return "#version 150";
    return "#version 130";
}

// Returns false at all times, so that a caller can log and fail in one statement.
bool RefuseDefinition(const std::string& text, const std::string& why) {
    Log("TweakBar: \"%s\" refused: %s", text.c_str(), why.c_str());
    return false;
}

// has is set only after the number was read, so a bad value never switches a limit on. The reason
// goes into why, and the caller does the logging.
bool ReadNumberAttribute(const TweakBarAttribute& a, bool& has, double& out, std::string& why) {
    if (!ParseTweakNumber(a.value, out)) {
        why = a.name + " = \"" + a.value + "\" is no number";
        return false;
    }
    has = true;
    return true;
}

// min, max or step into limits; false when the attribute is none of them. A bad value sets why.
bool ReadLimitAttribute(const TweakBarAttribute& a, TweakLimits& limits, bool& ok, std::string& why) {
    if (a.name == "min") {
        ok = ReadNumberAttribute(a, limits.hasMin, limits.min, why);
    } else if (a.name == "max") {
        ok = ReadNumberAttribute(a, limits.hasMax, limits.max, why);
    } else if (a.name == "step") {
        ok = ReadNumberAttribute(a, limits.hasStep, limits.step, why);
        // Written as a negation so that a NaN is refused too. The bad step already stands in
        // limits by now, which does no harm because the callers work on copies and drop them on
        // failure.
        if (ok && !(limits.step > 0.0)) {
            why = "step = \"" + a.value + "\" is not above 0";
            ok = false;
        }
    } else {
        return false;
    }
    return true;
}

bool ReadBoolAttribute(const TweakBarAttribute& a, bool& out, std::string& why) {
    if (ParseTweakBool(a.value, out))
        return true;
    why = a.name + " = \"" + a.value + "\" is neither true nor false";
    return false;
}

bool ReadShortcutAttribute(const TweakBarAttribute& a, TweakShortcut& out, std::string& why) {
    if (ParseTweakShortcut(a.value, out))
        return true;
    why = a.name + " = \"" + a.value + "\" is no key name";
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

TweakBarContext::TweakBarContext(SDL_Window* window) : m_window(window) {
    // Dear ImGui makes a new context current by itself only if there was none, so it is selected
    // explicitly before its settings are touched.
    m_imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_imgui);
    ImGuiIO& io = ImGui::GetIO();
    // The bars' places are the editor's to set; nothing is written next to the game.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The cursor is the window system's (shown for the mouse, hidden for a controller), and a
    // bar moves only by its title, so that a drag on a bar's empty space moves nothing.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    ImGui::StyleColorsDark();
    // Rows as close as the editor's bars were laid out for: every entry of the Map bar shows
    // in its 260 pixels.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 2.0f;
    style.WindowPadding = ImVec2(6.0f, 4.0f);
    style.FramePadding = ImVec2(4.0f, 1.0f);
    style.ItemSpacing = ImVec2(6.0f, 2.0f);
    style.ScrollbarSize = 10.0f;
    if (m_window) {
        // After this block a non-null m_window means that both backends run. If the OpenGL side
        // fails, the SDL side is shut down again and m_window cleared, so the destructor never
        // stops a backend that did not start.
        if (!ImGui_ImplSDL2_InitForOpenGL(m_window, SDL_GL_GetCurrentContext())) {
            Log("TweakBar: the SDL side of Dear ImGui did not start; the bars are not drawn");
            m_window = nullptr;
        } else if (!ImGui_ImplOpenGL3_Init(ShaderVersion())) {
            Log("TweakBar: the OpenGL side of Dear ImGui did not start; the bars are not drawn");
            ImGui_ImplSDL2_Shutdown();
            m_window = nullptr;
        }
    }
    // Tests the member, not the parameter, so a failed backend ends up here just like a context
    // made without a window.
    if (!m_window) {
        // Without a renderer the font atlas is built here, so that frames can still be built.
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
}

TweakBarContext::~TweakBarContext() {
    // The shutdown calls act on the current context, so this one is selected first. The backends
    // then stop in the reverse order of their start, before the context they belong to is
    // destroyed.
    ImGui::SetCurrentContext(m_imgui);
    if (m_window) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(m_imgui);
}

// Asks for every bar to be placed again, because FitBar's result depends on the window size.
void TweakBarContext::SetWindowSize(int width, int height) {
    m_width = width;
    m_height = height;
    for (const auto& bar : m_bars)
        bar->place = true;
}

// ---------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------

TwBar* TweakBarContext::FindBar(const std::string& name) const {
    // The bars are held through unique pointers, so the address returned stays good when m_bars
    // grows. Names are compared exactly, upper and lower case included.
    for (const auto& bar : m_bars) {
        if (bar->name == name)
            return bar.get();
    }
    return nullptr;
}

TweakEntry* TweakBarContext::FindEntry(const TwBar& bar, const std::string& name) const {
    for (const auto& entry : bar.entries) {
        if (entry->name == name)
            return entry.get();
    }
    return nullptr;
}

// A type number is the base plus the index in m_enums: the base plus 2 is the third enumeration.
// Numbers outside the list give null, which lets callers use this as a test for enumerations. The
// pointer is into a vector, so do not keep it across a DefineEnum that may add one.
const TweakEnum* TweakBarContext::FindEnum(TwType type) const {
    const long index = static_cast<long>(type) - TWEAK_ENUM_BASE;
    if (index < 0 || index >= static_cast<long>(m_enums.size()))
        return nullptr;
    return &m_enums[static_cast<size_t>(index)];
}

// Works like FindEnum, with its own base and list, and its pointer is just as short-lived.
const TweakStruct* TweakBarContext::FindStruct(TwType type) const {
    const long index = static_cast<long>(type) - TWEAK_STRUCT_BASE;
    if (index < 0 || index >= static_cast<long>(m_structs.size()))
        return nullptr;
    return &m_structs[static_cast<size_t>(index)];
}

// Gives the size of the buffer that passes between an entry and its callbacks. 0 stands for an
// unknown type, and AddEntry refuses a variable on that answer.
size_t TweakBarContext::ValueBytes(TwType type) const {
    switch (type) {
    case TW_TYPE_INT32:
    case TW_TYPE_FLOAT:
        return 4;
    case TW_TYPE_COLOR3F:
        return 12;
    default:
        break;
    }
    if (FindEnum(type))
        return sizeof(int);
    if (const TweakStruct* s = FindStruct(type))
        return s->bytes;
    // A string type carries its buffer size as the distance from the base, so a 100-byte buffer is
    // the base plus 100. Sizes above the maximum count as unknown.
    const int stringBytes = type - TWEAK_STRING_BASE;
    if (type > TWEAK_STRING_BASE && stringBytes <= TWEAK_MAX_STRING_BYTES)
        return static_cast<size_t>(stringBytes);
    return 0;
}

// An entry is hidden by its own flag or by its group's. ApplyPending asks this again just before
// it runs an edit, so the answer can differ from the one when the edit was made.
bool TweakBarContext::IsShown(const TwBar& bar, const TweakEntry& entry) const {
    if (!entry.visible)
        return false;
    if (entry.group.empty())
        return true;
    for (const TweakGroup& group : bar.groups) {
        if (group.name == entry.group)
            return group.visible;
    }
    return true;
}

namespace {

// Along one axis: a bar keeps its place while at least half of it shows there, and is cut at
// the window's edge; otherwise it moves in as far as it must.
void FitAxis(int& pos, int& length, int window) {
    // Take a bar at 360 with length 430. In a window of 720, 360 pixels are left, more than half
    // (215), so it stays and is cut to 360. In a window of 500 only 140 are left, so it moves to
    // 70 and keeps its length. In a window of 400 it moves to 0 and is cut to 400.
    pos = std::max(pos, 0);
    if (window - pos < (length + 1) / 2)
        pos = std::max(0, window - length);
    length = std::min(length, window - pos);
}

} // namespace

// Works on copies and leaves bar.look as defined, so a bar cut down for a small window gets its
// full size back when the window grows. Until a window size is known, the defined place is
// returned unchanged.
void TweakBarContext::FitBar(const TwBar& bar, int& x, int& y, int& width, int& height) const {
    x = bar.look.x;
    y = bar.look.y;
    width = bar.look.width;
    height = bar.look.height;
    if (m_width <= 0 || m_height <= 0)
        return;
    FitAxis(x, width, m_width);
    FitAxis(y, height, m_height);
}

// ---------------------------------------------------------------------------------------------
// Bars and definitions
// ---------------------------------------------------------------------------------------------

TwBar* TweakBarContext::NewBar(const std::string& name) {
    // Blanks, slashes and quotes separate the parts of a definition string, so a bar with one of
    // them in its name could not be addressed by Define.
    if (name.empty() || name.find_first_of(" \t/\"") != std::string::npos || FindBar(name)) {
        Log("TweakBar: no bar made: the name \"%s\" is empty, taken or holds a blank, '/' or '\"'", name.c_str());
        return nullptr;
    }
    // Each bar is allocated on its own, so the pointer handed to the caller stays valid when later
    // bars make the vector move.
    m_bars.push_back(std::make_unique<TwBar>());
    m_bars.back()->name = name;
    return m_bars.back().get();
}

// Sends a definition to the bar, to an entry or to a group. Entries are searched before groups, so
// an entry hides a group of the same name in its bar.
bool TweakBarContext::Define(const std::string& text) {
    TweakBarDefinition definition;
    if (!TweakBarDefinition::ParseTargeted(text, definition))
        return RefuseDefinition(text, definition.error);
    TwBar* bar = FindBar(definition.bar);
    if (!bar)
        return RefuseDefinition(text, "no bar is named " + definition.bar);
    if (definition.target.empty())
        return DefineBar(*bar, definition, text);
    if (TweakEntry* entry = FindEntry(*bar, definition.target)) {
        // The attributes go into a copy that replaces the entry only when all of them were
        // accepted, so a refused definition changes nothing.
        TweakEntry changed = *entry;
        if (!ApplyEntryAttributes(changed, definition, text))
            return false;
        *entry = changed;
        // The change may have moved the entry to a group that does not exist yet; GroupOf then
        // makes it.
        GroupOf(*bar, entry->group);
        return true;
    }
    for (TweakGroup& group : bar->groups) {
        if (group.name == definition.target)
            return DefineGroup(group, definition, text);
    }
    return RefuseDefinition(text, "bar " + bar->name + " has no entry or group " + definition.target);
}

// Collects the attributes in a copy of the look and stores it after the last one has passed. With
// "size='300 260' alpha=999" the alpha is refused and the size is not applied either. If an
// attribute is repeated, the last one counts.
bool TweakBarContext::DefineBar(TwBar& bar, const TweakBarDefinition& definition, const std::string& text) {
    TweakBarLook look = bar.look;
    bool place = false;
    for (const TweakBarAttribute& a : definition.attributes) {
        int v[3] = {0, 0, 0};
        if (a.name == "label") {
            look.label = a.value;
        } else if (a.name == "text") {
            if (a.value != "light" && a.value != "dark")
                return RefuseDefinition(text, "text = \"" + a.value + "\" is neither light nor dark");
            look.lightText = a.value == "light";
        } else if (a.name == "position") {
            if (!ParseTweakInts(a.value, v, 2))
                return RefuseDefinition(text, "position = \"" + a.value + "\" is not two whole numbers");
            look.x = v[0];
            look.y = v[1];
            place = true;
        } else if (a.name == "size") {
            if (!ParseTweakInts(a.value, v, 2) || v[0] < 1 || v[1] < 1)
                return RefuseDefinition(text, "size = \"" + a.value + "\" is not two positive whole numbers");
            look.width = v[0];
            look.height = v[1];
            place = true;
        } else if (a.name == "valueswidth") {
            // 0 stands for fit in valuesWidth, which is why a given width must be at least 1.
            if (a.value == "fit")
                look.valuesWidth = 0;
            else if (ParseTweakInts(a.value, v, 1) && v[0] >= 1)
                look.valuesWidth = v[0];
            else
                return RefuseDefinition(text, "valueswidth = \"" + a.value + "\" is neither fit nor a width");
        } else if (a.name == "color") {
            // Checking the smallest and the largest of the three numbers covers them all: '1 100
            // 40' passes with 1 and 100.
            if (!ParseTweakInts(a.value, v, 3) || *std::min_element(v, v + 3) < 0 || *std::max_element(v, v + 3) > 255)
                return RefuseDefinition(text, "color = \"" + a.value + "\" is not three numbers 0..255");
            look.red = v[0];
            look.green = v[1];
            look.blue = v[2];
        } else if (a.name == "alpha") {
            if (!ParseTweakInts(a.value, v, 1) || v[0] < 0 || v[0] > 255)
                return RefuseDefinition(text, "alpha = \"" + a.value + "\" is not a number 0..255");
            look.alpha = v[0];
        } else {
            return RefuseDefinition(text, a.name + " is no attribute of a bar");
        }
    }
    bar.look = look;
    // Keeps a request to place the bar that is still pending, even if this definition sets only a
    // colour. Without the old value, SetWindowSize's request could be lost.
    bar.place = bar.place || place;
    return true;
}

// Uses the same copy-then-store order as DefineBar.
bool TweakBarContext::DefineGroup(TweakGroup& group, const TweakBarDefinition& definition,
                                  const std::string& text) {
    TweakGroup changed = group;
    std::string why;
    for (const TweakBarAttribute& a : definition.attributes) {
        if (a.name == "label") {
            changed.label = a.value;
        } else if (a.name == "opened") {
            if (!ReadBoolAttribute(a, changed.opened, why))
                return RefuseDefinition(text, why);
            // Records that opened was given here, which a change of label or visibility alone does
            // not do.
            changed.applyOpened = true;
        } else if (a.name == "visible") {
            if (!ReadBoolAttribute(a, changed.visible, why))
                return RefuseDefinition(text, why);
        } else {
            return RefuseDefinition(text, a.name + " is no attribute of a group");
        }
    }
    group = changed;
    return true;
}

// Writes into entry as it reads and may stop half way, so callers must pass a copy: Define makes
// one, and AddEntry takes its entry by value. Which attributes are accepted depends on the kind:
// limits and step keys for variables, key for buttons, while label, visible and group suit any
// kind.
bool TweakBarContext::ApplyEntryAttributes(TweakEntry& entry, const TweakBarDefinition& definition,
                                           const std::string& text) const {
    const bool variable = entry.kind == TweakEntryKind::VARIABLE;
    const bool button = entry.kind == TweakEntryKind::BUTTON;
    std::string why;
    for (const TweakBarAttribute& a : definition.attributes) {
        bool ok = true;
        // The return value tells whether the attribute was a limit at all, and ok whether its
        // value was good. For buttons and separators the call is skipped, so min ends in the
        // refusal at the bottom.
        if (variable && ReadLimitAttribute(a, entry.limits, ok, why)) {
            if (!ok)
                return RefuseDefinition(text, why);
            continue;
        }
        if (a.name == "label") {
            entry.label = a.value;
        } else if (a.name == "visible") {
            ok = ReadBoolAttribute(a, entry.visible, why);
        } else if (a.name == "group") {
            entry.group = a.value;
        } else if (variable && a.name == "keyincr") {
            ok = ReadShortcutAttribute(a, entry.keyIncr, why);
        } else if (variable && a.name == "keydecr") {
            ok = ReadShortcutAttribute(a, entry.keyDecr, why);
        } else if (button && a.name == "key") {
            ok = ReadShortcutAttribute(a, entry.key, why);
        } else if (variable && a.name == "readonly") {
            ok = ReadBoolAttribute(a, entry.readOnly, why);
            // An entry that shows a plain variable or has no set callback cannot be unlocked,
            // since an edit would have nowhere to go.
            if (ok && !entry.readOnly && (entry.shownVar || !entry.set)) {
                why = "entry " + entry.name + " has no way to be written";
                ok = false;
            }
        } else if (variable && a.name == "opened" && FindStruct(entry.type)) {
            ok = ReadBoolAttribute(a, entry.opened, why);
            entry.applyOpened = true;
        } else {
            why = a.name + " is no attribute of entry " + entry.name;
            ok = false;
        }
        if (!ok)
            return RefuseDefinition(text, why);
    }
    // Checked after the loop, so min and max may come in either order. Limits from earlier
    // definitions count too: an entry with max=10 refuses a later min=20 on its own.
    if (entry.limits.hasMin && entry.limits.hasMax && entry.limits.min > entry.limits.max)
        return RefuseDefinition(text, "min is above max");
    return true;
}

// Finds a group or appends a new one with default settings. The reference points into a vector and
// may dangle after the next group is added, so use it at once.
TweakGroup& TweakBarContext::GroupOf(TwBar& bar, const std::string& name) {
    for (TweakGroup& group : bar.groups) {
        if (group.name == name)
            return group;
    }
    bar.groups.push_back(TweakGroup());
    bar.groups.back().name = name;
    return bar.groups.back();
}

// Runs every check before anything is stored, so a refused entry leaves neither itself nor a new
// group in the bar. The caller learns of it from the return value and the log.
bool TweakBarContext::AddEntry(TwBar* bar, TweakEntry entry, const char* definition) {
    const std::string text = definition ? definition : "";
    // The pointer is compared with the bars held here before it is followed, so null or a pointer
    // to some other object is refused without being read.
    const bool known = std::any_of(m_bars.begin(), m_bars.end(), [bar](const auto& b) { return b.get() == bar; });
    if (!known) {
        Log("TweakBar: entry \"%s\" not added: no such bar", entry.name.c_str());
        return false;
    }
    if (entry.name.empty() || FindEntry(*bar, entry.name)) {
        Log("TweakBar: bar %s: entry name \"%s\" is empty or taken", bar->name.c_str(), entry.name.c_str());
        return false;
    }
    if (entry.kind == TweakEntryKind::VARIABLE && ValueBytes(entry.type) == 0) {
        Log("TweakBar: bar %s: entry %s has an unknown type %d", bar->name.c_str(), entry.name.c_str(), entry.type);
        return false;
    }
    TweakBarDefinition parsed;
    if (!TweakBarDefinition::ParseAttributes(text, parsed))
        return RefuseDefinition(text, parsed.error);
    if (!ApplyEntryAttributes(entry, parsed, text))
        return false;
    // The entry gets its own allocation because queued edits hold its address while further
    // entries may be added.
    bar->entries.push_back(std::make_unique<TweakEntry>(entry));
    if (!entry.group.empty())
        GroupOf(*bar, entry.group);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------------------------

TwType TweakBarContext::DefineEnum(const std::string& name, std::vector<TweakEnumValue> values) {
    if (name.empty()) {
        Log("TweakBar: an enumeration needs a name");
        return TW_TYPE_UNDEF;
    }
    for (size_t i = 0; i < m_enums.size(); ++i) {
        // The existing slot is reused, since its index is the type number that entries have
        // stored. For the same reason enumerations must not be removed or reordered in m_enums.
        if (m_enums[i].name == name) {
            m_enums[i].values = std::move(values);
            return TWEAK_ENUM_BASE + static_cast<TwType>(i);
        }
    }
    m_enums.push_back(TweakEnum{name, std::move(values)});
    return TWEAK_ENUM_BASE + static_cast<TwType>(m_enums.size() - 1);
}

// Expects one definition string per member, in the same order. The structure is stored only after
// every member has passed, so a failure leaves an earlier structure of that name as it was.
TwType TweakBarContext::DefineStruct(TweakStruct type, const std::vector<std::string>& memberDefinitions) {
    if (type.name.empty() || type.members.empty() || type.bytes == 0) {
        Log("TweakBar: structure \"%s\" needs a name, members and a size", type.name.c_str());
        return TW_TYPE_UNDEF;
    }
    for (size_t i = 0; i < type.members.size(); ++i) {
        TweakStructMember& member = type.members[i];
        // The first test keeps the unsigned subtraction from wrapping round. In a structure of 12
        // bytes an offset of 8 leaves 4 and fits a float, 9 leaves 3 and is refused, and 16 is
        // caught before the subtraction.
        if (member.offset > type.bytes || type.bytes - member.offset < sizeof(float)) {
            Log("TweakBar: structure %s: member %s lies outside its %zu bytes", type.name.c_str(),
                member.name.c_str(), type.bytes);
            return TW_TYPE_UNDEF;
        }
        TweakBarDefinition parsed;
        if (!TweakBarDefinition::ParseAttributes(memberDefinitions[i], parsed)) {
            RefuseDefinition(memberDefinitions[i], parsed.error);
            return TW_TYPE_UNDEF;
        }
        for (const TweakBarAttribute& a : parsed.attributes) {
            bool ok = true;
            std::string why;
            if (a.name == "label") {
                member.label = a.value;
            } else if (!ReadLimitAttribute(a, member.limits, ok, why)) {
                ok = false;
                why = a.name + " is no attribute of a member";
            }
            if (!ok) {
                RefuseDefinition(memberDefinitions[i], why);
                return TW_TYPE_UNDEF;
            }
        }
    }
    for (size_t i = 0; i < m_structs.size(); ++i) {
        // As with enumerations, a known name keeps its index, so entries bound to the type follow
        // the new layout.
        if (m_structs[i].name == type.name) {
            m_structs[i] = std::move(type);
            return TWEAK_STRUCT_BASE + static_cast<TwType>(i);
        }
    }
    m_structs.push_back(std::move(type));
    return TWEAK_STRUCT_BASE + static_cast<TwType>(m_structs.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// Values and the queue
// ---------------------------------------------------------------------------------------------

void TweakBarContext::ReadValue(const TweakEntry& entry, std::vector<unsigned char>& value) const {
    // The buffer is zeroed first, so a callback that writes nothing gives 0 or an empty string
    // rather than leftovers from the previous value. An unknown type leaves it empty.
    value.assign(ValueBytes(entry.type), 0);
    if (value.empty())
        return;
    if (entry.shownVar)
        std::memcpy(value.data(), entry.shownVar, value.size());
    else if (entry.get)
        entry.get(value.data(), entry.clientData);
    // A string the get callback left unterminated must not be read past its buffer.
    if (entry.type > TWEAK_STRING_BASE)
        value.back() = 0;
}

// Reads the current value, moves it by one step in the given direction and calls set at once,
// without the queue. True means that set was called; an entry that cannot be written or is already
// at its limit gives false.
bool TweakBarContext::StepValue(const TweakEntry& entry, int direction) const {
    if (!entry.set || entry.readOnly)
        return false;
    std::vector<unsigned char> value;
    ReadValue(entry, value);
    if (entry.type == TW_TYPE_INT32) {
        int32_t v = 0;
        // The value is copied out of the byte buffer and back rather than read through a cast
        // pointer, which avoids alignment and aliasing trouble.
        std::memcpy(&v, value.data(), sizeof v);
        const double step = entry.limits.hasStep ? entry.limits.step : 1.0;
        // The sum is formed as a double and held within the 32-bit range after the entry's own
        // limits, so neither the step nor the rounding can overflow. A width of 100 with max=100
        // becomes 101, is held at 100 and counts as unchanged.
        const double next = std::clamp(entry.limits.Clamp(v + direction * step), -2147483648.0, 2147483647.0);
        const int32_t n = static_cast<int32_t>(std::lround(next));
        if (n == v)
            return false;
        std::memcpy(value.data(), &n, sizeof n);
    } else if (entry.type == TW_TYPE_FLOAT) {
        float v = 0.0f;
        std::memcpy(&v, value.data(), sizeof v);
        const double step = entry.limits.hasStep ? entry.limits.step : 0.1;
        const float n = static_cast<float>(entry.limits.Clamp(static_cast<double>(v) + direction * step));
        // A result that is infinite or NaN is dropped here and never reaches the set callback.
        if (n == v || !std::isfinite(n))
            return false;
        std::memcpy(value.data(), &n, sizeof n);
    } else if (const TweakEnum* type = FindEnum(entry.type)) {
        if (type->values.empty())
            return false;
        int v = 0;
        std::memcpy(&v, value.data(), sizeof v);
        const auto at = std::find_if(type->values.begin(), type->values.end(),
                                     [v](const TweakEnumValue& e) { return e.value == v; });
        const long last = static_cast<long>(type->values.size()) - 1;
        // A value missing from the list starts just outside it, so stepping up lands on the first
        // value and stepping down on the last. With three values, down starts at 3 and goes to 2.
        const long index = at == type->values.end() ? (direction > 0 ? -1 : last + 1) : at - type->values.begin();
        // Moves by place in the list, not by value, so the values may have gaps. The clamp stops
        // at both ends instead of wrapping round.
        const long next = std::clamp(index + direction, 0L, last);
        const int n = type->values[static_cast<size_t>(next)].value;
        if (n == v)
            return false;
        std::memcpy(value.data(), &n, sizeof n);
    } else {
        // Strings, colours and structures have no single number to step.
        return false;
    }
    entry.set(value.data(), entry.clientData);
    return true;
}

// Stores the addresses of the bar and the entry, which stay fixed because both are allocated one
// by one. For a button the value is not used.
void TweakBarContext::Queue(TwBar& bar, TweakEntry& entry, const std::vector<unsigned char>& value) {
    m_pending.push_back(TweakPendingEdit{&bar, &entry, value});
}

// Runs the edits in the order they were queued. Each one is judged by the entry's state at that
// moment, so a callback early in the list can hide or lock an entry and thereby cancel a later
// edit of it.
void TweakBarContext::ApplyPending() {
    m_applying = true;
    std::vector<TweakPendingEdit> edits;
    // The queue is emptied into a local list first, so an edit queued while the callbacks run
    // waits for the next call and cannot disturb this loop.
    edits.swap(m_pending);
    for (const TweakPendingEdit& edit : edits) {
        const TweakEntry& entry = *edit.entry;
        // An earlier edit of the frame may have hidden this entry (its selection is gone).
        if (!IsShown(*edit.bar, entry))
            continue;
        if (entry.kind == TweakEntryKind::BUTTON) {
            if (entry.button)
                entry.button(entry.clientData);
        } else if (entry.set && !entry.readOnly) {
            entry.set(edit.value.data(), entry.clientData);
        }
    }
    // Cleared only after the last callback, so the flag covers the whole run.
    m_applying = false;
}
