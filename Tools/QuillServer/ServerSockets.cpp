// Discovery answers, accepting connections, and each client's bounded receive, frame handling
// and output queue.
#include "ServerSockets.h"

#include "ServerGame.h"
#include "ServerSystem.h"

#include "Base/Log.h"

namespace {

// The most a client's receive takes in one pass: a few dozen frames. A client that sends
// faster waits in its own socket buffer, so it cannot hold the loop from the other clients
// and the ticks.
constexpr size_t kReceiveBudgetBytes = 1024;

// Ignored frames logged per client before the rest are only counted: enough to see what a
// confused client does, too few for a hostile one to fill the disk.
constexpr uint64_t kLoggedIgnoredFrames = 8;

} // namespace

// The socket object owns its handle, so taking it out of the server's list and deleting it also
// ends the connection.
BaseSocket::~BaseSocket() {
    Platform::CloseSocket(m_handle);
}

// Only the handle and the flag change here; the object stays in the server's list and in its game.
// That lets a failed send mark a client while SendToAll or the poll loop is still walking those
// lists. SweepDroppedSockets does the removal later.
void BaseSocket::MarkForDrop() {
    Platform::CloseSocket(m_handle);
    m_markedForDrop = true;
}

// ---------------------------------------------------------------- discovery

bool SearchUDPSocket::OnInput() {
    uint8_t datagram[256];
    Platform::SocketAddress from;
    const int received = Platform::ReceiveFrom(m_handle, datagram, sizeof(datagram), from);
    if (received < 0) {
        const int error = Platform::LastSocketError();
        if (!Platform::IsWouldBlockError(error))
            Log("recvfrom() failed with error code : %d", error);
        // Even a failed receive returns true: false would have the server drop the discovery
        // socket and stop answering probes.
        return true;
    }
    // Shorter datagrams and other first words get no answer.
    if (received < 4 || LoadU32LE(datagram) != NWMSG_SEARCH_SERVER)
        return true;
    OutStream& out = g_serverSystem->BeginFrame();
    WriteServerFound(out);
    if (Platform::SendTo(m_handle, out.Data(), out.m_index, from) == static_cast<int>(out.m_index))
        g_serverSystem->Console("Detected client: %s\n", Platform::AddressToString(from).c_str());
    return true;
}

// ---------------------------------------------------------------- listening

bool ServerSocket::OnInput() {
    Platform::SocketAddress peer;
    Platform::SocketHandle handle = Platform::AcceptSocket(m_handle, peer);
    // A failed accept concerns one connection, so the listener itself stays in the list.
    if (handle == Platform::kInvalidSocket)
        return true;
    const std::string peerText = Platform::AddressToString(peer) + ":" + std::to_string(peer.port);
    // A connection over the limit is accepted first and then closed, so the peer sees it end
    // instead of waiting in the listen queue.
    if (g_serverSystem->ClientCount() >= kMaxServerClients) {
        Log("Refusing connection from %s: %zu clients connected", peerText.c_str(), kMaxServerClients);
        Platform::CloseSocket(handle);
        return true;
    }
    // Each accepted socket gets its own options: they are not all inherited from the listener.
    if (!Platform::SetNonBlocking(handle, true) || !Platform::SetNoLinger(handle) ||
        !Platform::SetNoDelay(handle) || !Platform::SetKeepAlive(handle) || !Platform::SetOobInline(handle)) {
        Log("Closing connection from %s: socket options failed with error %d", peerText.c_str(),
            Platform::LastSocketError());
        Platform::CloseSocket(handle);
        return true;
    }
    // This grows the server's list while Update is walking it, which works because Update goes by
    // index up to a count taken earlier.
    g_serverSystem->AddSocket(
        std::make_unique<ClientSocket>(handle, peer, g_serverSystem->Settings().clientOutputLimitBytes));
    return true;
}

// ---------------------------------------------------------------- clients

ClientSocket::ClientSocket(Platform::SocketHandle handle, const Platform::SocketAddress& peer,
                           size_t outputLimitBytes)
    : BaseSocket(handle),
      m_peerText(Platform::AddressToString(peer) + ":" + std::to_string(peer.port)),
      m_outputLimitBytes(outputLimitBytes) {}

bool ClientSocket::OnInput() {
    if (m_markedForDrop)
        return false;
    // The receive buffer is shared by the clients, so it holds this client's bytes only until the
    // next client's receive.
    const int received = Platform::ReceiveBytes(m_handle, g_serverSystem->ReceiveBuffer(), kReceiveBudgetBytes);
    // Would-block is tested first, because it is a negative result that must not end the
    // connection. What remains is a real error or 0, the peer's orderly close.
    if (received < 0 && Platform::IsWouldBlockError(Platform::LastSocketError()))
        return true;
    if (received <= 0) {
        g_serverSystem->Console("Connection closing...\n");
        Platform::CloseSocket(m_handle);
        return false;
    }
    return OnBytes(g_serverSystem->ReceiveBuffer(), static_cast<size_t>(received));
}

bool ClientSocket::OnBytes(const uint8_t* data, size_t count) {
    m_assembler.Feed(data, count);
    return ParseMessages();
}

// One receive can hold several frames, or the end of one and the start of the next, so the loop
// handles frames in order until the assembler asks for more bytes.
bool ClientSocket::ParseMessages() {
    Frame frame;
    for (;;) {
        const FrameStatus status = m_assembler.Next(frame);
        if (status == FrameStatus::NeedMore)
            return true;
        if (status == FrameStatus::Invalid) {
            Log("Client %s: %s; dropping the client", m_peerText.c_str(), m_assembler.FailureReason().c_str());
            return false;
        }
        HandleFrame(frame);
        // A relay or start frame to this very client may have failed.
        if (m_markedForDrop)
            return false;
    }
}

void ClientSocket::HandleFrame(const Frame& frame) {
    switch (frame.type) {
    case NWMSG_CREATE_GAME:
        if (m_game) {
            LogIgnored("create frame while already in a game");
            return;
        }
        // CreateGame already adds this client to the new game; only the back pointer is set here.
        // This path leaves m_name as it was.
        m_game = g_serverSystem->CreateGame(this);
        return;
    case NWMSG_JOIN_GAME:
        HandleJoin(frame);
        return;
    case NWMSG_CLIENT_LOADED:
        if (ServerGame* game = GameFor("loaded"))
            game->ClientLoaded(this);
        return;
    case NWMSG_ENGINE_MSG:
        // The frame is relayed byte for byte to the whole game, the sender included, so the
        // clients receive engine messages in the same order. The game's state is not checked.
        if (ServerGame* game = GameFor("engine"))
            game->SendToAll(frame.bytes, frame.sizeBytes);
        return;
    case NWMSG_RESTART:
        if (ServerGame* game = GameFor("restart"))
            game->Restart(this);
        return;
    default:
        // The assembler passes only client frame types.
        return;
    }
}

void ClientSocket::HandleJoin(const Frame& frame) {
    if (m_game) {
        LogIgnored("join frame while already in a game");
        return;
    }
    // The name must be set before AddClient: the fourth client starts the game at once, and Start
    // copies the names into the start frames.
    m_name = JoinGameName(frame);
    if (ServerGame* game = g_serverSystem->FindGameInSetup()) {
        g_serverSystem->Console("Joining Game\n");
        m_game = game;
        game->AddClient(this);
        return;
    }
    // With no game gathering players, a join opens one. Of five joins in a row, the first creates
    // a game, the next three fill and start it, and the fifth creates another.
    m_game = g_serverSystem->CreateGame(this);
}

ServerGame* ClientSocket::GameFor(const char* frameName) {
    if (!m_game)
        LogIgnored(frameName, " frame while in no game");
    return m_game;
}

void ClientSocket::LogIgnored(const char* what, const char* detail) {
    ++m_ignoredFrames;
    // Frames 1 to 8 are logged, the eighth also with the closing notice; from the ninth on only
    // the counter moves, and OnDrop reports the total.
    if (m_ignoredFrames <= kLoggedIgnoredFrames)
        Log("Client %s: %s%s, ignored", m_peerText.c_str(), what, detail);
    if (m_ignoredFrames == kLoggedIgnoredFrames)
        Log("Client %s: further ignored frames are only counted", m_peerText.c_str());
}

void ClientSocket::Fail(const char* what) {
    Log("Client %s: %s; dropping the client", m_peerText.c_str(), what);
    MarkForDrop();
}

// Nothing is sent here. The bytes are copied into the queue, so the caller may reuse its buffer,
// usually the shared frame stream, as soon as this returns.
bool ClientSocket::Send(const uint8_t* data, size_t count) {
    if (m_markedForDrop)
        return false;
    const size_t queued = m_output.size() - m_outputStart;
    // Only unsent bytes count, and reaching the limit exactly is allowed. With the default 262144,
    // a queue of 262000 takes 144 more bytes, but 145 drop the client.
    if (queued + count > m_outputLimitBytes) {
        Fail("not reading, output queue full");
        return false;
    }
    // The sent front part is cut off only once it is at least as long as the unsent rest, so the
    // bytes moved never outnumber those freed. With 400 sent and 200 waiting, 200 bytes move; with
    // 100 sent and 500 waiting, the queue just grows.
    if (m_outputStart > 0 && m_outputStart >= queued) {
        m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(m_outputStart));
        m_outputStart = 0;
    }
    m_output.insert(m_output.end(), data, data + count);
    return true;
}

void ClientSocket::OnOutput() {
    if (m_markedForDrop || !WantsOutput())
        return;
    const int result = Platform::SendBytes(m_handle, m_output.data() + m_outputStart, m_output.size() - m_outputStart);
    if (result < 0) {
        const int error = Platform::LastSocketError();
        // A full socket buffer is no failure: the queue stays as it is and is tried again in a
        // later pass.
        if (Platform::IsWouldBlockError(error))
            return;
        Log("send failed with error: %d", error);
        Fail("send failed");
        return;
    }
    // A send may take only part of the queue. If 300 of 500 bytes go out, the offset moves by 300
    // and the other 200 wait for the next pass.
    m_outputStart += static_cast<size_t>(result);
    if (m_outputStart == m_output.size()) {
        m_output.clear();
        m_outputStart = 0;
    }
}

void ClientSocket::OnDrop() {
    if (m_ignoredFrames > kLoggedIgnoredFrames)
        Log("Client %s: %llu frames ignored in all", m_peerText.c_str(),
            static_cast<unsigned long long>(m_ignoredFrames));
    ServerGame* game = m_game;
    // The pointer is cleared before RemoveClient, which destroys the game when its last client
    // leaves. This object must still be alive during that call, since the game reads its player
    // index for the dropped-player frame.
    m_game = nullptr;
    if (game)
        game->RemoveClient(this);
}
