// Network: the client's persistent system that owns the game clock. It steps the state
// systems in fixed 1/60 s steps (local game, replay playback, or one step per server tick),
// records every applied game message to "lastgame.replay" and plays recordings back.
#pragma once

#include "Main/ISystem.h"
#include "Main/Stream.h"
#include "Network/Protocol.h"
#include "Network/ReplayReader.h"
#include "Network/ReplayWriter.h"
#include "Platform/Socket.h"

#include <cstdint>
#include <string>

class Core;
class IMessage;
class Player;

enum NW_STATE : uint32_t {
    NWS_NONE = 0,                 // no game, no socket
    NWS_LOCAL_GAME = 1,
    NWS_REPLAY_GAME = 2,
    NWS_SEARCHING_SERVER = 3,
    NWS_WAITING_FOR_PLAYERS = 4,
    NWS_RUNNING_GAME = 5,
};

constexpr float kFixedStepSeconds = 0.016666668f;   // bits 0x3C888889
constexpr float kFrameLimitSeconds = 0.033333335f;  // a local game's longest frame
constexpr float kGameSpeedStep = 0.25f;
constexpr float kMinGameSpeed = 0.25f;
constexpr float kMaxGameSpeed = 5.0f;
constexpr float kEndOfReplayTime = 10000.0f;
constexpr float kSearchTimeoutSeconds = 5.0f;
constexpr int kMaxNetworkPlayers = 4;
// In developer mode the state hash is logged after every this many steps of a level.
constexpr uint32_t kStateHashIntervalSteps = 60;

// What the network system needs from the game world, which the world fills in: the game
// clock and the replay camera's choice of player. The defaults stand in while no world is
// attached: the global game time, and no player to follow.
class INetworkWorld {
public:
    virtual ~INetworkWorld() = default;
    // Game time in seconds, 0 at level start, advanced once per fixed step by the world.
    virtual float GameTime() const;
    // Makes the player at index (0..player count - 1) the local player, the one camera and
    // HUD follow, and gives it with its hero's entity id (0 when it has none).
    virtual void FollowPlayer(int32_t index, Player*& player, uint32_t& heroEntityId);
    // A hash of the world state for the desync check; it must change nothing in the world.
    virtual uint64_t StateHash() const;
};

class Network : public ISystem {
public:
    // Allocates the system for the Core, sets g_network and returns it.
    static Network* Create(Core& core);
    explicit Network(Core& core);
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    void Initialize() override;
    std::string GetName() override { return "Network"; }
    // dt: the real frame time in seconds.
    void Update(float dt) override;
    void HandleMessage(IMessage* msg) override;

    // The one entry for game-affecting messages (the thirteen stream-capable types). The
    // caller keeps the message. Local game: recorded and delivered at once; network game:
    // sent to the server only, delivered when relayed back; none or replay: dropped.
    void SendGameMessage(IMessage* msg);
    // Restarts the current level file for all players.
    void RequestRestart();
    void SetLevelFile(const std::string& levelFileName) { m_levelFileName = levelFileName; }
    // Leaves any game or search; reports LostConnectionMsg only when a server connection existed.
    void Disconnect();
    // The world seam; null restores the defaults. Not owned.
    void SetWorld(INetworkWorld* world);

    // Read by the world and the menus.
    NW_STATE m_nwState = NWS_NONE;
    Platform::SocketHandle m_socket = Platform::kInvalidSocket;  // UDP while searching, TCP after
    InStream m_inStream;
    OutStream m_outStream;
    int32_t m_localPlayerIndex = 0;
    int32_t m_playerCnt = 1;
    std::string m_playerNames[kMaxNetworkPlayers];
    std::string m_levelFileName = "Levels/TutorialLevel.txt";
    float m_stepAccumulator = 0.0f;
    float m_searchTimer = 0.0f;
    float m_gameSpeed = 1.0f;  // never reset: a chosen speed carries into the next game
    ReplayReader m_replayInStream;
    ReplayWriter m_replayOutStream;
    float m_nextReplayTime = kEndOfReplayTime;

    // Bytes read from the server connection since it was opened.
    uint64_t BytesReceived() const { return m_bytesReceived; }

    // The replay file in the data folder.
    static std::string ReplayFilePath();

private:
    void StepLocal(float dt);
    void StepReplay(float dt);
    // One fixed step of every state system, unless the Core is paused.
    void StepStateSystems();
    void StartLocalOrReplay();
    void StartRecording();
    void StartPlayback(const std::string& path);
    void CloseReplayStreams();
    void ReadNextTime();
    void EndReplay();
    void PlayDueReplayEntries();
    void ChangeGameSpeed(bool faster);
    void ChangeReplayCamera();
    // The engine frame of a stream-capable message, built in m_outStream.
    void BuildEngineFrame(IMessage& msg);
    float GameTime() const;

    // The server connection (discovery, join, frames from and to the server).
    void HandleConnectionMessage(IMessage& msg);
    // Reads the client settings -port, -discover and -level; a bad value ends the program
    // through the assertion handler, naming the option and the value.
    void ReadConnectionSettings();
    // Polls m_socket with a zero time-out: the ready count, or -1 (logged) for a missing
    // socket or a failed poll.
    int PollSocket(Platform::PollEntry& entry);
    void SearchForServer();
    void PollSearch(float dt);
    void ConnectToServer(uint32_t serverIp);
    void PollTcp();
    // Applies the whole frames received so far, in order. Stops early (keeping the rest)
    // after a start or restart, until the new level has loaded, and after a disconnect.
    void ParseNwMessages();
    void ApplyEngineFrame(const Frame& frame);
    // After a start or restart: the following frames wait until the new level has loaded.
    void HoldFramesUntilLoaded();
    // Leaves the search or connection with a log line and reports that no server was found.
    void GiveUpSearch();
    void CloseSocket();
    // Sends the frame built in m_outStream; a failure is logged with the socket error and
    // disconnects.
    void SendFrame();
    void SendRestartRequest();
    void ReportLoaded();

    Core& m_core;
    uint16_t m_port = kDefaultNetworkPort;  // discovery (UDP) and game (TCP) port
    std::string m_discoverAddress;         // dotted IPv4; empty: this host's x.y.z.255
    FrameAssembler m_frames{FrameSource::FromServer};
    // Set by a start or restart frame: the frames after it wait for the new level.
    bool m_holdFrames = false;
    uint64_t m_bytesReceived = 0;
    uint32_t m_stepCount = 0;  // steps run since the level started, paused passes not counted
    // Developer mode, read once at start: the log gets "State hash: <step> <hash>" lines.
    bool m_logStateHash = false;
    INetworkWorld m_defaultWorld;
    INetworkWorld* m_world = &m_defaultWorld;
};

extern Network* g_network;
