// The recording Core of the tests.
#include "Support/RecordingCore.h"

#include "Main/ISystem.h"
#include "Main/Messages.h"

namespace {

// Turns each message a Core delivers to its state systems into a small comparable record. The
// fixture puts the recorder straight into the Core's state system list and points g_core at that
// Core, so the code tested finds it there. The destructor undoes both, so nested fixtures must end
// in reverse order of creation.
class Recorder : public ISystem {
public:
    explicit Recorder(RecordingCore& owner) : m_owner(owner) {}
    std::string GetName() override { return "Recorder"; }
    void Update(float) override {}
    void HandleMessage(IMessage* msg) override {
        RecordedMsg record{msg->type, 0, 0, 0};
        switch (msg->type) {
        case MSG_COLLIDE:
            record.first = static_cast<CollideMsg*>(msg)->m_entityA;
            record.second = static_cast<CollideMsg*>(msg)->m_entityB;
            break;
        case MSG_TRIGGER:
            record.first = static_cast<TriggerMsg*>(msg)->m_bodyId;
            record.second = static_cast<TriggerMsg*>(msg)->m_triggerId;
            break;
        case MSG_MOVE_COMPLETE:
            record.first = static_cast<MoveCompleteMsg*>(msg)->GetEntityId();
            record.value = static_cast<MoveCompleteMsg*>(msg)->m_success;
            break;
        case MSG_MOVE_START_END:
            record.first = static_cast<EntityMovingMsg*>(msg)->GetEntityId();
            record.value = static_cast<EntityMovingMsg*>(msg)->m_start;
            break;
        default:
            // Other entity messages are recognised by their IEntityMsg base and give just their
            // id; a message without that base keeps all zeros beside its type.
            if (IEntityMsg* entityMsg = dynamic_cast<IEntityMsg*>(msg))
                record.first = entityMsg->GetEntityId();
            break;
        }
        // Recorded before the callback runs, so the callback finds this message in the list, and
        // whatever it sends in turn is recorded behind it.
        m_owner.m_messages.push_back(record);
        if (m_owner.m_onMessage)
            m_owner.m_onMessage(msg);
    }

private:
    RecordingCore& m_owner;
};

} // namespace

RecordingCore::RecordingCore() : m_core(m_factory), m_previousCore(g_core) {
    g_core = &m_core;
    m_core.m_state = CORE_GAME;
    m_core.m_stateSystems.push_back(new Recorder(*this));
}

RecordingCore::~RecordingCore() {
    for (ISystem* system : m_core.m_stateSystems)
        delete system;
    // Leaves no deleted pointer in the list when m_core is destroyed after this body.
    m_core.m_stateSystems.clear();
    g_core = m_previousCore;
}

std::vector<RecordedMsg> RecordingCore::OfType(MSG_TYPE type) const {
    std::vector<RecordedMsg> out;
    for (const RecordedMsg& m : m_messages) {
        if (m.type == type)
            out.push_back(m);
    }
    return out;
}
