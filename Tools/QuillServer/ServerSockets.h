// The server's sockets: the discovery socket, the listening socket and one socket per
// connected client, all polled by the ServerSystem in one list.
#pragma once

#include "Network/Protocol.h"
#include "Platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ServerGame;

class BaseSocket {
public:
    explicit BaseSocket(Platform::SocketHandle handle) : m_handle(handle) {}
    virtual ~BaseSocket();
    BaseSocket(const BaseSocket&) = delete;
    BaseSocket& operator=(const BaseSocket&) = delete;

    // Reads what the socket has; false asks the server to drop the socket.
    virtual bool OnInput() = 0;
    // Sends what is queued, in one send; the server calls it once per pass.
    virtual void OnOutput() {}
    // The socket has been taken out of the server's list and is deleted right after.
    virtual void OnDrop() {}
    virtual bool WantsOutput() const { return false; }

    Platform::SocketHandle Handle() const { return m_handle; }
    // Closes the socket at once and has the next sweep drop it.
    void MarkForDrop();
    bool IsMarkedForDrop() const { return m_markedForDrop; }

protected:
    Platform::SocketHandle m_handle;
    bool m_markedForDrop = false;
};

// Answers discovery probes.
class SearchUDPSocket : public BaseSocket {
public:
    using BaseSocket::BaseSocket;
    bool OnInput() override;
};

// Accepts connections, up to the client limit.
class ServerSocket : public BaseSocket {
public:
    using BaseSocket::BaseSocket;
    bool OnInput() override;
};

class ClientSocket : public BaseSocket {
public:
    ClientSocket(Platform::SocketHandle handle, const Platform::SocketAddress& peer, size_t outputLimitBytes);

    bool OnInput() override;
    void OnOutput() override;
    void OnDrop() override;
    // Takes bytes received from the client: every whole frame is handled, a partial one
    // waits for the rest. False when the client must be dropped.
    bool OnBytes(const uint8_t* data, size_t count);
    bool WantsOutput() const override { return m_outputStart < m_output.size(); }

    // Queues the bytes for the pass's one send to this client (OnOutput). False when the
    // client has failed (an earlier send error, or its queue would pass the limit); it is
    // then marked for drop.
    bool Send(const uint8_t* data, size_t count);
    const std::string& PeerText() const { return m_peerText; }
    // A frame the client should not have sent, logged as "Client <peer>: <what><detail>, ignored".
    // A peer may send such frames as fast as it likes, so only the first few are logged; the
    // rest are counted and the count is logged when the client goes.
    void LogIgnored(const char* what, const char* detail = "");

    int32_t m_playerIndex = -1;  // set when its game starts
    std::string m_name;
    ServerGame* m_game = nullptr;  // null until it joins or creates a game
    bool m_loaded = false;         // its loaded report for the current start or restart came in

private:
    // Handles every whole frame received so far; false when the client must be dropped.
    bool ParseMessages();
    void HandleFrame(const Frame& frame);
    void HandleJoin(const Frame& frame);
    // The game of a loaded, engine or restart frame; null (with a log line) when in none.
    ServerGame* GameFor(const char* frameName);
    void Fail(const char* what);

    std::string m_peerText;
    FrameAssembler m_assembler{FrameSource::FromClient};
    std::vector<uint8_t> m_output;
    size_t m_outputStart = 0;
    size_t m_outputLimitBytes;
    uint64_t m_ignoredFrames = 0;
};
