// The single-player session: the local player's name, the editor's four players and the
// restart broadcast through the Core.
#include "Game/GameSession.h"

#include "Game/GameLogic.h"
#include "Main/Core.h"
#include "Main/Messages.h"

namespace {

bool InLevelEditor() {
    return g_core && (g_core->m_state == CORE_LEVEL_EDITOR || g_core->m_nextState == CORE_LEVEL_EDITOR);
}

} // namespace

LocalGameSession::LocalGameSession(const std::string& playerName) : m_playerName(playerName) {}

int LocalGameSession::GetPlayerCount() const {
    return InLevelEditor() ? 4 : 1;
}

std::string LocalGameSession::GetPlayerName(int index) const {
    if (InLevelEditor())
        return "Player" + std::to_string(index + 1);
    return m_playerName;
}

void LocalGameSession::RequestRestart() {
    RestartMsg msg;
    GameLogic::Send(msg);
}
