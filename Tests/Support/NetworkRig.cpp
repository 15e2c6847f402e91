// The headless client rig: the Core's loop pass, the fake world and the counting state system.
#include "Support/NetworkRig.h"

#include "Base/Log.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Network/StreamPayload.h"

namespace {

// Runs a real Core around the network system, a recorder and a step counter, and keeps what they
// receive in the rig for tests to compare. Start hands the rig to the Core as its factory, so the
// systems come from the rig's own methods; Pass then drives them and Send feeds in messages. Both
// fake systems write into the rig through references, so the rig must outlive the Core, which the
// destructor ensures by calling Stop.
class CountingSystem : public ISystem {
public:
    explicit CountingSystem(NetworkRig& rig) : m_rig(rig) {
        // Time and step count restart with each level, while levelStarts keeps growing until the
        // next Start.
        m_rig.world.time = 0.0f;
        m_rig.steps = 0;
        ++m_rig.levelStarts;
    }
    std::string GetName() override { return "Counting"; }
    void Update(float dt) override {
        if (dt <= 0.0f)
            return;  // the final update when the state is left
        // The clock moves before onStep runs, so the callback sees the time of the step it is told
        // about.
        m_rig.world.time += dt;
        ++m_rig.steps;
        if (m_rig.onStep)
            m_rig.onStep(m_rig.steps);
    }
    void HandleMessage(IMessage* msg) override {
        uint32_t payload = 0;
        // A type without a stream payload size leaves only its type in others. The rest are stored
        // behind their type, so equal payloads of different types still compare unequal.
        if (!GetStreamPayloadSize(msg->type, payload)) {
            m_rig.others.push_back(msg->type);
            return;
        }
        OutStream out;
        out.WriteU32(msg->type);
        msg->Serialize(out);
        m_rig.deliveries.push_back({m_rig.steps, std::vector<uint8_t>(out.Data(), out.Data() + out.m_index)});
    }

private:
    NetworkRig& m_rig;
};

// Hears every message after the network system has reacted to it.
class Recorder : public ISystem {
public:
    explicit Recorder(NetworkRig& rig) : m_rig(rig) {}
    std::string GetName() override { return "Recorder"; }
    void Update(float) override {}
    void HandleMessage(IMessage* msg) override {
        m_rig.heard.push_back(msg->type);
        if (msg->type == MSG_PLAYER_DROPPED)
            m_rig.droppedIndexes.push_back(static_cast<PlayerDroppedMsg*>(msg)->m_playerIndex);
        if (msg->type == MSG_CREATE_HERO)
            m_rig.heroIds.push_back(static_cast<CreateHeroMsg*>(msg)->m_entityId);
    }

private:
    NetworkRig& m_rig;
};

} // namespace

size_t NetworkRig::Heard(MSG_TYPE type) const {
    size_t n = 0;
    for (MSG_TYPE t : heard)
        n += t == type ? 1 : 0;
    return n;
}

void FakeWorld::FollowPlayer(int32_t index, Player*& player, uint32_t& heroEntityId) {
    followed.push_back(index);
    player = nullptr;
    heroEntityId = 100 + static_cast<uint32_t>(index);
}

uint64_t HashDeliveries(const std::vector<Delivery>& deliveries) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const Delivery& d : deliveries) {
        const uint32_t step = static_cast<uint32_t>(d.step);
        // The step number goes in lowest byte first, so the hash does not depend on the host's
        // byte order: step 258 mixes 2, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<uint8_t>(step >> shift));
        for (uint8_t byte : d.bytes)
            mix(byte);
    }
    return hash;
}

NetworkRig::NetworkRig() = default;

NetworkRig::~NetworkRig() {
    Stop();
}

void NetworkRig::Start(const std::vector<std::string>& options) {
    Stop();
    steps = 0;
    levelStarts = 0;
    deliveries.clear();
    others.clear();
    heard.clear();
    droppedIndexes.clear();
    heroIds.clear();
    // Assigned in place, so the address given to the network system stays the same from run to
    // run.
    world = FakeWorld();
    std::vector<std::string> strings = options;
    strings.insert(strings.begin(), "QuillEngine");
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    m_core = std::make_unique<Core>(*this);
    m_core->Init(static_cast<int>(argv.size()), argv.data());
}

void NetworkRig::Pass(float dt) {
    for (size_t i = 0; i < m_core->m_systems.size(); ++i)
        m_core->m_systems[i]->Update(dt);
    // A change asked for during the updates waits until the loop has ended.
    if (m_core->m_state != m_core->m_nextState)
        m_core->ChangeState();
}

void NetworkRig::Send(IMessage& msg) {
    m_core->SendMessage(&msg);
}

// Does nothing without a Core, so it can be called twice. The records stay readable, but core()
// and network() must not be used until the next Start.
void NetworkRig::Stop() {
    if (!m_core)
        return;
    m_core->Shutdown();
    m_core.reset();
    m_network = nullptr;
}

void NetworkRig::CreatePersistentSystems(std::vector<ISystem*>& systems) {
    m_network = Network::Create(*m_core);
    m_network->SetWorld(&world);
    systems.push_back(m_network);
    systems.push_back(new Recorder(*this));
}

void NetworkRig::CreateStateSystems(CoreState, std::vector<ISystem*>& systems) {
    systems.push_back(new CountingSystem(*this));
}

TempLevelFolder::TempLevelFolder() : m_saved(std::filesystem::current_path()) {
    std::filesystem::create_directories(m_folder.Path() / "Levels");
    for (int level = 1; level <= 3; ++level)
        WriteWholeFile(m_folder.Path() / "Levels" / ("Level" + std::to_string(level) + ".txt"), "[INFO]\n");
    std::filesystem::current_path(m_folder.Path());
}

TempLevelFolder::~TempLevelFolder() {
    // Must come before m_folder is destroyed, as some platforms refuse to remove the current
    // working folder.
    std::filesystem::current_path(m_saved);
}

TempDataFolder::TempDataFolder() : m_saved(g_dataFolder) {
    g_dataFolder = m_folder.Path().string();
}

TempDataFolder::~TempDataFolder() {
    g_dataFolder = m_saved;
}

std::string TempDataFolder::File(const std::string& name) const {
    return (m_folder.Path() / name).string();
}
