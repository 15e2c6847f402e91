// The table of component create functions.
#include "Game/ComponentFactories.h"

#include "Game/Body.h"
#include "Game/Design.h"
#include "Game/MoveComponent.h"
#include "Game/TriggerBody.h"

ComponentCreateFn GetComponentFactory(ComponentType type) {
    switch (type) {
    case CT_MOVE:
        return &MoveComponent::Create;
    case CT_BODY:
        return &Body::Create;
    case CT_TRIGGERBODY:
        return &TriggerBody::Create;
    default:
        return nullptr;
    }
}

void InstallComponentFactories(const Design& design) {
    for (ComponentDef* def : design.GetComponentDefs())
        def->create = GetComponentFactory(def->type);
}
