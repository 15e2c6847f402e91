// The HUD system: element creation and destruction, the per-step walk, clicks, the buff icon
// row, the weapon icon and the window's messages.
#include "UserInterface/UserInterface.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Timer.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Player.h"
#include "Graphics/UIImageRenderer.h"
#include "Main/Messages.h"
#include "Script/Script.h"
#include "UserInterface/HudReadings.h"

#include <algorithm>

UserInterface* g_userInterface = nullptr;

namespace {

Timer s_uiTimer("UI");

} // namespace

bool IsLocalHumanIndex(long long player) {
    if (player < 0 || player >= static_cast<long long>(g_players.size()))
        return false;
    const Player* candidate = g_players[size_t(player)];
    return candidate != nullptr && candidate->IsHuman() && candidate == g_localPlayer;
}

// ---- Lifetime ------------------------------------------------------------------------------

UserInterface* UserInterface::Create() {
    g_userInterface = new UserInterface();
    return g_userInterface;
}

UserInterface::UserInterface() {
    if (UIImageRenderer* renderer = UIImageRenderer::Active())
        renderer->SetMinimapTexture(&m_minimap);
}

UserInterface::~UserInterface() {
    QASSERT(m_callDepth == 0);
    m_buffIcons.clear();
    m_weaponIcon = nullptr;
    m_elements.clear();
    if (UIImageRenderer* renderer = UIImageRenderer::Active())
        if (renderer->ResolveTexture(MINIMAP_TEXTURE_NAME) == &m_minimap)
            renderer->SetMinimapTexture(nullptr);
    if (g_userInterface == this)
        g_userInterface = nullptr;
}

void UserInterface::Initialize() {
    if (g_luaStateManager != nullptr)
        g_luaStateManager->ExecuteFile(HUD_BUILD_SCRIPT);
}

// ---- Script callbacks ------------------------------------------------------------------------

UserInterface::CallScope::CallScope(UserInterface& ui) : m_ui(ui) { ++m_ui.m_callDepth; }

UserInterface::CallScope::~CallScope() {
    if (--m_ui.m_callDepth == 0)
        m_ui.FreeUnlisted();
}

void UserInterface::FreeUnlisted() {
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(), [](const Slot& slot) { return !slot.listed; }),
                     m_elements.end());
}

// ---- Elements ----------------------------------------------------------------------------------

uint32_t UserInterface::CreateUIElement(std::unique_ptr<IUIElementScript> script) {
    auto element = std::make_unique<UIElement>(++m_lastId);
    element->SetScript(std::move(script));
    bool initialized = false;
    {
        CallScope scope(*this);
        m_initializing.push_back(element.get());
        initialized = element->Initialize();
        m_initializing.pop_back();
    }
    if (!initialized) {
        Log("UserInterface: element %u not made: its Initialize failed", element->GetId());
        return 0;
    }
    const uint32_t id = element->GetId();
    ListElement(std::move(element));
    return id;
}

uint32_t UserInterface::CreateUIElementByPlayerID(std::unique_ptr<IUIElementScript> script, int player) {
    if (!IsLocalHumanIndex(player))
        return 0;
    return CreateUIElement(std::move(script));
}

void UserInterface::ListElement(std::unique_ptr<UIElement> element) {
    if (element->IsBuffIcon())
        m_buffIcons.push_back(element.get());
    m_elements.push_back(Slot{std::move(element), true});
}

UIElement* UserInterface::GetUIElement(uint32_t id) const {
    for (const Slot& slot : m_elements)
        if (slot.listed && slot.element->GetId() == id)
            return slot.element.get();
    return nullptr;
}

UIElement* UserInterface::FindScriptElement(uint32_t id) const {
    for (UIElement* element : m_initializing)
        if (element->GetId() == id)
            return element;
    return GetUIElement(id);
}

std::vector<UIElement*> UserInterface::GetElements() const {
    std::vector<UIElement*> elements;
    for (const Slot& slot : m_elements)
        if (slot.listed)
            elements.push_back(slot.element.get());
    return elements;
}

void UserInterface::DestroyUIElement(uint32_t id) {
    for (Slot& slot : m_elements) {
        if (!slot.listed || slot.element->GetId() != id)
            continue;
        UnlistElement(slot);
        // A callback may be running this element's script: the element goes once it returns.
        if (m_callDepth == 0)
            FreeUnlisted();
        return;
    }
}

void UserInterface::UnlistElement(Slot& slot) {
    UIElement* element = slot.element.get();
    slot.listed = false;
    element->Hide();
    if (element == m_weaponIcon)
        m_weaponIcon = nullptr;
    // Only an icon of the row moves the others: one marked after its creation never joined it.
    const auto removed = std::remove(m_buffIcons.begin(), m_buffIcons.end(), element);
    if (removed == m_buffIcons.end())
        return;
    m_buffIcons.erase(removed, m_buffIcons.end());
    RelayoutBuffIcons();
}

void UserInterface::RelayoutBuffIcons() {
    // Every remaining icon moves back one slot, wherever the removed one stood; the next icon
    // takes the place that the count of listed icons gives it.
    for (UIElement* icon : m_buffIcons)
        icon->MoveAlongBuffRow(-kBuffIconSize, glm::vec2(kBuffIconSize, kBuffIconSize));
}

void UserInterface::RelayoutAll() {
    for (const Slot& slot : m_elements)
        if (slot.listed)
            slot.element->UpdatePosition();
}

glm::vec2 UserInterface::AddPowerUpIcon() const {
    return glm::vec2(float(m_buffIcons.size()) * kBuffIconSize + kFirstBuffIconX, kFirstBuffIconY);
}

// ---- The step and clicks -----------------------------------------------------------------------

void UserInterface::Update(float dt) {
    s_uiTimer.Start();
    {
        CallScope scope(*this);
        // By index: an update callback may make elements (appended, and run in this walk) or
        // destroy them (unlisted now, freed after the walk).
        for (size_t i = 0; i < m_elements.size(); ++i) {
            if (!m_elements[i].listed)
                continue;
            UIElement* element = m_elements[i].element.get();
            IUIElementScript* script = element->GetScript();
            if (!element->IsUpdateable() || script == nullptr || !script->HasUpdate())
                continue;
            if (!script->CallUpdate(dt, *element)) {
                // Logged by the script side; stopping here keeps one fault from filling the
                // log sixty times a second.
                Log("UserInterface: element %u stops updating after its UIUpdate failed", element->GetId());
                element->SetUpdateable(false);
            }
        }
    }
    s_uiTimer.Stop();
}

bool UserInterface::HandleClick(float x, float y) {
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (!m_elements[i].listed)
            continue;
        UIElement* element = m_elements[i].element.get();
        if (!element->IsClickable() || !element->Contains(x, y))
            continue;
        IUIElementScript* script = element->GetScript();
        if (script != nullptr && script->HasAction()) {
            CallScope scope(*this);
            (void)script->CallAction();
        }
        return true;
    }
    return false;
}

// ---- The weapon icon and messages --------------------------------------------------------------

void UserInterface::SetWeaponIcon(uint32_t id) {
    m_weaponIcon = GetUIElement(id);
    // The hero's first weapons were picked up before the HUD was built: show the one it holds.
    const WeaponDef* carried = CarriedWeapon(FindHero(g_localPlayer), 1);
    if (carried != nullptr)
        ChangeWeaponIcon(*carried);
}

void UserInterface::ShowWeaponIcon(uint32_t carrierId, const WeaponDef& weapon) {
    const Entity* carrier = GetEntity(carrierId);
    if (carrier == nullptr || g_localPlayer == nullptr || carrier->GetOwner() != g_localPlayer)
        return;
    ChangeWeaponIcon(weapon);
}

void UserInterface::ChangeWeaponIcon(const WeaponDef& weapon) {
    if (m_weaponIcon == nullptr)
        return;
    // The icon comes from the design: a name that cannot be shown leaves the last icon.
    if (!IsHudTextureName(weapon.m_icon)) {
        Log("UserInterface: weapon %s: icon \"%s\" is not a picture of %s; the weapon icon stays", weapon.name.c_str(),
            weapon.m_icon.c_str(), HUD_PICTURE_FOLDER);
        return;
    }
    m_weaponIcon->ChangeTexture(weapon.m_icon);
}

void UserInterface::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_WINDOW_RESIZE:
    case MSG_RESOLUTION_UPDATE:
        RelayoutAll();
        break;
    case MSG_DESTROY_UIELEMENT: {
        const DestroyUIElementMsg* destroy = static_cast<DestroyUIElementMsg*>(msg);
        if (IsLocalHumanIndex(destroy->m_player))
            DestroyUIElement(destroy->m_elementId);
        break;
    }
    case MSG_PICKUP_WEAPON: {
        const PickupWeaponMsg* pickup = static_cast<PickupWeaponMsg*>(msg);
        if (pickup->m_weapon != nullptr)
            ShowWeaponIcon(pickup->m_carrierId, *pickup->m_weapon);
        break;
    }
    default:
        break;
    }
}
