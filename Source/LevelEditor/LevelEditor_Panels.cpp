// The level editor's three bars: Map (level, camera and drawing toggles, saving), NewEntity
// (cloning and creating) and Entity (the selection and its component groups), with their
// enumerations, places and colours.
#include "LevelEditor/LevelEditor.h"

#include <string>
#include <vector>

namespace {

// The type encodes a buffer of 100 bytes, terminator included, so a name shows at most 99
// characters. ReadValue zeroes the last byte after the get callback has filled the buffer.
const TwType kName = TW_TYPE_CSSTRING(100);

} // namespace

// Numbers the labels by their place in the list, so the value an entry holds is an index into that
// list: with "Circle", "Box" a stored 1 means Box. Calling it again with the same name replaces
// the labels and yields the same type, so entries already bound to it need no rebuilding. An empty
// list still defines a type, one with nothing to choose.
TwType LevelEditor::DefineEnumType(const std::vector<std::string>& list, const std::string& typeName) {
    std::vector<TwEnumVal> values;
    values.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        values.push_back(TwEnumVal{static_cast<int>(i), list[i].c_str()});
    // The labels point into the caller's strings, which live until this call returns.
    const TwType type = TwDefineEnum(typeName.c_str(), values.data(), static_cast<unsigned int>(values.size()));
    m_enumTypes[typeName] = type;
    return type;
}

// Looks up a type that DefineEnumType stored earlier. An unknown name gives TW_TYPE_UNDEF, which
// has no value size, so AddEntry refuses an entry made with it. The bar builders therefore have to
// define a type before they ask for it here.
TwType LevelEditor::EnumType(const std::string& typeName) const {
    const auto it = m_enumTypes.find(typeName);
    return it == m_enumTypes.end() ? TW_TYPE_UNDEF : it->second;
}

// The two shape types come first because BuildBodyGroups, reached through BuildEntityBar, fetches
// them by name with EnumType. Defined later, the shape entries would be refused and missing from
// the bar.
void LevelEditor::BuildBars() {
    DefineEnumType({"Circle", "Box"}, "ShapeType");
    DefineEnumType({"Circle", "Box"}, "TriggerShapeType");
    BuildMapBar();
    BuildEntityBar();
    BuildNewEntityBar();
}

// Puts the bars back in one column at the left edge. Map is 260 high, so NewEntity starts at 260;
// that one is 100 high, so Entity starts at 360. The same numbers stand in the bar builders and
// have to change together with these. Each position also marks its bar to be placed again.
void LevelEditor::PlaceBars() {
    TwDefine(" Map position='0 0' ");
    TwDefine(" NewEntity position='0 260' ");
    TwDefine(" Entity position='0 360' ");
    TwRefreshBar(m_mapBar);
    TwRefreshBar(m_entityBar);
    TwRefreshBar(m_newEntityBar);
}

// Joins each bar's name with the attributes to make a whole definition, such as " Map
// color='255 0 0' alpha=50 ". At least one blank must follow the name, or it would run into the
// first attribute.
void LevelEditor::ColourBars(const char* colour) {
    for (const char* bar : {" Map    ", " Entity ", " NewEntity "})
        TwDefine((std::string(bar) + colour).c_str());
}

// Records the change even before the editor has started, but colours the bars only once m_started
// is set, since the definitions need existing bars. Colour and alpha do not mark a bar for
// placing, so this leaves its position alone.
void LevelEditor::MarkModified() {
    m_modified = true;
    if (m_started)
        ColourBars("color='255 0 0' alpha=50 ");
}

// The counterpart of MarkModified: clears the same flag and turns the bars from red to green under
// the same condition.
void LevelEditor::MarkSaved() {
    m_modified = false;
    if (m_started)
        ColourBars("color='1 100 40' alpha=50 ");
}

// Binds the level settings to entries by address. That address is the client data handed back to
// the shared callbacks, which is how one OnSetValue or OnButton can serve many entries. The
// settings object must therefore stay where it is for as long as the bar exists.
void LevelEditor::BuildMapBar() {
    LevelEditorSettings& s = Settings();
    m_mapBar = TwNewBar("Map");
    TwDefine(" Map text=light ");
    TwDefine(" Map position='0 0' ");
    TwDefine(" Map size='300 260' ");
    TwDefine(" Map valueswidth=fit ");
    // With no levels found the list holds the single label "None", so index 0 still has something
    // to show.
    TwAddVarCB(m_mapBar, "Level File", DefineEnumType(m_levels.empty() ? std::vector<std::string>{"None"} : m_levels,
                                                      "LevelFilesEV"),
               OnSetValue, OnGetValue, &s.levelFileIndex, "");
    TwAddVarCB(m_mapBar, "mapWidth", TW_TYPE_INT32, OnSetValue, OnGetValue, &s.mapWidth,
               " label='Width' min=5 max=100 step=1 ");
    TwAddVarCB(m_mapBar, "mapHeight", TW_TYPE_INT32, OnSetValue, OnGetValue, &s.mapHeight,
               " label='Height' min=5 max=100 step=1 ");
    TwAddVarCB(m_mapBar, "tileSize", TW_TYPE_INT32, OnSetValue, OnGetValue, &s.tileSize,
               " label='Tile Size' min=1 max=5 step=1 ");
    TwAddButton(m_mapBar, "snapToTileMode", OnButton, &s.snapToTile, " label='Toggle Snap to Tile' key=x ");
    TwAddButton(m_mapBar, "toggleDrawTiles", OnButton, &s.drawTiles, " label='Toggle Drawing Tiles' key=t ");
    // This client data is passed on as it stands, without taking an address as the neighbouring
    // buttons do. The button thus carries whatever m_services.freeCameraMode held when the bar was
    // built.
    TwAddButton(m_mapBar, "toggleCameraButton", OnButton, m_services.freeCameraMode,
                " label='Toggle Camera' key=TAB ");
    TwAddButton(m_mapBar, "toggleDrawBody", OnButton, &m_drawBodyButton, " label='Toggle Drawing Bodies' key=b ");
    TwAddSeparator(m_mapBar, "mapSeperator", "");
    // From 0 to 1 takes twenty steps of 0.05. A step past an end is held at the limit: 0.98 goes
    // to 1, not 1.03.
    TwAddVarCB(m_mapBar, "globalAmbient", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &s.globalAmbient,
               " label='Global Ambient' min=0 max=1 step=0.05 keyincr=F9 keydecr=F8 ");
    TwAddSeparator(m_mapBar, "mapSeperator2", "");
    TwAddVarCB(m_mapBar, "Save To Design File", DefineEnumType({"Level Design", "Main Design"}, "DesignFilesEV"),
               OnSetValue, OnGetValue, &s.designTarget, "");
    TwAddButton(m_mapBar, "designSaveButton", OnButton, &m_saveDesignButton, " label='Save Design' key=s ");
    // Save Design keeps the key s; Save Level takes S (Shift+s), so one key never saves both.
    TwAddButton(m_mapBar, "levelSaveButton", OnButton, &m_saveLevelButton, " label='Save Level' key=S ");
    // A null set callback makes the entry read-only from the start, and a later readonly=false
    // would be refused because nothing could write the value.
    TwAddVarCB(m_mapBar, "saveStatus", kName, nullptr, OnGetText, m_saveStatus, " label='Last Save' ");
}

// Its position and height fill the gap between the other two bars: it starts at 260, where Map
// ends, and ends at 360, where Entity starts.
void LevelEditor::BuildNewEntityBar() {
    m_newEntityBar = TwNewBar("NewEntity");
    TwDefine(" NewEntity label='New Entity' ");
    TwDefine(" NewEntity text=light ");
    TwDefine(" NewEntity position='0 260' ");
    TwDefine(" NewEntity size='300 100' ");
    TwDefine(" NewEntity valueswidth=150 ");
    TwAddButton(m_newEntityBar, "cloneEntity", OnButton, &m_placing, " label='Clone Selected Entity' key=c ");
    // The Entity bar has a separator of the same name. That is allowed, since names have to be
    // unique only within their bar.
    TwAddSeparator(m_newEntityBar, "mapSeperator3", "");
    // "dummy" only gives the type a first label. Defining "entityDefs" again with the real names
    // changes what this entry shows without adding it anew. DOWN is the increasing key because
    // later labels have higher indices.
    TwAddVarCB(m_newEntityBar, "All EntityDefs", DefineEnumType({"dummy"}, "entityDefs"), OnSetValue, OnGetValue,
               &m_newEntityDef, " keyincr=DOWN keydecr=UP ");
    TwAddButton(m_newEntityBar, "newEntity", OnButton, &m_newEntityButton, " label='New Entity From Def' key=n ");
}

// Entries appear in the order they are added, so the order of the group builders is the layout of
// the bar. It also matters for types: BuildRenderGroup defines the texture and shader lists that
// BuildEmitterGroup looks up afterwards.
void LevelEditor::BuildEntityBar() {
    m_entityBar = TwNewBar("Entity");
    TwDefine(" Entity label='Selected Entity' ");
    TwDefine(" Entity text=light ");
    TwDefine(" Entity position='0 360' ");
    TwDefine(" Entity size='300 430' ");
    TwDefine(" Entity valueswidth=150 ");
    // Read-only by attribute although it has a set callback, unlike an entry with none: a later
    // definition with readonly=false could open it for typing.
    TwAddVarCB(m_entityBar, "entityName", kName, OnSetName, OnGetName, m_entityName,
               " label='Entity Name' readonly=true ");
    TwAddVarCB(m_entityBar, "Player Name", DefineEnumType(m_players.empty() ? std::vector<std::string>{"None"} : m_players,
                                                           "playerName"),
               OnSetValue, OnGetValue, &m_playerIndex, "");
    TwAddButton(m_entityBar, "moveEntity", OnButton, &m_moving, " label='Move Entity' key=m ");
    TwAddVarCB(m_entityBar, "direction", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_direction,
               " label='Direction' min=-9999 max=9999 step=10 keyincr=e keydecr=q ");
    TwAddVarCB(m_entityBar, "directionAll", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_directionAll,
               " label='Direction All' min=-9999 max=9999 step=10 keyincr=e keydecr=q ");
    // In "keyincr==" the first sign ends the attribute name and the second is the key itself, so
    // '=' raises the height and '-' lowers it.
    TwAddVarCB(m_entityBar, "height", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_height,
               " label='Height' min=-9999 max=9999 step=0.01 keyincr== keydecr=- ");
    TwAddVarCB(m_entityBar, "heightAll", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_height,
               " label='Height All' min=-9999 max=9999 step=0.01 keyincr== keydecr=- ");
    BuildRenderGroup();
    BuildBodyGroups();
    BuildEmitterGroup();
    // Calls the set callback directly, with its usual arguments: the text as the value and the
    // entry's own buffer as client data. The same is done for the light's name below.
    OnSetName("NULL", m_emitterName);
    BuildLightGroup();
    OnSetName("NULL", m_lightName);
    TwAddSeparator(m_entityBar, "mapSeperator3", "");
    TwAddButton(m_entityBar, "deleteEntity", OnButton, &m_deleteButton, " label='Delete Entity' key=DELETE ");
}

// Besides filling its group, this defines the "Texture File" and "Shader File" types, so it has to
// run before anything that fetches them through EnumType. The group itself comes into being with
// the first entry that names it.
void LevelEditor::BuildRenderGroup() {
    TwAddVarCB(m_entityBar, "renderName", kName, OnSetName, OnGetName, m_renderName,
               " label='Render Name' group='Render Properties' readonly=true ");
    // Shown straight from m_modelIndex each frame, with no callbacks. Such an entry can never be
    // made writable, so the model cannot be changed from this bar.
    TwAddVarRO(m_entityBar, "Model File", DefineEnumType(m_models, "Model File"), &m_modelIndex,
               " group='Render Properties' ");
    TwAddVarCB(m_entityBar, "Shader File", DefineEnumType(m_shaders, "Shader File"), OnSetValue, OnGetValue,
               &m_shaderIndex, " group='Render Properties' ");
    TwAddVarCB(m_entityBar, "Texture File", DefineEnumType(m_textures, "Texture File"), OnSetValue, OnGetValue,
               &m_textureIndex, " group='Render Properties' ");
    // Shares the texture list, so an index means the same file here as in the entry above, and
    // redefining the type updates both.
    TwAddVarCB(m_entityBar, "Normal File", EnumType("Texture File"), OnSetValue, OnGetValue, &m_normalIndex,
               " group='Render Properties' ");
    // m_vector3 must already hold a structure type when the bar is built; an undefined type has no
    // size and the entry would be refused.
    TwAddVarCB(m_entityBar, "Scale", m_vector3, OnSetVec3, OnGetVec3, m_scale, " group='Render Properties' ");
    TwAddVarCB(m_entityBar, "UniformScaleAdd", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_uniformScale,
               " group='Render Properties' label='Uniform Scale' min=-100 max=100 step=0.1");
    TwAddVarCB(m_entityBar, "TexCoordScale", m_vector2, OnSetVec2, OnGetVec2, m_texCoordScale,
               " group='Render Properties' ");
    // A colour is three floats, 12 bytes, so the callbacks for three-float values serve it as
    // well.
    TwAddVarCB(m_entityBar, "Diffuse", TW_TYPE_COLOR3F, OnSetVec3, OnGetVec3, m_diffuse, " group='Render Properties' ");
    TwAddVarCB(m_entityBar, "alwaysDrawn", TW_TYPE_INT32, OnSetValue, OnGetValue, &m_alwaysDrawn,
               " group='Render Properties' min=0 max=1 ");
    TwAddVarCB(m_entityBar, "order", TW_TYPE_INT32, OnSetValue, OnGetValue, &m_order,
               " group='Render Properties' min=0 max=2 ");
}

// Fills two groups with matching entries. The trigger's names carry a prefix because both groups
// share one bar and its names must differ; the labels, such as "Radius", may repeat.
void LevelEditor::BuildBodyGroups() {
    TwAddVarCB(m_entityBar, "bodyName", kName, OnSetName, OnGetName, m_bodyName,
               " label='Body Name' group='Body Properties' readonly=true ");
    TwAddVarCB(m_entityBar, "mass", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_mass,
               " label='Mass' min=0.0 max=10 step=0.01 group='Body Properties' ");
    TwAddVarCB(m_entityBar, "damping", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_damping,
               " label='Damping' min=0.1 max=10 step=0.01 group='Body Properties' ");
    TwAddVarCB(m_entityBar, "shape", EnumType("ShapeType"), OnSetValue, OnGetValue, &m_shape,
               " group='Body Properties' ");
    TwAddVarCB(m_entityBar, "radius", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_radius,
               " label='Radius' min=0.1 max=10 step=0.01 group='Body Properties' ");
    // opened is accepted only for structure types, so this entry depends on m_vector2 having been
    // defined as one.
    TwAddVarCB(m_entityBar, "box", m_vector2, OnSetVec2, OnGetVec2, m_box,
               " label='Dimensions' group='Body Properties' opened=true ");
    TwAddVarCB(m_entityBar, "triggerName", kName, OnSetName, OnGetName, m_triggerName,
               " label='Trigger Name' group='Trigger Properties' readonly=true ");
    TwAddVarCB(m_entityBar, "triggerShape", EnumType("TriggerShapeType"), OnSetValue, OnGetValue, &m_triggerShape,
               " group='Trigger Properties' ");
    TwAddVarCB(m_entityBar, "triggerRadius", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_triggerRadius,
               " label='Radius' min=0.1 max=10 step=0.01 group='Trigger Properties' ");
    TwAddVarCB(m_entityBar, "triggerBox", m_vector2, OnSetVec2, OnGetVec2, m_triggerBox,
               " label='Dimensions' group='Trigger Properties' opened=true ");
    // Has to follow the trigger entries, since the group exists only once an entry has named it
    // and the definition would be refused before that. The quotes keep the blank inside the
    // group's name.
    TwDefine(" Entity/\"Trigger Properties\" opened=false ");
}

// Relies on BuildRenderGroup having run, because the texture and shader types used here are
// defined there. Renaming a type there without changing it here would leave TW_TYPE_UNDEF, and the
// entry would not be added.
void LevelEditor::BuildEmitterGroup() {
    TwAddVarCB(m_entityBar, "emitterName", kName, OnSetName, OnGetName, m_emitterName,
               " label='Emitter Name' group='Emitter Properties' readonly=true ");
    TwAddVarCB(m_entityBar, "pattern", TW_TYPE_INT32, OnSetValue, OnGetValue, &m_pattern,
               " group='Emitter Properties' min=0 max=5 step=1");
    TwAddVarCB(m_entityBar, "frequence", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_frequency,
               " group='Emitter Properties' min=0.0 max=5.0 step=0.01 ");
    // Steps of 2 from 0 keep the number even, but an odd value stays odd until it meets a limit:
    // 499 steps up to 500, not 501.
    TwAddVarCB(m_entityBar, "quantity", TW_TYPE_INT32, OnSetValue, OnGetValue, &m_quantity,
               " group='Emitter Properties' min=0 max=500 step=2 ");
    TwAddVarCB(m_entityBar, "fade", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_fade,
               " group='Emitter Properties' min=0 max=1 step=0.01 ");
    TwAddVarCB(m_entityBar, "emitterRadius", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_emitterRadius,
               " group='Emitter Properties' min=0 max=1 step=0.01 ");
    TwAddVarCB(m_entityBar, "emitterTexture", EnumType("Texture File"), OnSetValue, OnGetValue, &m_emitterTexture,
               " group='Emitter Properties' ");
    TwAddVarCB(m_entityBar, "emitterShader", EnumType("Shader File"), OnSetValue, OnGetValue, &m_emitterShader,
               " group='Emitter Properties' ");
    TwAddVarCB(m_entityBar, "emitterHeightOffset", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_emitterHeightOffset,
               " group='Emitter Properties' min=-100 max=+100 step=0.1 ");
    TwAddVarCB(m_entityBar, "emitterPointSize", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_emitterPointSize,
               " group='Emitter Properties' min= 0.0 max= 100.0 step=0.1 ");
    TwAddVarCB(m_entityBar, "emitterShrink", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_emitterShrink,
               " group='Emitter Properties' min= 0.0 max= 10.0 step=0.01 ");
    TwAddVarCB(m_entityBar, "emitterRotateSpeed", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_emitterRotateSpeed,
               " group='Emitter Properties' min= 0.0 max= 10.0 step=0.1 ");
}

// Needs no type of its own: names, floats and the colour are built-in types, so this group could
// be built before or after the others.
void LevelEditor::BuildLightGroup() {
    TwAddVarCB(m_entityBar, "lightName", kName, OnSetName, OnGetName, m_lightName,
               " label='Light Name' group='Light Properties' readonly=true ");
    TwAddVarCB(m_entityBar, "lightRadius", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_lightRadius,
               " group='Light Properties' min=0 max=5 step=1");
    TwAddVarCB(m_entityBar, "lightHeight", TW_TYPE_FLOAT, OnSetFloat, OnGetValue, &m_lightHeight,
               " group='Light Properties' min=-100.0f max=100.0f step=0.01 ");
    TwAddVarCB(m_entityBar, "lightColor", TW_TYPE_COLOR3F, OnSetVec3, OnGetVec3, m_lightColour,
               " group='Light Properties' ");
}
