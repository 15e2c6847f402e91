// The network system's server connection: settings, discovery, the join, the frames from the
// server in arrival order, and the frames sent to it. Every socket is blocking and is read
// only after a zero-time-out poll reported it.
#include "Network/Network.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/Random.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Network/EngineMessageCheck.h"
#include "Network/MessageFactory.h"
#include "Platform/HostAddress.h"
#include "Platform/Platform.h"

#include <fstream>

namespace {

constexpr size_t kMaxJoinNameLength = kStreamNameSize - 1;

// The assertion handler's end, with the option and its value in the message.
void StopOnBadOption(const std::string& message) {
    const std::string text = "Command line: " + message;
    if (AssertFailed(text.c_str(), __FILE__, __LINE__))
        BreakIntoDebuggerAfterAssert();
}

} // namespace

// ---------------------------------------------------------------- settings and state

void Network::ReadConnectionSettings() {
    std::string value;
    // A mistyped server address or port must not send the search somewhere else: the start
    // ends as for any other bad command line.
    if (m_core.GetOption("port", value) && !Platform::ParsePort(value, m_port))
        StopOnBadOption("option -port: \"" + value + "\" is not a port number 1..65535");
    uint32_t ip = 0;
    if (m_core.GetOption("discover", value)) {
        if (!Platform::ParseIPv4(value, ip))
            StopOnBadOption("option -discover: \"" + value + "\" is not an IPv4 address");
        m_discoverAddress = value;
    }
    // The level of a game started with -nomenu. A replay does not name its level, so this
    // is how a recorded network game (which the server chose) is played back; the level
    // loader ends the program on a file it cannot open, so the name is checked here.
    if (m_core.GetOption("level", value)) {
        if (value.empty() || !std::ifstream(value))
            StopOnBadOption("option -level: \"" + value + "\" cannot be opened");
        m_levelFileName = value;
    }
}

void Network::CloseSocket() {
    Platform::CloseSocket(m_socket);
    m_frames = FrameAssembler(FrameSource::FromServer);
    m_holdFrames = false;
    m_bytesReceived = 0;
}

void Network::Disconnect() {
    if (m_nwState == NWS_NONE)
        return;
    const NW_STATE old = m_nwState;
    m_nwState = NWS_NONE;
    CloseSocket();
    if (old == NWS_WAITING_FOR_PLAYERS || old == NWS_RUNNING_GAME) {
        LostConnectionMsg lost;
        m_core.SendMessage(&lost);
    }
}

void Network::GiveUpSearch() {
    Disconnect();
    ServerNotFoundMsg notFound;
    m_core.SendMessage(&notFound);
}

void Network::HandleConnectionMessage(IMessage& msg) {
    if (msg.type == MSG_START_NW_GAME) {
        // A search started while another one or a connection is open must not leave that
        // connection behind as a ghost player on the server.
        if (m_nwState >= NWS_SEARCHING_SERVER) {
            m_nwState = NWS_NONE;
            CloseSocket();
        }
        m_playerNames[0] = static_cast<StartNWGameMsg&>(msg).m_playerName;
        SearchForServer();
        return;
    }
    if (msg.type != MSG_CANCEL_WAITING_SERVER)
        return;
    if (m_nwState != NWS_SEARCHING_SERVER && m_nwState != NWS_WAITING_FOR_PLAYERS)
        return;
    m_levelFileName = "Levels/TutorialLevel.txt";
    Disconnect();
}

// ---------------------------------------------------------------- discovery and join

void Network::SearchForServer() {
    CloseSocket();
    m_nwState = NWS_SEARCHING_SERVER;
    m_socket = Platform::OpenUdpSocket();
    if (m_socket == Platform::kInvalidSocket)
        QASSERT(!"No socket");
    int iResult = Platform::SetBroadcast(m_socket, true) ? 0 : Platform::LastSocketError();
    QASSERT(!iResult);
    iResult = Platform::SetNonBlocking(m_socket, false) ? 0 : Platform::LastSocketError();
    QASSERT(!iResult);

    uint32_t target = 0;
    if (!m_discoverAddress.empty()) {
        if (!Platform::ParseIPv4(m_discoverAddress, target)) {
            Log("Discovery address \"%s\" is not an IPv4 address", m_discoverAddress.c_str());
            GiveUpSearch();
            return;
        }
    } else {
        uint32_t own = 0;
        if (!Platform::FirstLocalIPv4(own)) {
            Log("Discovery: this host has no IPv4 address");
            GiveUpSearch();
            return;
        }
        target = (own & 0xFFFFFF00u) | 0xFFu;
    }
    m_outStream.Clear();
    WriteSearchServer(m_outStream);
    const Platform::SocketAddress to{target, m_port};
    if (Platform::SendTo(m_socket, m_outStream.Data(), m_outStream.m_index, to) != static_cast<int>(m_outStream.m_index)) {
        Log("Discovery send to %s failed with error: %d", Platform::AddressToString(to).c_str(),
            Platform::LastSocketError());
        GiveUpSearch();
        return;
    }
    m_searchTimer = 0.0f;
}

int Network::PollSocket(Platform::PollEntry& entry) {
    if (m_socket == Platform::kInvalidSocket) {
        Log("Network: no socket to poll");
        return -1;
    }
    entry.handle = m_socket;
    const int ready = Platform::PollSockets(&entry, 1, 0);
    if (ready < 0)
        Log("Poll failed with error: %d", Platform::LastSocketError());
    return ready;
}

void Network::PollSearch(float dt) {
    Platform::PollEntry entry;
    const int ready = PollSocket(entry);
    if (ready < 0) {
        GiveUpSearch();
        return;
    }
    bool answered = false;
    Platform::SocketAddress from;
    if (ready > 0 && (entry.readable || entry.failed)) {
        const int got = Platform::ReceiveFrom(m_socket, m_inStream.Buffer(), kStreamBufferSize, from);
        if (got < 0) {
            Log("recvfrom() failed with error code : %d", Platform::LastSocketError());
            GiveUpSearch();
            return;
        }
        // Only the exact reply counts: any other datagram on the LAN is ignored.
        answered = got == static_cast<int>(kTypeWordBytes) && LoadU32LE(m_inStream.Buffer()) == NWMSG_SERVER_FOUND;
        if (!answered)
            Log("Discovery: ignored a datagram of %d bytes from %s", got, Platform::AddressToString(from).c_str());
    }
    if (answered) {
        CloseSocket();
        ConnectToServer(from.ip);
        return;
    }
    // Ignored datagrams count as waiting too, so a noisy network cannot hold the search open.
    m_searchTimer += dt;
    if (m_searchTimer >= kSearchTimeoutSeconds) {
        Disconnect();
        ServerNotFoundMsg notFound;
        m_core.SendMessage(&notFound);
    }
}

void Network::ConnectToServer(uint32_t serverIp) {
    m_socket = Platform::OpenTcpSocket();
    if (m_socket == Platform::kInvalidSocket)
        QASSERT(!"No socket");
    int iResult = Platform::SetNoDelay(m_socket) ? 0 : Platform::LastSocketError();
    QASSERT(!iResult);
    iResult = Platform::SetNoLinger(m_socket) ? 0 : Platform::LastSocketError();
    QASSERT(!iResult);
    iResult = Platform::SetKeepAlive(m_socket) ? 0 : Platform::LastSocketError();
    QASSERT(!iResult);
    iResult = Platform::SetNonBlocking(m_socket, false) ? 0 : Platform::LastSocketError();
    QASSERT(!iResult);
    const Platform::SocketAddress server{serverIp, m_port};
    if (!Platform::ConnectSocket(m_socket, server)) {
        Log("Connect to %s failed with error: %d", Platform::AddressToString(server).c_str(),
            Platform::LastSocketError());
        GiveUpSearch();
        return;
    }
    m_nwState = NWS_WAITING_FOR_PLAYERS;
    WaitingForPlayersMsg waiting;
    m_core.SendMessage(&waiting);
    if (m_nwState != NWS_WAITING_FOR_PLAYERS)
        return;  // a handler cancelled the wait
    if (m_playerNames[0].empty())
        m_playerNames[0] = Platform::UserName().substr(0, kMaxJoinNameLength);
    m_outStream.Clear();
    WriteJoinGame(m_outStream, m_playerNames[0]);
    SendFrame();
}

// ---------------------------------------------------------------- sending

void Network::SendFrame() {
    if (m_socket == Platform::kInvalidSocket)
        return;
    const uint8_t* data = m_outStream.Data();
    uint32_t left = m_outStream.m_index;
    while (left > 0) {
        const int sent = Platform::SendBytes(m_socket, data, left);
        if (sent <= 0) {
            Log("Send failed with error: %d", Platform::LastSocketError());
            Disconnect();
            return;
        }
        data += sent;
        left -= static_cast<uint32_t>(sent);
    }
}

void Network::SendRestartRequest() {
    m_outStream.Clear();
    WriteRestartRequest(m_outStream);
    SendFrame();
}

void Network::ReportLoaded() {
    m_outStream.Clear();
    WriteClientLoaded(m_outStream);
    SendFrame();
    // The frames that followed the start or restart belong to the level now loaded.
    m_holdFrames = false;
    ParseNwMessages();
}

// ---------------------------------------------------------------- receiving

void Network::PollTcp() {
    Platform::PollEntry entry;
    const int ready = PollSocket(entry);
    if (ready < 0) {
        Disconnect();
        return;
    }
    if (ready == 0)
        return;
    if (!entry.readable) {
        Log("Connection to the server failed");
        Disconnect();
        return;
    }
    // One receive of at most the buffer's size, less what already waits in the assembler.
    const size_t pending = m_frames.PendingBytes();
    if (pending >= kStreamBufferSize)
        return;
    const int got = Platform::ReceiveBytes(m_socket, m_inStream.Buffer(), kStreamBufferSize - pending);
    if (got == 0) {
        Log("The server closed the connection");
        Disconnect();
        return;
    }
    if (got < 0) {
        Log("Receive failed with error: %d", Platform::LastSocketError());
        Disconnect();
        return;
    }
    m_bytesReceived += static_cast<uint64_t>(got);
    m_frames.Feed(m_inStream.Buffer(), static_cast<size_t>(got));
    ParseNwMessages();
}

void Network::HoldFramesUntilLoaded() {
    // Only a level that is really about to load reports back; a start or restart the Core
    // did not take (already in that state, or not in a game) must not stall the stream.
    m_holdFrames = m_core.m_state != m_core.m_nextState;
}

void Network::ParseNwMessages() {
    while (!m_holdFrames && (m_nwState == NWS_WAITING_FOR_PLAYERS || m_nwState == NWS_RUNNING_GAME)) {
        Frame frame;
        const FrameStatus status = m_frames.Next(frame);
        if (status == FrameStatus::NeedMore)
            return;
        if (status == FrameStatus::Invalid) {
            Log("Bad frame from the server: %s", m_frames.FailureReason().c_str());
            Disconnect();
            return;
        }
        switch (frame.type) {
        case NWMSG_PLAYER_DROPPED: {
            PlayerDroppedMsg dropped;
            dropped.m_playerIndex = static_cast<uint32_t>(PlayerDroppedIndex(frame));
            m_core.SendMessage(&dropped);
            break;
        }
        case NWMSG_START_GAME: {
            const StartGameInfo info = ReadStartGame(frame);
            const std::string levelFile = "Levels/Level" + std::to_string(info.level) + ".txt";
            // The level loader ends the program on a file it cannot open, so a level number
            // from the server that names no level file drops the connection instead.
            if (!std::ifstream(levelFile)) {
                Log("Bad frame from the server: start frame level %d: %s cannot be opened", info.level,
                    levelFile.c_str());
                Disconnect();
                return;
            }
            m_nwState = NWS_RUNNING_GAME;
            SetGameSeed(info.seed);
            m_levelFileName = levelFile;
            m_localPlayerIndex = info.playerIndex;
            for (int i = 0; i < kMaxNetworkPlayers; ++i)
                m_playerNames[i] = info.names[i];
            NewGameMsg newGame;
            m_core.SendMessage(&newGame);
            HoldFramesUntilLoaded();
            break;
        }
        case NWMSG_TICK:
            StepStateSystems();
            break;
        case NWMSG_ENGINE_MSG:
            ApplyEngineFrame(frame);
            break;
        case NWMSG_RESTART: {
            SetGameSeed(ServerRestartSeed(frame));
            RestartMsg restart;
            m_core.SendMessage(&restart);
            HoldFramesUntilLoaded();
            break;
        }
        default:
            break;  // the skip frame, and a stray discovery reply: nothing to do
        }
    }
}

void Network::ApplyEngineFrame(const Frame& frame) {
    const uint32_t messageBytes = frame.sizeBytes - kEngineHeaderBytes;
    const uint8_t* message = frame.bytes + kEngineHeaderBytes;
    if (!CheckEngineMessage(message, messageBytes, "Server frame")) {
        Disconnect();
        return;
    }
    m_replayOutStream.Append(GameTime(), frame.bytes, frame.sizeBytes);
    m_inStream.Assign(message, messageBytes);
    m_inStream.Seek(4);
    IMessage* msg = CreateMessage(static_cast<MSG_TYPE>(EngineMessageType(frame)), m_inStream);
    m_core.SendMessage(msg);
    delete msg;
}
