// The physics list membership of the body and trigger-body components, for both kinds.
#include "Game/PhysicsComponent.h"

#include "Base/Assert.h"
#include "Game/Entity.h"
#include "Physics/Physics.h"

namespace {

// Overload resolution on the pointer's static type picks the list, so the template methods below
// need no specialisation for either kind.
void Join(RigidBody* body) { g_physics->AddBody(body); }
void Join(TriggerVolume* trigger) { g_physics->AddTrigger(trigger); }
void Leave(RigidBody* body) { g_physics->RemoveBody(body); }
void Leave(TriggerVolume* trigger) { g_physics->RemoveTrigger(trigger); }

} // namespace

template <class Volume>
void PhysicsComponent<Volume>::Initialize(Entity* owner, ComponentDef* def) {
    Component::Initialize(owner, def);
    QASSERT(g_physics);
    // The cast passes the Volume base subobject, whose address can differ from the component's
    // own.
    Join(static_cast<Volume*>(this));
}

template <class Volume>
void PhysicsComponent<Volume>::OnDestroy(bool silent) {
    (void)silent;
    // This also runs for a component that OnDisable has already taken out; without a physics
    // system there is no list to leave.
    if (g_physics)
        Leave(static_cast<Volume*>(this));
}

template <class Volume>
void PhysicsComponent<Volume>::OnDisable() {
    if (g_physics)
        Leave(static_cast<Volume*>(this));
}

template <class Volume>
void PhysicsComponent<Volume>::OnEnable() {
    // The IsRegistered test keeps a repeated enable from listing the volume twice.
    if (!IsDestroyed() && g_physics && !this->IsRegistered())
        Join(static_cast<Volume*>(this));
}

template <class Volume>
glm::vec2 PhysicsComponent<Volume>::GetOwnerPosition() const {
    return m_owner->GetPosition();
}

template <class Volume>
uint32_t PhysicsComponent<Volume>::GetOwnerId() const {
    return m_owner->GetId();
}

// The member bodies are visible only here, so both kinds declared extern in the header must be
// instantiated here to link.
template class PhysicsComponent<RigidBody>;
template class PhysicsComponent<TriggerVolume>;
