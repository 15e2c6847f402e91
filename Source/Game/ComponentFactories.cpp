// The table of component create functions.
#include "Game/ComponentFactories.h"

#include "Game/AnimationComponent.h"
#include "Game/Body.h"
#include "Game/Design.h"
#include "Game/EmitterComponent.h"
#include "Game/HeadlessResources.h"
#include "Game/LightComponent.h"
#include "Game/MoveComponent.h"
#include "Game/RenderComponent.h"
#include "Game/SpriteAnimationComponent.h"
#include "Game/TriggerBody.h"

ComponentCreateFn GetComponentFactory(ComponentType type) {
    switch (type) {
    case CT_MOVE:
        return &MoveComponent::Create;
    case CT_BODY:
        return &Body::Create;
    case CT_TRIGGERBODY:
        return &TriggerBody::Create;
    case CT_RENDER:
        return &RenderComponent::Create;
    case CT_LIGHT:
        return &LightComponent::Create;
    case CT_ANIMATION:
        return &AnimationComponent::Create;
    case CT_EMITTER:
        return &EmitterComponent::Create;
    case CT_SPRITEANIMATION:
        return &SpriteAnimationComponent::Create;
    default:
        return nullptr;
    }
}

void InstallComponentFactories(const Design& design) {
    // Headless resources give stand-in materials that nothing may read: a world without
    // graphics makes no render or animation components.
    const bool drawable = dynamic_cast<HeadlessDesignResources*>(design.GetResources()) == nullptr;
    for (ComponentDef* def : design.GetComponentDefs()) {
        const bool draws = def->type == CT_RENDER || def->type == CT_ANIMATION;
        def->create = draws && !drawable ? nullptr : GetComponentFactory(def->type);
    }
}
