// Test helpers for the server's client handling in process, shared by the server's tests and
// its fuzz target: a client socket that clears the test's pointer to it when the server deletes
// it, added through a socket pair whose other end the test keeps. Header only, so the fuzz
// target can compile it with its own instrumented build of the server.
#pragma once

#include "ServerSockets.h"
#include "ServerSystem.h"

#include "Platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TrackedClient : public ClientSocket {
public:
    TrackedClient(Platform::SocketHandle handle, size_t outputLimit, TrackedClient*& slot)
        : ClientSocket(handle, Platform::SocketAddress{Platform::kLoopbackIp, 1}, outputLimit), m_slot(slot) {}
    ~TrackedClient() override { m_slot = nullptr; }

private:
    TrackedClient*& m_slot;
};

// A tracked client on a new non-blocking socket pair, added to the server, with slot pointing
// at it; peer gets the test's end. False when the pair cannot be made.
inline bool AddTrackedClient(ServerSystem& server, size_t outputLimit, TrackedClient*& slot,
                             Platform::SocketHandle& peer) {
    Platform::SocketHandle ours = Platform::kInvalidSocket;
    if (!Platform::OpenSocketPair(ours, peer) || !Platform::SetNonBlocking(ours, true) ||
        !Platform::SetNonBlocking(peer, true))
        return false;
    auto client = std::make_unique<TrackedClient>(ours, outputLimit, slot);
    slot = client.get();
    server.AddSocket(std::move(client));
    return true;
}

// Reads and discards what the server sent to a client, as a client that keeps reading.
inline void DrainSocket(Platform::SocketHandle peer, uint8_t* buffer, size_t capacity) {
    while (peer != Platform::kInvalidSocket && Platform::ReceiveBytes(peer, buffer, capacity) > 0) {
    }
}
