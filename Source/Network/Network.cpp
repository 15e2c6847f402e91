// The network system's clock, game-message road, level starts, reactions and replay playback.
#include "Network/Network.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Random.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Network/MessageFactory.h"
#include "Network/StreamPayload.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <filesystem>

Network* g_network = nullptr;

namespace {

constexpr size_t kMaxLocalNameLength = 99;

// A failed assertion must not lose the recording: close it (or flush it when a debugger
// takes over). A replay being played is left alone.
void SaveRecordingBeforeExit(bool closing) {
    if (!g_network || g_network->m_nwState == NWS_REPLAY_GAME)
        return;
    if (closing)
        g_network->m_replayOutStream.Close();
    else
        g_network->m_replayOutStream.Flush();
}

} // namespace

float INetworkWorld::GameTime() const {
    return g_gameTime;
}

void INetworkWorld::FollowPlayer(int32_t, Player*& player, uint32_t& heroEntityId) {
    player = nullptr;
    heroEntityId = 0;
}

uint64_t INetworkWorld::StateHash() const {
    return 0;
}

// ---------------------------------------------------------------- lifetime

Network* Network::Create(Core& core) {
    g_network = new Network(core);
    return g_network;
}

Network::Network(Core& core) : m_core(core) {
    AddBeforeExitHook(SaveRecordingBeforeExit);
}

Network::~Network() {
    // Nobody is told any more: the other systems may already be gone.
    m_nwState = NWS_NONE;
    CloseSocket();
    CloseReplayStreams();
    if (g_network == this) {
        RemoveBeforeExitHook(SaveRecordingBeforeExit);
        g_network = nullptr;
    }
}

void Network::SetWorld(INetworkWorld* world) {
    m_world = world ? world : &m_defaultWorld;
}

float Network::GameTime() const {
    return m_world->GameTime();
}

std::string Network::ReplayFilePath() {
    std::filesystem::path folder = g_dataFolder;
    if (folder.empty())
        folder = Platform::DocumentsFolder() / "Hexes and Halls";
    return (folder / "lastgame.replay").string();
}

void Network::Initialize() {
    m_logStateHash = Platform::IsDeveloperMode();
    ReadConnectionSettings();
    if (m_core.HasOption("connect"))
        SearchForServer();
    else if (m_core.HasOption("nomenu"))
        StartLocalOrReplay();
}

// ---------------------------------------------------------------- clock

void Network::Update(float dt) {
    switch (m_nwState) {
    case NWS_LOCAL_GAME:
        StepLocal(dt);
        break;
    case NWS_REPLAY_GAME:
        StepReplay(dt);
        break;
    case NWS_SEARCHING_SERVER:
        PollSearch(dt);
        break;
    case NWS_WAITING_FOR_PLAYERS:
    case NWS_RUNNING_GAME:
        PollTcp();
        break;
    case NWS_NONE:
        break;
    }
}

void Network::StepStateSystems() {
    if (m_core.m_paused)
        return;
    // By index: a step may send messages, but the list only changes between passes.
    for (size_t i = 0; i < m_core.m_stateSystems.size(); ++i)
        m_core.m_stateSystems[i]->Update(kFixedStepSeconds);
    ++m_stepCount;
    // After the whole step and before the messages that follow it, as every client and the
    // replay reach that point alike.
    if (m_logStateHash && m_stepCount % kStateHashIntervalSteps == 0) {
        Log("State hash: %u %016llx", static_cast<unsigned>(m_stepCount),
            static_cast<unsigned long long>(m_world->StateHash()));
        // Whoever watches the log (a developer, a test comparing clients) sees it at once.
        g_log.flush();
    }
}

void Network::StepLocal(float dt) {
    m_stepAccumulator += m_gameSpeed * std::min(dt, kFrameLimitSeconds);
    // A paused game consumes its time without stepping. A step that leaves the game (exit,
    // quit) ends the loop, so the world being left is not stepped again.
    while (m_stepAccumulator >= kFixedStepSeconds && m_nwState == NWS_LOCAL_GAME) {
        StepStateSystems();
        m_stepAccumulator -= kFixedStepSeconds;
    }
}

void Network::StepReplay(float dt) {
    m_stepAccumulator += m_gameSpeed * dt;
    while (m_stepAccumulator >= kFixedStepSeconds && m_nwState == NWS_REPLAY_GAME) {
        StepStateSystems();
        m_stepAccumulator -= kFixedStepSeconds;
        if (GameTime() >= m_nextReplayTime)
            PlayDueReplayEntries();
    }
}

// ---------------------------------------------------------------- game messages

void Network::BuildEngineFrame(IMessage& msg) {
    m_outStream.Clear();
    const uint32_t frame = BeginEngineFrame(m_outStream, msg.type);
    msg.Serialize(m_outStream);
    EndEngineFrame(m_outStream, frame);
}

void Network::SendGameMessage(IMessage* msg) {
    QASSERT(msg);
    uint32_t payloadBytes = 0;
    const bool hasStreamForm = GetStreamPayloadSize(msg->type, payloadBytes);
    QASSERT(hasStreamForm);
    if (m_nwState == NWS_NONE || m_nwState == NWS_REPLAY_GAME)
        return;  // a replay takes its messages from the file only
    if (m_nwState == NWS_SEARCHING_SERVER || m_nwState == NWS_WAITING_FOR_PLAYERS) {
        QASSERT(m_nwState == NWS_RUNNING_GAME);
        return;
    }
    BuildEngineFrame(*msg);
    if (m_nwState == NWS_LOCAL_GAME) {
        m_replayOutStream.Append(GameTime(), m_outStream.Data(), m_outStream.m_index);
        m_core.SendMessage(msg);
        return;
    }
    SendFrame();
}

void Network::RequestRestart() {
    switch (m_nwState) {
    case NWS_LOCAL_GAME: {
        RestartMsg restart;
        m_core.SendMessage(&restart);
        return;
    }
    case NWS_REPLAY_GAME:
        // The file holds one level only: playback cannot follow into the next one.
        Log("Restart request ignored during replay playback");
        return;
    case NWS_RUNNING_GAME:
        SendRestartRequest();
        return;
    default:
        QASSERT(m_nwState == NWS_RUNNING_GAME);
        return;
    }
}

// ---------------------------------------------------------------- level start

void Network::StartLocalOrReplay() {
    m_stepAccumulator = 0.0f;
    m_stepCount = 0;
    std::string replayPath;
    if (m_core.GetOption("replay", replayPath)) {
        if (m_nwState == NWS_NONE)
            StartPlayback(replayPath);
        else if (m_nwState == NWS_RUNNING_GAME)
            m_playerCnt = kMaxNetworkPlayers;  // not recorded, but still a four-player game
        return;
    }
    if (m_nwState == NWS_NONE || m_nwState == NWS_LOCAL_GAME) {
        m_nwState = NWS_LOCAL_GAME;
        SetGameSeed(Platform::NowMs());
        m_playerNames[0] = Platform::UserName().substr(0, kMaxLocalNameLength);
    }
    // The count is settled before the header is written, so the file names this game's.
    m_playerCnt = m_nwState == NWS_LOCAL_GAME ? 1 : kMaxNetworkPlayers;
    if (m_core.m_state == CORE_LEVEL_EDITOR || m_core.m_nextState == CORE_LEVEL_EDITOR) {
        m_playerCnt = kMaxNetworkPlayers;
        for (int i = 0; i < kMaxNetworkPlayers; ++i)
            m_playerNames[i] = "Player" + std::to_string(i + 1);
    }
    StartRecording();
}

void Network::StartRecording() {
    CloseReplayStreams();
    m_replayOutStream.Open(ReplayFilePath());
    QASSERT(!m_replayOutStream.fail());
    m_replayOutStream.WriteHeader(g_gameSeed, static_cast<uint32_t>(m_playerCnt));
}

void Network::StartPlayback(const std::string& path) {
    CloseReplayStreams();
    m_nwState = NWS_REPLAY_GAME;
    m_replayInStream.Open(path);
    QASSERT(!m_replayInStream.fail());
    m_nextReplayTime = 0.0f;
    uint32_t seed = 0;
    int32_t playerCount = 1;
    if (!m_replayInStream.ReadHeader(seed, playerCount)) {
        m_playerCnt = 1;
        EndReplay();
        return;
    }
    SetGameSeed(seed);
    m_playerCnt = playerCount;
    ReadNextTime();
}

void Network::CloseReplayStreams() {
    m_replayInStream.Close();
    m_replayOutStream.Close();
    m_nextReplayTime = kEndOfReplayTime;
}

// ---------------------------------------------------------------- replay playback

void Network::EndReplay() {
    m_replayInStream.Close();
    m_nextReplayTime = kEndOfReplayTime;
    Log("End of replay");
}

void Network::ReadNextTime() {
    float time = 0.0f;
    if (!m_replayInStream.ReadTime(time)) {
        EndReplay();
        return;
    }
    m_nextReplayTime = time;
}

void Network::PlayDueReplayEntries() {
    // A closed reader is an exhausted replay: nothing lies beyond the end marker.
    while (m_replayInStream.IsOpen()) {
        if (!m_replayInStream.ReadEntry(m_inStream)) {
            EndReplay();
            return;
        }
        const MSG_TYPE type = static_cast<MSG_TYPE>(LoadU32LE(m_inStream.Buffer()));
        IMessage* msg = CreateMessage(type, m_inStream);
        m_core.SendMessage(msg);
        delete msg;
        ReadNextTime();
        if (m_nextReplayTime != GameTime())
            return;
    }
}

// ---------------------------------------------------------------- reactions

void Network::ChangeGameSpeed(bool faster) {
    if (faster)
        m_gameSpeed = std::min(m_gameSpeed + kGameSpeedStep, kMaxGameSpeed);
    else
        m_gameSpeed = std::max(m_gameSpeed - kGameSpeedStep, kMinGameSpeed);
}

void Network::ChangeReplayCamera() {
    ++m_localPlayerIndex;
    if (m_localPlayerIndex >= m_playerCnt)
        m_localPlayerIndex = 0;
    CreateHeroMsg hero;
    m_world->FollowPlayer(m_localPlayerIndex, hero.m_player, hero.m_entityId);
    m_core.SendMessage(&hero);
}

void Network::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_NEWGAME:
    case MSG_RESTART:
    case MSG_LOAD_NEXT_LEVEL:
    case MSG_LEVEL_EDITOR:
        CloseReplayStreams();
        StartLocalOrReplay();
        break;
    case MSG_EXITGAME:
    case MSG_QUIT:
        m_localPlayerIndex = 0;
        m_levelFileName = "Levels/TutorialLevel.txt";
        Disconnect();
        CloseReplayStreams();
        break;
    default:
        HandleConnectionMessage(*msg);
        break;
    }
    if (m_nwState == NWS_RUNNING_GAME && msg->type == MSG_GAMELOADED) {
        ReportLoaded();
        return;
    }
    if (m_nwState != NWS_LOCAL_GAME && m_nwState != NWS_REPLAY_GAME)
        return;
    switch (msg->type) {
    case MSG_GAMELOADED:
        if (m_nwState == NWS_REPLAY_GAME && GameTime() >= m_nextReplayTime)
            PlayDueReplayEntries();
        break;
    case MSG_CHANGE_GAME_SPEED:
        ChangeGameSpeed(static_cast<ChangeGameSpeedMsg*>(msg)->m_faster != 0);
        break;
    case MSG_CHANGE_REPLAY_CAM:
        if (m_nwState == NWS_REPLAY_GAME)
            ChangeReplayCamera();
        break;
    default:
        break;
    }
}
