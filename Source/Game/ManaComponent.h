// An entity's mana pool: weapons and actions spend it, a regeneration process refills it after
// a pause, and mana power-ups make spending free while they last.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

class ManaDef;
class ManaProcess;

class ManaComponent : public Component {
public:
    // The create function of Mana definitions.
    static Component* Create();

    // Aborts the regeneration process.
    void OnDestroy(bool silent) override;
    // Mana from the definition; a positive regen starts the regeneration process.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Mana spent by message (clamped to 0 .. the maximum) and mana power-ups.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_MANA; }

    // Free while a mana power-up is active; otherwise the regeneration waits regendelay again
    // and the mana drops by amount, never below 0. Callers check the cost first.
    void UseMana(float amount);
    // The regeneration waits regendelay again, as after spending (an action that costs mana
    // starts).
    void RestartRegenDelay();
    // Shows the definition's out-of-mana indicator on the owner, following it when it has an
    // Attach component. Always false, so callers can refuse with its result.
    [[nodiscard]] bool ShowOutOfMana();

    float GetMana() const { return m_mana; }
    float GetMaxMana() const;
    int GetInfiniteManaCount() const { return m_infiniteMana; }
    const ManaProcess* GetProcess() const { return m_process; }

private:
    friend class ManaProcess;

    ManaDef* m_manaDef = nullptr;
    float m_mana = 100.0f;
    ManaProcess* m_process = nullptr;  // held by the process manager; cleared when it ends
    int m_infiniteMana = 0;            // active mana power-ups
};

// Refills the pool at the definition's rate once the delay has run out; never ends by itself.
class ManaProcess : public IProcess {
public:
    explicit ManaProcess(ManaComponent* mana);

    void OnUpdate(float dt) override;
    void OnSuccess() override { Forget(); }
    void OnFail() override { Forget(); }
    void OnAbort() override { Forget(); }

    void RestartDelay(float seconds) { m_delay = seconds; }
    float GetDelay() const { return m_delay; }

private:
    void Forget();

    Smart<ManaComponent> m_mana;
    float m_rate;          // per second
    float m_delay = 1.0f;  // seconds left before regeneration
};
