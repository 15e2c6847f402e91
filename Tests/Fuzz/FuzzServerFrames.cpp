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
#include "Support/TrackedClient.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kFuzzClients = 5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t scratch[65536];
    ServerSettings settings;
    settings.consoleOutput = false;
    settings.clientOutputLimitBytes = 4096;
    ServerSystem* server = ServerSystem::Create(settings);

    TrackedClient* clients[kFuzzClients] = {};
    Platform::SocketHandle peers[kFuzzClients];
    for (int i = 0; i < kFuzzClients; ++i) {
        if (!AddTrackedClient(*server, settings.clientOutputLimitBytes, clients[i], peers[i]))
            __builtin_trap();
    }

    FuzzChunks chunks(data, size);
    uint8_t control = 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    while (chunks.Next(control, bytes, count)) {
        TrackedClient* client = clients[(control & 7) % kFuzzClients];
        if (client && !client->IsMarkedForDrop() && count > 0 && !client->OnBytes(bytes, count))
            client->MarkForDrop();
        if (control & 0x40)
            server->Tick(kTickSeconds);
        if (control & 0x80)
            server->Update(0);
        for (int i = 0; i < kFuzzClients; ++i)
            DrainSocket(peers[i], scratch, sizeof(scratch));
    }
    server->Update(0);
    ServerSystem::Destroy();
    for (Platform::SocketHandle& peer : peers)
        Platform::CloseSocket(peer);
    return 0;
}
