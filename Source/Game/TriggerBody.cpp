// The trigger-body component: definition shape, physics trigger registration and the level
// editor's shape change.
#include "Game/TriggerBody.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Physics/Physics.h"
#include "Physics/Shape.h"

Component* TriggerBody::Create() {
    return new TriggerBody();
}

void TriggerBody::OnDestroy(bool silent) {
    (void)silent;
    if (g_physics)
        g_physics->RemoveTrigger(this);
}

void TriggerBody::Initialize(Entity* owner, ComponentDef* def) {
    Component::Initialize(owner, def);
    QASSERT(g_physics);
    g_physics->AddTrigger(this);
}

void TriggerBody::SetDef(ComponentDef* def) {
    QASSERT(def && def->type == CT_TRIGGERBODY);
    m_triggerDef = static_cast<TriggerBodyDef*>(def);
    m_pTriggerBodyShape = m_triggerDef->m_shape;
    QASSERT(m_pTriggerBodyShape);
    Component::SetDef(def);
}

void TriggerBody::OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
    (void)oldPos;
    (void)newPos;
    m_position = m_owner->GetPosition();
}

void TriggerBody::OnDisable() {
    if (g_physics)
        g_physics->RemoveTrigger(this);
}

void TriggerBody::OnEnable() {
    if (!IsDestroyed() && g_physics && !IsRegistered())
        g_physics->AddTrigger(this);
}

glm::vec2 TriggerBody::GetOwnerPosition() const {
    return m_owner->GetPosition();
}

uint32_t TriggerBody::GetOwnerId() const {
    return m_owner->GetId();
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
    if (old != shape)
        delete old;
}
