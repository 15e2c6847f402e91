// One HUD element: a window-pixel box drawn as one picture of the 2D layer and driven by the
// callbacks of the script table that made it. Placed either by a box in fractions of the
// window (absolute) or by a size and an offset from a screen corner (relative).
#pragma once

#include "Graphics/UIImage.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>

class UIElement;

// The anchors of relative placement; a number from a script, so any other value may arrive.
enum ScreenCorner {
    CORNER_NONE = -1,
    TOPLEFT = 0,
    TOPRIGHT = 1,
    BOTTOMLEFT = 2,
    BOTTOMRIGHT = 3,
    TOPCENTER = 4,
    BOTTOMCENTER = 5,
    SCREEN_CENTRE = 6,  // the offset is taken from the centre towards the top-left
};

// The largest side of an element a script may ask for, in pixels.
constexpr float kMaxElementSize = 16384.0f;

// The picture every element shows until its script names another.
constexpr const char* DEFAULT_ELEMENT_TEXTURE = "Assets\\UserInterface\\blankimage.png";

// The script table behind an element: which callbacks it holds as functions, and the calls.
// A call returns false when the script raised an error; the script side has logged it.
class IUIElementScript {
public:
    virtual ~IUIElementScript() = default;
    virtual bool HasInitialize() const = 0;
    virtual bool HasUpdate() const = 0;
    virtual bool HasAction() const = 0;
    // Initialize(nil, element): once, before the element is shown.
    [[nodiscard]] virtual bool CallInitialize(UIElement& element) = 0;
    // UIUpdate(nil, dt, element): every game step, dt in seconds.
    [[nodiscard]] virtual bool CallUpdate(float dt, UIElement& element) = 0;
    // UIAction(): a click on the element.
    [[nodiscard]] virtual bool CallAction() = 0;
};

// Window pixels, origin top-left, y down.
struct UIBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The window size every layout reads: the graphics system's, (0, 0) without one.
glm::vec2 GetWindowSize();

// The folder of the HUD's pictures.
constexpr const char* HUD_PICTURE_FOLDER = "Assets/UserInterface/";

// Whether an element may show the texture of that name, which came from a script or the
// design: the minimap, or a picture of HUD_PICTURE_FOLDER (either slash) that exists. A missing
// file would stop the game when the picture loads; the folder's pictures are the ones the
// picture tests check, and a game started from the menus loads all of them at once.
[[nodiscard]] bool IsHudTextureName(const std::string& name);

class UIElement {
public:
    explicit UIElement(uint32_t id);
    // Leaves the picture layer it is shown in.
    ~UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    // The table's callbacks; owned from now on.
    void SetScript(std::unique_ptr<IUIElementScript> script);
    // The script's Initialize, then the picture takes the texture name, the centre, twice the
    // half size and the rotation, and is shown in layer 0. False, with nothing shown, when
    // Initialize raised an error.
    [[nodiscard]] bool Initialize();

    // Absolute placement by a box in fractions of the window; the picture follows at the next
    // layout (or at initialization).
    void SetPosition(const glm::vec2& topLeft, const glm::vec2& bottomRight);
    // Relative placement: size and offset in pixels from a corner; laid out at once.
    void SetRelativePosition(const glm::vec2& size, const glm::vec2& offset, int corner);
    // Absolute: the picture alone takes the size until the next layout. Relative: the new
    // size, keeping the two edges at a corner 0-3 where they were.
    void UpdateTextureScale(const glm::vec2& size);
    // The layout for the current window size; the picture takes position and size.
    void UpdatePosition();
    // Stored; the picture takes it at initialization.
    void SetTexture(const std::string& name) { m_textureName = name; }
    // Stored and given to the picture at once.
    void ChangeTexture(const std::string& name);
    // Degrees; the picture takes it at initialization only.
    void SetRotation(float degrees) { m_rotation = degrees; }
    void SetClickable(bool clickable) { m_clickable = clickable; }
    void SetUpdateable(bool updateable) { m_updateable = updateable; }
    // Counts only while the element is being initialized: it is listed as a buff icon then.
    void MarkAsBuffIcon() { m_buffIcon = true; }
    // The buff row's move: relative, half the buff icon size, the offset moved by dx along
    // the row, laid out again.
    void MoveAlongBuffRow(float dx, const glm::vec2& buffSize);
    // Leaves the picture layer: the element is gone from the HUD but not yet freed.
    void Hide();

    // Edges included.
    [[nodiscard]] bool Contains(float x, float y) const;

    uint32_t GetId() const { return m_id; }
    const UIBox& GetBox() const { return m_box; }
    const glm::vec2& GetCentre() const { return m_centre; }
    const glm::vec2& GetHalfSize() const { return m_halfSize; }
    const glm::vec2& GetOffset() const { return m_offset; }
    int GetCorner() const { return m_corner; }
    bool IsAbsolute() const { return m_absolute; }
    bool IsClickable() const { return m_clickable; }
    bool IsUpdateable() const { return m_updateable; }
    bool IsBuffIcon() const { return m_buffIcon; }
    const std::string& GetTextureName() const { return m_textureName; }
    const UIImage& GetImage() const { return m_image; }
    IUIElementScript* GetScript() const { return m_script.get(); }

private:
    void BoxFromNormalised(const glm::vec2& window);

    UIBox m_box;         // pixels: the click area
    UIBox m_normalised;  // fractions of the window (absolute placement)
    glm::vec2 m_centre{0.0f, 0.0f};
    glm::vec2 m_halfSize{1.0f, 1.0f};
    float m_rotation = 0.0f;  // degrees
    bool m_clickable = false;
    bool m_updateable = false;
    bool m_absolute = true;
    bool m_buffIcon = false;
    int m_corner = CORNER_NONE;  // a ScreenCorner, or any number a script gave
    glm::vec2 m_offset{0.0f, 0.0f};
    std::unique_ptr<IUIElementScript> m_script;
    UIImage m_image{1, 0, DEFAULT_ELEMENT_TEXTURE};
    std::string m_textureName = DEFAULT_ELEMENT_TEXTURE;
    uint32_t m_id;
};
