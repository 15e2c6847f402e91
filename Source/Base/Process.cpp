// Process states and transitions, child chains, and the per-step process walk.
#include "Base/Process.h"

#include "Base/Assert.h"
#include "Base/Log.h"

namespace {

// Ends a process that will never run again: aborted, one OnAbort, flagged, silent destroy.
void AbortAndFlag(IProcess* process) {
    process->Abort();
    process->OnAbort();
    process->FlagForDeletion();
    process->OnDestroy(true);
}

} // namespace

// ---- IProcess --------------------------------------------------------------------------

IProcess::~IProcess() {
    // Held until the end: a child flagged along with this process (a chain destroyed at once)
    // may have had its creation reference dropped already, so this reference is its last.
    const Smart<IProcess> child = m_child;
    m_child = nullptr;
    if (!child)
        return;
    if (child->IsDestroyed()) {
        child->OnAbort();
        return;
    }
    AbortAndFlag(child.Get());
}

void IProcess::Succeed() {
    QASSERT(m_state == UNINITIALIZED || m_state == RUNNING || m_state == PAUSED);
    m_state = SUCCEEDED;
}

void IProcess::Fail() {
    QASSERT(m_state == RUNNING || m_state == PAUSED);
    m_state = FAILED;
}

void IProcess::Pause(bool pause) {
    if (pause) {
        if (m_state == RUNNING)
            m_state = PAUSED;
        else
            Log("Not running process called to be paused");
        return;
    }
    if (m_state == PAUSED)
        m_state = RUNNING;
    else
        Log("Not paused process called to run");
}

void IProcess::AttachChild(const Smart<IProcess>& child) {
    IProcess* last = this;
    while (last->m_child)
        last = last->m_child.Get();
    last->m_child = child;
}

IProcess* IProcess::TakeChild() {
    IProcess* child = m_child.Get();
    if (!child)
        return nullptr;
    // The creation reference keeps the child alive after this reference goes.
    m_child = nullptr;
    return child;
}

// ---- ProcessManager --------------------------------------------------------------------

void ProcessManager::AttachProcess(IProcess* process) {
    QASSERT(process != nullptr);
    m_pending.push_back(process);
}

void ProcessManager::UpdateProcesses(float dt) {
    m_active.splice(m_active.end(), m_pending);
    for (auto it = m_active.begin(); it != m_active.end();) {
        IProcess* process = *it;
        auto next = std::next(it);
        if (process->GetState() == IProcess::UNINITIALIZED)
            process->OnInit();
        if (process->GetState() == IProcess::RUNNING)
            process->OnUpdate(dt);
        if (process->IsDead()) {
            Finish(process);
            m_active.erase(it);
        }
        it = next;
    }
}

void ProcessManager::Finish(IProcess* process) {
    switch (process->GetState()) {
    case IProcess::SUCCEEDED:
        process->OnSuccess();
        if (IProcess* child = process->TakeChild())
            m_pending.push_back(child);
        break;
    case IProcess::FAILED:
        process->OnFail();
        break;
    default:
        process->OnAbort();
        break;
    }
    // A child left on a failed or aborted process is released by the process's destructor.
    process->FlagForDeletion();
    process->OnDestroy(false);
}

void ProcessManager::AbortAllProcesses(bool immediate) {
    (void)immediate;
    // OnAbort callbacks may attach processes; they land in the pending list and are taken too.
    while (!m_active.empty() || !m_pending.empty()) {
        m_active.splice(m_active.end(), m_pending);
        while (!m_active.empty()) {
            IProcess* process = m_active.front();
            m_active.pop_front();
            AbortAndFlag(process);
        }
    }
}
