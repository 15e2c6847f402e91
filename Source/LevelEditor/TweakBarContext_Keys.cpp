// SDL events for the tweak bars: Dear ImGui sees every event, and the bars claim the ones
// they use; a key press that is a shown entry's shortcut presses its button or steps its value.
#include "LevelEditor/TweakBarContext.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

namespace {

int ModifierBits(Uint16 mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT)
        bits |= TWEAK_MOD_SHIFT;
    if (mod & KMOD_CTRL)
        bits |= TWEAK_MOD_CTRL;
    if (mod & KMOD_ALT)
        bits |= TWEAK_MOD_ALT;
    return bits;
}

bool Matches(const TweakShortcut& shortcut, int keycode, int modifiers) {
    return shortcut.IsSet() && shortcut.keycode == keycode && (shortcut.modifiers & ~modifiers) == 0;
}

int CountBits(int bits) {
    int count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

struct ShortcutMatch {
    const TwBar* bar;
    TweakEntry* entry;
    int direction;  // 0 for a button press
    int specificity;  // modifiers the shortcut asks for
};

} // namespace

// Tested against the bars as they were drawn, not against Dear ImGui's own flag: that one is
// set when a frame starts, and a click that follows a move onto or off a bar within one frame
// would otherwise go to the wrong side.
bool TweakBarContext::IsMouseOnBars(float x, float y) const {
    if (ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return true;
    for (const auto& bar : m_bars) {
        const float* r = bar->drawnRect;
        if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3])
            return true;
    }
    return false;
}

bool TweakBarContext::HandleEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(m_imgui);
    if (m_window)
        ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
        m_mouseX = static_cast<float>(event.motion.x);
        m_mouseY = static_cast<float>(event.motion.y);
        return IsMouseOnBars(m_mouseX, m_mouseY);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m_mouseX = static_cast<float>(event.button.x);
        m_mouseY = static_cast<float>(event.button.y);
        return IsMouseOnBars(m_mouseX, m_mouseY);
    case SDL_MOUSEWHEEL:
        return IsMouseOnBars(m_mouseX, m_mouseY);
    case SDL_KEYDOWN:
        if (io.WantTextInput || io.WantCaptureKeyboard)
            return true;
        return HandleShortcut(static_cast<int>(event.key.keysym.sym), ModifierBits(event.key.keysym.mod),
                              event.key.repeat != 0);
    case SDL_KEYUP:
        return io.WantTextInput || io.WantCaptureKeyboard;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        return io.WantTextInput;
    default:
        return false;
    }
}

// Among the shortcuts the press matches, only those asking for the most modifiers count, so
// that Shift+S is not also a press of "s"; they run in bar and entry order, each while its
// entry is still shown.
bool TweakBarContext::HandleShortcut(int keycode, int modifiers, bool repeat) {
    ImGui::SetCurrentContext(m_imgui);
    if (ImGui::GetIO().WantTextInput)
        return false;
    std::vector<ShortcutMatch> matches;
    for (const auto& bar : m_bars) {
        for (const auto& entry : bar->entries) {
            if (!IsShown(*bar, *entry))
                continue;
            if (entry->kind == TweakEntryKind::BUTTON && Matches(entry->key, keycode, modifiers))
                matches.push_back({bar.get(), entry.get(), 0, CountBits(entry->key.modifiers)});
            if (entry->kind != TweakEntryKind::VARIABLE || entry->readOnly || !entry->set)
                continue;
            if (Matches(entry->keyIncr, keycode, modifiers))
                matches.push_back({bar.get(), entry.get(), 1, CountBits(entry->keyIncr.modifiers)});
            if (Matches(entry->keyDecr, keycode, modifiers))
                matches.push_back({bar.get(), entry.get(), -1, CountBits(entry->keyDecr.modifiers)});
        }
    }
    if (matches.empty())
        return false;
    int best = 0;
    for (const ShortcutMatch& m : matches)
        best = std::max(best, m.specificity);
    for (const ShortcutMatch& m : matches) {
        // An earlier callback of this press may have hidden the entry (its selection is gone).
        if (m.specificity != best || !IsShown(*m.bar, *m.entry))
            continue;
        if (m.direction != 0)
            StepValue(*m.entry, m.direction);
        else if (!repeat && m.entry->button)
            m.entry->button(m.entry->clientData);
    }
    return true;
}
