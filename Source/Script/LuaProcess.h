// A process a script defines: a table of Lua callbacks and an update interval, run by the game's
// process manager like every other process. Scripts reach it through "Process" objects that
// name it by id, so an object kept after its process has gone is inert. Internal to Script.
#pragma once

#include "Base/Process.h"
#include "Script/ScriptBinding.h"

#include <cstdint>
#include <string>

class LuaProcess : public IProcess {
public:
    LuaProcess() = default;

    // Silent (world end or release): the chain of children is flagged and destroyed with it.
    void OnDestroy(bool silent) override;
    std::string GetDescription() const override { return "Script process"; }

    // RUNNING, then OnInit(self).
    void OnInit() override;
    // Adds dt; once the sum reaches the frequency, OnUpdate(self, sum) and the sum restarts at 0.
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

    // The live script process with that object id, or null.
    [[nodiscard]] static LuaProcess* Find(uint32_t id);

    // Held by the process manager or by a parent's chain: then no longer the scripts' alone.
    bool m_attached = false;
    // The destructor releases these in reverse order: self first, then the functions last to first.
    ScriptRef m_onInit;
    ScriptRef m_onUpdate;
    ScriptRef m_onSuccess;
    ScriptRef m_onFail;
    ScriptRef m_onAbort;
    ScriptRef m_self;     // the scripts' Process object of this process, first argument of every callback
    float m_frequency = 0.0f;  // seconds between OnUpdate calls; 0 calls it every step
    float m_elapsed = 0.0f;    // seconds since the last OnUpdate call

private:
    void CallBack(const ScriptRef& function, const char* name);
};
