// Makes an entity follow another: an attach process puts the owner on the target's position
// every step until the target is destroyed; the follower then stays where the target was.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

class AttachProcess;
class Entity;

class AttachComponent : public Component {
public:
    // The create function of Attach definitions.
    static Component* Create();

    // Aborts the current process, if there is one.
    void OnDestroy(bool silent) override;
    ComponentType GetType() const override { return CT_ATTACH; }

    // Follows target from the next step. The same target again changes nothing; another one
    // ends the current process first (failed when it runs, aborted when it has not started).
    void AttachTo(Entity* target);

    AttachProcess* GetProcess() const { return m_process; }

private:
    friend class AttachProcess;
    AttachProcess* m_process = nullptr;  // held by the process manager; cleared when it ends
};

class AttachProcess : public IProcess {
public:
    AttachProcess(Entity* target, AttachComponent* component);

    // A target flagged before the start is no target: the process aborts at once.
    void OnInit() override;
    void OnUpdate(float dt) override;
    // The target's destruction ends the follow; a notice to an ended process is ignored.
    void OnWatchedObjectDestroyed(GameObj* watched) override;
    void OnSuccess() override { Forget(); }
    void OnFail() override;
    void OnAbort() override;

    Entity* GetTarget() const { return m_target.Get(); }

private:
    void Forget();
    void Unwatch();

    Smart<Entity> m_target;
    Smart<AttachComponent> m_component;
    bool m_watching = false;
};
