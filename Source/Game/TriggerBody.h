// The trigger-body component: a volume that moving bodies are tested against, producing
// trigger messages, but that never pushes anything.
#pragma once

#include "Game/PhysicsComponent.h"
#include "Physics/RigidBody.h"

class Shape;
class TriggerBodyDef;

class TriggerBody : public PhysicsComponent<TriggerVolume> {
public:
    // The create function of TriggerBody definitions.
    static Component* Create();

    // Asserts "m_pTriggerBodyShape".
    void SetDef(ComponentDef* def) override;
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    ComponentType GetType() const override { return CT_TRIGGERBODY; }

    // Level editor: the definition and every live trigger of the same definition object take
    // the new shape; the old one is freed. Asserts "shape".
    void SetDefShape(Shape* shape);

private:
    TriggerBodyDef* m_triggerDef = nullptr;
};
