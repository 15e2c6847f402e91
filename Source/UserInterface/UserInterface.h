// UserInterface: the in-game HUD, built entirely by scripts. The last state system of a game
// (the level editor has none), reached through g_userInterface. It owns the HUD elements the
// scripts make, runs "UIScripts/buildUI.lua" when it is initialized, calls the elements'
// update callbacks every game step, gives a mouse press to the element under the pointer, lays
// the elements out again when the window changes, keeps the buff icons in a row, shows the
// icon of the weapon the local hero picks up, and owns the minimap. RegisterUserInterfaceScript
// (UserInterfaceScript.h, included here) gives every Lua state its interface.
#pragma once

#include "Main/ISystem.h"
#include "UserInterface/Minimap.h"
#include "UserInterface/UIElement.h"
#include "UserInterface/UserInterfaceScript.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WeaponDef;

// The build script the HUD runs when it is initialized.
constexpr const char* HUD_BUILD_SCRIPT = "UIScripts/buildUI.lua";

// Buff icons: their size, and the offset from the top-left corner of the first one (pixels).
constexpr float kBuffIconSize = 24.0f;
constexpr float kFirstBuffIconX = 246.0f;
constexpr float kFirstBuffIconY = 128.25f;

class UserInterface : public ISystem {
public:
    // Allocates the one UserInterface and sets g_userInterface.
    static UserInterface* Create();
    // Hands the minimap to the picture layer, when one exists, for the name "Minimap".
    UserInterface();
    // Frees every element and the minimap, takes the minimap back from the picture layer and
    // clears g_userInterface.
    ~UserInterface() override;
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // Runs HUD_BUILD_SCRIPT in the running Lua state (nothing without one).
    void Initialize() override;
    std::string GetName() override { return "UserInterface"; }
    // Every updateable element's UIUpdate in creation order; dt the game step in seconds.
    void Update(float dt) override;
    // Window changes lay out again; the local player's element destruction; weapon pick-ups.
    void HandleMessage(IMessage* msg) override;

    // A new element driven by script: initialized (the script's Initialize places it), shown
    // and listed. Its id (from 1, never reused), or 0 when its Initialize raised an error,
    // in which case the element is freed.
    uint32_t CreateUIElement(std::unique_ptr<IUIElementScript> script);
    // CreateUIElement when player is the index of a human player and that player is this
    // machine's; otherwise nothing is made and the result is 0.
    uint32_t CreateUIElementByPlayerID(std::unique_ptr<IUIElementScript> script, int player);
    // The listed element of that id, or null. Valid until the element is destroyed.
    [[nodiscard]] UIElement* GetUIElement(uint32_t id) const;
    // The element a script's handle names: a listed one, or one whose Initialize is running
    // (not listed yet); null once it is destroyed.
    [[nodiscard]] UIElement* FindScriptElement(uint32_t id) const;
    // Unlists, hides and frees the element (an unknown id does nothing). A removed buff icon
    // moves every other one a slot back along the row. During a script callback the element
    // is freed once the callback has returned.
    void DestroyUIElement(uint32_t id);
    // The press at window pixel (x, y): the first created clickable element whose box holds
    // it, edges included, runs its UIAction. True when an element took it, with or without a
    // UIAction.
    [[nodiscard]] bool HandleClick(float x, float y);
    // The offset for the next buff icon: one icon width along the row per listed buff icon.
    [[nodiscard]] glm::vec2 AddPowerUpIcon() const;
    // The element of that id shows the weapon icon from now on; an unknown id clears it. It
    // takes the icon of the weapon the local hero carries in slot 1 at once, when it has one.
    void SetWeaponIcon(uint32_t id);

    Minimap& GetMinimap() { return m_minimap; }
    const std::vector<UIElement*>& GetBuffIcons() const { return m_buffIcons; }
    UIElement* GetWeaponIcon() const { return m_weaponIcon; }
    // Listed elements in creation order.
    [[nodiscard]] std::vector<UIElement*> GetElements() const;

private:
    struct Slot {
        std::unique_ptr<UIElement> element;
        bool listed = true;  // false: destroyed during a callback, freed when it returns
    };
    // Counts the script callbacks running; frees the unlisted elements when the last ends.
    class CallScope {
    public:
        explicit CallScope(UserInterface& ui);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        UserInterface& m_ui;
    };

    void ListElement(std::unique_ptr<UIElement> element);
    void UnlistElement(Slot& slot);
    void RelayoutBuffIcons();
    void RelayoutAll();
    void FreeUnlisted();
    void ShowWeaponIcon(uint32_t carrierId, const WeaponDef& weapon);
    void ChangeWeaponIcon(const WeaponDef& weapon);

    std::vector<Slot> m_elements;       // creation order; owned
    std::vector<UIElement*> m_initializing;  // elements whose Initialize runs, innermost last
    std::vector<UIElement*> m_buffIcons;  // listed buff icons in the order listed; not owned
    Minimap m_minimap;
    uint32_t m_lastId = 0;
    UIElement* m_weaponIcon = nullptr;  // not owned; cleared when that element goes
    int m_callDepth = 0;
};

extern UserInterface* g_userInterface;

// True when player is the index of a human player of g_players and that player is this
// machine's (g_localPlayer).
[[nodiscard]] bool IsLocalHumanIndex(long long player);
