// The component base: shared release with the owner entity, definition and disable count.
#include "Game/Component.h"

#include "Base/Assert.h"
#include "Game/Entity.h"

// Before Initialize there is no owner to share the count with, so the component deletes itself.
void Component::Release() {
    if (!m_owner) {
        delete this;
        return;
    }
    m_owner->Release();
}

std::string Component::GetDescription() const {
    return m_def ? m_def->name : std::string("Component");
}

void Component::Initialize(Entity* owner, ComponentDef* def) {
    m_owner = owner;
    SetDef(def);
}

// After two Disable calls, the first Enable goes from 2 to 1 and calls nothing; the second reaches
// 0 and calls OnEnable.
void Component::Enable() {
    --m_disable;
    QASSERT(m_disable >= 0);
    if (m_disable == 0)
        OnEnable();
}

void Component::Disable() {
    ++m_disable;
    if (m_disable == 1)
        OnDisable();
}

// A type listed twice counts twice, so the opposite call needs the same list.
void EnableComponents(const Entity& owner, std::initializer_list<ComponentType> types, bool enable) {
    for (ComponentType type : types) {
        Component* component = owner.GetComponent(type);
        if (!component)
            continue;
        if (enable)
            component->Enable();
        else
            component->Disable();
    }
}
