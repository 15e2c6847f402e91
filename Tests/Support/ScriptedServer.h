// A scripted stand-in for the dedicated server on 127.0.0.1, driven step by step by a test:
// it answers discovery as told, accepts one client and sends chosen bytes, so the client's
// handling of every frame (and every bad one) can be checked.
#pragma once

#include "Network/Protocol.h"
#include "Platform/Socket.h"
#include "Support/FrameBytes.h"

#include <cstdint>
#include <functional>
#include <vector>

// Runs pump then checks the condition until it holds or timeoutMs passes.
[[nodiscard]] bool WaitUntil(const std::function<void()>& pump, const std::function<bool()>& condition,
                             uint32_t timeoutMs = 5000);

class ScriptedServer {
public:
    // Binds UDP and, unless tcp is false, a TCP listener on one free loopback port.
    explicit ScriptedServer(bool tcp = true);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    uint16_t Port() const { return m_port; }
    // Reads every waiting datagram into probes, remembering the last sender.
    void ReadProbes();
    void Reply(const Bytes& datagram);
    // Accepts the waiting connection, if any, and reads what it sent into frames.
    void Pump();
    void Send(const Bytes& bytes);
    void CloseClient();
    bool HasClient() const { return m_client != Platform::kInvalidSocket; }
    size_t Count(uint32_t type) const;

    std::vector<Bytes> probes;
    std::vector<Bytes> frames;  // whole client frames in arrival order
    bool clientClosed = false;

private:
    Platform::SocketHandle m_udp = Platform::kInvalidSocket;
    Platform::SocketHandle m_listener = Platform::kInvalidSocket;
    Platform::SocketHandle m_client = Platform::kInvalidSocket;
    Platform::SocketAddress m_lastSender;
    FrameAssembler m_assembler{FrameSource::FromClient};
    uint16_t m_port = 0;
};

// A loopback port on which both UDP and TCP were free a moment ago.
uint16_t FreeLoopbackPortPair();
