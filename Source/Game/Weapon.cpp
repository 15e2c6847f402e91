// The weapon component, its three kinds of shot and the cooldown process. Lockstep code: every
// shot is made from an attack message that every client handles at the same step.
#include "Game/Weapon.h"

#include "Base/Assert.h"
#include "Game/Actor.h"
#include "Game/Body.h"
#include "Game/Combat.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/ExplodeComponent.h"
#include "Game/GameLogic.h"
#include "Game/Inventory.h"
#include "Game/ManaComponent.h"
#include "Game/Player.h"
#include "Main/Messages.h"
#include "Physics/Physics.h"

#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;
// Spawn-weapon points closer than this to a moving body are skipped.
constexpr float kSpawnClearance = 0.2f;

// The nozzle, given in the attacker's frame (x forward, y to the left), in world units.
glm::vec2 NozzlePoint(const glm::vec2& position, const glm::vec2& nozzle, float c, float s) {
    // A rotation by the facing, then a shift. At 90 degrees (c = 0, s = 1) a nozzle of (1, 0)
    // lands at (0, 1) from the attacker, and (0, 1) lands at (-1, 0).
    return position + glm::vec2(nozzle.x * c - nozzle.y * s, nozzle.y * c + nozzle.x * s);
}

void FireMissile(const MissileWeapon& kind, Combat* attacker, Weapon* weapon, const glm::vec2& position,
                 float rotationDegrees) {
    const float a = rotationDegrees * kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The missile belongs to the attacker's player. Its velocity follows the facing alone; the
    // nozzle offset only moves the starting point.
    Entity* missile = Entity::Create(kind.m_missile, attacker->GetOwner()->GetOwner(), NozzlePoint(position, kind.m_nozzle, c, s));
    if (Body* body = static_cast<Body*>(missile->GetComponent(CT_BODY)))
        body->m_velocity = glm::vec2(kind.m_speed * c, kind.m_speed * s);
    if (ExplodeComponent* explode = static_cast<ExplodeComponent*>(missile->GetComponent(CT_EXPLODE)))
        explode->SetSourceWeapon(weapon);
}

// The bonus counts twice for a weapon that deals damage: once as the attacker's and once as
// its carrier's, which are the same combat in every shipped setup.
void FireMelee(Combat* attacker, Weapon* weapon, float rotationDegrees, uint32_t targetId) {
    // Id 0 means no target: nothing is sent and the attacker does not turn, but Fire still goes on
    // to the mana cost and cooldown.
    if (targetId == 0)
        return;
    attacker->GetOwner()->SetRotation(rotationDegrees);
    const Combat* carrier = weapon->GetCarrierCombat();
    DamageTargetMsg msg;
    msg.m_entityId = targetId;
    msg.m_attackerId = attacker->GetId();
    // With a bonus of 3 on the same combat and a weapon damage of 10 this is 3 + 10 + 3 = 16; with
    // a weapon damage of 0 it is just 3.
    msg.m_damage = attacker->GetDamageBonus() + weapon->GetDamage() +
                   (weapon->GetDamage() != 0 && carrier ? carrier->GetDamageBonus() : 0);
    GameLogic::Send(msg);
}

void FireSpawn(const SpawnWeapon& kind, Combat* attacker, const glm::vec2& position, float rotationDegrees) {
    const float a = rotationDegrees * kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const glm::vec2 centre = NozzlePoint(position, kind.m_nozzle, c, s);
    Player* player = attacker->GetOwner()->GetOwner();
    for (const glm::vec2& point : SpawnGridPoints(centre, glm::vec2(c, s), kind.m_objectDimensions.x,
                                                  kind.m_objectDimensions.y, kind.m_spacing)) {
        // A blocked point is dropped, not moved, so fewer than x times y objects may appear.
        if (g_physics && g_physics->IsAreaOccupied(point, kSpawnClearance))
            continue;
        Entity::Create(kind.m_object, player, point);
    }
}

} // namespace

std::vector<glm::vec2> SpawnGridPoints(const glm::vec2& centre, const glm::vec2& facing, int x, int y, float spacing) {
    std::vector<glm::vec2> points;
    if (x < 1 || y < 1)
        return points;
    // The facing turned clockwise by 90 degrees. Both must have length 1 for the spacing to come
    // out right.
    const glm::vec2 right(facing.y, -facing.x);
    // The front left corner; rows then run left to right and step backwards. For centre (0, 0),
    // facing (1, 0), x = 3, y = 2 and spacing 1 it is (0.5, 1), so the first row is (0.5, 1),
    // (0.5, 0), (0.5, -1) and the second has x = -0.5.
    glm::vec2 rowStart = centre + facing * spacing * static_cast<float>(y - 1) / 2.0f -
                         right * spacing * static_cast<float>(x - 1) / 2.0f;
    for (int row = 0; row < y; ++row) {
        glm::vec2 point = rowStart;
        for (int i = 0; i < x; ++i) {
            points.push_back(point);
            point += right * spacing;
        }
        rowStart -= facing * spacing;
    }
    return points;
}

// ---------------------------------------------------------------- component

Component* Weapon::Create() {
    return new Weapon();
}

void Weapon::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_WEAPON);
    m_weaponDef = static_cast<WeaponDef*>(def);
    Component::Initialize(owner, def);
    m_powerupDef = m_weaponDef->m_powerup;
    // Cooldown, cost and damage are this weapon's own copies, so changing them does not touch the
    // definition.
    m_cooldown = m_weaponDef->m_cooldown;
    m_manaCost = m_weaponDef->m_manaCost;
    m_damage = m_weaponDef->m_damage;
}

void Weapon::OnDestroy(bool silent) {
    (void)silent;
    if (m_cooldownProcess && !m_cooldownProcess->IsDead())
        m_cooldownProcess->Abort();
    m_cooldownProcess = nullptr;
    // A script may destroy a carried weapon: its carrier must not keep pointing at it.
    if (m_carrier)
        if (Inventory* inventory = static_cast<Inventory*>(m_carrier->GetComponent(CT_INVENTORY)))
            inventory->ForgetWeapon(this);
    // Comes after the inventory lookup, which still needs m_carrier.
    ForgetCarrier();
}

bool Weapon::CoversCost() const {
    // A carrier without a mana component fires for free. Exactly enough is enough: a cost of 10
    // with 10 mana passes.
    return m_manaCost == 0.0f || !m_carrierMana || m_manaCost <= m_carrierMana->GetMana();
}

bool Weapon::CanFire() {
    if (!m_carrier)
        return false;
    if (m_cooldownProcess && !m_weaponDef->m_continuous)
        return false;
    if (CoversCost())
        return true;
    // CoversCost fails only when there is a mana component, so the pointer is not null here.
    return m_carrierMana->ShowOutOfMana();
}

bool Weapon::Fire(Combat* attacker, const glm::vec2& position, uint32_t targetId, float rotationDegrees) {
    QASSERT(attacker);
    if (!m_carrier)
        return false;
    // No shot is made during the cooldown; a continuous weapon still reports true, in line with
    // CanFire.
    if (m_cooldownProcess)
        return m_weaponDef->m_continuous;
    if (!CoversCost())
        return m_carrierMana->ShowOutOfMana();
    const WeaponType* kind = m_weaponDef->m_weaponType;
    QASSERT(kind);
    // m_kind decides the casts below, so it must match the real class of the weapon type.
    switch (kind->m_kind) {
    case WEAPON_MISSILE:
        FireMissile(*static_cast<const MissileWeapon*>(kind), attacker, this, position, rotationDegrees);
        break;
    case WEAPON_MELEE:
        FireMelee(attacker, this, rotationDegrees, targetId);
        break;
    case WEAPON_SPAWN:
        FireSpawn(*static_cast<const SpawnWeapon*>(kind), attacker, position, rotationDegrees);
        break;
    }
    // The shot may have ended the carrier (its own spawn exploding on it).
    if (!m_carrier)
        return true;
    // Charged after the shot, so m_carrierMana is tested again.
    if (m_manaCost != 0.0f && m_carrierMana)
        m_carrierMana->UseMana(m_manaCost);
    if (!m_weaponDef->m_sound.empty()) {
        PlaySoundMsg sound(m_weaponDef->m_sound, m_carrier->GetPosition(), g_neutralPlayer, 1.0f);
        GameLogic::Send(sound);
    }
    QASSERT(g_gameLogic);
    m_cooldownProcess = new CooldownProcess(this, m_cooldown);
    g_gameLogic->AttachProcess(m_cooldownProcess);
    return true;
}

void Weapon::Equip(Entity* carrier) {
    QASSERT(carrier);
    // A carried weapon is hidden, not destroyed: its components are switched off and it is parked
    // at (-1, -1) until Drop.
    EnableComponents(*m_owner, {CT_BODY, CT_RENDER, CT_INTERACTIVE}, false);
    m_owner->SetPosition(glm::vec2(-1.0f, -1.0f));
    m_carrier = carrier;
    m_carrierCombat = static_cast<Combat*>(carrier->GetComponent(CT_COMBAT));
    m_carrierMana = static_cast<ManaComponent*>(carrier->GetComponent(CT_MANA));
}

void Weapon::Drop(Entity* carrier) {
    QASSERT(carrier);
    // Cleared first, so a destruction further down finds no carrier and leaves the inventory
    // alone.
    ForgetCarrier();
    if (m_owner->IsDestroyed())
        return;
    EnableComponents(*m_owner, {CT_BODY, CT_RENDER, CT_INTERACTIVE}, true);
    if (m_weaponDef->m_droppable) {
        m_owner->SetPosition(carrier->GetPosition());
        return;
    }
    m_owner->FlagForDeletion();
    m_owner->OnDestroy(false);
}

void Weapon::ForgetCarrier() {
    m_carrier = nullptr;
    m_carrierCombat = nullptr;
    m_carrierMana = nullptr;
}

// ---------------------------------------------------------------- cooldown

void CooldownProcess::OnInit() {
    m_state = RUNNING;
    const Combat* combat = m_weapon->m_carrierCombat;
    // Read once at the start, so a later change of speed does not affect a running cooldown. A
    // duration of 2 with a factor of 0.5 lasts 1 second.
    if (combat && combat->GetActor())
        m_duration *= combat->GetActor()->GetActionSpeedFactor();
}

void CooldownProcess::OnUpdate(float dt) {
    m_elapsed += dt;
    if (m_elapsed >= m_duration)
        Succeed();
}

void CooldownProcess::Forget() {
    // The check keeps a process that ends late from clearing the pointer to a newer one.
    if (m_weapon->m_cooldownProcess == this)
        m_weapon->m_cooldownProcess = nullptr;
}
