// Waiting for a network game: the search, then the wait for the other players, as text
// lines. "Server not found" stays for 3 s, then the menu closes. Deleting the menu gives the
// search up (the network ignores that once a game runs).
#pragma once

#include "Menus/IMenu.h"

class NetworkGameMenu : public IMenu {
public:
    NetworkGameMenu();
    // Sends CancelWaitingServerMsg.
    ~NetworkGameMenu() override;
    void Build() override;
    void HandleMessage(IMessage* msg) override;
    // Counts down after "not found". The button's frame stays as it is.
    void Update(float dt) override;
    // "Searching for server", and "Waiting for players" or "Server not found" once known.
    void QueueTexts() override;

    bool m_waiting = false;
    bool m_notFound = false;
    float m_countdown = 3.0f;  // seconds left after "not found"
};
