// Makes an entity hurt others: on contact with another entity it hits that entity and is
// destroyed, and when it is destroyed it hits every moving body within its radius. The damage
// is that of the weapon that fired it, with its carrier's bonus; missiles carry one. An entity
// that has a weapon of its own (an explosive barrel) explodes with that weapon's damage.
#pragma once

#include "Base/GameObj.h"
#include "Game/Component.h"

class Entity;
class ExplodeDef;
class Weapon;

class ExplodeComponent : public Component {
public:
    // The create function of Explode definitions.
    static Component* Create();

    // Not silent and with a radius: the area damage.
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    // The owner's own weapon, when it has one, is the source until a firing weapon replaces it.
    void PostInit() override;
    // Contacts.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_EXPLODE; }

    // The weapon whose damage the explosion deals; replaces an earlier one.
    void SetSourceWeapon(Weapon* weapon) { m_sourceWeapon = weapon; }
    Weapon* GetSourceWeapon() const { return m_sourceWeapon.Get(); }
    // The source weapon's damage plus its carrier's bonus when that damage is not 0; 0
    // without a source weapon.
    [[nodiscard]] int GetDamage() const;

private:
    void OnContact(Entity* other);
    // Damage and, on an entity with an inventory, the source weapon's power-up; nothing for an
    // entity already flagged.
    void Hit(Entity* target);
    void DamageArea();

    ExplodeDef* m_explodeDef = nullptr;
    Smart<Weapon> m_sourceWeapon;
};

// Entities are friendly when their players are of the same kind (all humans are friends).
[[nodiscard]] bool AreFriendly(const Entity& a, const Entity& b);
