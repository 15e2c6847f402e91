// A Core for tests of code that sends messages: no real systems, one state system that
// records every message it is handed, and g_core pointed at it for the fixture's life.
#pragma once

#include "Main/Core.h"
#include "Main/MessageTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class IMessage;

// What a recorded message carried that tests compare: its type and up to two ids.
struct RecordedMsg {
    MSG_TYPE type;
    uint32_t first;   // the entity id of an entity message, a CollideMsg's a, a TriggerMsg's body
    uint32_t second;  // a CollideMsg's b, a TriggerMsg's trigger; 0 otherwise
    int32_t value;    // MoveCompleteMsg's success, EntityMovingMsg's start; 0 otherwise
};

class RecordingCore {
public:
    RecordingCore();
    ~RecordingCore();
    RecordingCore(const RecordingCore&) = delete;
    RecordingCore& operator=(const RecordingCore&) = delete;

    // The recorded messages of the given type, in delivery order.
    std::vector<RecordedMsg> OfType(MSG_TYPE type) const;
    void Clear() { m_messages.clear(); }
    Core& GetCore() { return m_core; }

    std::vector<RecordedMsg> m_messages;
    // Called for every delivered message after it is recorded.
    std::function<void(IMessage*)> m_onMessage;

private:
    class NoSystems : public ICoreFactory {
    public:
        void CreatePersistentSystems(std::vector<ISystem*>&) override {}
        void CreateStateSystems(CoreState, std::vector<ISystem*>&) override {}
    };
    NoSystems m_factory;
    Core m_core;
    Core* m_previousCore;
};
