// The base of every gameplay component: its owner entity, its definition, the nesting disable
// count and the hooks the entity calls as it is made, moved, turned and messaged.
#pragma once

#include "Base/GameObj.h"
#include "Game/ComponentDef.h"

#include <glm/vec2.hpp>

#include <initializer_list>
#include <string>

class Entity;
class IMessage;

class Component : public GameObj {
public:
    Component() = default;

    // The entity and its components die together: only once no reference is left on any of
    // them is the owner deleted, and it deletes its components.
    void Release() override;
    // The definition's block name.
    std::string GetDescription() const override;

    // Stores the owner, then hands def to SetDef.
    virtual void Initialize(Entity* owner, ComponentDef* def);
    virtual void SetDef(ComponentDef* def) { m_def = def; }
    // Called once every component of the entity exists; siblings are looked up here.
    virtual void PostInit() {}
    virtual void HandleMessage(IMessage* msg) { (void)msg; }
    virtual void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
        (void)oldPos;
        (void)newPos;
    }
    virtual void OnRotationChanged(float degrees) { (void)degrees; }
    // Level-editor duplication: take over the other component's state.
    virtual void CopyFrom(Component* other) { (void)other; }
    virtual ComponentType GetType() const = 0;
    virtual void OnDisable() {}
    virtual void OnEnable() {}

    // Disabling nests: OnDisable on the first Disable, OnEnable when the last Enable balances
    // it. Asserts "m_disable >= 0" on more enables than disables.
    void Enable();
    void Disable();
    bool IsEnabled() const { return m_disable == 0; }

    Entity* GetOwner() const { return m_owner; }
    ComponentDef* GetDef() const { return m_def; }

protected:
    Entity* m_owner = nullptr;
    ComponentDef* m_def = nullptr;  // owned by the design
    int m_disable = 0;
};

// One nesting Enable (enable) or Disable on each component of owner of the listed types that it
// has: what items switched off while carried use.
void EnableComponents(const Entity& owner, std::initializer_list<ComponentType> types, bool enable);
