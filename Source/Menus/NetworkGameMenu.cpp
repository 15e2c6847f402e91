// The network waiting screen.
#include "Menus/NetworkGameMenu.h"

#include "Main/Messages.h"
#include "Menus/MenuSystem.h"

// Messages set m_waiting and m_notFound, which QueueTexts turns into lines; m_notFound also starts
// the countdown in Update that closes the menu. The cancel message is tied to the destructor, so
// it goes out however the menu was closed, but not before its deletion.
NetworkGameMenu::NetworkGameMenu() { NetworkGameMenu::Build(); }

NetworkGameMenu::~NetworkGameMenu() {
    if (g_menuSystem == nullptr)
        return;
    CancelWaitingServerMsg cancel;
    g_menuSystem->Send(cancel);
}

void NetworkGameMenu::Build() { AddButton("Assets\\Menu\\blankimage.png", NoMenuAction); }

void NetworkGameMenu::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_NW_WAITING_FOR_PLAYERS:
        m_waiting = true;
        break;
    case MSG_SERVER_NOT_FOUND:
        m_notFound = true;
        break;
    default:
        IMenu::HandleMessage(msg);
        break;
    }
}

void NetworkGameMenu::Update(float dt) {
    if (!m_notFound)
        return;
    m_countdown -= dt;
    // Just the top menu is updated, so the menu popped here is this one. It stays alive until the
    // tick's deletion step.
    if (m_countdown <= 0.0f)
        g_menuSystem->PopMenu();
}

void NetworkGameMenu::QueueTexts() {
    IMenuServices& services = g_menuSystem->Services();
    services.QueueText("Searching for server", glm::vec2(100.0f, 200.0f));
    if (m_waiting)
        services.QueueText("Waiting for players", glm::vec2(100.0f, 300.0f));
    if (m_notFound)
        services.QueueText("Server not found", glm::vec2(100.0f, 400.0f));
}
