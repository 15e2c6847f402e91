// The table of component create functions.
#include "Game/ComponentFactories.h"

#include "Game/Actor.h"
#include "Game/AnimationComponent.h"
#include "Game/AttachComponent.h"
#include "Game/Body.h"
#include "Game/CollectableComponent.h"
#include "Game/Combat.h"
#include "Game/Design.h"
#include "Game/EmitterComponent.h"
#include "Game/ExplodeComponent.h"
#include "Game/HeadlessResources.h"
#include "Game/Interactive.h"
#include "Game/Inventory.h"
#include "Game/LifeComponent.h"
#include "Game/LightComponent.h"
#include "Game/ManaComponent.h"
#include "Game/MinimapComponent.h"
#include "Game/MoveComponent.h"
#include "Game/Powerup.h"
#include "Game/RenderComponent.h"
#include "Game/SpawnComponent.h"
#include "Game/SpriteAnimationComponent.h"
#include "Game/TriggerBody.h"
#include "Game/Weapon.h"

// Maps component types to the static Create functions of their classes and stores those pointers
// in a loaded design's definitions. InstallComponentFactories walks the definition list and asks
// GetComponentFactory for the function of each type, so it has to run once the list is filled.
// Types without a case, such as CT_AI and CT_SCRIPT, get null, and so do render and animation
// definitions under headless resources. Code that calls create therefore has to be ready for null.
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
    case CT_WEAPON:
        return &Weapon::Create;
    case CT_COMBAT:
        return &Combat::Create;
    case CT_EXPLODE:
        return &ExplodeComponent::Create;
    case CT_LIFE:
        return &LifeComponent::Create;
    case CT_MANA:
        return &ManaComponent::Create;
    case CT_COLLECTABLE:
        return &CollectableComponent::Create;
    case CT_SPAWN:
        return &SpawnComponent::Create;
    case CT_MINIMAP:
        return &MinimapComponent::Create;
    case CT_INTERACTIVE:
        return &Interactive::Create;
    case CT_POWERUP:
        return &Powerup::Create;
    case CT_INVENTORY:
        return &Inventory::Create;
    case CT_ACTOR:
        return &Actor::Create;
    case CT_ATTACH:
        return &AttachComponent::Create;
    default:
        return nullptr;
    }
}

// Touches just the definitions already in the design's list; one added afterwards keeps the create
// value it had.
void InstallComponentFactories(const Design& design) {
    // Headless resources give stand-in materials that nothing may read: a world without
    // graphics makes no render or animation components.
    const bool drawable = dynamic_cast<HeadlessDesignResources*>(design.GetResources()) == nullptr;
    for (ComponentDef* def : design.GetComponentDefs()) {
        // Light, emitter and sprite animation types are not counted as drawing, so they keep their
        // create function in a headless world.
        const bool draws = def->type == CT_RENDER || def->type == CT_ANIMATION;
        def->create = draws && !drawable ? nullptr : GetComponentFactory(def->type);
    }
}
