// Handler switching, mouse routing and the event pump's input side.
#include "Input/InputSystem.h"

#include "Input/InputServices.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Main/WindowsSystem.h"

InputSystem* g_inputSystem = nullptr;

// Replaces the global pointer without deleting a system it may already name.
InputSystem* InputSystem::Create(std::unique_ptr<IInputServices> services) {
    g_inputSystem = new InputSystem(std::move(services));
    return g_inputSystem;
}

// The delegated constructor binds its references to *owned first, and the move then transfers
// ownership of the same object, so they stay valid. owned must not be null.
InputSystem::InputSystem(std::unique_ptr<IInputServices> owned) : InputSystem(*owned) {
    m_ownedServices = std::move(owned);
}

// Starting on the dummy handler means m_current is never null, which the forwarding methods rely
// on.
InputSystem::InputSystem(IInputServices& services)
    : m_gameInput(services), m_dummyInput(services), m_services(services), m_current(&m_dummyInput) {}

InputSystem::~InputSystem() {
    // Only a system that Initialize installed removes itself from the routing.
    if (m_installed && g_windowsSystem != nullptr)
        g_windowsSystem->SetInputTargets(nullptr);
    // A newer system may have taken over the global pointer, and that one must stay.
    if (g_inputSystem == this)
        g_inputSystem = nullptr;
}

void InputSystem::Initialize() {
    m_dummyInput.Reset();
    // Reads the camera's right vector, so the services must be able to answer by now.
    m_gameInput.Reset();
    m_current = &m_dummyInput;
    if (g_windowsSystem != nullptr) {
        g_windowsSystem->SetInputTargets(this);
        m_installed = true;
    }
}

// Only the selected handler gets time; the game handler's command timer rests while another one is
// current.
void InputSystem::Update(float dt) { m_current->Update(dt); }

// msg must not be null. Held input is not released on a switch to the dummy handler, which is why
// loading a game clears it.
void InputSystem::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_GAMELOADED:
        // Releases of the last game went to the dummy handler while the level changed.
        m_gameInput.ClearHeldInput();
        m_current = &m_gameInput;
        break;
    case MSG_RESTART:
        // In the level editor a restart keeps the current handler, so the editor's own input stays
        // in use.
        if (g_core == nullptr || g_core->m_state != CORE_LEVEL_EDITOR)
            m_current = &m_dummyInput;
        break;
    case MSG_LOAD_NEXT_LEVEL:
    case MSG_QUIT:
    case MSG_EXITGAME:
        m_current = &m_dummyInput;
        break;
    case MSG_LEVEL_EDITOR_CREATED: {
        // The cast relies on the type tag alone. The handler is not owned and must live as long as
        // it is selected; a null one selects the dummy.
        IGameInput* editorInput = static_cast<LevelEditorCreated*>(msg)->m_input;
        m_current = editorInput != nullptr ? editorInput : &m_dummyInput;
        break;
    }
    case MSG_LAUNCH_SCORESCREEN:
        // The handler stays selected afterwards; only its actions end.
        m_current->StopActions(msg);
        break;
    case MSG_LAUNCH_INGAMEMENU:
    case MSG_WINDOW_FOCUS_LOST:
        // A menu opens (or the window is left): the releases of what is held now go to the
        // menu or nowhere, so let go here.
        m_current->ReleaseHeldInput();
        break;
    default:
        break;
    }
}

// The first taker ends the routing, so a click on a menu or the HUD never starts an attack.
void InputSystem::OnMouseButtonDown(int button, const glm::vec2& position) {
    if (m_menu != nullptr && m_menu->OnMouseDown(button, position))
        return;
    if (m_services.HudHandleClick(button, position))
        return;
    m_current->OnMouseDown(button, position);
}

// The HUD is not asked here: the release of a click it took still reaches the handler.
void InputSystem::OnMouseButtonUp(int button, const glm::vec2& position) {
    if (IsMenuOpen())
        return;
    m_current->OnMouseUp(button, position);
}

// ---- The event pump's side -------------------------------------------------------------------

bool InputSystem::IsMenuOpen() { return m_menu != nullptr && m_menu->IsMenuOpen(); }
// Without a menu system nothing is consumed, and false lets the key go on.
bool InputSystem::MenuOnKeyDown(int scancode) { return m_menu != nullptr && m_menu->OnKeyDown(scancode); }
bool InputSystem::MenuOnControllerButtonDown(int button) {
    return m_menu != nullptr && m_menu->OnControllerButtonDown(button);
}
void InputSystem::TopMenuOnKey(int scancode, bool down) {
    if (m_menu != nullptr)
        m_menu->TopMenuOnKey(scancode, down);
}
void InputSystem::TopMenuOnControllerButton(int button, bool down) {
    if (m_menu != nullptr)
        m_menu->TopMenuOnControllerButton(button, down);
}
void InputSystem::TopMenuOnControllerAxis(int axis, int value) {
    if (m_menu != nullptr)
        m_menu->TopMenuOnControllerAxis(axis, value);
}
// Goes through OnMouseButtonDown, so events from the pump obey the same menu and HUD order.
void InputSystem::InputOnMouseButtonDown(int button, float x, float y) { OnMouseButtonDown(button, {x, y}); }
void InputSystem::InputOnMouseButtonUp(int button, float x, float y) { OnMouseButtonUp(button, {x, y}); }
// The key array lets the handler test modifiers, such as Ctrl with F. It is fetched for each event
// and may be null.
void InputSystem::HandlerOnKeyDown(int scancode) { m_current->OnKeyDown(scancode, m_services.KeyboardState()); }
void InputSystem::HandlerOnKeyUp(int scancode) { m_current->OnKeyUp(scancode, m_services.KeyboardState()); }
void InputSystem::HandlerOnMouseMove(float x, float y) { m_current->OnMouseMove({x, y}); }
void InputSystem::HandlerOnMouseWheel(int x, int y) { m_current->OnMouseWheel(x, y); }
void InputSystem::HandlerOnControllerButtonDown(int button) { m_current->OnControllerButtonDown(button); }
void InputSystem::HandlerOnControllerButtonUp(int button) { m_current->OnControllerButtonUp(button); }
void InputSystem::HandlerOnControllerAxis(int axis, int value) { m_current->OnControllerAxis(axis, value); }
void InputSystem::HandlerOnControllerRemoved() { m_current->OnControllerRemoved(); }
