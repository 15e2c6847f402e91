// The design of the running game: every entity and component definition read from
// "design.txt" with the level's own design file merged over it, and the tables that map block
// type names to component types and to the functions that read and link each block.
#pragma once

#include "Game/ComponentDef.h"

#include <map>
#include <string>
#include <vector>

class Design;
class IDesignResources;
class TextSerializer;

// Reads one block (by index) of the merged file; pass 1 makes definitions, pass 2 links.
using DesignBlockFn = void (*)(Design& design, TextSerializer& file, int block);

class Design {
public:
    // resources serves Render and Emitter blocks (not owned; may be null when the design holds
    // neither). Points g_design at the new object.
    explicit Design(IDesignResources* resources);
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    // Deletes every definition.
    void Clear();
    // Reads "design.txt" from the working directory with levelDesign (may be null) merged over
    // it. Malformed data ends in an assertion that names the file, the block and the key.
    bool Load(TextSerializer* levelDesign);
    // The same from a named design file.
    bool Load(const std::string& designFile, TextSerializer* levelDesign);
    // The same from an open design file; levelDesign is merged into it and it stays open.
    bool LoadFrom(TextSerializer& design, TextSerializer* levelDesign);

    // First match in creation order, exact and case-sensitive; null when none.
    [[nodiscard]] EntityDef* GetEntityDef(const std::string& name) const;
    [[nodiscard]] ComponentDef* GetComponentDef(const std::string& name) const;

    // The block type name of a component type ("Render" .. "Attach").
    [[nodiscard]] const std::string& GetTypeName(ComponentType type) const;
    // The component type of a block type name (exact), or -1.
    [[nodiscard]] int GetComponentType(const std::string& typeName) const;

    const std::vector<EntityDef*>& GetEntityDefs() const { return m_entityDefs; }
    const std::vector<ComponentDef*>& GetComponentDefs() const { return m_componentDefs; }

    // Script blocks make no definition while the level editor runs. Taken from the Core's state
    // at construction.
    void SetLevelEditor(bool inLevelEditor) { m_inLevelEditor = inLevelEditor; }
    bool IsLevelEditor() const { return m_inLevelEditor; }
    IDesignResources* GetResources() const { return m_resources; }

    // Level editor: a new entity definition named name, a copy of source whose Render, Body,
    // TriggerBody and Emitter definitions are copies of source's (each named after its own
    // with "1" appended until the name is free: Wall1, Wall11, ...) and whose other component
    // definitions are source's own, shared. Source itself, when any definition already has
    // that name or the name would not read back from the design and level files (blank,
    // blanks at an end, or one of ; [ ] = , ( ) | or a line break).
    EntityDef* CloneEntityDef(EntityDef* source, const std::string& name);
    // Level editor: writes every entity definition and every Render, Body, TriggerBody, Light
    // and Emitter definition into its block of file (found by name, else appended), keeping
    // the blocks and keys it does not write, through a temporary file. A file that does not
    // exist is created. False, with a log line, when file is empty, exists but cannot be
    // read, or cannot be written; the file is then left as it was.
    [[nodiscard]] bool Save(const std::string& file) const;

    // Used by the block readers: appends a definition the design then owns.
    void AddComponentDef(ComponentDef* def);
    // Which file a block of the merged file came from, for error messages.
    std::string DescribeSource(const std::string& blockName) const;

private:
    bool MakesDefinition(const std::string& type) const;
    void ParseEntity(TextSerializer& file, int block);
    void LinkEntity(TextSerializer& file, int block);
    bool IsNameTaken(const std::string& name) const;
    ComponentDef* CloneComponentDef(const ComponentDef& source);

    DesignBlockFn m_parsers[NUM_COMPONENT_TYPES] = {};
    DesignBlockFn m_linkers[NUM_COMPONENT_TYPES] = {};
    std::map<std::string, ComponentType> m_nameToType;
    std::string m_typeNames[NUM_COMPONENT_TYPES];
    std::vector<EntityDef*> m_entityDefs;        // owned, creation order
    std::vector<ComponentDef*> m_componentDefs;  // owned, creation order
    IDesignResources* m_resources;
    bool m_inLevelEditor = false;

    // Where the blocks being read came from, for error messages; set during a load.
    std::string m_designFile;
    const TextSerializer* m_levelDesign = nullptr;
    std::vector<std::string> m_designBlocks;  // block names of the design file before merging
};

extern Design* g_design;
