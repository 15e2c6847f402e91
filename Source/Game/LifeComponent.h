// An entity's health: damage lowers it and ends the entity at 0 with EntityDiedMsg, and a
// definition with a lifetime ends the entity when the time is up, fading its render alpha.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

class LifeDef;
class LifeProcess;
class RenderComponent;

class LifeComponent : public Component {
public:
    // The create function of Life definitions.
    static Component* Create();

    // Aborts the lifetime process.
    void OnDestroy(bool silent) override;
    // Health from the definition; a lifetime of 0 or more starts the lifetime process.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Finds the render component; an inverse fade starts invisible.
    void PostInit() override;
    // Damage addressed to the owner, and god mode.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_LIFE; }

    // Nothing for an invulnerable (-1) health or an owner already flagged. Negative damage
    // heals without a limit. At 0: EntityDiedMsg, then the owner is destroyed (not silently).
    void TakeDamage(int damage);

    int GetHealth() const { return m_health; }  // -1: invulnerable
    const LifeDef* GetLifeDef() const { return m_lifeDef; }
    RenderComponent* GetRender() const { return m_render; }

private:
    friend class LifeProcess;

    LifeDef* m_lifeDef = nullptr;
    int m_health = 1;
    LifeProcess* m_process = nullptr;  // held by the process manager; cleared when it ends
    RenderComponent* m_render = nullptr;  // the owner's, or null (headless worlds have none)
};

// Counts the lifetime down and destroys the owner at 0, with no EntityDiedMsg.
class LifeProcess : public IProcess {
public:
    explicit LifeProcess(LifeComponent* life) : m_life(life) {}

    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override { Forget(); }
    void OnFail() override { Forget(); }
    void OnAbort() override { Forget(); }

    float GetRemaining() const { return m_remaining; }  // seconds

private:
    void Forget();
    // Alpha and effect flag for the remaining time, when fading on a drawn entity.
    void ApplyFade();

    Smart<LifeComponent> m_life;
    float m_remaining = 0.0f;
};

// The fade curves of a lifetime, r the remaining and L the whole time (seconds), q = 1 / L^2.
// L = 0 gives the curve's end value instead of dividing by zero.
[[nodiscard]] float FadeLinear(float r, float L);
[[nodiscard]] float FadeQuadratic(float r, float L, float q);
[[nodiscard]] float FadeInverse(float r, float L);
