// Socket layer: IPv4 UDP and TCP sockets over the OS's BSD sockets, polled with poll(). Handles
// are plain integers with -1 as invalid; the OS types stay inside the platform folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// An IPv4 address and port, both in host byte order.
struct SocketAddress {
    uint32_t ip = 0;  // 0 is "any address"
    uint16_t port = 0;
};

constexpr uint32_t kLoopbackIp = 0x7F000001u;  // 127.0.0.1

// The dotted form "a.b.c.d".
std::string AddressToString(const SocketAddress& address);
// Parses a dotted IPv4 address; false (ip untouched) for anything else.
[[nodiscard]] bool ParseIPv4(const std::string& text, uint32_t& ip);
// Parses a port 1..65535 written in decimal digits only (no sign, space or other character);
// false (port untouched) for anything else.
[[nodiscard]] bool ParsePort(const std::string& text, uint16_t& port);

// The error of the last failed socket call (errno).
int LastSocketError();
// True for the error of a non-blocking call that would have had to wait.
bool IsWouldBlockError(int error);

SocketHandle OpenUdpSocket();
SocketHandle OpenTcpSocket();
// Two connected local stream sockets, for driving a connection's handling in process
// without a network; false (both invalid) when the OS refuses.
[[nodiscard]] bool OpenSocketPair(SocketHandle& first, SocketHandle& second);
// Closes the socket and sets the handle to kInvalidSocket at once, so a reused descriptor
// number can never be mistaken for the old connection.
void CloseSocket(SocketHandle& handle);

[[nodiscard]] bool SetBroadcast(SocketHandle handle, bool on);
[[nodiscard]] bool SetReuseAddress(SocketHandle handle);
[[nodiscard]] bool SetNonBlocking(SocketHandle handle, bool on);
[[nodiscard]] bool SetNoDelay(SocketHandle handle);
[[nodiscard]] bool SetKeepAlive(SocketHandle handle);
// Lingering off (close returns at once and the stack still delivers queued data).
[[nodiscard]] bool SetNoLinger(SocketHandle handle);
// Out-of-band bytes arrive inline with the data, so they never hold a socket in an
// exceptional state.
[[nodiscard]] bool SetOobInline(SocketHandle handle);
[[nodiscard]] bool SetReceiveBufferSize(SocketHandle handle, int bytes);

[[nodiscard]] bool BindSocket(SocketHandle handle, const SocketAddress& address);
[[nodiscard]] bool ListenSocket(SocketHandle handle, int backlog);
// The address the socket is bound to (its port after binding to port 0).
[[nodiscard]] bool GetLocalAddress(SocketHandle handle, SocketAddress& address);
// kInvalidSocket when nothing could be accepted; peer holds the remote address.
SocketHandle AcceptSocket(SocketHandle listener, SocketAddress& peer);
// Connects in the socket's current mode (blocking sockets wait for the handshake).
[[nodiscard]] bool ConnectSocket(SocketHandle handle, const SocketAddress& address);

// Byte counts, or -1 on error (LastSocketError tells why). Sends never raise SIGPIPE.
int SendTo(SocketHandle handle, const void* data, size_t count, const SocketAddress& to);
int ReceiveFrom(SocketHandle handle, void* buffer, size_t capacity, SocketAddress& from);
int SendBytes(SocketHandle handle, const void* data, size_t count);
// 0 means the peer closed the connection.
int ReceiveBytes(SocketHandle handle, void* buffer, size_t capacity);

// One socket of a poll set: what to wait for, and what poll found.
struct PollEntry {
    SocketHandle handle = kInvalidSocket;  // invalid entries are skipped
    bool wantWrite = false;                // readability is always asked for
    bool readable = false;
    bool writable = false;
    bool failed = false;                   // error, hang-up or invalid descriptor
};
// Waits at most timeoutMs (0 returns at once) for any entry to become ready. The number of
// ready entries, 0 on time-out, -1 on failure; an interrupting signal counts as 0.
int PollSockets(PollEntry* entries, size_t count, int timeoutMs);

} // namespace Platform
