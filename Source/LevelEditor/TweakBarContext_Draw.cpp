// One frame of the tweak bars in Dear ImGui: a window per bar at its fitted place, a row per
// shown entry (label on the left, value on the right), foldable groups and structures. Edits
// are queued here and run after the frame (TweakBarContext::ApplyPending).
#include "LevelEditor/TweakBarContext.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Returns a reference to one of its two arguments, so both must outlive the result; DrawEntry
// keeps it for the whole row.
const std::string& LabelOf(const std::string& label, const std::string& name) {
    return label.empty() ? name : label;
}

ImVec4 Colour(int red, int green, int blue, int alpha) {
    return ImVec4(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                  static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f);
}

// The printf form of a float: as many decimals as its step has.
void FloatFormat(const TweakLimits& limits, int decimalsWithoutStep, char* format, size_t bytes) {
    // The count comes from the step's power of ten: 0.05 gives 1.30, rounded up to 2 decimals, and
    // 10 gives -1, raised to 0. Taking off 1e-6 keeps a step such as 0.001 from reaching 4
    // decimals when its logarithm comes out a hair above 3.
    int decimals = decimalsWithoutStep;
    if (limits.hasStep)
        decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(limits.step) - 1e-6)), 0, 6);
    // The doubled percent sign survives as one, so 2 decimals write "%.2f" for Dear ImGui to use.
    std::snprintf(format, bytes, "%%.%df", decimals);
}

// Drag speed per pixel: a quarter step, so that a step is a short, deliberate move.
float DragSpeed(const TweakLimits& limits, double fallback) {
    // A step of 0.1 moves the value 0.025 per pixel, so four pixels make one step.
    return static_cast<float>((limits.hasStep ? limits.step : fallback) * 0.25);
}

bool DragFloatValue(float& v, const TweakLimits& limits, int decimalsWithoutStep) {
    // A missing limit becomes the largest float, so a range with only one end still works.
    const float lo = limits.hasMin ? static_cast<float>(limits.min) : -FLT_MAX;
    const float hi = limits.hasMax ? static_cast<float>(limits.max) : FLT_MAX;
    // Without this flag Dear ImGui holds only dragging to the range, and a number typed into the
    // field could leave it.
    const ImGuiSliderFlags flags = limits.hasMin || limits.hasMax ? ImGuiSliderFlags_AlwaysClamp : 0;
    char format[16];
    FloatFormat(limits, decimalsWithoutStep, format, sizeof format);
    return ImGui::DragFloat("##value", &v, DragSpeed(limits, 0.01), lo, hi, format, flags);
}

// Clips what follows to the label column of the row, so that a long label does not run under
// the value.
void PushLabelClip(float labelWidth) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // The right edge is measured from the window, not from the cursor, so indented rows are cut at
    // the same column as the others. When the indent already passes that column, the max below
    // leaves an empty rectangle instead of a reversed one. The caller must pop the clip.
    const float right = ImGui::GetWindowPos().x + labelWidth - ImGui::GetStyle().ItemSpacing.x;
    ImGui::PushClipRect(start, ImVec2(std::max(right, start.x), start.y + ImGui::GetFrameHeight()), true);
}

void RowLabel(const std::string& label, float labelWidth) {
    // Lowers the text to the baseline of the framed widget that follows in the row.
    ImGui::AlignTextToFramePadding();
    PushLabelClip(labelWidth);
    ImGui::TextUnformatted(label.c_str());
    ImGui::PopClipRect();
    // The offset counts from the window's left edge, so values line up whether or not their labels
    // are indented.
    ImGui::SameLine(labelWidth);
}

} // namespace

// Returns false when no display size is known yet; then no frame is begun and the queued edits
// stay queued. Otherwise the bars are built, rendered and only then are the edits run.
bool TweakBarContext::Draw() {
    ImGui::SetCurrentContext(m_imgui);
    ImGuiIO& io = ImGui::GetIO();
    if (m_window) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        // With no window there is no backend to set the time, and Dear ImGui needs a step above
        // zero.
        io.DeltaTime = 1.0f / 60.0f;
    }
    // Comes after the backend's new frame, which writes its own display size, so that a size given
    // to the context wins.
    if (m_width > 0 && m_height > 0)
        io.DisplaySize = ImVec2(static_cast<float>(m_width), static_cast<float>(m_height));
    if (!(io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f))
        return false;
    ImGui::NewFrame();
    m_buildingFrame = true;
    for (const auto& bar : m_bars)
        DrawBar(*bar);
    m_buildingFrame = false;
    ImGui::Render();
    if (m_window)
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Runs once the frame is closed and the flag is down, so a set or button callback cannot
    // change the bars while the loop above walks them.
    ApplyPending();
    return true;
}

void TweakBarContext::DrawBar(TwBar& bar) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    FitBar(bar, x, y, width, height);
    // The place is forced only on request; in other frames Dear ImGui keeps the window where the
    // user dragged it.
    if (bar.place) {
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(x), static_cast<float>(y)), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)), ImGuiCond_Always);
    }
    const TweakBarLook& look = bar.look;
    // The title is more opaque than the body: alpha 50 gives 170, and 200 is capped at 255.
    const ImVec4 title = Colour(look.red, look.green, look.blue, std::min(255, look.alpha + 120));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Colour(look.red, look.green, look.blue, look.alpha));
    ImGui::PushStyleColor(ImGuiCol_TitleBg, title);
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, title);
    ImGui::PushStyleColor(ImGuiCol_TitleBgCollapsed, title);
    ImGui::PushStyleColor(ImGuiCol_Text, look.lightText ? ImVec4(1.0f, 1.0f, 1.0f, 1.0f) : ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Dear ImGui takes the window's identity only from the part after ###, so a changed label
    // keeps the same window.
    const std::string windowName = LabelOf(look.label, bar.name) + "###" + bar.name;
    if (ImGui::Begin(windowName.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        const float labelWidth = LabelColumnWidth(bar);
        // A group is drawn where its first entry stands.
        std::vector<std::string> drawn;
        // With entries a, b in group g, c, and d in group g, the bar shows a, then g with b and d,
        // then c.
        for (const auto& entry : bar.entries) {
            if (entry->group.empty()) {
                DrawEntry(bar, *entry, labelWidth);
                continue;
            }
            if (std::find(drawn.begin(), drawn.end(), entry->group) != drawn.end())
                continue;
            drawn.push_back(entry->group);
            DrawGroup(bar, GroupOf(bar, entry->group), labelWidth);
        }
    }
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    bar.drawnRect[0] = pos.x;
    bar.drawnRect[1] = pos.y;
    bar.drawnRect[2] = pos.x + size.x;
    bar.drawnRect[3] = pos.y + size.y;
    // A bar the user moved or resized stays where it was put, until it is placed again.
    if (!bar.place && !ImGui::IsWindowCollapsed()) {
        // The comparison is with the fitted place, not with the look. If the look asks for a width
        // of 400 and the fit cut it to 300, a window still 300 wide leaves the 400 in place for a
        // larger window later. A folded window is left out because its size is only the title
        // bar's.
        if (static_cast<int>(pos.x) != x || static_cast<int>(pos.y) != y || static_cast<int>(size.x) != width ||
            static_cast<int>(size.y) != height) {
            bar.look.x = static_cast<int>(pos.x);
            bar.look.y = static_cast<int>(pos.y);
            bar.look.width = static_cast<int>(size.x);
            bar.look.height = static_cast<int>(size.y);
        }
    }
    // Needed even when Begin returned false for a folded window; the pop below must match the five
    // colours pushed above.
    ImGui::End();
    ImGui::PopStyleColor(5);
    bar.place = false;
}

// The result is measured from the window's left edge, hence the added padding, and it needs the
// bar's window to be current. With 184 pixels of content, a values width of 100 and a padding of 8
// the column is 92; labels keep at least 20 pixels of content.
float TweakBarContext::LabelColumnWidth(const TwBar& bar) const {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float content = ImGui::GetContentRegionAvail().x;
    if (bar.look.valuesWidth > 0)
        return std::max(content - static_cast<float>(bar.look.valuesWidth), 20.0f) + style.WindowPadding.x;
    // Fit: the widest label of a shown value (grouped ones stand indented) beside its value,
    // leaving the values at least two fifths of the bar.
    float widest = 0.0f;
    for (const auto& entry : bar.entries) {
        // Buttons and separators span the row, so their names do not widen the column.
        if (entry->kind != TweakEntryKind::VARIABLE || !IsShown(bar, *entry))
            continue;
        const float indent = entry->group.empty() ? 0.0f : style.IndentSpacing;
        widest = std::max(widest, ImGui::CalcTextSize(LabelOf(entry->label, entry->name).c_str()).x + indent);
    }
    const float column = style.WindowPadding.x + widest + style.ItemSpacing.x;
    // With 200 pixels of content and a padding of 8 the column stops at 128, however long the
    // labels are.
    return std::min(column, style.WindowPadding.x + content * 0.6f);
}

void TweakBarContext::DrawGroup(TwBar& bar, TweakGroup& group, float labelWidth) {
    if (!group.visible)
        return;
    // A group whose entries are all hidden gets no header.
    const bool anyShown = std::any_of(bar.entries.begin(), bar.entries.end(), [&](const auto& entry) {
        return entry->group == group.name && entry->visible;
    });
    if (!anyShown)
        return;
    // The defined state is handed over once. From then on Dear ImGui holds it, and the result of
    // the header is copied back, so the user's folding is not undone in the next frame.
    if (group.applyOpened) {
        ImGui::SetNextItemOpen(group.opened, ImGuiCond_Always);
        group.applyOpened = false;
    }
    const std::string header = LabelOf(group.label, group.name) + "###group:" + group.name;
    group.opened = ImGui::CollapsingHeader(header.c_str());
    if (!group.opened)
        return;
    ImGui::Indent();
    for (const auto& entry : bar.entries) {
        if (entry->group == group.name)
            DrawEntry(bar, *entry, labelWidth);
    }
    ImGui::Unindent();
}

void TweakBarContext::DrawEntry(TwBar& bar, TweakEntry& entry, float labelWidth) {
    if (!entry.visible)
        return;
    // The widgets share the id "##value"; the entry's name on the id stack keeps them apart.
    ImGui::PushID(entry.name.c_str());
    const std::string& label = LabelOf(entry.label, entry.name);
    if (entry.kind == TweakEntryKind::SEPARATOR) {
        ImGui::Separator();
    } else if (entry.kind == TweakEntryKind::BUTTON) {
        if (ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0.0f)))
            Queue(bar, entry, {});
    } else {
        // The widgets work on a copy of the bytes; the variable itself changes only when the
        // queued edit is run.
        std::vector<unsigned char> value;
        ReadValue(entry, value);
        std::vector<unsigned char> edited = value;
        if (const TweakStruct* type = FindStruct(entry.type)) {
            DrawStruct(entry, *type, edited, labelWidth);
        } else {
            RowLabel(label, labelWidth);
            ImGui::SetNextItemWidth(-FLT_MIN);
            ImGui::BeginDisabled(entry.readOnly);
            DrawVariable(entry, edited);
            ImGui::EndDisabled();
        }
        // Bytes decide, not the widget's result: choosing the enumeration value already set queues
        // nothing.
        if (edited != value)
            Queue(bar, entry, edited);
    }
    // This is the last item drawn: the value's widget in a plain row, the summary in a closed
    // structure, the last member's number in an open one.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    entry.drawnRect[0] = min.x;
    entry.drawnRect[1] = min.y;
    entry.drawnRect[2] = max.x;
    entry.drawnRect[3] = max.y;
    ImGui::PopID();
}

// Changes value only when a widget reports an edit. The buffer must already hold the full size of
// the entry's type, as ReadValue is expected to leave it.
void TweakBarContext::DrawVariable(TweakEntry& entry, std::vector<unsigned char>& value) {
    if (entry.type == TW_TYPE_INT32) {
        int v = 0;
        std::memcpy(&v, value.data(), sizeof v);
        const TweakLimits& limits = entry.limits;
        // The limits are doubles, and converting one outside the int range is undefined, so a
        // maximum of 1e10 is first cut to 2147483647.
        const int lo = limits.hasMin ? static_cast<int>(std::max(limits.min, -2147483648.0)) : INT_MIN;
        const int hi = limits.hasMax ? static_cast<int>(std::min(limits.max, 2147483647.0)) : INT_MAX;
        const ImGuiSliderFlags flags = limits.hasMin || limits.hasMax ? ImGuiSliderFlags_AlwaysClamp : 0;
        // The floor keeps small steps draggable: a step of 0.1 would give 0.025 per pixel and is
        // raised to 0.05.
        const float speed = std::max(DragSpeed(limits, 1.0), 0.05f);
        if (ImGui::DragInt("##value", &v, speed, lo, hi, "%d", flags))
            std::memcpy(value.data(), &v, sizeof v);
    } else if (entry.type == TW_TYPE_FLOAT) {
        float v = 0.0f;
        std::memcpy(&v, value.data(), sizeof v);
        if (DragFloatValue(v, entry.limits, 3))
            std::memcpy(value.data(), &v, sizeof v);
    } else if (entry.type == TW_TYPE_COLOR3F) {
        float c[3];
        std::memcpy(c, value.data(), sizeof c);
        if (ImGui::ColorEdit3("##value", c, ImGuiColorEditFlags_DisplayHex))
            std::memcpy(value.data(), c, sizeof c);
    } else if (const TweakEnum* type = FindEnum(entry.type)) {
        int v = 0;
        std::memcpy(&v, value.data(), sizeof v);
        const auto at = std::find_if(type->values.begin(), type->values.end(),
                                     [v](const TweakEnumValue& e) { return e.value == v; });
        // A value with no label in the enumeration is shown as its number, and no item in the list
        // is marked.
        const std::string preview = at != type->values.end() ? at->label : std::to_string(v);
        if (ImGui::BeginCombo("##value", preview.c_str())) {
            for (size_t i = 0; i < type->values.size(); ++i) {
                // The index as id keeps two values with the same label apart.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(type->values[i].label.c_str(), type->values[i].value == v))
                    std::memcpy(value.data(), &type->values[i].value, sizeof v);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    } else if (entry.type > TWEAK_STRING_BASE) {
        // The text is handed on when Enter ends the typing, not at every key.
        std::vector<unsigned char> typed = value;
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
        if (entry.readOnly)
            flags |= ImGuiInputTextFlags_ReadOnly;
        // Typing goes into the separate buffer, since Dear ImGui may write there before Enter;
        // used directly, value would differ after a key and be queued at once.
        if (ImGui::InputText("##value", reinterpret_cast<char*>(typed.data()), typed.size(), flags))
            value = typed;
    }
}

void TweakBarContext::DrawStruct(TweakEntry& entry, const TweakStruct& type, std::vector<unsigned char>& value,
                                 float labelWidth) {
    char summary[128] = {};
    if (type.summary) {
        type.summary(summary, sizeof summary, value.data(), type.summaryClientData);
        // Ends the text even if the callback filled the whole buffer.
        summary[sizeof summary - 1] = 0;
    } else {
        std::string text;
        for (const TweakStructMember& member : type.members) {
            float v = 0.0f;
            // Members are read as floats at their offsets; values 1, 0.5 and 0 give "(1, 0.5, 0)".
            // A longer text is cut to fit the buffer.
            std::memcpy(&v, value.data() + member.offset, sizeof v);
            char number[32];
            std::snprintf(number, sizeof number, "%s%g", text.empty() ? "" : ", ", static_cast<double>(v));
            text += number;
        }
        std::snprintf(summary, sizeof summary, "(%s)", text.c_str());
    }
    if (entry.applyOpened) {
        ImGui::SetNextItemOpen(entry.opened, ImGuiCond_Always);
        entry.applyOpened = false;
    }
    ImGui::AlignTextToFramePadding();
    PushLabelClip(labelWidth);
    // The fixed id keeps the node's state when the label changes. An open node pushes an indent
    // and an id that TreePop takes off at the end; a closed one pushes nothing, so the early
    // return below must skip the pop.
    entry.opened = ImGui::TreeNodeEx("##node", 0, "%s", LabelOf(entry.label, entry.name).c_str());
    ImGui::PopClipRect();
    ImGui::SameLine(labelWidth);
    ImGui::TextUnformatted(summary);
    if (!entry.opened)
        return;
    for (size_t i = 0; i < type.members.size(); ++i) {
        const TweakStructMember& member = type.members[i];
        ImGui::PushID(static_cast<int>(i));
        RowLabel(LabelOf(member.label, member.name), labelWidth);
        ImGui::SetNextItemWidth(-FLT_MIN);
        float v = 0.0f;
        std::memcpy(&v, value.data() + member.offset, sizeof v);
        ImGui::BeginDisabled(entry.readOnly);
        // Only this member's bytes change, but the caller queues the whole structure. The summary
        // was made before the edit.
        if (DragFloatValue(v, member.limits, 2))
            std::memcpy(value.data() + member.offset, &v, sizeof v);
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    ImGui::TreePop();
}
