// The trigger-body component: a volume that moving bodies are tested against, producing
// trigger messages, but that never pushes anything.
#pragma once

#include "Game/Component.h"
#include "Physics/RigidBody.h"

class Shape;
class TriggerBodyDef;

class TriggerBody : public Component, public TriggerVolume {
public:
    // The create function of TriggerBody definitions.
    static Component* Create();

    // Leaves the physics trigger list for good.
    void OnDestroy(bool silent) override;
    // SetDef, then joins the physics trigger list.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Asserts "m_pTriggerBodyShape".
    void SetDef(ComponentDef* def) override;
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    ComponentType GetType() const override { return CT_TRIGGERBODY; }
    void OnDisable() override;
    void OnEnable() override;

    Entity* GetOwnerEntity() const override { return m_owner; }
    glm::vec2 GetOwnerPosition() const override;
    uint32_t GetOwnerId() const override;

    // Level editor: the definition and every live trigger of the same definition object take
    // the new shape; the old one is freed. Asserts "shape".
    void SetDefShape(Shape* shape);

private:
    TriggerBodyDef* m_triggerDef = nullptr;
};
