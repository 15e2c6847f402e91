// The menu stack, the menu tick, the messages that open menus and the input entry points.
#include "Menus/MenuSystem.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Input/InputSystem.h"
#include "Main/Messages.h"
#include "Menus/IMenu.h"
#include "Menus/InGameMenu.h"
#include "Menus/LostConnectionMenu.h"
#include "Menus/MainMenu.h"
#include "Menus/ScoreBoardMenu.h"
#include "Menus/SplashMenu.h"

#include <utility>

// Open menus live in m_stack, where the last one gets input and updates; closed ones wait in
// m_pending until a tick deletes them. PushMenu and PopMenu also toggle the menu underneath, so
// that it hides when covered and shows when uncovered. The delayed deletion lets a button callback
// or a menu's Update close its own menu while its code is still running. Messages and keys may
// change the stack before they are passed on, so the top menu is looked up again after each such
// step.
MenuSystem* g_menuSystem = nullptr;

MenuSystem* MenuSystem::Create() {
    g_menuSystem = new MenuSystem(std::make_unique<EngineMenuServices>());
    return g_menuSystem;
}

MenuSystem* MenuSystem::Create(IMenuServices& services) {
    g_menuSystem = new MenuSystem(services);
    return g_menuSystem;
}

// The reference is bound before ownership moves into the member. Moving the unique_ptr leaves the
// object where it is, so the reference stays valid.
MenuSystem::MenuSystem(std::unique_ptr<IMenuServices> owned) : MenuSystem(*owned) {
    m_ownedServices = std::move(owned);
}

MenuSystem::MenuSystem(IMenuServices& services) : m_services(services) { Log("Created system MenuSystem"); }

MenuSystem::~MenuSystem() {
    // Just the system that installed itself takes itself out, so one that was never initialized
    // leaves the routing alone.
    if (m_installed && g_inputSystem != nullptr)
        g_inputSystem->SetMenuInput(nullptr);
    // One at a time off the lists: a destructor may send messages that reach this system.
    while (!m_stack.empty()) {
        IMenu* menu = m_stack.back();
        m_stack.pop_back();
        delete menu;
    }
    while (!m_pending.empty()) {
        IMenu* menu = m_pending.back();
        m_pending.pop_back();
        delete menu;
    }
    // Cleared after the deletions, because a menu's destructor may still send through
    // g_menuSystem, as NetworkGameMenu's does. The comparison keeps a newer system's pointer
    // intact.
    if (g_menuSystem == this)
        g_menuSystem = nullptr;
    Log("Destroyed system MenuSystem");
}

void MenuSystem::Initialize() {
    if (g_inputSystem != nullptr) {
        g_inputSystem->SetMenuInput(this);
        m_installed = true;
    }
}

// ---- The stack ---------------------------------------------------------------------------

void MenuSystem::PushMenu(IMenu* menu) {
    QASSERT(menu != nullptr);
    // The old top must be toggled before push_back, or the lookup would find the new menu and hide
    // that instead.
    if (IMenu* top = GetTopMenu())
        top->ToggleVisible();
    m_stack.push_back(menu);
}

void MenuSystem::PlaySound(const std::string& name) {
    PlaySoundMsg sound(name, glm::vec2(0.0f, 0.0f), nullptr, 1.0f);
    m_services.SendMessage(sound);
}

void MenuSystem::PopMenu() {
    if (m_stack.empty())
        return;
    if (m_services.GetCoreState() != CORE_SPLASH)
        PlaySound("SelectButton");
    IMenu* closed = m_stack.back();
    // Off the stack before the lookup, so that GetTopMenu gives the menu below.
    m_stack.pop_back();
    if (IMenu* below = GetTopMenu())
        below->ToggleVisible();
    m_pending.push_back(closed);
}

void MenuSystem::CloseAll() {
    // Each pop shows the menu below before that one is closed in turn, and outside the splash
    // state each plays the sound.
    while (!m_stack.empty())
        PopMenu();
}

void MenuSystem::ShowSplash() { OpenMenu<SplashMenu>(); }

void MenuSystem::ShowMainMenu() {
    CloseAll();
    OpenMenu<MainMenu>();
}

void MenuSystem::ShowScoreBoard() { OpenMenu<ScoreBoardMenu>(); }

bool MenuSystem::IsRootOnly() const {
    const CoreState state = m_services.GetCoreState();
    return (state == CORE_SPLASH || state == CORE_MAIN_MENU) && m_stack.size() == 1;
}

// ---- The menu tick -----------------------------------------------------------------------

void MenuSystem::Update(float dt) {
    m_accumulator += dt;
    // One step per call: a dt of 0.05 runs a single tick and leaves about 0.033 for later calls.
    if (m_accumulator >= m_interval) {
        if (IMenu* top = GetTopMenu())
            top->Update(m_interval);
        // After the top menu's Update has returned, since that may have closed the menu itself.
        DeletePending();
        m_accumulator -= m_interval;
    }
    // Looked up again: the tick may have closed or opened a menu.
    if (IMenu* top = GetTopMenu())
        top->QueueTexts();
}

void MenuSystem::DeletePending() {
    // Swapped out first: a destructor's message may close or open menus meanwhile, which
    // then wait for the next tick.
    std::vector<IMenu*> closed;
    closed.swap(m_pending);
    while (!closed.empty()) {
        IMenu* menu = closed.back();
        closed.pop_back();
        delete menu;
    }
}

// ---- Messages ----------------------------------------------------------------------------

void MenuSystem::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_LAUNCH_INGAMEMENU:
        // The message works as a switch: it closes the top menu if there is one, otherwise it
        // opens the in-game menu.
        if (HasOpenMenu())
            PopMenu();
        else
            OpenMenu<InGameMenu>();
        break;
    case MSG_WINDOW_RESIZE:
    case MSG_RESOLUTION_UPDATE: {
        // By index: a menu's reaction may not change the stack, but the stack may grow.
        for (size_t i = 0; i < m_stack.size(); ++i)
            m_stack[i]->HandleMessage(msg);
        break;
    }
    case MSG_NEWGAME:
    case MSG_LEVEL_EDITOR:
        CloseAll();
        break;
    case MSG_WINDOW_FOCUS_LOST:
        if (HasOpenMenu())
            return;  // the open menus keep the focus loss to themselves
        OpenMenu<InGameMenu>();
        break;
    case MSG_LAUNCH_SCORESCREEN:
        ShowScoreBoard();
        break;
    case MSG_LOST_CONNECTION:
        OpenMenu<LostConnectionMenu>();
        break;
    default:
        break;
    }
    // Looked up after the switch, so a menu that was just opened also receives the message that
    // opened it.
    if (IMenu* top = GetTopMenu())
        top->HandleMessage(msg);
}

// ---- Input -------------------------------------------------------------------------------

bool MenuSystem::OnKeyDown(int scancode, const uint8_t* keys) {
    if (!HasOpenMenu() && scancode != MENU_KEY_ESCAPE)
        return false;
    if (scancode == MENU_KEY_ESCAPE) {
        if (!HasOpenMenu())
            OpenMenu<InGameMenu>();
        else if (!IsRootOnly())
            PopMenu();
    }
    // After ESCAPE this is the menu just opened or uncovered, not the one that was closed.
    if (IMenu* top = GetTopMenu())
        top->OnKey(scancode, keys, true);
    return true;
}

bool MenuSystem::OnControllerButtonDown(int button) {
    if (!HasOpenMenu() && button != MENU_PAD_START)
        return false;
    // Start both opens and closes, so the two cases are exclusive; otherwise one press would open
    // the menu and close it again.
    if (button == MENU_PAD_START && !HasOpenMenu())
        OpenMenu<InGameMenu>();
    else if ((button == MENU_PAD_B || button == MENU_PAD_START) && !IsRootOnly())
        PopMenu();
    if (IMenu* top = GetTopMenu())
        top->OnControllerButton(button, true);
    return true;
}

bool MenuSystem::OnMouseDown(const glm::vec2& position) {
    IMenu* top = GetTopMenu();
    if (top == nullptr)
        return false;
    for (MenuButton& button : top->m_buttons) {
        if (button.Contains(position)) {
            button.Press();
            // Stops at the first hit, so overlapping buttons give one press. The buttons still
            // exist here even if the callback closed the menu, because deletion waits for a tick.
            break;
        }
    }
    return true;
}

bool MenuSystem::OnKeyDown(int scancode) { return OnKeyDown(scancode, m_services.GetKeyboardState()); }

bool MenuSystem::OnMouseDown(int button, const glm::vec2& position) {
    (void)button;  // any mouse button presses
    return OnMouseDown(position);
}

void MenuSystem::TopMenuOnKey(int scancode, bool down) {
    // Unlike OnKeyDown, this opens and closes nothing itself, and it passes releases on as well as
    // presses.
    if (IMenu* top = GetTopMenu())
        top->OnKey(scancode, m_services.GetKeyboardState(), down);
}

void MenuSystem::TopMenuOnControllerButton(int button, bool down) {
    if (IMenu* top = GetTopMenu())
        top->OnControllerButton(button, down);
}

void MenuSystem::TopMenuOnControllerAxis(int axis, int value) {
    if (IMenu* top = GetTopMenu())
        top->OnControllerAxis(axis, value);
}
