// Game: the game world. Offers the design (entity and component definitions read from the
// design file, g_design), the component types and every definition class the components read,
// the entity and component base (g_entities), the players, the level with its tile grid
// (g_level), the GameLogic system with the session and resources it is given, the component
// classes built so far with their create functions (movement, bodies, drawing, lights, life and
// mana, combat and weapons, explosions, power-ups, inventory and coins, minimap markers, the
// actor's current action and attachment), and the grid path finder.
#pragma once

#include "Game/Actor.h"
#include "Game/AnimationComponent.h"
#include "Game/AttachComponent.h"
#include "Game/Body.h"
#include "Game/CollectableComponent.h"
#include "Game/Combat.h"
#include "Game/Component.h"
#include "Game/ComponentDef.h"
#include "Game/ComponentDefs.h"
#include "Game/ComponentFactories.h"
#include "Game/Design.h"
#include "Game/DesignResources.h"
#include "Game/EmitterComponent.h"
#include "Game/Entity.h"
#include "Game/ExplodeComponent.h"
#include "Game/GameLogic.h"
#include "Game/GameSession.h"
#include "Game/HeadlessResources.h"
#include "Game/Inventory.h"
#include "Game/Level.h"
#include "Game/LifeComponent.h"
#include "Game/LightComponent.h"
#include "Game/ManaComponent.h"
#include "Game/MinimapComponent.h"
#include "Game/MoveComponent.h"
#include "Game/PathFinder.h"
#include "Game/Player.h"
#include "Game/Powerup.h"
#include "Game/RenderComponent.h"
#include "Game/SpriteAnimationComponent.h"
#include "Game/TriggerBody.h"
#include "Game/Weapon.h"
