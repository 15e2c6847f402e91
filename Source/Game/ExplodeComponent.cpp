// Contact explosions and area damage.
#include "Game/ExplodeComponent.h"

#include "Base/Assert.h"
#include "Game/Combat.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/LifeComponent.h"
#include "Game/Player.h"
#include "Game/Weapon.h"
#include "Main/Messages.h"
#include "Physics/Physics.h"

#include <cstdint>
#include <vector>

// Turns contacts and the owner's own destruction into damage. HandleMessage picks the other entity
// out of a collision; OnContact applies the friend rules, hits it and destroys the owner, which
// leads to OnDestroy and, with a radius, to DamageArea. Both ways end in Hit, whose amount comes
// from m_sourceWeapon, so without a source weapon the damage is 0.
bool AreFriendly(const Entity& a, const Entity& b) {
    return a.GetOwner()->m_kind == b.GetOwner()->m_kind;
}

Component* ExplodeComponent::Create() {
    return new ExplodeComponent();
}

void ExplodeComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_EXPLODE);
    m_explodeDef = static_cast<ExplodeDef*>(def);
    Component::Initialize(owner, def);
}

void ExplodeComponent::PostInit() {
    if (!m_sourceWeapon)
        m_sourceWeapon = static_cast<Weapon*>(m_owner->GetComponent(CT_WEAPON));
}

int ExplodeComponent::GetDamage() const {
    const Weapon* weapon = m_sourceWeapon.Get();
    if (!weapon)
        return 0;
    const Combat* carrier = weapon->GetCarrierCombat();
    // A weapon of 10 with a bonus of 3 deals 13, but a weapon of 0 stays at 0, so the bonus cannot
    // make a harmless weapon hurt.
    return weapon->GetDamage() + (weapon->GetDamage() != 0 && carrier ? carrier->GetDamageBonus() : 0);
}

void ExplodeComponent::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_COLLIDE || m_owner->IsDestroyed())
        return;
    const CollideMsg* collide = static_cast<CollideMsg*>(msg);
    // The owner may be on either side of the pair, so m_b is taken when m_a turns out to be the
    // owner.
    Entity* other = collide->m_a.Get();
    if (other == m_owner)
        other = collide->m_b.Get();
    if (other && other != m_owner)
        OnContact(other);
}

void ExplodeComponent::OnContact(Entity* other) {
    const bool friendly = AreFriendly(*m_owner, *other);
    // With m_explodeOnContact anything sets it off, except friends when m_ignoreFriendly is set.
    // Without it only the unfriendly do, and nothing does when the neutral player owns this
    // entity.
    const bool explodes = m_explodeDef->m_explodeOnContact
                              ? !(friendly && m_explodeDef->m_ignoreFriendly)
                              : !friendly && m_owner->GetOwner() != g_neutralPlayer;
    if (!explodes)
        return;
    Hit(other);
    if (m_explodeDef->m_explosion)
        Entity::Create(m_explodeDef->m_explosion, g_neutralPlayer, m_owner->GetPosition());
    // The hit or the new explosion may already have destroyed the owner; a second OnDestroy would
    // repeat its removal and the area damage.
    if (m_owner->IsDestroyed())
        return;
    m_owner->FlagForDeletion();
    m_owner->OnDestroy(false);
}

void ExplodeComponent::Hit(Entity* target) {
    if (target->IsDestroyed())
        return;
    if (LifeComponent* life = static_cast<LifeComponent*>(target->GetComponent(CT_LIFE)))
        life->TakeDamage(GetDamage());
    const Weapon* weapon = m_sourceWeapon.Get();
    if (weapon && weapon->GetPowerupDef() && target->GetComponent(CT_INVENTORY))
        Entity::Create(weapon->GetPowerupDef(), m_owner->GetOwner(), target->GetPosition());
}

void ExplodeComponent::OnDestroy(bool silent) {
    // Before the weapon is dropped below, because GetDamage reads it for each hit.
    if (!silent && m_explodeDef->m_radius > 0.0f)
        DamageArea();
    m_sourceWeapon = nullptr;
}

void ExplodeComponent::DamageArea() {
    if (!g_physics)
        return;
    // Ids first: a hit may destroy entities and create others while the bodies are walked.
    std::vector<uint32_t> ids;
    g_physics->ForEachBodyInRadius(
        [](void* context, Entity* owner) {
            if (owner)
                static_cast<std::vector<uint32_t>*>(context)->push_back(owner->GetId());
        },
        &ids, m_owner->GetPosition(), m_explodeDef->m_radius);
    for (uint32_t id : ids) {
        // An earlier hit in this loop may have destroyed this one; its id then gives null.
        Entity* target = GetEntity(id);
        if (!target || target == m_owner || target->IsDestroyed())
            continue;
        // m_ignoreSelf spares only the same player's entities and takes precedence: with both
        // flags set, one human's explosion still hits another human's entities.
        if (m_explodeDef->m_ignoreSelf) {
            if (target->GetOwner() == m_owner->GetOwner())
                continue;
        } else if (m_explodeDef->m_ignoreFriendly && AreFriendly(*m_owner, *target)) {
            continue;
        }
        Hit(target);
    }
}
