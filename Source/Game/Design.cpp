// The design: its tables, the two load passes over the merged design file and the lookups.
#include "Game/Design.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/TextSerializer.h"
#include "Game/ComponentParsers.h"
#include "Game/DesignReader.h"
#include "Main/Core.h"

#include <algorithm>

// Turns a design file, with a level's own file merged over it, into entity and component
// definitions that are looked up by name. The constructor builds the type and function tables;
// LoadFrom then walks the merged blocks twice, first creating definitions and then resolving the
// names they use for each other. That split lets an entity name a corpse or component whose block
// stands further down. The definitions live in two vectors that Clear empties and the lookups
// search from the front.
Design* g_design = nullptr;

namespace {

// Indexed by ComponentType; the lower-cased names are an Entity block's component keys.
const char* const kTypeNames[NUM_COMPONENT_TYPES] = {
    "Render", "Move", "Body", "TriggerBody", "AI", "Light", "Weapon", "Combat", "Explode",
    "Script", "Animation", "Life", "Mana", "Collectable", "Spawn", "Builder", "Stun", "Minimap",
    "Interactive", "Powerup", "Inventory", "EmitterComponent", "Actor", "SpriteAnimation", "Attach"};

constexpr float kDegreesToRadians = 0.017453292f;

bool HasSection(const TextSerializer& file, const std::string& name) {
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        if (file.GetSectionName(i) == name)
            return true;
    }
    return false;
}

} // namespace

Design::Design(IDesignResources* resources)
    : m_resources(resources), m_inLevelEditor(g_core && g_core->m_state == CORE_LEVEL_EDITOR) {
    // Both directions of the mapping come from kTypeNames, so its order has to follow
    // ComponentType: a swapped pair would send blocks to the wrong reader.
    for (int t = 0; t < NUM_COMPONENT_TYPES; ++t) {
        m_typeNames[t] = kTypeNames[t];
        m_nameToType[kTypeNames[t]] = static_cast<ComponentType>(t);
    }
    FillComponentParsers(m_parsers, m_linkers);
    g_design = this;
}

Design::~Design() {
    Clear();
    // A design constructed later has already taken the pointer over, and destroying this one must
    // not clear it.
    if (g_design == this)
        g_design = nullptr;
}

// LoadFrom does not call this, so loading the same file again without it reports the names of the
// first load as duplicates. Pointers handed out by the lookups dangle afterwards.
void Design::Clear() {
    for (EntityDef* def : m_entityDefs)
        delete def;
    for (ComponentDef* def : m_componentDefs)
        delete def;
    m_entityDefs.clear();
    m_componentDefs.clear();
}

bool Design::Load(TextSerializer* levelDesign) {
    return Load("design.txt", levelDesign);
}

bool Design::Load(const std::string& designFile, TextSerializer* levelDesign) {
    TextSerializer file;
    if (!file.Open(designFile)) {
        file.Close();
        const std::string text = "!\"Failed to open design.txt\" [" + designFile + "]";
        if (AssertFailed(text.c_str(), __FILE__, __LINE__))
            BreakIntoDebuggerAfterAssert();
        return false;
    }
    const bool loaded = LoadFrom(file, levelDesign);
    file.Close();
    return loaded;
}

bool Design::LoadFrom(TextSerializer& design, TextSerializer* levelDesign) {
    m_designFile = design.GetFileName();
    m_levelDesign = levelDesign;
    // Recorded before the merge, because afterwards blocks added by the level can no longer be
    // told from the design's own; DescribeSource relies on this list.
    m_designBlocks.clear();
    for (int i = 0; i < design.GetSectionCount(); ++i)
        m_designBlocks.push_back(design.GetSectionName(i));
    if (levelDesign)
        design.Merge(*levelDesign);

    const int blockCount = design.GetSectionCount();
    for (int i = 0; i < blockCount; ++i) {
        const std::string type = design.ReadString(i, "type", "");
        const std::string blockName = design.GetSectionName(i);
        if (!MakesDefinition(type)) {
            // Skipping stays silent in effect; the line helps find a misspelt type.
            if (!type.empty() && GetComponentType(type) < 0)
                Log("Design: %s: block \"%s\" of unknown type \"%s\" skipped", DescribeSource(blockName).c_str(),
                    blockName.c_str(), type.c_str());
            continue;
        }
        // Entities and components share one set of names: a Render block called Crate and an
        // Entity block called Crate collide. If the assertion returns, the earlier definition
        // stays and this block makes none.
        if (GetEntityDef(blockName) || GetComponentDef(blockName)) {
            DESIGN_FAIL(BlockReader(*this, design, i), nullptr,
                        "GetEntityDef(blockName) == NULL && GetComponentDef(blockName) == NULL",
                        "an earlier block already defines this name");
            continue;
        }
        // Entity is no component type and has no table entry. For the rest, at() finds the name
        // and the reader is not null, since MakesDefinition has checked both.
        if (type == "Entity")
            ParseEntity(design, i);
        else
            m_parsers[m_nameToType.at(type)](*this, design, i);
    }
    for (int i = 0; i < blockCount; ++i) {
        const std::string type = design.ReadString(i, "type", "");
        if (type == "Entity") {
            LinkEntity(design, i);
            continue;
        }
        const int t = GetComponentType(type);
        // MakesDefinition is asked again so that a Script block skipped in the level editor is not
        // linked either, as it has no definition to link.
        if (t >= 0 && m_linkers[t] && MakesDefinition(type))
            m_linkers[t](*this, design, i);
    }
    // The level's serializer belongs to the caller and may be gone after this call, so the pointer
    // must not outlive the load.
    m_levelDesign = nullptr;
    return true;
}

bool Design::MakesDefinition(const std::string& type) const {
    if (type == "Entity")
        return true;
    const int t = GetComponentType(type);
    // -1 has to be caught before t is used as an index.
    if (t < 0)
        return false;
    if (t == CT_SCRIPT && m_inLevelEditor)
        return false;
    return m_parsers[t] != nullptr;
}

void Design::ParseEntity(TextSerializer& file, int block) {
    const BlockReader r(*this, file, block);
    EntityDef* def = new EntityDef();
    def->name = file.GetSectionName(block);
    def->displayname = file.ReadString(block, "displayname", def->name);
    // These place and draw every entity of the definition: no NaN may reach them.
    def->rotation = r.FiniteFloat("rotation", 0.0f) * kDegreesToRadians;
    def->scale = r.FiniteFloat("scale", 1.0f);
    def->height = r.FiniteFloat("height", 0.0f);
    def->createsound = file.ReadString(block, "createsound", "");
    def->deathsound = file.ReadString(block, "deathsound", "");
    m_entityDefs.push_back(def);
}

void Design::LinkEntity(TextSerializer& file, int block) {
    const std::string blockName = file.GetSectionName(block);
    EntityDef* def = GetEntityDef(blockName);
    QASSERT(def);
    const std::string corpse = file.ReadString(block, "corpse", "");
    if (!corpse.empty()) {
        def->corpse = GetEntityDef(corpse);
        // The unresolved name is kept so that saving from the editor writes it back instead of
        // losing it.
        if (!def->corpse)
            def->unlinkedKeys.emplace_back("corpse", corpse);
    }
    // Walking the types instead of the block's keys puts the components in ComponentType order,
    // whatever order the file has. The key is the lower-cased type name, such as triggerbody for
    // TriggerBody.
    for (int t = 0; t < NUM_COMPONENT_TYPES; ++t) {
        std::string key = m_typeNames[t];
        ToLowerString(key);
        const std::string value = file.ReadString(block, key, "");
        if (value.empty())
            continue;
        ComponentDef* component = GetComponentDef(value);
        if (!component) {
            def->unlinkedKeys.emplace_back(key, value);
            if (!(t == CT_SCRIPT && m_inLevelEditor))
                Log("Design: entity \"%s\": %s \"%s\" names no definition", blockName.c_str(), key.c_str(),
                    value.c_str());
            continue;
        }
        if (component->type != t)
            Log("Design: entity \"%s\": %s \"%s\" is a %s definition", blockName.c_str(), key.c_str(),
                value.c_str(), m_typeNames[component->type].c_str());
        def->components.push_back(component);
    }
}

EntityDef* Design::GetEntityDef(const std::string& name) const {
    auto it = std::find_if(m_entityDefs.begin(), m_entityDefs.end(),
                           [&](const EntityDef* def) { return def->name == name; });
    return it == m_entityDefs.end() ? nullptr : *it;
}

ComponentDef* Design::GetComponentDef(const std::string& name) const {
    auto it = std::find_if(m_componentDefs.begin(), m_componentDefs.end(),
                           [&](const ComponentDef* def) { return def->name == name; });
    return it == m_componentDefs.end() ? nullptr : *it;
}

const std::string& Design::GetTypeName(ComponentType type) const {
    QASSERT(type >= 0 && type < NUM_COMPONENT_TYPES);
    return m_typeNames[type];
}

int Design::GetComponentType(const std::string& typeName) const {
    auto it = m_nameToType.find(typeName);
    return it == m_nameToType.end() ? -1 : it->second;
}

void Design::AddComponentDef(ComponentDef* def) {
    QASSERT(def);
    m_componentDefs.push_back(def);
}

// A block found in both files is described as merged, one only in the level's file by that file's
// name, and the rest by the design file's. Outside a load m_levelDesign is null and the answer is
// the design file.
std::string Design::DescribeSource(const std::string& blockName) const {
    const bool inDesign = std::find(m_designBlocks.begin(), m_designBlocks.end(), blockName) != m_designBlocks.end();
    if (!m_levelDesign || !HasSection(*m_levelDesign, blockName))
        return m_designFile;
    const std::string& level = m_levelDesign->GetFileName();
    return inDesign ? m_designFile + " with " + level + " merged over it" : level;
}
