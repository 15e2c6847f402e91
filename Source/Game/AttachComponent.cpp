// The attach component and its follow process. Both the target and the follower are held by
// counted references, so neither is freed while the process can still read it.
#include "Game/AttachComponent.h"

#include "Base/Assert.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"

Component* AttachComponent::Create() {
    return new AttachComponent();
}

void AttachComponent::OnDestroy(bool silent) {
    (void)silent;
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    m_process = nullptr;
}

void AttachComponent::AttachTo(Entity* target) {
    if (m_process && !m_process->IsDead() && m_process->GetTarget() == target)
        return;
    if (m_process) {
        if (m_process->IsAlive())
            m_process->Fail();
        else if (!m_process->IsDead())
            m_process->Abort();  // not started yet: Fail admits only a running process
        m_process = nullptr;
    }
    QASSERT(g_gameLogic);
    m_process = new AttachProcess(target, this);
    g_gameLogic->AttachProcess(m_process);
}

// ---------------------------------------------------------------- follow process

AttachProcess::AttachProcess(Entity* target, AttachComponent* component) : m_target(target), m_component(component) {}

void AttachProcess::OnInit() {
    if (!m_target || m_target->IsDestroyed()) {
        m_state = ABORTED;
        return;
    }
    m_state = RUNNING;
    m_target->AddWatcher(this);
    m_watching = true;
    m_component->GetOwner()->SetPosition(m_target->GetPosition());
}

void AttachProcess::OnUpdate(float dt) {
    (void)dt;
    m_component->GetOwner()->SetPosition(m_target->GetPosition());
}

void AttachProcess::OnWatchedObjectDestroyed(GameObj* watched) {
    if (watched != m_target.Get())
        return;
    // Flagging drops the watcher list.
    m_watching = false;
    if (IsAlive())
        Succeed();
}

void AttachProcess::OnFail() {
    Forget();
    Unwatch();
}

void AttachProcess::OnAbort() {
    Forget();
    Unwatch();
}

void AttachProcess::Forget() {
    if (m_component->m_process == this)
        m_component->m_process = nullptr;
}

void AttachProcess::Unwatch() {
    if (m_watching && !m_target->IsDestroyed())
        m_target->RemoveWatcher(this);
    m_watching = false;
}
