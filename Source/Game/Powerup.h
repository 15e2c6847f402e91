// A power-up: an entity lying on the level until an inventory takes it. Then it is switched
// off, its effect is applied to the carrier for its expire time (by the carrier's components,
// each answering ApplyPowerupMsg, or here for disabling), removed, and the power-up destroyed.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

class Inventory;
class PowerupDef;
class PowerupProcess;

class Powerup : public Component {
public:
    // The create function of Powerup definitions.
    static Component* Create();

    // While carried: the effect is removed and the carrier forgets it, also when silent (then
    // without the sound); not silent this is the expiry.
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    ComponentType GetType() const override { return CT_POWERUP; }

    // With an inventory: applies the effect to its owner and starts the expiry countdown.
    // Asserts "m_process == NULL && m_expireTime > 0.0f". With null: removes the effect.
    void Apply(Inventory* inventory);
    // The countdown's end: the carrier forgets it, the effect goes, the entity is destroyed.
    void Expire();
    // Apply (null), with the "PowerupDown" sound only when not silent.
    void Remove(bool silent);

    const PowerupDef* GetPowerupDef() const { return m_powerupDef; }
    Inventory* GetCarrier() const { return m_inventory; }
    float GetRemainingTime() const { return m_expireTime; }  // seconds
    bool IsCarried() const { return m_inventory != nullptr; }

private:
    friend class PowerupProcess;

    void AbortProcess();
    void SendApply(bool apply);
    void SetMaskedEnabled(Entity* carrier, bool enabled);

    PowerupDef* m_powerupDef = nullptr;
    Inventory* m_inventory = nullptr;  // the carrier's; cleared whenever it lets go
    float m_expireTime = 2.0f;         // seconds left
    PowerupProcess* m_process = nullptr;  // held by the process manager while carried
};

class PowerupProcess : public IProcess {
public:
    explicit PowerupProcess(Powerup* powerup) : m_powerup(powerup) {}
    void OnUpdate(float dt) override;
    void OnSuccess() override { Forget(); }
    void OnFail() override { Forget(); }
    void OnAbort() override { Forget(); }

private:
    void Forget();
    Smart<Powerup> m_powerup;
};
