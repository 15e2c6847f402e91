// The spawner component, its wave process and the placement patterns. Lockstep code: the draws
// of the game random generator happen in one fixed order, which every client repeats, so the
// order of the statements in a wave must not change.
#include "Game/SpawnComponent.h"

#include "Base/Assert.h"
#include "Base/Random.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Physics/Physics.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kDegToRad = 0.017453292f;
// A point spawner waits while a moving body is this close to it.
constexpr float kPointClearance = 0.6f;
constexpr int kCircleTries = 20;
// A wave that placed nothing is tried again after this long.
constexpr float kRetrySeconds = 1.0f;

// min, or a draw between min and max when the range is in use.
float Pick(bool isRange, float minValue, float maxValue) {
    return isRange ? RandFloat() * (maxValue - minValue) + minValue : minValue;
}

} // namespace

// ---------------------------------------------------------------- patterns

Entity* SpawnPatternPoint::Spawn(EntityDef* def, Player* player, const glm::vec2& position) const {
    if (g_physics && g_physics->IsAreaOccupied(position, kPointClearance))
        return nullptr;
    return Entity::Create(def, player, position);
}

// Only the tiles' static obstacles are checked; moving bodies may stand on the chosen point.
Entity* SpawnPatternCircle::Spawn(EntityDef* def, Player* player, const glm::vec2& position) const {
    for (int attempt = 0; attempt < kCircleTries; ++attempt) {
        const float angle = Pick(m_angleIsRange != 0, m_angleMin, m_angleMax);
        const float radius = Pick(m_radiusIsRange != 0, m_radiusMin, m_radiusMax);
        const float a = angle * kDegToRad;
        const glm::vec2 point(position.x + radius * std::cos(a), position.y + radius * std::sin(a));
        if (Level::GetCollisionData(point) == 0)
            return Entity::Create(def, player, point);
    }
    return nullptr;
}

// ---------------------------------------------------------------- component

Component* SpawnComponent::Create() {
    return new SpawnComponent();
}

void SpawnComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_SPAWN);
    m_spawnDef = static_cast<SpawnDef*>(def);
    QASSERT(m_spawnDef->m_pattern && !m_spawnDef->m_entities.empty());
    Component::Initialize(owner, def);
    QASSERT(g_gameLogic);
    m_process = new SpawnProcess(this);
    g_gameLogic->AttachProcess(m_process);
}

void SpawnComponent::OnDestroy(bool silent) {
    (void)silent;
    // A spawner that finished has no process left.
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    m_process = nullptr;
}

void SpawnComponent::OnDisable() {
    if (m_process)
        m_process->Pause(true);
}

void SpawnComponent::OnEnable() {
    if (m_process)
        m_process->Pause(false);
}

// ---------------------------------------------------------------- waves

SpawnProcess::SpawnProcess(SpawnComponent* component) : m_def(component->m_spawnDef), m_component(component) {}

void SpawnProcess::OnInit() {
    m_state = m_component->IsEnabled() ? RUNNING : PAUSED;
}

void SpawnProcess::OnUpdate(float dt) {
    m_timer -= dt;
    if (!(m_timer < 0.0f))
        return;
    const SpawnDef& def = *m_def;
    const Entity* spawner = m_component->GetOwner();
    int count = def.m_numPerSpawn.x;
    if (def.m_rangeFlags & SPAWN_RANGE_NUMPERSPAWN) {
        // The design loader keeps 0 <= min <= max, so the span is at least 1.
        const uint32_t span = static_cast<uint32_t>(def.m_numPerSpawn.y - def.m_numPerSpawn.x) + 1u;
        count = def.m_numPerSpawn.x + static_cast<int>(RandInt() % span);
    }
    int created = 0;
    for (int i = 0; i < count; ++i) {
        EntityDef* entityDef = def.m_entities.front();
        if (def.m_rangeFlags & SPAWN_RANGE_ENTITIES)
            entityDef = def.m_entities[RandInt() % static_cast<uint32_t>(def.m_entities.size())];
        Entity* entity = def.m_pattern->Spawn(entityDef, spawner->GetOwner(), spawner->GetPosition());
        if (entity) {
            ++created;
            Launch(entity);
        }
        // A new entity's own start-up may have ended the spawner.
        if (IsDead())
            return;
    }
    if (created == 0) {
        m_timer = kRetrySeconds;
        return;
    }
    m_timer = Pick((def.m_rangeFlags & SPAWN_RANGE_FREQUENCY) != 0, def.m_frequency.x, def.m_frequency.y);
    ++m_wavesDone;
    if (m_wavesDone == def.m_maxSpawns)
        Succeed();
}

void SpawnProcess::Launch(Entity* entity) {
    const SpawnDef& def = *m_def;
    const float speed = Pick((def.m_rangeFlags & SPAWN_RANGE_VELOCITY) != 0, def.m_velocity.x, def.m_velocity.y);
    const float direction =
        Pick((def.m_rangeFlags & SPAWN_RANGE_DIRECTION) != 0, def.m_direction.x, def.m_direction.y);
    Body* body = static_cast<Body*>(entity->GetComponent(CT_BODY));
    if (speed != 0.0f && body) {
        const float d = direction * kDegToRad;
        body->m_velocity = glm::vec2(speed * std::cos(d), speed * std::sin(d));
    }
    entity->SetRotation(direction);
}

void SpawnProcess::OnAbort() {
    // The spawner's own destruction aborted it and already took the process back.
    if (m_component->IsDestroyed())
        return;
    End();
}

void SpawnProcess::End() {
    if (m_component->m_process == this)
        m_component->m_process = nullptr;
    Entity* spawner = m_component->GetOwner();
    if (spawner->IsDestroyed())
        return;
    spawner->FlagForDeletion();
    // While the world ends (every process aborted) the spawner goes without side effects: its
    // explosion or death script must not act on a world being torn down.
    spawner->OnDestroy(!g_gameLogic || !g_gameLogic->m_running);
}
