// A headless client for the network tests: a real Core and Network system with a fake world
// and one fake state system that counts steps and logs every game message it receives.
#pragma once

#include "Main/Core.h"
#include "Main/MessageTypes.h"
#include "Network/Network.h"
#include "Support/TestFiles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IMessage;

// The game clock the fake state system advances, as the game logic does, at each step's start.
class FakeWorld : public INetworkWorld {
public:
    float GameTime() const override { return time; }
    void FollowPlayer(int32_t index, Player*& player, uint32_t& heroEntityId) override;
    uint64_t StateHash() const override {
        ++hashes;
        return stateHash;
    }

    float time = 0.0f;
    uint64_t stateHash = 0;
    mutable int hashes = 0;  // how often the network system asked for the hash
    std::vector<int32_t> followed;  // the indexes the replay camera asked for
};

// One delivered game message: the step count at delivery and the message's stream bytes.
struct Delivery {
    int step = 0;
    std::vector<uint8_t> bytes;  // u32 type, then the payload
    bool operator==(const Delivery& other) const { return step == other.step && bytes == other.bytes; }
};

// Field-by-field FNV-1a over the step numbers and bytes of the deliveries, in order.
uint64_t HashDeliveries(const std::vector<Delivery>& deliveries);

class NetworkRig : public ICoreFactory {
public:
    NetworkRig();
    ~NetworkRig() override;

    // Builds the Core with these options (program name added) and runs its start-up; what
    // was recorded of an earlier run is cleared.
    void Start(const std::vector<std::string>& options);
    // One main-loop pass: the persistent systems' update with dt, then a pending state change.
    void Pass(float dt);
    void Send(IMessage& msg);
    void Stop();

    void CreatePersistentSystems(std::vector<ISystem*>& systems) override;
    void CreateStateSystems(CoreState state, std::vector<ISystem*>& systems) override;

    Core& core() { return *m_core; }
    Network& network() { return *m_network; }

    FakeWorld world;
    int steps = 0;                   // fixed steps of the current level
    int levelStarts = 0;             // state systems created
    std::vector<Delivery> deliveries;
    std::vector<MSG_TYPE> others;    // every other message type the state system saw
    std::vector<MSG_TYPE> heard;     // every message type, seen by a persistent system after Network
    std::vector<uint32_t> droppedIndexes;  // of each PlayerDroppedMsg
    std::vector<uint32_t> heroIds;         // of each CreateHeroMsg
    size_t Heard(MSG_TYPE type) const;
    // Called at the end of each fixed step with the step number (1 for the first).
    std::function<void(int)> onStep;

private:
    std::unique_ptr<Core> m_core;
    Network* m_network = nullptr;
};

// Makes a temporary folder holding "Levels/Level1.txt" to "Levels/Level3.txt" the working
// folder for its lifetime, so that the levels a server starts can be opened.
class TempLevelFolder {
public:
    TempLevelFolder();
    ~TempLevelFolder();

private:
    TempFolder m_folder;
    std::filesystem::path m_saved;
};

// Points the data folder (where the client records "lastgame.replay") at a temporary folder
// for its lifetime.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    std::string File(const std::string& name) const;

private:
    TempFolder m_folder;
    std::string m_saved;
};
