// An entity: one thing in the world, made from an entity definition, owned by a player, placed
// on the level and facing an angle, with at most one component per type, kept sorted by type.
// Every live entity is in g_entities under its id, which is also its network and replay
// address: only lockstep code creates entities, in the same order on every client.
#pragma once

#include "Base/GameObj.h"
#include "Game/ComponentDef.h"

#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <vector>

class Component;
class IMessage;
class Player;

class Entity : public GameObj {
public:
    // The one way entities are made: Init, SetPosition, then the definition's create sound.
    static Entity* Create(EntityDef* def, Player* owner, const glm::vec2& position);

    Entity() = default;
    // Deletes the components.
    ~Entity() override;

    // Deletes the entity once neither it nor any of its components holds a reference.
    void Release() override;
    std::string GetDescription() const override;
    // While the game runs and not silent: death sound and corpse. Then the owner forgets the
    // entity, g_entities drops it and every component is flagged and told OnDestroy. The
    // caller flags the entity first.
    void OnDestroy(bool silent) override;

    // Asserts "def && player"; makes the components in definition order (a type whose component
    // class has no factory makes none), registers the entity, then runs every PostInit.
    void Init(EntityDef* def, Player* player);

    // Null when the entity has no component of that type.
    [[nodiscard]] Component* GetComponent(ComponentType type) const;
    void HandleMessage(IMessage* msg);

    // No-op for the same point; asserts "!IsDestroyed()"; tells every component.
    void SetPosition(const glm::vec2& position);
    // Degrees. Always tells the components and sends DirMsg, even for the same angle.
    void SetRotation(float degrees);
    // A zero vector leaves the rotation.
    void FaceDirection(const glm::vec2& direction);

    // Level editor, on the selected entity: every entity of this one's definition turns to the
    // angle; every entity of this one's definition takes the new height.
    void SetDefRotation(float degrees);
    void SetDefHeight(float height);
    // Moves the entity to another owner.
    void SetPlayer(Player* player);
    // A copy at the same place and angle whose components copy this one's.
    Entity* DuplicateSelected();
    // Gives this entity a definition of its own: a copy of its definition named name
    // (Design::CloneEntityDef on g_design), each component moved to the copy's definition of
    // its type. False, with nothing changed, when the design made no copy (the name is taken).
    bool CloneSelectedDef(const std::string& name);

    EntityDef* GetDef() const { return m_def; }
    Player* GetOwner() const { return m_owner; }
    const glm::vec2& GetPosition() const { return m_position; }
    float GetRotation() const { return m_rotation; }  // degrees
    const std::vector<Component*>& GetComponents() const { return m_components; }

private:
    // Entities made in OnDestroy for corpses: Init, place, turn, sound.
    static void CreateCorpse(EntityDef* def, Player* owner, const glm::vec2& position, float rotation);

    EntityDef* m_def = nullptr;            // owned by the design
    std::vector<Component*> m_components;  // owned, sorted by type
    Player* m_owner = nullptr;
    glm::vec2 m_position{-1.0f, -1.0f};  // world units; (-1, -1) is off the level
    float m_rotation = 0.0f;              // degrees
};

// Every entity between Init and OnDestroy, by id. Ordered by id, so walks are the same on
// every client.
extern std::map<uint32_t, Entity*> g_entities;

// The live entity with that id, or null.
[[nodiscard]] Entity* GetEntity(uint32_t id);
