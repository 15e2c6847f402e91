// Frames from loopback sockets, and the server program started and probed.
#include "Support/LoopbackPeers.h"

#include "Main/Stream.h"
#include "Platform/Platform.h"

// Drains a socket into frames without waiting, starts a server process on loopback, and probes it
// over UDP until it answers. Keep one assembler per socket across calls, since a frame split
// between reads is finished by a later one. False means the receive returned zero or a real error;
// frames gathered before that stay in the list.
bool ReadWholeFrames(Platform::SocketHandle socket, FrameAssembler& assembler, std::vector<Bytes>& frames) {
    uint8_t buffer[65536];
    for (;;) {
        Platform::PollEntry entry;
        entry.handle = socket;
        if (Platform::PollSockets(&entry, 1, 0) <= 0)
            return true;
        const int received = Platform::ReceiveBytes(socket, buffer, sizeof(buffer));
        if (received < 0 && Platform::IsWouldBlockError(Platform::LastSocketError()))
            return true;
        if (received <= 0)
            return false;
        assembler.Feed(buffer, static_cast<size_t>(received));
        Frame frame;
        while (assembler.Next(frame) == FrameStatus::Complete)
            frames.emplace_back(frame.bytes, frame.bytes + frame.sizeBytes);
    }
}

int StartServerProgram(const std::string& program, uint16_t port, const std::filesystem::path& documents) {
    return Platform::StartProcess(program, {"-port", std::to_string(port), "-bind", "127.0.0.1"},
                                  {"XDG_DOCUMENTS_DIR=" + documents.string()}, documents / "console.txt");
}

bool WaitForServerAnswer(uint16_t port, uint32_t timeoutMs) {
    Platform::SocketHandle udp = Platform::OpenUdpSocket();
    const Bytes probe = U32s({NWMSG_SEARCH_SERVER});
    bool found = false;
    const uint32_t start = Platform::NowMs();
    while (!found && Platform::NowMs() - start < timeoutMs) {
        // Sent again on every pass, because a datagram that arrives before the server has bound
        // its port is lost.
        Platform::SendTo(udp, probe.data(), probe.size(), {Platform::kLoopbackIp, port});
        Platform::PollEntry entry;
        entry.handle = udp;
        if (Platform::PollSockets(&entry, 1, 20) > 0 && entry.readable) {
            uint8_t reply[16];
            Platform::SocketAddress from;
            // The buffer is larger than the four bytes expected, so a longer reply shows its size
            // and is rejected.
            found = Platform::ReceiveFrom(udp, reply, sizeof(reply), from) == 4 && LoadU32LE(reply) == NWMSG_SERVER_FOUND;
        }
    }
    Platform::CloseSocket(udp);
    return found;
}
