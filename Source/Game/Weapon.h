// A weapon: an entity of its own, switched off on the level while an inventory carries it. It
// fires by its kind (missile, melee or spawn), spends its carrier's mana, plays its sound and
// cools down before it can fire again.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

class Combat;
class CooldownProcess;
class EntityDef;
class ManaComponent;
class WeaponDef;

class Weapon : public Component {
public:
    // The create function of Weapon definitions.
    static Component* Create();

    // Cooldown, mana cost, damage and power-up from the definition.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Aborts the cooldown; a carried weapon leaves its carrier's inventory.
    void OnDestroy(bool silent) override;
    ComponentType GetType() const override { return CT_WEAPON; }

    // False without a carrier, or while cooling down unless continuous; false (showing the
    // carrier's out-of-mana indicator) when its mana does not cover the cost.
    [[nodiscard]] bool CanFire();
    // One shot at position, rotationDegrees the attacker's facing. While cooling down a
    // continuous weapon answers true without firing. On a shot: mana, sound, cooldown.
    bool Fire(Combat* attacker, const glm::vec2& position, uint32_t targetId, float rotationDegrees);
    // Off the level with the carrier: body, render and interactive disabled, placed at (-1, -1).
    void Equip(Entity* carrier);
    // Back on the level at the carrier's place, or destroyed when not droppable.
    void Drop(Entity* carrier);
    // The carrier ends silently with the weapon on it: the weapon forgets it, staying off.
    void ForgetCarrier();

    WeaponDef* GetWeaponDef() const { return m_weaponDef; }
    Entity* GetCarrier() const { return m_carrier; }
    Combat* GetCarrierCombat() const { return m_carrierCombat; }
    const CooldownProcess* GetCooldown() const { return m_cooldownProcess; }
    EntityDef* GetPowerupDef() const { return m_powerupDef; }
    int GetDamage() const { return m_damage; }
    float GetManaCost() const { return m_manaCost; }
    bool IsCoolingDown() const { return m_cooldownProcess != nullptr; }

private:
    friend class CooldownProcess;

    bool CoversCost() const;

    WeaponDef* m_weaponDef = nullptr;
    EntityDef* m_powerupDef = nullptr;  // dropped by the explosions of its missiles
    // Set by Equip, cleared by Drop, ForgetCarrier, or the carrier inventory's end.
    Entity* m_carrier = nullptr;
    Combat* m_carrierCombat = nullptr;
    ManaComponent* m_carrierMana = nullptr;
    CooldownProcess* m_cooldownProcess = nullptr;  // held by the process manager
    float m_cooldown = 0.0f;  // seconds
    float m_manaCost = 0.0f;
    int m_damage = 0;
};

// Runs for the weapon's cooldown, stretched by the carrier actor's action speed factor.
class CooldownProcess : public IProcess {
public:
    CooldownProcess(Weapon* weapon, float durationSeconds) : m_weapon(weapon), m_duration(durationSeconds) {}

    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override { Forget(); }
    void OnFail() override { Forget(); }
    void OnAbort() override { Forget(); }

    float GetElapsed() const { return m_elapsed; }    // seconds; the HUD's cooldown bar
    float GetDuration() const { return m_duration; }  // seconds

private:
    void Forget();

    Smart<Weapon> m_weapon;
    float m_elapsed = 0.0f;
    float m_duration;
};

// The grid points of a spawn weapon, in creation order: y rows along the facing, each of x
// points across it, spacing apart, centred on centre. facing is a unit vector.
[[nodiscard]] std::vector<glm::vec2> SpawnGridPoints(const glm::vec2& centre, const glm::vec2& facing, int x, int y,
                                                     float spacing);
