// A HUD element's placement, its picture and its initialization.
#include "UserInterface/UIElement.h"

#include "Graphics/Graphics.h"

#include <filesystem>
#include <system_error>

// Keeps a HUD element's box, centre and half size in pixels in step with the window and hands them
// to its picture. UpdatePosition is the central layout step: it rebuilds the geometry from the
// stored window fractions or from the corner offset, so a changed window needs only that call.
// SetPosition works out the box but leaves the picture to Initialize or the next layout.
// Initialize runs the script before it fills the picture, so what the script sets is there when
// the picture is first shown.
glm::vec2 GetWindowSize() {
    if (g_graphics == nullptr)
        return glm::vec2(0.0f, 0.0f);
    return glm::vec2(float(g_graphics->m_width), float(g_graphics->m_height));
}

bool IsHudTextureName(const std::string& name) {
    if (name == MINIMAP_TEXTURE_NAME)
        return true;
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const std::string folder = HUD_PICTURE_FOLDER;
    // The folder name alone is refused, and so is a ".." anywhere in the name, which could lead
    // out of the folder. The comparison is case-sensitive.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0 ||
        path.find("..") != std::string::npos)
        return false;
    // Without a graphics system no picture is ever loaded, so none can be missing.
    std::error_code error;
    // With the error code passed in, a failed file query gives false instead of throwing.
    return g_graphics == nullptr || std::filesystem::is_regular_file(g_graphics->m_resources.FilePath(path), error);
}

UIElement::UIElement(uint32_t id) : m_id(id) {}

UIElement::~UIElement() { m_image.Hide(); }

void UIElement::SetScript(std::unique_ptr<IUIElementScript> script) { m_script = std::move(script); }

bool UIElement::Initialize() {
    // An element without a script or without an Initialize function skips the call and is still
    // shown.
    if (m_script && m_script->HasInitialize() && !m_script->CallInitialize(*this))
        return false;
    m_image.m_textureName = m_textureName;
    m_image.m_position = m_centre;
    m_image.m_size = m_halfSize * 2.0f;
    m_image.m_rotation = m_rotation;
    m_image.Show(false);
    return true;
}

void UIElement::BoxFromNormalised(const glm::vec2& window) {
    m_box.left = m_normalised.left * window.x;
    m_box.top = m_normalised.top * window.y;
    m_box.right = m_normalised.right * window.x;
    m_box.bottom = m_normalised.bottom * window.y;
    // Fractions 0.25 to 0.75 of an 800 pixel wide window give left 200 and right 600, so half size
    // 200 and centre 400.
    m_halfSize = glm::vec2((m_box.right - m_box.left) / 2.0f, (m_box.bottom - m_box.top) / 2.0f);
    m_centre = glm::vec2(m_box.left + m_halfSize.x, m_box.top + m_halfSize.y);
}

void UIElement::SetPosition(const glm::vec2& topLeft, const glm::vec2& bottomRight) {
    m_normalised = UIBox{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    BoxFromNormalised(GetWindowSize());
}

void UIElement::SetRelativePosition(const glm::vec2& size, const glm::vec2& offset, int corner) {
    m_absolute = false;
    m_halfSize = size / 2.0f;
    m_offset = offset;
    m_corner = corner;
    UpdatePosition();
}

void UIElement::UpdateTextureScale(const glm::vec2& size) {
    if (m_absolute) {
        m_image.m_size = size;
        m_image.UpdateMatrix();
        return;
    }
    // At TOPLEFT with offset 70 and half width 50 the left edge is at 20; a new width of 60 makes
    // the half 30 and the offset 50, so the edge is still at 20.
    const glm::vec2 newHalf = size / 2.0f;
    // The centre moves by the change of half size, so the edges at the anchoring corner stay.
    if (m_corner >= TOPLEFT && m_corner <= BOTTOMRIGHT)
        m_offset -= m_halfSize - newHalf;
    // Stored only now, because the offset's change needs the old half size.
    m_halfSize = newHalf;
    UpdatePosition();
}

void UIElement::UpdatePosition() {
    const glm::vec2 window = GetWindowSize();
    if (m_absolute) {
        BoxFromNormalised(window);
    } else if (m_corner >= TOPLEFT && m_corner <= SCREEN_CENTRE) {
        const float w = window.x, h = window.y, ox = m_offset.x, oy = m_offset.y;
        // Indexed by ScreenCorner, so the order must match its values 0 to 6. In an 800 x 600
        // window, BOTTOMRIGHT with offset (30, 20) gives the centre (770, 580). A corner outside
        // the range skips this branch and keeps the former centre and box.
        const glm::vec2 centres[] = {
            {ox, oy}, {w - ox, oy}, {ox, h - oy}, {w - ox, h - oy}, {w / 2.0f, oy}, {w / 2.0f, h - oy},
            {w / 2.0f - ox, h / 2.0f - oy},
        };
        m_centre = centres[m_corner];
        m_box = UIBox{m_centre.x - m_halfSize.x, m_centre.y - m_halfSize.y, m_centre.x + m_halfSize.x,
                      m_centre.y + m_halfSize.y};
    }
    m_image.m_position = m_centre;
    m_image.m_size = m_halfSize * 2.0f;
    m_image.UpdateMatrix();
}

void UIElement::ChangeTexture(const std::string& name) {
    m_textureName = name;
    m_image.SetTexture(name);
}

void UIElement::MoveAlongBuffRow(float dx, const glm::vec2& buffSize) {
    m_absolute = false;
    m_halfSize = buffSize / 2.0f;
    m_offset.x += dx;
    UpdatePosition();
}

void UIElement::Hide() { m_image.Hide(); }

bool UIElement::Contains(float x, float y) const {
    return m_box.left <= x && x <= m_box.right && m_box.top <= y && y <= m_box.bottom;
}
