// Linux implementation of the socket layer: BSD sockets, fcntl for blocking mode, poll for
// readiness, MSG_NOSIGNAL on every send.
#include "Platform/Socket.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

// Wraps BSD socket calls so callers see host byte order, integer handles and -1 or false on
// failure. Addresses passed to the kernel go through ToSockaddr, and those it returns go through
// FromSockaddr. A server opens, binds, listens and accepts, while a client opens and connects;
// PollSockets then tells which handles are ready. The cause of a failure stays in errno, so
// LastSocketError must be read before another call overwrites it.
sockaddr_in ToSockaddr(const SocketAddress& address) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address.ip);
    sa.sin_port = htons(address.port);
    return sa;
}

// Does not look at the family, so callers that may hold another kind of address test for AF_INET
// first.
SocketAddress FromSockaddr(const sockaddr_in& sa) {
    SocketAddress address;
    address.ip = ntohl(sa.sin_addr.s_addr);
    address.port = ntohs(sa.sin_port);
    return address;
}

// For options whose value is an int; SO_LINGER takes a struct, so SetNoLinger calls setsockopt
// itself.
bool SetIntOption(SocketHandle handle, int level, int name, int value) {
    return setsockopt(handle, level, name, &value, sizeof(value)) == 0;
}

} // namespace

std::string AddressToString(const SocketAddress& address) {
    in_addr addr;
    addr.s_addr = htonl(address.ip);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &addr, text, sizeof(text)))
        return "?";
    return text;
}

bool ParseIPv4(const std::string& text, uint32_t& ip) {
    in_addr addr;
    // inet_pton returns 0 for malformed text, not an error, so only 1 counts as success. All four
    // numbers are required: "10.1" is refused.
    if (inet_pton(AF_INET, text.c_str(), &addr) != 1)
        return false;
    ip = ntohl(addr.s_addr);
    return true;
}

bool ParsePort(const std::string& text, uint16_t& port) {
    // Five digits at most keep value within 99999, so the sum below cannot overflow. Leading zeros
    // pass: "00080" is port 80.
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

int LastSocketError() {
    return errno;
}

bool IsWouldBlockError(int error) {
    // EINPROGRESS comes from a non-blocking connect that has started; the socket turns writable
    // when the attempt ends.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

SocketHandle OpenUdpSocket() {
    // SOCK_CLOEXEC keeps the descriptor out of programs started by this process, which could
    // otherwise hold the port open.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return fd < 0 ? kInvalidSocket : fd;
}

SocketHandle OpenTcpSocket() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd < 0 ? kInvalidSocket : fd;
}

bool OpenSocketPair(SocketHandle& first, SocketHandle& second) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        first = second = kInvalidSocket;
        return false;
    }
    first = fds[0];
    second = fds[1];
    return true;
}

// Takes the handle by reference so that it can be cleared; closing the same variable twice is
// therefore harmless.
void CloseSocket(SocketHandle& handle) {
    if (handle == kInvalidSocket)
        return;
    close(handle);
    handle = kInvalidSocket;
}

bool SetBroadcast(SocketHandle handle, bool on) {
    return SetIntOption(handle, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

bool SetReuseAddress(SocketHandle handle) {
    return SetIntOption(handle, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool SetNonBlocking(SocketHandle handle, bool on) {
    // Reads the present flags first, so that changing O_NONBLOCK leaves the other status flags as
    // they were.
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle, F_SETFL, flags) == 0;
}

bool SetNoDelay(SocketHandle handle) {
    return SetIntOption(handle, IPPROTO_TCP, TCP_NODELAY, 1);
}

bool SetKeepAlive(SocketHandle handle) {
    return SetIntOption(handle, SOL_SOCKET, SO_KEEPALIVE, 1);
}

bool SetNoLinger(SocketHandle handle) {
    linger value;
    value.l_onoff = 0;
    value.l_linger = 0;
    return setsockopt(handle, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0;
}

bool SetOobInline(SocketHandle handle) {
    return SetIntOption(handle, SOL_SOCKET, SO_OOBINLINE, 1);
}

bool SetReceiveBufferSize(SocketHandle handle, int bytes) {
    return SetIntOption(handle, SOL_SOCKET, SO_RCVBUF, bytes);
}

bool BindSocket(SocketHandle handle, const SocketAddress& address) {
    sockaddr_in sa = ToSockaddr(address);
    return bind(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0;
}

bool ListenSocket(SocketHandle handle, int backlog) {
    return listen(handle, backlog) == 0;
}

bool GetLocalAddress(SocketHandle handle, SocketAddress& address) {
    sockaddr_in sa;
    socklen_t length = sizeof(sa);
    // The family test refuses sockets without an IPv4 address, such as those from OpenSocketPair.
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&sa), &length) != 0 || sa.sin_family != AF_INET)
        return false;
    address = FromSockaddr(sa);
    return true;
}

SocketHandle AcceptSocket(SocketHandle listener, SocketAddress& peer) {
    sockaddr_in sa;
    socklen_t length = sizeof(sa);
    // On Linux an accepted socket inherits neither close-on-exec nor non-blocking mode from the
    // listener. The first is set here; a caller that wants the second must call SetNonBlocking.
    int fd = accept4(listener, reinterpret_cast<sockaddr*>(&sa), &length, SOCK_CLOEXEC);
    if (fd < 0)
        return kInvalidSocket;
    // The new descriptor is closed before giving up, or it would leak; peer is left untouched.
    if (length < sizeof(sa) || sa.sin_family != AF_INET) {
        close(fd);
        return kInvalidSocket;
    }
    peer = FromSockaddr(sa);
    return fd;
}

bool ConnectSocket(SocketHandle handle, const SocketAddress& address) {
    sockaddr_in sa = ToSockaddr(address);
    int result;
    do {
        result = connect(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
    } while (result != 0 && errno == EINTR);
    // A non-blocking connect that is still under way also gives false; IsWouldBlockError on the
    // last error tells it from a real failure.
    return result == 0;
}

int SendTo(SocketHandle handle, const void* data, size_t count, const SocketAddress& to) {
    sockaddr_in sa = ToSockaddr(to);
    ssize_t sent = sendto(handle, data, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int ReceiveFrom(SocketHandle handle, void* buffer, size_t capacity, SocketAddress& from) {
    sockaddr_in sa;
    // Zeroed so that from becomes address 0 and port 0 when the kernel supplies no sender, as on a
    // connected stream.
    std::memset(&sa, 0, sizeof(sa));
    socklen_t length = sizeof(sa);
    // One call takes one datagram; whatever exceeds capacity is discarded, not kept for the next
    // call.
    ssize_t received = recvfrom(handle, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&sa), &length);
    if (received < 0)
        return -1;
    from = FromSockaddr(sa);
    return static_cast<int>(received);
}

int SendBytes(SocketHandle handle, const void* data, size_t count) {
    ssize_t sent;
    do {
        // The kernel may take fewer bytes than count, so the caller must send the rest from the
        // returned offset.
        sent = send(handle, data, count, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int ReceiveBytes(SocketHandle handle, void* buffer, size_t capacity) {
    ssize_t received;
    do {
        // Only an interruption is retried; an empty non-blocking socket gives -1 with a
        // would-block error.
        received = recv(handle, buffer, capacity, 0);
    } while (received < 0 && errno == EINTR);
    return received < 0 ? -1 : static_cast<int>(received);
}

int PollSockets(PollEntry* entries, size_t count, int timeoutMs) {
    // fds[i] mirrors entries[i], so results are copied back by index.
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i) {
        fds[i].fd = entries[i].handle;  // a negative descriptor is ignored by poll
        fds[i].events = static_cast<short>(POLLIN | (entries[i].wantWrite ? POLLOUT : 0));
        fds[i].revents = 0;
    }
    // A negative timeoutMs waits without limit.
    int ready = poll(fds.data(), static_cast<nfds_t>(count), timeoutMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    // Runs after a time-out too, when each revents is 0, and so clears flags left from an earlier
    // poll.
    for (size_t i = 0; i < count; ++i) {
        const short r = fds[i].revents;
        entries[i].readable = (r & POLLIN) != 0;
        entries[i].writable = (r & POLLOUT) != 0;
        // poll reports these three unasked. A hang-up can come together with POLLIN while data is
        // still queued, so readable and failed may both be true.
        entries[i].failed = (r & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    return ready;
}

} // namespace Platform
