// The abstract menu: an ordered column of picture buttons (at most 10), a background panel,
// a full-screen overlay picture, the selected button and the navigation shared by all
// menus. A menu is opened by constructing it: the constructor puts it on the menu system's
// stack, which owns it from then on; closing hands it back to the system, which deletes it
// at the next menu tick.
#pragma once

#include "Menus/MenuButton.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IMessage;

// The most buttons a menu holds: the renderer lists button pictures by address, so the
// buttons' storage, reserved for this many at construction, must never move.
constexpr size_t kMaxMenuButtons = 10;

// SDL scancodes and game-controller values the menus read.
enum MenuInputCode : int {
    MENU_KEY_A = 4,
    MENU_KEY_D = 7,
    MENU_KEY_S = 22,
    MENU_KEY_W = 26,
    MENU_KEY_RETURN = 40,
    MENU_KEY_ESCAPE = 41,
    MENU_KEY_RIGHT = 79,
    MENU_KEY_LEFT = 80,
    MENU_KEY_DOWN = 81,
    MENU_KEY_UP = 82,
    MENU_PAD_A = 0,
    MENU_PAD_B = 1,
    MENU_PAD_START = 6,
    MENU_PAD_DPAD_UP = 11,
    MENU_PAD_DPAD_DOWN = 12,
    MENU_PAD_DPAD_LEFT = 13,
    MENU_PAD_DPAD_RIGHT = 14,
    MENU_AXIS_LEFT_Y = 1,
};

class IMenu {
public:
    // Hides the menu open now, pushes this one, shows the blank overlay and loads the blank
    // background hidden. g_menuSystem must exist.
    IMenu();
    IMenu(const IMenu&) = delete;
    IMenu& operator=(const IMenu&) = delete;
    // The buttons' pictures leave the renderer with them.
    virtual ~IMenu();

    // Creates the menu's buttons and pictures; the concrete menu's constructor calls it.
    virtual void Build() = 0;
    // Navigation: keys while pressed; keys is the keyboard state by scancode, or null.
    virtual void OnKey(int scancode, const uint8_t* keys, bool pressed);
    virtual void OnControllerButton(int button, bool pressed);
    // The left stick's vertical axis moves the selection once per push past 20000.
    virtual void OnControllerAxis(int axis, int value);
    // Resizes lay the menu out again; mouse moves select by hovering.
    virtual void HandleMessage(IMessage* msg);
    // dt: the menu tick, 1/60 s. Shows the selected button's frame.
    virtual void Update(float dt);
    // Hides every picture of a shown menu, or shows those of a hidden one (appended again).
    virtual void ToggleVisible();
    virtual void Relayout();
    // Queues this frame's texts; called every frame for the top menu, since the text pass
    // draws only what was queued for its frame and frames may come faster than menu ticks.
    virtual void QueueTexts() {}

    // Appends a button with that many frames, placed by the caller; at most kMaxMenuButtons.
    MenuButton& AppendButton(int frameCount);
    // Appends a three-frame button below the others in the centred column.
    void AddButton(const std::string& picturePath, MenuCallback callback);
    // Sizes the background panel around the buttons added so far and shows it after them.
    void SetBackground(const std::string& picturePath);
    // Selection moves, wrapping, each with the change sound.
    void SelectNext();
    void SelectPrevious();

    // Ordered, at most kMaxMenuButtons, never reallocated (see kMaxMenuButtons).
    std::vector<MenuButton> m_buttons;
    MenuButton m_background{1};
    MenuButton m_overlay{1};
    int m_selected = 0;
    bool m_stickLatch = false;

    // The screen size every layout uses (W, H), from the menu system's services.
    static glm::vec2 Screen();
    // Inverts a picture's shown flag, appending it to or removing it from its layer.
    static void TogglePicture(MenuButton& button);
};

// Opens a menu: its constructor puts it on the menu stack, which owns it from then on.
template <typename Menu, typename... Args>
Menu* OpenMenu(Args&&... args) {
    return new Menu(std::forward<Args>(args)...);
}
