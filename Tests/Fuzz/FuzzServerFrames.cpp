// Fuzz target: the TCP byte streams of five clients into the server's per-client frame
// handling, in process. Each chunk of the input goes to one client as one receive; control
// bits also sweep dropped clients and send ticks, so drops, game starts, restarts and relays
// interleave as they do on a live server.
#include "FuzzChunks.h"

#include "ServerGame.h"
#include "ServerSockets.h"
#include "ServerSystem.h"

#include "Network/Protocol.h"
#include "Platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr int kFuzzClients = 5;

// A client socket that clears the harness's pointer to it when the server deletes it.
class FuzzClient : public ClientSocket {
public:
    FuzzClient(Platform::SocketHandle handle, size_t outputLimit, FuzzClient*& slot)
        : ClientSocket(handle, Platform::SocketAddress{Platform::kLoopbackIp, 1}, outputLimit), m_slot(slot) {}
    ~FuzzClient() override { m_slot = nullptr; }

private:
    FuzzClient*& m_slot;
};

// Reads and discards what the server sent to a client, as a client that keeps reading.
void Drain(Platform::SocketHandle peer, uint8_t* buffer, size_t capacity) {
    while (Platform::ReceiveBytes(peer, buffer, capacity) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t scratch[65536];
    ServerSettings settings;
    settings.consoleOutput = false;
    settings.clientOutputLimitBytes = 4096;
    ServerSystem* server = ServerSystem::Create(settings);

    FuzzClient* clients[kFuzzClients] = {};
    Platform::SocketHandle peers[kFuzzClients];
    for (int i = 0; i < kFuzzClients; ++i) {
        Platform::SocketHandle ours = Platform::kInvalidSocket;
        if (!Platform::OpenSocketPair(ours, peers[i]) || !Platform::SetNonBlocking(ours, true) ||
            !Platform::SetNonBlocking(peers[i], true))
            __builtin_trap();
        auto client = std::make_unique<FuzzClient>(ours, settings.clientOutputLimitBytes, clients[i]);
        clients[i] = client.get();
        server->AddSocket(std::move(client));
    }

    FuzzChunks chunks(data, size);
    uint8_t control = 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    while (chunks.Next(control, bytes, count)) {
        FuzzClient* client = clients[(control & 7) % kFuzzClients];
        if (client && !client->IsMarkedForDrop() && count > 0 && !client->OnBytes(bytes, count))
            client->MarkForDrop();
        if (control & 0x40)
            server->Tick(kTickSeconds);
        if (control & 0x80)
            server->Update(0);
        for (int i = 0; i < kFuzzClients; ++i)
            Drain(peers[i], scratch, sizeof(scratch));
    }
    server->Update(0);
    ServerSystem::Destroy();
    for (Platform::SocketHandle& peer : peers)
        Platform::CloseSocket(peer);
    return 0;
}
