// The shared menu behaviour: life cycle, column layout, navigation and frames.
#include "Menus/IMenu.h"

#include "Base/Assert.h"
#include "Graphics/UIImageRenderer.h"
#include "Main/Messages.h"
#include "Menus/MenuSystem.h"

#include <algorithm>

namespace {

// Lays out buttons in a column over a panel, and turns keys, pad, stick and mouse into changes of
// one selected index or a press of that button. The base constructor puts the menu on the stack
// first; the derived class then adds its buttons and sizes the background last, since positions
// and panel height both follow from the button count. Update shows the selection purely by
// choosing each picture's frame.
constexpr float kButtonHalfWidth = 134.5f;
constexpr float kButtonHalfHeight = 30.5f;
constexpr float kColumnTop = 80.0f;    // the first button's centre is one step below it
constexpr float kColumnStep = 69.0f;   // button height 61 plus the gap
constexpr float kPanelHalfWidth = 148.5f;
constexpr int kStickMove = 20000;      // beyond this the stick moves the selection
// Values between the two limits change nothing, so a stick trembling around 20000 does not step
// again and again.
constexpr int kStickRest = 9999;       // within this it counts as let go

const char* const kBlankBackground = "Assets\\Menu\\blankbackground.png";

} // namespace

IMenu::IMenu() {
    QASSERT(g_menuSystem != nullptr);
    m_buttons.reserve(kMaxMenuButtons);
    // Only the base part of the object exists here, so a virtual call made on this menu during the
    // push reaches IMenu's version, not the derived menu's.
    g_menuSystem->PushMenu(this);
    m_overlay.m_picturePath = kBlankPicture;
    m_overlay.Refresh();
    m_background.m_picturePath = kBlankBackground;
    m_background.Refresh();
    // Turns off the picture that Refresh has just shown. It stays hidden until SetBackground
    // refreshes it with the real panel.
    TogglePicture(m_background);
}

IMenu::~IMenu() = default;

glm::vec2 IMenu::Screen() { return g_menuSystem != nullptr ? g_menuSystem->Services().GetScreenSize() : glm::vec2(0.0f); }

void IMenu::TogglePicture(MenuButton& button) {
    UIImage& picture = button.m_picture;
    // The flag flips even when no renderer is active, so it records the wanted state and not
    // whether the picture is listed.
    picture.m_shown = !picture.m_shown;
    UIImageRenderer* renderer = UIImageRenderer::Active();
    if (renderer == nullptr)
        return;
    // Registered directly: hiding through the picture would also forget its texture name.
    if (picture.m_shown)
        renderer->AddImage(&picture, picture.m_upperLayer);
    else
        renderer->RemoveImage(&picture, picture.m_upperLayer);
}

// ---- Building ------------------------------------------------------------------------------

MenuButton& IMenu::AppendButton(int frameCount) {
    // Past the reserved room the buttons would move while the renderer lists their pictures.
    QASSERT(m_buttons.size() < kMaxMenuButtons);
    m_buttons.emplace_back(frameCount);
    return m_buttons.back();
}

void IMenu::AddButton(const std::string& picturePath, MenuCallback callback) {
    MenuButton& button = AppendButton(3);
    // Counted after the append, so the first button has k = 1 and its centre at 80 + 69 = 149; the
    // second is at 218.
    const float k = float(m_buttons.size());
    button.m_halfSize = glm::vec2(kButtonHalfWidth, kButtonHalfHeight);
    button.m_stretch = false;
    button.m_anchor = MENU_ANCHOR_TOPCENTER;
    button.m_offset = glm::vec2(0.0f, kColumnTop + kColumnStep * k);
    button.Layout(Screen());
    button.m_callback = callback;
    button.m_picturePath = picturePath;
    button.Refresh();
}

void IMenu::SetBackground(const std::string& picturePath) {
    // One step more than the buttons need, plus 20: three buttons give 69 * 4 + 20 = 296.
    const float h = kColumnStep * float(m_buttons.size() + 1) + 20.0f;
    m_background.m_halfSize = glm::vec2(kPanelHalfWidth, h / 2.0f);
    m_background.m_stretch = false;
    m_background.m_anchor = MENU_ANCHOR_TOPCENTER;
    // Half the height cancels out, so the panel's top edge is at 80 - 25 = 55 for any number of
    // buttons and the panel grows only downwards.
    m_background.m_offset = glm::vec2(0.0f, h / 2.0f + kColumnTop - 25.0f);
    m_background.Layout(Screen());
    m_background.m_picturePath = picturePath;
    m_background.Refresh();
}

// ---- Navigation ----------------------------------------------------------------------------

void IMenu::SelectNext() {
    if (m_buttons.empty())
        return;
    // The remainder wraps the last button to the first. With a single button the selection stays
    // at 0, but the sound still plays.
    m_selected = (m_selected + 1) % int(m_buttons.size());
    g_menuSystem->PlaySound("ChangeButton");
}

void IMenu::SelectPrevious() {
    if (m_buttons.empty())
        return;
    // Tested explicitly because the remainder of a negative number is negative in C++: -1 % 6 is
    // -1, not 5.
    m_selected = m_selected - 1 < 0 ? int(m_buttons.size()) - 1 : m_selected - 1;
    g_menuSystem->PlaySound("ChangeButton");
}

void IMenu::OnKey(int scancode, const uint8_t* keys, bool pressed) {
    (void)keys;
    if (!pressed)
        return;
    switch (scancode) {
    case MENU_KEY_S:
    case MENU_KEY_D:
    case MENU_KEY_DOWN:
    case MENU_KEY_RIGHT:
        SelectNext();
        break;
    case MENU_KEY_W:
    case MENU_KEY_A:
    case MENU_KEY_UP:
    case MENU_KEY_LEFT:
        SelectPrevious();
        break;
    case MENU_KEY_RETURN:
        // An empty menu still has m_selected at 0, so the index is usable only after this test.
        if (!m_buttons.empty())
            m_buttons[size_t(m_selected)].Press();
        break;
    default:
        break;
    }
}

void IMenu::OnControllerButton(int button, bool pressed) {
    if (!pressed)
        return;
    switch (button) {
    case MENU_PAD_A:
        if (!m_buttons.empty())
            m_buttons[size_t(m_selected)].Press();
        break;
    case MENU_PAD_DPAD_DOWN:
    case MENU_PAD_DPAD_RIGHT:
        SelectNext();
        break;
    case MENU_PAD_DPAD_UP:
    case MENU_PAD_DPAD_LEFT:
        SelectPrevious();
        break;
    default:
        break;
    }
}

void IMenu::OnControllerAxis(int axis, int value) {
    if (axis != MENU_AXIS_LEFT_Y)
        return;
    // Negative is up. A push to 25000 selects once and sets the latch; easing back to 15000 and
    // pushing again does nothing. The stick must first report a value from -9999 to 9999, so a
    // jump straight from one end to the other is ignored too.
    if (value < -kStickMove && !m_stickLatch) {
        SelectPrevious();
        m_stickLatch = true;
    } else if (value > kStickMove && !m_stickLatch) {
        SelectNext();
        m_stickLatch = true;
    } else if (value >= -kStickRest && value <= kStickRest) {
        m_stickLatch = false;
    }
}

void IMenu::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_WINDOW_RESIZE:
    case MSG_RESOLUTION_UPDATE:
        Relayout();
        break;
    case MSG_MOUSE_MOVE: {
        const MouseMoveMsg* move = static_cast<const MouseMoveMsg*>(msg);
        const glm::vec2 point(move->m_x, move->m_y);
        // The first button containing the point wins and ends the search. The sound plays only
        // when the selection changes, so moving within one button is silent, and a point outside
        // them all keeps the old selection.
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            if (!m_buttons[i].Contains(point))
                continue;
            if (int(i) != m_selected) {
                m_selected = int(i);
                g_menuSystem->PlaySound("ChangeButton");
            }
            break;
        }
        break;
    }
    default:
        break;
    }
}

// ---- Per tick and visibility ---------------------------------------------------------------

void IMenu::Update(float dt) {
    (void)dt;
    // Every button first gets its unselected frame, then the selected one is overridden below.
    // With m_frameX at 3 these are frames 2 and 1; with 1 both come to 0, so a single-frame
    // picture never leaves its only frame.
    for (MenuButton& button : m_buttons)
        button.m_picture.m_frameY = std::min(button.m_picture.m_frameX - 1, 2);
    if (m_selected >= 0 && size_t(m_selected) < m_buttons.size()) {
        UIImage& picture = m_buttons[size_t(m_selected)].m_picture;
        picture.m_frameY = std::min(picture.m_frameX - 1, 1);
    }
}

void IMenu::ToggleVisible() {
    // Flags are inverted, not set, so a second call restores what the first one changed. Pictures
    // that reappear are appended in this order: buttons, background, overlay.
    for (MenuButton& button : m_buttons)
        TogglePicture(button);
    TogglePicture(m_background);
    TogglePicture(m_overlay);
}

void IMenu::Relayout() {
    // Read once so that all the pieces are placed against the same size.
    const glm::vec2 screen = Screen();
    for (MenuButton& button : m_buttons)
        button.Layout(screen);
    m_background.Layout(screen);
    m_overlay.Layout(screen);
}
