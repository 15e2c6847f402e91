// The AI component: an enemy's behaviour in Lua. At creation it calls the behaviour function
// its definition names once, with (entity id, update interval); from then on its AIProcess
// calls the global UpdateAI(entity id) every update interval of game time while the component
// is enabled (a stun freezes the countdown).
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

class AIDef;
class AIProcess;

class AIComponent : public Component {
public:
    // The factory that AI definitions use as their create function.
    static Component* Create();

    // Starts the AIProcess in the world's process manager, then calls the behaviour function.
    void Initialize(Entity* owner, ComponentDef* def) override;
    void SetDef(ComponentDef* def) override;
    // Aborts the process if it still runs.
    void OnDestroy(bool silent) override;
    ComponentType GetType() const override { return CT_AI; }

    // The process ends: the component forgets it, if it is still its own.
    void ForgetProcess(const AIProcess* process);
    [[nodiscard]] const AIDef* GetAIDef() const { return m_aiDef; }
    [[nodiscard]] AIProcess* GetProcess() const { return m_process; }

private:
    AIDef* m_aiDef = nullptr;        // owned by the design
    AIProcess* m_process = nullptr;  // held by the process manager
};

class AIProcess : public IProcess {
public:
    explicit AIProcess(AIComponent* component) : m_component(component) {}

    // The timer starts at the update interval.
    void OnInit() override;
    // Counts down while the component is enabled; at 0 or below UpdateAI(id) and the timer
    // starts again at the interval (the overshoot is dropped). Never ends by itself.
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    // As OnSuccess, unless the component is being destroyed.
    void OnAbort() override;

    [[nodiscard]] float GetTimer() const { return m_timer; }

private:
    // Holds the component (and with it its entity) until the process is deleted.
    Smart<AIComponent> m_component;
    float m_timer = 0.0f;  // seconds until the next UpdateAI
};
