// Ownership of the definitions' sub-objects and the animation and power-up name tables.
#include "Game/ComponentDefs.h"

#include "Game/DesignResources.h"
#include "Physics/Shape.h"

#include <cctype>

namespace {

// Indexed by AnimationType, so the order must follow the enum.
const char* const kAnimationTypeNames[NUM_ANIMATION_TYPES] = {
    "IDLE", "MOVE", "ATTACK", "SPECIAL", "STUN", "DEATH", "ACTION"};

// Indexed by PowerupType from PU_MOVE on; PU_INVALID is -1 and has no entry.
const char* const kPowerupTypeNames[] = {"Move", "Disable", "Combat", "Light", "Life", "Mana", "Action"};

// Equal only if both strings end together: "mov" matches the first three letters of "MOVE" but
// fails the last test. The casts matter because tolower is undefined for negative char values.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

} // namespace

AnimationType AnimationTypeFromName(const std::string& name) {
    for (int t = 0; t < NUM_ANIMATION_TYPES; ++t) {
        if (EqualsIgnoringCase(name, kAnimationTypeNames[t]))
            return static_cast<AnimationType>(t);
    }
    return NUM_ANIMATION_TYPES;
}

const char* AnimationTypeName(int type) {
    if (type < 0 || type >= NUM_ANIMATION_TYPES)
        return "";
    return kAnimationTypeNames[type];
}

PowerupType PowerupTypeFromName(const std::string& name) {
    // The enum has no count, so PU_ACTION is the inclusive bound; a type added after it needs a
    // new bound and a new name.
    for (int t = 0; t <= PU_ACTION; ++t) {
        if (name == kPowerupTypeNames[t])
            return static_cast<PowerupType>(t);
    }
    return PU_INVALID;
}

// The copy's material stays null from its member initializer, so two definitions never destroy the
// same one.
RenderDef::RenderDef(const RenderDef& other)
    : ComponentDef(other),
      m_scale(other.m_scale),
      m_texCoordXScale(other.m_texCoordXScale),
      m_texCoordYScale(other.m_texCoordYScale),
      m_shininess(other.m_shininess),
      m_alpha(other.m_alpha),
      m_order(other.m_order),
      m_alwaysDrawn(other.m_alwaysDrawn),
      m_resources(other.m_resources) {}

RenderDef::~RenderDef() {
    if (material && m_resources)
        m_resources->DestroyMaterial(material);
}

// Each definition deletes its shape, so sharing the pointer would free it twice. A null shape
// stays null.
BodyDef::BodyDef(const BodyDef& other)
    : ComponentDef(other),
      m_friction(other.m_friction),
      m_restitution(other.m_restitution),
      m_mass(other.m_mass),
      m_damping(other.m_damping),
      staticShape(other.staticShape),
      m_ignoreFriendly(other.m_ignoreFriendly),
      m_shape(other.m_shape ? CopyShape(*other.m_shape) : nullptr) {}

BodyDef::~BodyDef() {
    delete m_shape;
}

TriggerBodyDef::TriggerBodyDef(const TriggerBodyDef& other)
    : ComponentDef(other), m_shape(other.m_shape ? CopyShape(*other.m_shape) : nullptr) {}

TriggerBodyDef::~TriggerBodyDef() {
    delete m_shape;
}

// WeaponType has a virtual destructor, so deleting through the base pointer destroys the actual
// kind. The entity definitions it points to are not deleted with it.
WeaponDef::~WeaponDef() {
    delete m_weaponType;
}

SpawnDef::~SpawnDef() {
    delete m_pattern;
}

InteractiveDef::~InteractiveDef() {
    delete m_action;
}

PowerupDef::~PowerupDef() {
    delete m_info;
}
