// The game logic system: world start, the fixed step, message routing, level end and the
// world's end.
#include "Game/GameLogic.h"

#include "Base/Assert.h"
#include "Base/GameObj.h"
#include "Base/Log.h"
#include "Base/Process.h"
#include "Base/Timer.h"
#include "Game/Design.h"
#include "Game/Entity.h"
#include "Game/GameSession.h"
#include "Game/Level.h"
#include "Game/Player.h"
#include "Main/Core.h"
#include "Main/Messages.h"

// Owns the world and drives it. Initialize builds players, level, design and processes, then sets
// m_running; Update advances the game time and the processes and deletes what was flagged;
// HandleMessage passes messages to the entities concerned or ends the world. The end has two
// parts: EndGame stops the processes and destroys the entities, and the destructor frees the
// objects that remain. An end asked for during the process walk is only noted in m_endPending, and
// Update carries it out after the walk.
GameLogic* g_gameLogic = nullptr;
bool g_levelFinished = false;

namespace {

Timer s_gameLogicTimer("GameLogic");

// The game time the almost-end-level cheat jumps to, in seconds.
constexpr float kCheatEndTime = 178.0f;

// The catalogue's entity resolver while a world exists: the physics messages hold their
// entities through it.
void HoldEntity(uint32_t id, EntityRef& into) {
    Entity* entity = GetEntity(id);
    into.Hold(entity, entity);
}

void DeleteAllPlayers() {
    for (Player* player : g_players)
        delete player;
    g_players.clear();
    delete g_neutralPlayer;
    g_neutralPlayer = nullptr;
    // Points at one of the players deleted above, so it is cleared and not deleted.
    g_localPlayer = nullptr;
}

} // namespace

// ---------------------------------------------------------------- life cycle

GameLogic* GameLogic::Create(const GameLogicServices& services) {
    g_gameLogic = new GameLogic(services);
    return g_gameLogic;
}

GameLogic::GameLogic(const GameLogicServices& services) : m_services(services) {
    QASSERT(services.session);
    m_editor = g_core && g_core->m_state == CORE_LEVEL_EDITOR;
    SetEntityResolver(&HoldEntity);
}

GameLogic::~GameLogic() {
    // EndGame works on the players and processes, so it has to run before they are deleted. It
    // clears both m_running and g_level, so a world that has already ended is not ended twice.
    if (m_running || g_level)
        EndGame();
    DeleteAllPlayers();
    if (m_services.scripts)
        m_services.scripts->ReleaseWorldObjects();
    // Whatever the world flagged after the last step (Core skips that step while paused).
    GameObj::DeleteFlagged();
    // Follows DeleteFlagged so that objects merely waiting for deletion are out of the way first.
    GameObj::ReportLeaks();
    delete m_processes;
    m_processes = nullptr;
    // Entities point at definitions the design owns, so it goes only after the flagged entities
    // have been deleted.
    delete m_design;
    m_design = nullptr;
    delete m_level;
    m_level = nullptr;
    // If another GameLogic has taken over g_gameLogic, the global and the resolver serve that one
    // and must stay.
    if (g_gameLogic == this) {
        g_gameLogic = nullptr;
        SetEntityResolver(nullptr);
    }
    g_gameTime = -1.0f;
}

void GameLogic::Initialize() {
    // Before anything of the world is made, so that the same order of creation gives the same ids
    // on every client.
    GameObj::ResetIds();
    g_gameTime = 0.0f;
    CreatePlayers();
    m_level = new Level();
    if (!m_level->Load(m_services.session->GetLevelFileName()))
        QASSERT(!"Level Failed to load");
    // The level has to be loaded by now, as it names the design file; Populate in turn waits until
    // the design is ready.
    m_design = new Design(m_services.resources);
    m_design->SetLevelEditor(m_editor);
    if (!m_design->Load(m_level->GetDesignFile()))
        QASSERT(!"Design Failed to load");
    if (m_services.installComponents)
        m_services.installComponents(*m_design);
    m_processes = new ProcessManager();
    m_level->Populate(m_editor, m_services.scripts, m_services.session->GetLocalPlayerIndex());
    // Set last: until then Update takes no step, and an entity destroyed while the level is filled
    // makes no death sound or corpse.
    m_running = true;
}

void GameLogic::CreatePlayers() {
    g_levelFinished = false;
    DeleteAllPlayers();
    g_neutralPlayer = new Player("Neutral", PLAYER_KIND_NEUTRAL, PLAYER_NEUTRAL);
    int count = m_services.session->GetPlayerCount();
    if (count < 1 || count > kMaxHumanPlayers) {
        // A count of 0 or less becomes 1, which guarantees the g_players[0] that g_localPlayer
        // takes below; one above the limit is cut to the limit.
        const int used = count < 1 ? 1 : kMaxHumanPlayers;
        Log("GameLogic: player count %d of the session is outside 1..%d; using %d", count, kMaxHumanPlayers, used);
        count = used;
    }
    for (int i = 0; i < count; ++i)
        g_players.push_back(new Player(m_services.session->GetPlayerName(i), PLAYER_KIND_HUMAN, i));
    g_localPlayer = g_players[0];
    // Added after the humans, so a human's index in g_players equals his player number: with 2
    // humans they are 0 and 1, and the enemy sits at 2.
    g_players.push_back(new Player("Enemy", PLAYER_KIND_ENEMY, PLAYER_ENEMY));
}

void GameLogic::EndGame() {
    if (m_updatingProcesses) {
        // The process walk is on the stack: the world ends as soon as it returns.
        m_running = false;
        m_endPending = true;
        return;
    }
    m_running = false;
    if (m_processes)
        m_processes->AbortAllProcesses(true);
    for (Player* player : g_players)
        player->DestroyAllEntities();
    if (g_neutralPlayer)
        g_neutralPlayer->DestroyAllEntities();
    // Destroyed components may end or start processes of their own.
    if (m_processes)
        m_processes->AbortAllProcesses(true);
    if (m_level)
        m_level->FreeTiles();
    g_level = nullptr;
}

// ---------------------------------------------------------------- step

void GameLogic::Update(float dt) {
    m_inUpdate = true;
    s_gameLogicTimer.Start();
    if (!m_editor && m_running) {
        g_gameTime += dt;
        Player::CheckLevelEnd();
        // Asked again in case the level-end check has just ended the world.
        if (m_running) {
            m_updatingProcesses = true;
            m_processes->UpdateProcesses(dt);
            m_updatingProcesses = false;
        }
        // m_updatingProcesses is false again here, so this call to EndGame does the full work
        // instead of putting it off once more.
        if (m_endPending) {
            m_endPending = false;
            EndGame();
        }
    }
    // Outside the condition above, so objects flagged in the editor or by a world that has ended
    // go too. It follows the process walk, so no process loses an object in the middle of it.
    GameObj::DeleteFlagged();
    s_gameLogicTimer.Stop();
    m_inUpdate = false;
}

void GameLogic::AttachProcess(IProcess* process) {
    QASSERT(m_processes);
    m_processes->AttachProcess(process);
}

std::string GameLogic::GetLevelFileName() const {
    return m_services.session->GetLevelFileName();
}

void GameLogic::StartNextLevel() {
    QASSERT(m_level);
    m_services.session->SetLevelFile(m_level->m_nextLevel);
    m_services.session->RequestRestart();
}

void GameLogic::Send(IMessage& msg) {
    QASSERT(g_core);
    g_core->SendMessage(&msg);
}

// ---------------------------------------------------------------- messages

void GameLogic::RouteToEntity(IMessage* msg) {
    // The cast is unchecked, so HandleMessage may send only types derived from IEntityMsg this
    // way. A message whose entity is no longer in g_entities is dropped.
    Entity* entity = GetEntity(static_cast<IEntityMsg*>(msg)->GetEntityId());
    if (entity)
        entity->HandleMessage(msg);
}

namespace {

// The first entity always; the second only if the first one's handling left it alive.
void DeliverToBoth(IMessage* msg, Entity* first, Entity* second) {
    if (first)
        first->HandleMessage(msg);
    if (second && !second->IsDestroyed())
        second->HandleMessage(msg);
}

} // namespace

void GameLogic::DeliverPair(IMessage* msg) {
    if (m_editor)
        return;
    if (msg->type == MSG_COLLIDE) {
        CollideMsg* collide = static_cast<CollideMsg*>(msg);
        collide->ResolveEntities();
        DeliverToBoth(msg, collide->m_a.Get(), collide->m_b.Get());
        return;
    }
    // HandleMessage sends just two types here, so what is not a collision is a trigger. The body
    // hears of it first, and the trigger only if it is still alive afterwards.
    TriggerMsg* trigger = static_cast<TriggerMsg*>(msg);
    trigger->ResolveEntities();
    DeliverToBoth(msg, trigger->m_body.Get(), trigger->m_trigger.Get());
}

void GameLogic::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_EXITGAME:
    case MSG_QUIT:
    case MSG_RESTART:
        EndGame();
        break;
    case MSG_NEXT_LEVEL:
    case MSG_SKIP_LEVEL:
        // Only the flag is set; unlike the cases above, this does not end the world here.
        g_levelFinished = true;
        break;
    case MSG_MOVE_COMPLETE:
    case MSG_MOVE_ORDER:
    case MSG_MOVE_IN_DIRECTION:
    case MSG_STOP_MOVING:
    case MSG_DAMAGE_TARGET:
    case MSG_MOVE_START_END:
    case MSG_DIR:
    case MSG_SET_VELOCITY:
    case MSG_SET_DIRECTION:
    case MSG_USE_ATTACK:
    case MSG_STOP_ATTACK:
    case MSG_CHANGE_ATTACK_DIRECTION:
    case MSG_USE_MANA:
    case MSG_APPLY_POWERUP:
    case MSG_PERFORM_ACTION:
    case MSG_CANCEL_ACTION:
        RouteToEntity(msg);
        break;
    case MSG_COLLIDE:
    case MSG_TRIGGER:
        DeliverPair(msg);
        break;
    // Jumps in one long step: at game time 100 the step is 178 - 100 = 78 seconds. From 178 on the
    // message does nothing.
    case MSG_CHEAT_ALMOST_ENDLEVEL:
        // A step cannot run inside a step: the process walk and the timer are on the stack.
        if (m_inUpdate)
            Log("GameLogic: the almost-end-level cheat arrived inside a step; ignored");
        else if (g_gameTime < kCheatEndTime)
            Update(kCheatEndTime - g_gameTime);
        break;
    case MSG_CHEAT_GOD_MODE:
        // CreatePlayers makes at least one human and the enemy, hence 2; the hero is tested
        // separately because it can be null.
        if (g_players.size() >= 2 && g_players[0]->m_hero)
            g_players[0]->m_hero->HandleMessage(msg);
        break;
    case MSG_PLAYER_DROPPED:
        Log("Player%d dropped", static_cast<int>(static_cast<PlayerDroppedMsg*>(msg)->m_playerIndex));
        break;
    case MSG_LEVEL_EDITOR_LOAD_LEVEL: {
        m_services.session->SetLevelFile(static_cast<LoadLevelMessage*>(msg)->m_path);
        m_services.session->RequestRestart();
        // Built after SetLevelFile, with the name read back from the session, so the reply carries
        // what the session now holds.
        SetLevelFileMessage reply(m_level, m_services.session->GetLevelFileName());
        Send(reply);
        break;
    }
    default:
        break;
    }
}
