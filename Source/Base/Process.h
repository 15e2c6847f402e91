// Time-driven tasks: IProcess with its states, outcome callbacks and child, and the
// ProcessManager that runs them once per game step.
#pragma once

#include "Base/GameObj.h"

#include <list>

class IProcess : public GameObj {
public:
    enum STATE {
        UNINITIALIZED = 0,
        REMOVED = 1,  // never set by the engine; stays in the list and is never updated
        RUNNING = 2,
        PAUSED = 3,
        SUCCEEDED = 4,
        FAILED = 5,
        ABORTED = 6,
    };

    IProcess() = default;
    // A child still attached never started: it is aborted, told OnAbort, flagged and released
    // with the next DeleteFlagged, so it cannot outlive its parent unreferenced.
    ~IProcess() override;

    virtual void OnInit() { m_state = RUNNING; }
    virtual void OnUpdate(float dt) = 0;
    virtual void OnSuccess() {}
    virtual void OnFail() {}
    virtual void OnAbort() {}

    // Assert on the wrong source state, then set the state all the same.
    void Succeed();
    void Fail();
    void Abort() { m_state = ABORTED; }
    // Only logs when the process is not in the state the call expects.
    void Pause(bool pause);

    STATE GetState() const { return m_state; }
    bool IsDead() const { return m_state >= SUCCEEDED; }
    bool IsAlive() const { return m_state == RUNNING || m_state == PAUSED; }
    bool IsPaused() const { return m_state == PAUSED; }

    // Appends the process at the end of the child chain; it starts when the one before it
    // succeeds.
    void AttachChild(const Smart<IProcess>& child);
    IProcess* GetChild() const { return m_child.Get(); }
    // Takes the child out of the chain, dropping this process's reference to it.
    IProcess* TakeChild();

protected:
    STATE m_state = UNINITIALIZED;

private:
    Smart<IProcess> m_child;
};

// The active and pending lists. They hold plain pointers: each process keeps its creation
// reference until DeleteFlagged drops it after the process is flagged.
class ProcessManager {
public:
    ProcessManager() = default;
    ProcessManager(const ProcessManager&) = delete;
    ProcessManager& operator=(const ProcessManager&) = delete;
    // Frees the lists only; no process is deleted.
    ~ProcessManager() = default;

    // Appends to the pending list; the process starts in the next step.
    void AttachProcess(IProcess* process);
    // One game step: starts the pending processes, updates the running ones, and finishes the
    // dead ones with their outcome callback (a success hands the child to the pending list).
    void UpdateProcesses(float dt);
    // At world end: every process still held, active or pending, is aborted, told OnAbort
    // once, flagged and destroyed silently; processes attached meanwhile go the same way.
    void AbortAllProcesses(bool immediate);

    size_t GetActiveCount() const { return m_active.size(); }
    size_t GetPendingCount() const { return m_pending.size(); }

private:
    void Finish(IProcess* process);

    std::list<IProcess*> m_active;
    std::list<IProcess*> m_pending;
};
