// The HUD's Lua interface: the element script behind each element, the "UIElement" methods, the
// global functions and the constants. Handles name elements by id and are looked up on every
// call, so one kept past its element's destruction does nothing.
#include "UserInterface/UserInterfaceScript.h"

#include "Game/Player.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Script/ScriptBinding.h"
#include "UserInterface/HudReadings.h"
#include "UserInterface/UserInterface.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// ---------------------------------------------------------------- the element script

class LuaElementScript : public IUIElementScript {
public:
    // Takes over the three references that ReadElementScript took from the table. The Has methods
    // tell whether each one is a function, and the HUD asks them before it calls.
    LuaElementScript(ScriptRef initialize, ScriptRef update, ScriptRef action)
        : m_initialize(std::move(initialize)), m_update(std::move(update)), m_action(std::move(action)) {}

    bool HasInitialize() const override { return m_initialize.IsFunction(); }
    bool HasUpdate() const override { return m_update.IsFunction(); }
    bool HasAction() const override { return m_action.IsFunction(); }
    bool CallInitialize(UIElement& element) override {
        // The script gets a handle with the element's id, not a pointer. The element is not listed
        // yet at this time; its methods still work because FindScriptElement also searches the
        // elements being initialized.
        return CallScriptFunction(m_initialize, {ScriptArg::Nil(), ScriptArg::Handle(UI_ELEMENT_CLASS, element.GetId())},
                                  What(element, "Initialize"));
    }
    bool CallUpdate(float dt, UIElement& element) override {
        // A script may destroy its own element here. The handle then finds nothing, but the
        // element and this object stay alive until the HUD's walk over the elements has ended.
        return CallScriptFunction(m_update,
                                  {ScriptArg::Nil(), ScriptArg::Number(double(dt)),
                                   ScriptArg::Handle(UI_ELEMENT_CLASS, element.GetId())},
                                  What(element, "UIUpdate"));
    }
    // No element is passed, so the script's function must know by itself what was clicked, and the
    // error label carries no id.
    bool CallAction() override { return CallScriptFunction(m_action, {}, "UIAction"); }

private:
    static std::string What(const UIElement& element, const char* callback) {
        return std::string(callback) + " of UI element " + std::to_string(element.GetId());
    }

    ScriptRef m_initialize;
    ScriptRef m_update;
    ScriptRef m_action;
};

// ---------------------------------------------------------------- checks of script values

// An element id from a script: a whole number from 1 up; 0 (no element) for anything else.
uint32_t IdFromScript(double value) {
    // Written as a negated range so that NaN fails too. The upper bound is the largest uint32_t,
    // which keeps the cast below defined. 3.0 gives 3, while 2.5 and -1 give 0, an id no element
    // has because ids start at 1.
    if (!(value >= 1.0 && value <= 4294967295.0) || value != std::floor(value))
        return 0;
    return uint32_t(value);
}

// A player index or bar type from a script: a whole number; -1 (none) for anything else.
long long IndexFromScript(double value) {
    // NaN fails this negated range as well, and the bound keeps the cast in range. 7.0 gives 7,
    // 7.5 gives -1. A number that passes need not be a real player: IsLocalHumanIndex still
    // compares it with the player list.
    if (!(value >= 0.0 && value <= 1000000.0) || value != std::floor(value))
        return -1;
    return static_cast<long long>(value);
}

// A size in pixels for an element: each side from 0 to kMaxElementSize.
glm::vec2 GetElementSize(const ScriptCall& call, int index, const char* function) {
    const glm::vec2 size = call.GetVec2(index);
    // NaN fails the comparisons and is refused. A side of 0 or of exactly kMaxElementSize passes.
    // Nothing below guards against a refused size, so this relies on RaiseError not returning.
    if (!(size.x >= 0.0f && size.x <= kMaxElementSize && size.y >= 0.0f && size.y <= kMaxElementSize))
        call.RaiseError(std::string(function) + ": size {" + std::to_string(size.x) + ", " + std::to_string(size.y) +
                        "} refused (each side 0 to " + std::to_string(int(kMaxElementSize)) + " pixels)");
    return size;
}

// A texture name for an element; see IsHudTextureName.
std::string GetTextureName(const ScriptCall& call, int index, const char* function) {
    const std::string name = call.GetString(index);
    if (!IsHudTextureName(name))
        call.RaiseError(std::string(function) + ": texture \"" + name + "\" refused (\"" + MINIMAP_TEXTURE_NAME +
                        "\" or a picture of " + HUD_PICTURE_FOLDER + ")");
    // The name goes back as the script wrote it, backslashes included; the check turns the slashes
    // only in its own copy.
    return name;
}

// The element the method was called on; null where there is no HUD or the element is gone.
UIElement* Self(const ScriptCall& call) {
    // Looked up by id on each call, so no pointer outlives its element. An element destroyed
    // during a callback is already unlisted and gives null here, even before it is freed.
    return g_userInterface != nullptr ? g_userInterface->FindScriptElement(call.GetSelf()) : nullptr;
}

// ---------------------------------------------------------------- UIElement methods

void SetPosition(ScriptCall& call) {
    // The fractions are not limited to 0 to 1; values outside that range put the box partly or
    // wholly outside the window.
    const glm::vec2 topLeft = call.GetVec2(1);
    const glm::vec2 bottomRight = call.GetVec2(2);
    if (UIElement* element = Self(call))
        element->SetPosition(topLeft, bottomRight);
}

void SetClickable(ScriptCall& call) {
    const bool clickable = call.GetBool(1);
    if (UIElement* element = Self(call))
        element->SetClickable(clickable);
}

void SetUpdateable(ScriptCall& call) {
    const bool updateable = call.GetBool(1);
    if (UIElement* element = Self(call))
        element->SetUpdateable(updateable);
}

void SetTexture(ScriptCall& call) {
    // Checked before the element is looked up, so a refused name is an error even when the element
    // is gone. Once the element is initialized, the stored name no longer reaches the picture this
    // way; ChangeTexture does that.
    const std::string name = GetTextureName(call, 1, "SetTexture");
    if (UIElement* element = Self(call))
        element->SetTexture(name);
}

void UpdateTextureScale(ScriptCall& call) {
    const glm::vec2 size = GetElementSize(call, 1, "UpdateTextureScale");
    if (UIElement* element = Self(call))
        element->UpdateTextureScale(size);
}

void SetRotation(ScriptCall& call) {
    const double degrees = call.GetNumber(1);
    // NaN and infinities are stopped before they can be stored as the element's rotation. Finite
    // angles are not wrapped: 450 stays 450.
    if (!std::isfinite(degrees))
        call.RaiseError("SetRotation: the angle must be a finite number");
    if (UIElement* element = Self(call))
        element->SetRotation(float(degrees));
}

void SetRelativePosition(ScriptCall& call) {
    const glm::vec2 size = GetElementSize(call, 1, "SetRelativePosition");
    const glm::vec2 offset = call.GetVec2(2);
    // Passed on unchecked. A number that is no ScreenCorner is stored, and the layout then leaves
    // the element's centre and box as they were.
    const int corner = call.GetInt(3);
    if (UIElement* element = Self(call))
        element->SetRelativePosition(size, offset, corner);
}

void MarkAsBuffIcon(ScriptCall& call) {
    // ListElement reads this mark once, right after Initialize has returned; that is when an icon
    // joins the row.
    if (UIElement* element = Self(call))
        element->MarkAsBuffIcon();
}

void ChangeTexture(ScriptCall& call) {
    const std::string name = GetTextureName(call, 1, "ChangeTexture");
    if (UIElement* element = Self(call))
        element->ChangeTexture(name);
}

// ---------------------------------------------------------------- global functions

void LaunchInGameMenu(ScriptCall&) {
    if (g_userInterface == nullptr || g_core == nullptr)
        return;
    // The message lives on this stack frame, so it is valid only until SendMessage returns.
    LaunchGameMenuMsg msg;
    g_core->SendMessage(&msg);
}

// The hero is looked up anew on each call, so the script's reading follows the current hero and no
// entity pointer is kept between steps.
void GetPlayerHPRatio(ScriptCall& call) { call.ReturnNumber(HealthRatio(FindHero(g_localPlayer))); }

void GetPlayerManaRatio(ScriptCall& call) { call.ReturnNumber(ManaRatio(FindHero(g_localPlayer))); }

void GetPlayerWeaponCooldownRatio(ScriptCall& call) {
    call.ReturnNumber(WeaponCooldownRatio(FindHero(g_localPlayer)));
}

void GenerateMinimap(ScriptCall& call) {
    const int width = call.GetInt(1);
    const int height = call.GetInt(2);
    // Without a HUD the call ends quietly, even for a size that Generate would refuse.
    if (g_userInterface == nullptr)
        return;
    if (!g_userInterface->GetMinimap().Generate(width, height))
        call.RaiseError("GenerateMinimap: size " + std::to_string(width) + " x " + std::to_string(height) +
                        " refused (each side 1 to " + std::to_string(kMaxMinimapSize) + " pixels)");
}

void CreateUIElement(ScriptCall& call) {
    // The table is read before the HUD is checked, so a missing Initialize is an error with or
    // without a HUD.
    std::unique_ptr<IUIElementScript> script = ReadElementScript(call, 1);
    // The script gets the new element's id as a number, which GetUIElement turns into a handle. It
    // is 0 when there is no HUD or when Initialize failed.
    call.ReturnNumber(g_userInterface != nullptr ? g_userInterface->CreateUIElement(std::move(script)) : 0);
}

void CreateUIElementByPlayerID(ScriptCall& call) {
    std::unique_ptr<IUIElementScript> script = ReadElementScript(call, 1);
    const long long player = IndexFromScript(call.GetNumber(2));
    // For a player who is not this machine's human, the table has been checked but its Initialize
    // is never run, and the script gets 0. An index such as 1.5 has become -1 by now and ends here
    // too.
    if (g_userInterface == nullptr || !IsLocalHumanIndex(player)) {
        call.ReturnNumber(0);
        return;
    }
    call.ReturnNumber(g_userInterface->CreateUIElement(std::move(script)));
}

void UpdateMinimap(ScriptCall&) {
    if (g_userInterface != nullptr)
        g_userInterface->GetMinimap().Update();
}

void AddPowerUpIcon(ScriptCall& call) {
    if (g_userInterface == nullptr) {
        call.ReturnNil();
        return;
    }
    // With three listed buff icons the offset is 3 * 24 + 246 = 318 across and 128.25 down. An
    // icon still in its Initialize is not counted yet, so the first one gets 246.
    call.ReturnVec2(g_userInterface->AddPowerUpIcon());
}

void GetPlayerBarRatio(ScriptCall& call) {
    // A negative or fractional argument reaches PlayerBarRatio as -1, not as an error.
    const long long bar = IndexFromScript(call.GetNumber(1));
    const long long player = IndexFromScript(call.GetNumber(2));
    call.ReturnNumber(PlayerBarRatio(bar, player));
}

void GetUIElement(ScriptCall& call) {
    const uint32_t id = IdFromScript(call.GetNumber(1));
    // Only listed elements are found, so an element still in its Initialize gives nil here. The
    // returned handle holds just the id and may outlast the element.
    if (g_userInterface == nullptr || g_userInterface->GetUIElement(id) == nullptr) {
        call.ReturnNil();
        return;
    }
    call.ReturnHandle(UI_ELEMENT_CLASS, id);
}

// The same constant is the step by which the row closes up after a removal, so icons made in this
// size stay aligned.
void GetBuffSize(ScriptCall& call) { call.ReturnVec2(glm::vec2(kBuffIconSize, kBuffIconSize)); }

void SetWeaponIcon(ScriptCall& call) {
    // An unusable value becomes 0, which matches no element and so clears the weapon icon. An
    // element cannot be named from its own Initialize, as it is not listed until that returns.
    const uint32_t id = IdFromScript(call.GetNumber(1));
    if (g_userInterface != nullptr)
        g_userInterface->SetWeaponIcon(id);
}

struct NamedValue {
    const char* name;
    int value;
};

// Built from the enumerators themselves, so the scripts' numbers follow any change to them.
// SCREEN_CENTRE has no name here; a script reaches it with the number 6.
constexpr NamedValue kConstants[] = {
    {"TOPLEFT", TOPLEFT},     {"TOPRIGHT", TOPRIGHT},   {"BOTTOMLEFT", BOTTOMLEFT}, {"BOTTOMRIGHT", BOTTOMRIGHT},
    {"TOPCENTER", TOPCENTER}, {"BOTTOMCENTER", BOTTOMCENTER}, {"HEALTHBAR", HEALTHBAR}, {"MANABAR", MANABAR},
    {"ATTACKBAR", ATTACKBAR},
};

} // namespace

std::unique_ptr<IUIElementScript> ReadElementScript(const ScriptCall& call, int index) {
    ScriptRef initialize = call.GetFunctionField(index, "Initialize");
    // Only a field that is nil raises the error. A field holding something other than a function
    // gets past this check, and the element is then made without an Initialize call.
    if (!initialize.IsSet() && call.IsFieldNil(index, "Initialize"))
        call.RaiseError("UI must have Initialize function");
    // This and UIAction may be absent: without UIUpdate the step passes the element over, and
    // without UIAction a clickable element still takes the click.
    ScriptRef update = call.GetFunctionField(index, "UIUpdate");
    ScriptRef action = call.GetFunctionField(index, "UIAction");
    return std::make_unique<LuaElementScript>(std::move(initialize), std::move(update), std::move(action));
}

void RegisterUserInterfaceScript(ScriptRegistry& registry) {
    // The number beside each name is the count of arguments its function reads, here and in the
    // global functions below, so the two must change together.
    registry.AddClass(UI_ELEMENT_CLASS, {{"SetPosition", 2, &SetPosition},
                                         {"SetClickable", 1, &SetClickable},
                                         {"SetUpdateable", 1, &SetUpdateable},
                                         {"SetTexture", 1, &SetTexture},
                                         {"UpdateTextureScale", 1, &UpdateTextureScale},
                                         {"SetRotation", 1, &SetRotation},
                                         {"SetRelativePosition", 3, &SetRelativePosition},
                                         {"MarkAsBuffIcon", 0, &MarkAsBuffIcon},
                                         {"ChangeTexture", 1, &ChangeTexture}});
    registry.AddFunction("LaunchInGameMenu", 0, &LaunchInGameMenu);
    registry.AddFunction("GetPlayerHPRatio", 0, &GetPlayerHPRatio);
    registry.AddFunction("GetPlayerManaRatio", 0, &GetPlayerManaRatio);
    registry.AddFunction("GetPlayerWeaponCooldownRatio", 0, &GetPlayerWeaponCooldownRatio);
    registry.AddFunction("GenerateMinimap", 2, &GenerateMinimap);
    registry.AddFunction("CreateUIElement", 1, &CreateUIElement);
    registry.AddFunction("CreateUIElementByPlayerID", 2, &CreateUIElementByPlayerID);
    registry.AddFunction("UpdateMinimap", 0, &UpdateMinimap);
    registry.AddFunction("AddPowerUpIcon", 0, &AddPowerUpIcon);
    registry.AddFunction("GetPlayerBarRatio", 2, &GetPlayerBarRatio);
    registry.AddFunction("GetUIElement", 1, &GetUIElement);
    registry.AddFunction("GetBuffSize", 0, &GetBuffSize);
    registry.AddFunction("SetWeaponIcon", 1, &SetWeaponIcon);
    for (const NamedValue& entry : kConstants)
        registry.AddConstant(entry.name, entry.value);
}
