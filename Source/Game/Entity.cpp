// Entity creation, component lookup, placement and rotation, destruction with corpse and
// sound, the shared release with the components, and the level editor's entity helpers.
#include "Game/Entity.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/Component.h"
#include "Game/Design.h"
#include "Game/GameLogic.h"
#include "Game/Player.h"
#include "Main/Messages.h"

#include <algorithm>
#include <cmath>

// Takes an entity from definition to deletion. Init builds the components, registers the entity in
// g_entities and with its player, then runs PostInit; OnDestroy undoes both registrations and
// tells the components, but the memory goes later, in Release, when no reference is left. In
// between, moves, turns and messages are passed on to every component. The editor helpers walk
// g_entities to reach the entities that share a definition.
std::map<uint32_t, Entity*> g_entities;

Entity* GetEntity(uint32_t id) {
    auto it = g_entities.find(id);
    return it == g_entities.end() ? nullptr : it->second;
}

namespace {

void PlayEntitySound(const std::string& sound, const glm::vec2& position) {
    if (sound.empty())
        return;
    PlaySoundMsg msg(sound, position, g_neutralPlayer, 1.0f);
    GameLogic::Send(msg);
}

} // namespace

// ---------------------------------------------------------------- life cycle

Entity* Entity::Create(EntityDef* def, Player* owner, const glm::vec2& position) {
    Entity* entity = new Entity();
    entity->Init(def, owner);
    // After Init, so that the components exist and hear of the move away from the starting point
    // (-1, -1).
    entity->SetPosition(position);
    PlayEntitySound(def->createsound, position);
    return entity;
}

Entity::~Entity() {
    for (Component* component : m_components)
        delete component;
    m_components.clear();
}

void Entity::Init(EntityDef* def, Player* player) {
    // Checked before the name is read: a null definition must stop here, not crash the log.
    QASSERT(def && player);
    Log("Entity Created: %s", def->name.c_str());
    m_owner = player;
    m_def = def;
    for (ComponentDef* componentDef : def->components) {
        if (!componentDef || !componentDef->create)
            continue;
        Component* component = componentDef->create();
        // Appended in definition order and not sorted here, so the definition must list its
        // components by ascending type or GetComponent's search will miss some.
        m_components.push_back(component);
        component->Initialize(this, componentDef);
    }
    g_entities[GetId()] = this;
    player->AddEntity(this);
    // A second pass, so that PostInit can look up any sibling whatever its place in the list;
    // ExplodeComponent finds the owner's weapon this way.
    for (Component* component : m_components)
        component->PostInit();
}

void Entity::Release() {
    if (m_ref > 0)
        return;
    // The components are deleted with the entity, so a reference to a single one of them keeps the
    // whole entity.
    for (const Component* component : m_components) {
        if (component->GetRefCount() > 0)
            return;
    }
    delete this;
}

std::string Entity::GetDescription() const {
    return m_def ? m_def->name : std::string("Entity");
}

void Entity::CreateCorpse(EntityDef* def, Player* owner, const glm::vec2& position, float rotation) {
    Entity* corpse = new Entity();
    corpse->Init(def, owner);
    corpse->SetPosition(position);
    corpse->SetRotation(rotation);
    PlayEntitySound(def->createsound, position);
}

void Entity::OnDestroy(bool silent) {
    // EndGame clears m_running before it destroys the entities, so taking the world down leaves no
    // corpses.
    if (g_gameLogic && g_gameLogic->m_running && !silent) {
        PlayEntitySound(m_def->deathsound, m_position);
        if (m_def->corpse)
            CreateCorpse(m_def->corpse, m_owner, m_position, m_rotation);
    }
    m_owner->OnEntityRemoved(this);
    // Erased before the components are told, so a lookup by id from their OnDestroy no longer
    // finds this entity.
    g_entities.erase(GetId());
    for (Component* component : m_components) {
        component->FlagForDeletion();
        component->OnDestroy(silent);
    }
}

// ---------------------------------------------------------------- components and messages

Component* Entity::GetComponent(ComponentType type) const {
    // Binary search for the first component whose type is not below the wanted one. With types 2,
    // 5, 9 and 5 wanted, mid 1 sets hi to 1, mid 0 sets lo to 1, and slot 1 matches. With 6 wanted
    // it stops at slot 2, whose 9 differs, so the result is null.
    size_t lo = 0;
    size_t hi = m_components.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (m_components[mid]->GetType() >= type)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo < m_components.size() && m_components[lo]->GetType() == type)
        return m_components[lo];
    return nullptr;
}

void Entity::HandleMessage(IMessage* msg) {
    for (Component* component : m_components)
        component->HandleMessage(msg);
}

// ---------------------------------------------------------------- placement

void Entity::SetPosition(const glm::vec2& position) {
    // Tested before the assert, so giving a destroyed entity the point it already has is allowed.
    if (position.x == m_position.x && position.y == m_position.y)
        return;
    QASSERT(!IsDestroyed());
    const glm::vec2 old = m_position;
    m_position = position;
    for (Component* component : m_components)
        component->OnPositionChanged(old, position);
}

void Entity::SetRotation(float degrees) {
    m_rotation = degrees;
    for (Component* component : m_components)
        component->OnRotationChanged(degrees);
    DirMsg msg;
    msg.m_entityId = GetId();
    GameLogic::Send(msg);
}

void Entity::FaceDirection(const glm::vec2& direction) {
    // The factor turns radians into degrees: (0, 1) gives 90 and (-1, 0) gives 180.
    if (std::fabs(direction.x) > 0.0f || std::fabs(direction.y) > 0.0f)
        SetRotation(std::atan2(direction.y, direction.x) * 57.295776f);
}

// ---------------------------------------------------------------- level editor

void Entity::SetDefRotation(float degrees) {
    const EntityDef* def = m_def;
    for (const auto& entry : g_entities) {
        if (entry.second->m_def == def)
            entry.second->SetRotation(degrees);
    }
}

void Entity::SetDefHeight(float height) {
    m_def->height = height;
    for (const auto& entry : g_entities) {
        Entity* entity = entry.second;
        if (entity->m_def != m_def)
            continue;
        // Called directly with the same point twice, since SetPosition returns early for an
        // unmoved entity and the components would not hear of the new height.
        for (Component* component : entity->m_components)
            component->OnPositionChanged(entity->m_position, entity->m_position);
    }
}

void Entity::SetPlayer(Player* player) {
    QASSERT(player);
    // Must come before m_owner changes, as the old owner is reached through it.
    m_owner->OnEntityRemoved(this);
    m_owner = player;
    player->AddEntity(this);
}

Entity* Entity::DuplicateSelected() {
    Entity* copy = Create(m_def, m_owner, m_position);
    // Written directly, so no DirMsg goes out for the angle; the loop tells each component itself,
    // once it has copied its counterpart.
    copy->m_rotation = m_rotation;
    const size_t count = std::min(copy->m_components.size(), m_components.size());
    for (size_t i = 0; i < count; ++i) {
        copy->m_components[i]->CopyFrom(m_components[i]);
        copy->m_components[i]->OnRotationChanged(m_rotation);
    }
    return copy;
}

bool Entity::CloneSelectedDef(const std::string& name) {
    QASSERT(g_design && m_def);
    EntityDef* clone = g_design->CloneEntityDef(m_def, name);
    // Getting the same definition back means that no copy was made.
    if (clone == m_def)
        return false;
    m_def = clone;
    // By type, not by position: a definition whose component class has no factory made no
    // component, so the two lists need not line up.
    for (Component* component : m_components) {
        for (ComponentDef* def : clone->components) {
            if (def->type == component->GetType()) {
                component->SetDef(def);
                break;
            }
        }
    }
    return true;
}
