// The component types, the base of every component definition and the entity definition:
// what the design file says one kind of entity is made of.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Component;

// Values are stored in design and level data and exported to scripts: never reorder.
enum ComponentType {
    CT_RENDER = 0,
    CT_MOVE = 1,
    CT_BODY = 2,
    CT_TRIGGERBODY = 3,
    CT_AI = 4,
    CT_LIGHT = 5,
    CT_WEAPON = 6,
    CT_COMBAT = 7,
    CT_EXPLODE = 8,
    CT_SCRIPT = 9,
    CT_ANIMATION = 10,
    CT_LIFE = 11,
    CT_MANA = 12,
    CT_COLLECTABLE = 13,
    CT_SPAWN = 14,
    CT_BUILDER = 15,
    CT_STUN = 16,
    CT_MINIMAP = 17,
    CT_INTERACTIVE = 18,
    CT_POWERUP = 19,
    CT_INVENTORY = 20,
    CT_EMITTER = 21,
    CT_ACTOR = 22,
    CT_SPRITEANIMATION = 23,
    CT_ATTACH = 24,
    NUM_COMPONENT_TYPES = 25,
};

// Allocates a new component of one type; the entity that asked owns it.
using ComponentCreateFn = Component* (*)();

class ComponentDef {
public:
    ComponentDef(ComponentType defType, const std::string& blockName) : type(defType), name(blockName) {}
    ComponentDef& operator=(const ComponentDef&) = delete;
    virtual ~ComponentDef() = default;

    ComponentType type;
    // The pooled factory of the matching component class; null for a type whose component
    // class is not linked in.
    ComponentCreateFn create = nullptr;
    std::string name;  // the design block it came from

protected:
    // For the editor's clones of the editable definitions.
    ComponentDef(const ComponentDef&) = default;
};

// One Entity block. The component definitions belong to the Design, not to the entity
// definition, and may be shared by several entity definitions.
class EntityDef {
public:
    std::string name;
    std::string displayname;
    std::vector<ComponentDef*> components;  // sorted by type, at most one per type
    EntityDef* corpse = nullptr;
    float rotation = 0.0f;  // radians
    float scale = 1.0f;
    float height = 0.0f;
    std::string createsound;  // sound-table names; empty for none
    std::string deathsound;
    // Reference keys of the block whose value named no definition when it was read (a Script
    // block while the level editor runs, a misspelt corpse), as key and value: saving writes
    // them back, so the file keeps what the design could not link.
    std::vector<std::pair<std::string, std::string>> unlinkedKeys;
};
