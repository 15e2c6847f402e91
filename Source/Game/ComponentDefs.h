// The definition class of every component type, with the owned sub-objects some of them hold
// (shapes, weapon types, spawn patterns, actions, power-up records, film clips). Filled by the
// design loader; components only read them.
#pragma once

#include "Game/ComponentDef.h"
#include "Graphics/ParticleEmitter.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

class ActionProcess;
class Actor;
class Entity;
class GLSLShader;
class IDesignResources;
class Interactive;
class Material;
class Player;
class Shape;
class Texture;

// ---------------------------------------------------------------------------------------------
// Name tables shared with the components
// ---------------------------------------------------------------------------------------------

enum AnimationType {
    ANIM_IDLE = 0,
    ANIM_MOVE = 1,
    ANIM_ATTACK = 2,
    ANIM_SPECIAL = 3,
    ANIM_STUN = 4,
    ANIM_DEATH = 5,
    ANIM_ACTION = 6,
    NUM_ANIMATION_TYPES = 7,  // also "no animation"
};

// Case-insensitive; NUM_ANIMATION_TYPES when no type has that name.
AnimationType AnimationTypeFromName(const std::string& name);
// "IDLE" .. "ACTION"; "" for NUM_ANIMATION_TYPES.
const char* AnimationTypeName(int type);

enum PowerupType {
    PU_INVALID = -1,
    PU_MOVE = 0,
    PU_DISABLE = 1,
    PU_COMBAT = 2,
    PU_LIGHT = 3,
    PU_LIFE = 4,
    PU_MANA = 5,
    PU_ACTION = 6,
};

// "Move" .. "Action", compared exactly; PU_INVALID for anything else.
PowerupType PowerupTypeFromName(const std::string& name);

constexpr int NUM_WEAPON_SLOTS = 2;

// ---------------------------------------------------------------------------------------------
// Types 0-5
// ---------------------------------------------------------------------------------------------

class RenderDef : public ComponentDef {
public:
    RenderDef(const std::string& blockName, IDesignResources* resources)
        : ComponentDef(CT_RENDER, blockName), m_resources(resources) {}
    // Copies every value but not the material: a clone gets a material of its own.
    RenderDef(const RenderDef& other);
    ~RenderDef() override;

    Material* material = nullptr;  // owned, freed through m_resources
    glm::vec3 m_scale{1.0f, 1.0f, 1.0f};
    float m_texCoordXScale = 1.0f;
    float m_texCoordYScale = 1.0f;
    float m_shininess = 20.0f;
    float m_alpha = 1.0f;
    int m_order = 2;
    bool m_alwaysDrawn = false;
    IDesignResources* m_resources;  // not owned
};

class MoveDef : public ComponentDef {
public:
    explicit MoveDef(const std::string& blockName) : ComponentDef(CT_MOVE, blockName) {}
    float m_speed = 0.0f;  // world units per second
    float m_soundInterval = 1.0f;  // seconds
    std::string m_sound;
};

class BodyDef : public ComponentDef {
public:
    explicit BodyDef(const std::string& blockName) : ComponentDef(CT_BODY, blockName) {}
    // Copies every value and gives the copy a shape of its own, equal to other's.
    BodyDef(const BodyDef& other);
    ~BodyDef() override;

    float m_friction = 0.1f;     // read but unused by the physics
    float m_restitution = 0.1f;
    float m_mass = 0.0f;
    float m_damping = 0.9f;      // velocity factor per second
    bool staticShape = false;
    bool m_ignoreFriendly = false;  // read but unused by the physics
    Shape* m_shape = nullptr;    // owned, shared by every body of this definition
};

class TriggerBodyDef : public ComponentDef {
public:
    explicit TriggerBodyDef(const std::string& blockName) : ComponentDef(CT_TRIGGERBODY, blockName) {}
    TriggerBodyDef(const TriggerBodyDef& other);
    ~TriggerBodyDef() override;

    Shape* m_shape = nullptr;  // owned, shared by every trigger of this definition
};

class AIDef : public ComponentDef {
public:
    explicit AIDef(const std::string& blockName) : ComponentDef(CT_AI, blockName) {}
    float m_updateInterval = 1.0f;  // seconds
    std::string m_behaviorName;     // a global Lua function
};

class LightDef : public ComponentDef {
public:
    explicit LightDef(const std::string& blockName) : ComponentDef(CT_LIGHT, blockName) {}
    float m_radius = 5.0f;
    float m_height = 1.0f;
    glm::vec3 m_colour{1.0f, 1.0f, 1.0f};
};

// ---------------------------------------------------------------------------------------------
// Type 6: weapons
// ---------------------------------------------------------------------------------------------

enum WeaponKind {
    WEAPON_MISSILE = 0,
    WEAPON_MELEE = 1,
    WEAPON_SPAWN = 2,
};

class WeaponType {
public:
    explicit WeaponType(WeaponKind kind) : m_kind(kind) {}
    WeaponType(const WeaponType&) = delete;
    WeaponType& operator=(const WeaponType&) = delete;
    virtual ~WeaponType() = default;
    WeaponKind m_kind;
};

class MissileWeapon : public WeaponType {
public:
    MissileWeapon() : WeaponType(WEAPON_MISSILE) {}
    EntityDef* m_missile = nullptr;
    glm::vec2 m_nozzle{0.0f, 0.0f};
    float m_speed = 0.0f;
};

class MeleeWeapon : public WeaponType {
public:
    MeleeWeapon() : WeaponType(WEAPON_MELEE) {}
};

class SpawnWeapon : public WeaponType {
public:
    SpawnWeapon() : WeaponType(WEAPON_SPAWN) {}
    EntityDef* m_object = nullptr;
    glm::vec2 m_nozzle{0.0f, 0.0f};
    glm::ivec2 m_objectDimensions{0, 0};
    float m_spacing = 2.0f;
};

class WeaponDef : public ComponentDef {
public:
    explicit WeaponDef(const std::string& blockName) : ComponentDef(CT_WEAPON, blockName) {}
    ~WeaponDef() override;

    std::string m_sound;
    EntityDef* m_powerup = nullptr;
    float m_cooldown = 0.0f;
    AnimationType m_animation = NUM_ANIMATION_TYPES;
    float m_startAttackTime = 0.0f;
    float m_endAttackTime = 0.0f;
    int m_damage = 0;
    float m_manaCost = 0.0f;
    float m_movePenalty = 0.0f;  // 0 disables movement while attacking
    bool m_droppable = false;
    bool m_continuous = true;
    int m_weaponSlot = 0;  // 0 .. NUM_WEAPON_SLOTS - 1
    WeaponType* m_weaponType = nullptr;  // owned
    std::string m_icon;
};

// ---------------------------------------------------------------------------------------------
// Types 7-13
// ---------------------------------------------------------------------------------------------

class CombatDef : public ComponentDef {
public:
    explicit CombatDef(const std::string& blockName) : ComponentDef(CT_COMBAT, blockName) {}
};

class ExplodeDef : public ComponentDef {
public:
    explicit ExplodeDef(const std::string& blockName) : ComponentDef(CT_EXPLODE, blockName) {}
    bool m_explodeOnContact = false;
    bool m_ignoreFriendly = true;
    bool m_ignoreSelf = true;
    float m_radius = 0.0f;
    EntityDef* m_explosion = nullptr;
};

class ScriptDef : public ComponentDef {
public:
    explicit ScriptDef(const std::string& blockName) : ComponentDef(CT_SCRIPT, blockName) {}
    std::string m_messageHandler;
};

struct FilmClip {
    std::string m_name;
    int m_start = 0;  // frames
    int m_end = 0;
    int m_mode = 0;  // 0 loop, 1 play once
    float m_playTime = 1.0f;  // seconds for one pass at normal pace
    std::string m_next;  // the clip that follows; empty for none
    AnimationType m_type = ANIM_IDLE;
};

class AnimationDef : public ComponentDef {
public:
    explicit AnimationDef(const std::string& blockName) : ComponentDef(CT_ANIMATION, blockName) {}
    float m_speed = 1.0f;
    std::vector<FilmClip> filmClips;  // in type order, then list order
    int m_firstFrame = 0;  // the model's frame range
    int m_lastFrame = 0;
    AnimationType defaultAnimation = ANIM_IDLE;
    std::string startingAnimation[NUM_ANIMATION_TYPES];  // first clip of each type
};

enum FadeType {
    FADE_LINEAR = 0,
    FADE_QUADRATIC = 1,
    FADE_INVERSE = 2,
};

class LifeDef : public ComponentDef {
public:
    explicit LifeDef(const std::string& blockName) : ComponentDef(CT_LIFE, blockName) {}
    int m_health = 1;
    float m_lifetime = -1.0f;  // seconds; -1 unlimited
    bool m_fade = false;
    int m_fadeType = FADE_LINEAR;
    float m_quadraticFactor = 1.0f;  // 1 / lifetime^2 for quadratic fading
};

class ManaDef : public ComponentDef {
public:
    explicit ManaDef(const std::string& blockName) : ComponentDef(CT_MANA, blockName) {}
    float m_mana = 100.0f;
    float m_regen = 1.0f;       // per second
    float m_regenDelay = 1.0f;  // seconds
    EntityDef* m_noMana = nullptr;
};

class CollectableDef : public ComponentDef {
public:
    explicit CollectableDef(const std::string& blockName) : ComponentDef(CT_COLLECTABLE, blockName) {}
    bool m_byPlayer = true;
    bool m_byEnemy = false;
    bool m_byNeutral = false;
    int m_value = 0;
};

// ---------------------------------------------------------------------------------------------
// Type 14: spawners
// ---------------------------------------------------------------------------------------------

enum SpawnPatternKind {
    SPAWN_PATTERN_POINT = 0,
    SPAWN_PATTERN_CIRCLE = 1,
};

// Where a spawner puts each new entity. Lockstep code: the random draws of Spawn come from the
// game random generator.
class SpawnPattern {
public:
    explicit SpawnPattern(SpawnPatternKind kind) : m_kind(kind) {}
    SpawnPattern(const SpawnPattern&) = delete;
    SpawnPattern& operator=(const SpawnPattern&) = delete;
    virtual ~SpawnPattern() = default;
    // An entity of def for player placed around position, or null when the place is blocked.
    virtual Entity* Spawn(EntityDef* def, Player* player, const glm::vec2& position) const = 0;
    SpawnPatternKind m_kind;
};

// On the spawner itself, unless a moving body is within 0.6 of it.
class SpawnPatternPoint : public SpawnPattern {
public:
    SpawnPatternPoint() : SpawnPattern(SPAWN_PATTERN_POINT) {}
    Entity* Spawn(EntityDef* def, Player* player, const glm::vec2& position) const override;
};

// On a ring around the spawner: up to 20 tries for a point on a tile without static obstacles.
class SpawnPatternCircle : public SpawnPattern {
public:
    SpawnPatternCircle() : SpawnPattern(SPAWN_PATTERN_CIRCLE) {}
    Entity* Spawn(EntityDef* def, Player* player, const glm::vec2& position) const override;
    float m_radiusMin = 0.0f;  // world units
    float m_radiusMax = 1.0f;
    float m_angleMin = 0.0f;  // degrees, like the direction
    float m_angleMax = 360.0f;
    uint8_t m_radiusIsRange = 0;
    uint8_t m_angleIsRange = 0;
};

// Bits of SpawnDef::m_rangeFlags.
enum SpawnRangeBit : uint8_t {
    SPAWN_RANGE_NUMPERSPAWN = 1 << 0,
    SPAWN_RANGE_FREQUENCY = 1 << 1,
    SPAWN_RANGE_VELOCITY = 1 << 2,
    SPAWN_RANGE_DIRECTION = 1 << 3,
    SPAWN_RANGE_ENTITIES = 1 << 4,  // more than one definition to spawn
};

class SpawnDef : public ComponentDef {
public:
    explicit SpawnDef(const std::string& blockName) : ComponentDef(CT_SPAWN, blockName) {}
    ~SpawnDef() override;

    std::vector<EntityDef*> m_entities;  // never holds null
    int m_maxSpawns = 0;
    glm::vec2 m_frequency{1.0f, 1.0f};   // min, max seconds between waves
    glm::ivec2 m_numPerSpawn{1, 1};      // min, max entities per wave
    glm::vec2 m_velocity{0.0f, 1.0f};    // min, max world units per second
    glm::vec2 m_direction{0.0f, 360.0f};  // min, max degrees
    uint8_t m_rangeFlags = 0;
    SpawnPattern* m_pattern = nullptr;  // owned
};

// ---------------------------------------------------------------------------------------------
// Types 17-24
// ---------------------------------------------------------------------------------------------

class MinimapDef : public ComponentDef {
public:
    explicit MinimapDef(const std::string& blockName) : ComponentDef(CT_MINIMAP, blockName) {}
    glm::vec3 m_colour{0.0f, 0.0f, 0.0f};
    bool m_alwaysVisible = false;
};

enum ActionKind {
    ACTION_BUILD = 0,
    ACTION_DESTROY = 1,
    ACTION_PICKUP = 2,
};

// What an interactive does to its object when an actor acts on it.
class ActionDef {
public:
    explicit ActionDef(ActionKind kind) : m_kind(kind) {}
    ActionDef(const ActionDef&) = delete;
    ActionDef& operator=(const ActionDef&) = delete;
    virtual ~ActionDef() = default;
    // A new action process of this kind, not yet attached; actor is null for a definition that
    // is not cancellable. The creator holds the creation reference.
    virtual ActionProcess* CreateProcess(Actor* actor, Interactive* interactive) const = 0;
    ActionKind m_kind;
};

class BuildActionDef : public ActionDef {
public:
    BuildActionDef() : ActionDef(ACTION_BUILD) {}
    ActionProcess* CreateProcess(Actor* actor, Interactive* interactive) const override;
    EntityDef* m_object = nullptr;
    bool m_fade = false;
    bool m_destroyOnFail = true;
};

class DestroyActionDef : public ActionDef {
public:
    DestroyActionDef() : ActionDef(ACTION_DESTROY) {}
    ActionProcess* CreateProcess(Actor* actor, Interactive* interactive) const override;
    bool m_fade = false;
};

class PickupActionDef : public ActionDef {
public:
    PickupActionDef() : ActionDef(ACTION_PICKUP) {}
    ActionProcess* CreateProcess(Actor* actor, Interactive* interactive) const override;
};

class InteractiveDef : public ComponentDef {
public:
    explicit InteractiveDef(const std::string& blockName) : ComponentDef(CT_INTERACTIVE, blockName) {}
    ~InteractiveDef() override;

    float m_range = 1.0f;
    float m_arc = 10.0f;
    float m_delay = 0.0f;  // seconds
    float m_manaCost = 0.0f;
    bool m_disableMove = false;
    bool m_interruptible = true;
    bool m_cancellable = true;
    std::string m_startSound;
    std::string m_endSound;
    ActionDef* m_action = nullptr;  // owned
    EntityDef* m_interactIcon = nullptr;
};

// The record a power-up hands to the components it changes; only the values of its type
// are meaningful.
class PowerupInfo {
public:
    PowerupType m_type = PU_INVALID;
    std::string m_displayName;
    std::string m_description;
    float m_expireTime = 2.0f;  // seconds
    bool m_occupyInventorySlot = false;
    float m_maxSpeedBoost = 0.0f;   // PU_MOVE
    uint32_t m_disabledMask = 0;    // PU_DISABLE: bit t for ComponentType t
    int m_damage = 0;               // PU_COMBAT
    float m_cooldown = 0.0f;        // PU_COMBAT, read but without effect
    float m_radius = 0.0f;          // PU_LIGHT
    float m_speedBoost = 1.0f;      // PU_ACTION
};

class PowerupDef : public ComponentDef {
public:
    explicit PowerupDef(const std::string& blockName) : ComponentDef(CT_POWERUP, blockName) {}
    ~PowerupDef() override;
    PowerupInfo* m_info = nullptr;  // owned
    EntityDef* m_onPickup = nullptr;
};

class InventoryDef : public ComponentDef {
public:
    explicit InventoryDef(const std::string& blockName) : ComponentDef(CT_INVENTORY, blockName) {}
    int m_powerupSlots = 1;
    EntityDef* m_initialPowerup = nullptr;
    EntityDef* m_defaultWeapons[NUM_WEAPON_SLOTS] = {nullptr, nullptr};
};

class EmitterComponentDef : public ComponentDef {
public:
    explicit EmitterComponentDef(const std::string& blockName) : ComponentDef(CT_EMITTER, blockName) {}
    EmitterComponentDef(const EmitterComponentDef& other) = default;

    int m_maxEmitters = 1;
    // The emitter's values as the design gives them ("frequence" is its frequency), with the
    // resource manager's texture and program, shared. The emitters are made from them and the
    // editor writes a live emitter's values back into them.
    ParticleEmitterParams m_params;
};

class ActorDef : public ComponentDef {
public:
    explicit ActorDef(const std::string& blockName) : ComponentDef(CT_ACTOR, blockName) {}
    EntityDef* m_noActionObject = nullptr;
};

class SpriteAnimationDef : public ComponentDef {
public:
    explicit SpriteAnimationDef(const std::string& blockName) : ComponentDef(CT_SPRITEANIMATION, blockName) {}
    int m_frame = 0;
};

class AttachDef : public ComponentDef {
public:
    explicit AttachDef(const std::string& blockName) : ComponentDef(CT_ATTACH, blockName) {}
};
