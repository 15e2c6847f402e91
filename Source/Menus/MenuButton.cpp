// Button placement, pictures and presses.
#include "Menus/MenuButton.h"

#include "Graphics/UIImageRenderer.h"
#include "Menus/MenuCallbacks.h"
#include "Menus/MenuSystem.h"

// Layout turns the placement rule into m_rect, m_centre and m_halfSize. Refresh copies centre and
// size to the picture and shows it, while Contains tests m_rect, so both depend on an earlier
// Layout. Press runs the callback that the menu gave the button.
const char* const kBlankPicture = "Assets\\Menu\\blankimage.png";

void NoMenuAction(void* argument) { (void)argument; }

MenuButton::MenuButton(int frameCount) : m_picture(frameCount, 0, kBlankPicture) {}

MenuButton::~MenuButton() {
    // The picture is handed over by address, so its entries must go before m_picture is destroyed.
    // There may be no active renderer left by then.
    if (UIImageRenderer* renderer = UIImageRenderer::Active())
        renderer->RemoveImage(&m_picture, m_picture.m_upperLayer);
}

void MenuButton::Layout(const glm::vec2& screen) {
    const float w = screen.x;
    const float h = screen.y;
    if (m_stretch) {
        m_rect[0] = m_fractions[0] * w;
        m_rect[1] = m_fractions[1] * h;
        m_rect[2] = m_fractions[2] * w;
        m_rect[3] = m_fractions[3] * h;
        // Fractions 0.25 and 0.75 on a width of 800 give edges 200 and 600, half width 200 and
        // centre 400.
        m_halfSize = glm::vec2((m_rect[2] - m_rect[0]) * 0.5f, (m_rect[3] - m_rect[1]) * 0.5f);
        m_centre = glm::vec2(m_rect[0] + m_halfSize.x, m_rect[1] + m_halfSize.y);
    } else {
        switch (m_anchor) {
        case MENU_ANCHOR_BOTTOMLEFT:
            // Window y grows downwards, so a bottom anchor subtracts the offset: 50 on a height of
            // 600 puts the centre at 550.
            m_centre = glm::vec2(m_offset.x, h - m_offset.y);
            break;
        case MENU_ANCHOR_BOTTOMRIGHT:
            m_centre = glm::vec2(w - m_offset.x, h - m_offset.y);
            break;
        case MENU_ANCHOR_TOPCENTER:
            m_centre = glm::vec2(w / 2.0f + m_offset.x, m_offset.y);
            break;
        case MENU_ANCHOR_BOTTOMCENTER:
            m_centre = glm::vec2(w / 2.0f, h - m_offset.y);
            break;
        case MENU_ANCHOR_SCREENCENTER:
            // A positive offset moves the button left and up from the middle of the screen here.
            m_centre = glm::vec2(w / 2.0f - m_offset.x, h / 2.0f - m_offset.y);
            break;
        default:
            break;
        }
        m_rect[0] = m_centre.x - m_halfSize.x;
        m_rect[1] = m_centre.y - m_halfSize.y;
        m_rect[2] = m_centre.x + m_halfSize.x;
        m_rect[3] = m_centre.y + m_halfSize.y;
    }
    m_picture.m_position = m_centre;
    m_picture.m_size = m_halfSize * 2.0f;
    m_picture.UpdateMatrix();
}

void MenuButton::Refresh() {
    m_picture.m_textureName = m_picturePath;
    m_picture.m_position = m_centre;
    m_picture.m_size = m_halfSize * 2.0f;
    m_picture.m_rotation = m_rotation;
    m_picture.Show(true);
}

void MenuButton::Press() {
    if (!IsSplashCallback(m_callback) && g_menuSystem != nullptr)
        g_menuSystem->PlaySound("SelectButton");
    // Last: the callback may close this button's menu (deleted at the next menu tick).
    m_callback(m_argument);
}

bool MenuButton::Contains(const glm::vec2& point) const {
    return point.x >= m_rect[0] && point.x <= m_rect[2] && point.y >= m_rect[1] && point.y <= m_rect[3];
}
