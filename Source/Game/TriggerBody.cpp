// The trigger-body component: definition shape, position and the level editor's shape
// change; the physics list membership is PhysicsComponent's.
#include "Game/TriggerBody.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Physics/Shape.h"

Component* TriggerBody::Create() {
    return new TriggerBody();
}

void TriggerBody::SetDef(ComponentDef* def) {
    QASSERT(def && def->type == CT_TRIGGERBODY);
    m_triggerDef = static_cast<TriggerBodyDef*>(def);
    // The shape is shared, not copied: triggers of one definition point at the same object, which
    // SetDefShape frees when it is replaced.
    m_pTriggerBodyShape = m_triggerDef->m_shape;
    QASSERT(m_pTriggerBodyShape);
    Component::SetDef(def);
}

void TriggerBody::OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
    (void)oldPos;
    (void)newPos;
    // Taken from the owner and not from newPos, so the owner must already hold its new position
    // when this is called.
    m_position = m_owner->GetPosition();
}

void TriggerBody::SetDefShape(Shape* shape) {
    QASSERT(shape);
    Shape* old = m_triggerDef->m_shape;
    m_triggerDef->m_shape = shape;
    m_pTriggerBodyShape = shape;
    for (const auto& entry : g_entities) {
        TriggerBody* trigger = static_cast<TriggerBody*>(entry.second->GetComponent(CT_TRIGGERBODY));
        if (trigger && trigger->m_triggerDef == m_triggerDef)
            trigger->m_pTriggerBodyShape = shape;
    }
    // Freed only after the loop has moved the live triggers off it. Passing the current shape
    // again must not delete it.
    if (old != shape)
        delete old;
}
