// One picture button of a menu: its callback and argument, its placement rule (stretched to
// screen fractions, or centred on an anchor with an offset), its hit rectangle and its
// picture in the upper layer of the UI image renderer.
#pragma once

#include "Graphics/UIImage.h"

#include <glm/vec2.hpp>

#include <string>

// A button's action; the argument is the button's own (often null).
using MenuCallback = void (*)(void* argument);
// The default callback: does nothing.
void NoMenuAction(void* argument);

// Placement rules when not stretched; the values are the user interface's screen corners.
enum MenuAnchor : int {
    MENU_ANCHOR_BOTTOMLEFT = 2,
    MENU_ANCHOR_BOTTOMRIGHT = 3,
    MENU_ANCHOR_TOPCENTER = 4,
    MENU_ANCHOR_BOTTOMCENTER = 5,
    MENU_ANCHOR_SCREENCENTER = 6,
};

// The picture every button and overlay starts with.
extern const char* const kBlankPicture;

class MenuButton {
public:
    // frameCount: cells side by side in the picture file (1, 2 or 3); the first is shown.
    explicit MenuButton(int frameCount);
    // Copies every field, the picture's state included, but not its registration.
    MenuButton(const MenuButton& other) = default;
    MenuButton& operator=(const MenuButton&) = delete;
    // Removes every entry of the picture from the layer it was last shown in.
    virtual ~MenuButton();

    // The rectangle from the placement rule on a screen of that size (W, H), then the
    // picture's position, size and matrix.
    void Layout(const glm::vec2& screen);
    // Puts the picture path, place, size and rotation on the picture and shows it in layer 1.
    // Every call appends another entry; one hide removes them all.
    virtual void Refresh();
    // Plays "SelectButton" (except for the splash screens' callbacks), then runs the callback.
    // The callback may close the menu that holds this button: nothing here runs after it.
    void Press();
    // True when the point lies in the rectangle, edges included.
    [[nodiscard]] bool Contains(const glm::vec2& point) const;

    MenuCallback m_callback = NoMenuAction;
    float m_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};       // left, top, right, bottom; window pixels
    float m_fractions[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x0, y0, x1, y1 of W and H (stretch mode)
    glm::vec2 m_centre{0.0f, 0.0f};
    glm::vec2 m_halfSize{1.0f, 1.0f};
    float m_rotation = 0.0f;  // degrees
    void* m_argument = nullptr;  // handed to the callback; not owned
    bool m_stretch = false;
    int m_anchor = 0;  // a MenuAnchor; other values leave the centre where it is
    glm::vec2 m_offset{0.0f, 0.0f};
    UIImage m_picture;
    std::string m_picturePath;
};
