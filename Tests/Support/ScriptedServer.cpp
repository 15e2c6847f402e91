// The scripted loopback server: plain socket-layer calls, polled with a zero time-out.
#include "Support/ScriptedServer.h"

#include "Platform/Platform.h"
#include "Support/LoopbackPeers.h"

// Plays the server's side of a connection on the test's own thread, with no work done between
// calls. Discovery runs through ReadProbes and then Reply, which answers the sender ReadProbes saw
// last; the TCP side runs through Pump, which must have accepted a client before Send can reach
// one. WaitUntil repeats such a pump until a condition holds, and it pumps and checks at least
// once even with a time-out of 0.
bool WaitUntil(const std::function<void()>& pump, const std::function<bool()>& condition, uint32_t timeoutMs) {
    const uint32_t start = Platform::NowMs();
    for (;;) {
        pump();
        if (condition())
            return true;
        if (Platform::NowMs() - start > timeoutMs)
            return false;
        Platform::SleepMs(1);
    }
}

namespace {

// Opens UDP and (optionally) TCP on one loopback port chosen by the OS for TCP.
bool BindPair(bool tcp, Platform::SocketHandle& udp, Platform::SocketHandle& listener, uint16_t& port) {
    // TCP binds port 0 to let the OS choose, then UDP must get the same number. If TCP gets 50123
    // and UDP 50123 is taken, both sockets are closed and a new pair is tried, up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Platform::SocketHandle t = Platform::OpenTcpSocket();
        Platform::SocketHandle u = Platform::OpenUdpSocket();
        Platform::SocketAddress bound;
        if (Platform::BindSocket(t, {Platform::kLoopbackIp, 0}) && Platform::GetLocalAddress(t, bound) &&
            Platform::BindSocket(u, {Platform::kLoopbackIp, bound.port}) && (!tcp || Platform::ListenSocket(t, 8))) {
            // Without tcp this socket only served to claim the number.
            if (!tcp)
                Platform::CloseSocket(t);
            udp = u;
            listener = t;
            port = bound.port;
            return true;
        }
        Platform::CloseSocket(t);
        Platform::CloseSocket(u);
    }
    return false;
}

} // namespace

uint16_t FreeLoopbackPortPair() {
    Platform::SocketHandle udp = Platform::kInvalidSocket;
    Platform::SocketHandle tcp = Platform::kInvalidSocket;
    uint16_t port = 0;
    if (!BindPair(false, udp, tcp, port))
        return 0;
    // Released so that the caller can bind the port itself; 0 is returned when no pair was found.
    Platform::CloseSocket(udp);
    return port;
}

ScriptedServer::ScriptedServer(bool tcp) {
    if (!BindPair(tcp, m_udp, m_listener, m_port))
        m_port = 0;
}

ScriptedServer::~ScriptedServer() {
    Platform::CloseSocket(m_client);
    Platform::CloseSocket(m_listener);
    Platform::CloseSocket(m_udp);
}

void ScriptedServer::ReadProbes() {
    for (;;) {
        Platform::PollEntry entry;
        entry.handle = m_udp;
        if (Platform::PollSockets(&entry, 1, 0) <= 0 || !entry.readable)
            return;
        uint8_t buffer[256];
        const int got = Platform::ReceiveFrom(m_udp, buffer, sizeof(buffer), m_lastSender);
        if (got < 0)
            return;
        // An empty datagram gives a length of 0 and is kept as an empty probe; only a negative
        // result ends the reading.
        probes.emplace_back(buffer, buffer + got);
    }
}

void ScriptedServer::Reply(const Bytes& datagram) {
    Platform::SendTo(m_udp, datagram.data(), datagram.size(), m_lastSender);
}

void ScriptedServer::Pump() {
    if (m_client == Platform::kInvalidSocket && m_listener != Platform::kInvalidSocket) {
        Platform::PollEntry entry;
        entry.handle = m_listener;
        if (Platform::PollSockets(&entry, 1, 0) > 0 && entry.readable) {
            Platform::SocketAddress peer;
            m_client = Platform::AcceptSocket(m_listener, peer);
        }
    }
    // Also runs in the pass that accepted the client, so bytes already waiting are read at once.
    // Frames completed before a close stay in frames.
    if (m_client != Platform::kInvalidSocket && !ReadWholeFrames(m_client, m_assembler, frames)) {
        clientClosed = true;
        Platform::CloseSocket(m_client);
    }
}

void ScriptedServer::Send(const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // One call may take only part: if 6 of 10 bytes go, the next call starts at byte 6 with 4
        // left. A result of 0 or less drops the rest without a report.
        const int n = Platform::SendBytes(m_client, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

void ScriptedServer::CloseClient() {
    Platform::CloseSocket(m_client);
}

size_t ScriptedServer::Count(uint32_t type) const {
    size_t n = 0;
    // The type is a frame's first four bytes, so the size is checked before they are loaded.
    for (const Bytes& f : frames)
        n += f.size() >= 4 && LoadU32LE(f.data()) == type ? 1 : 0;
    return n;
}
