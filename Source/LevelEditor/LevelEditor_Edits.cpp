// What an edit in the level editor's bars does: the callbacks tell the entries apart by the
// address of their bound value, compare, store and apply the edit to the selection, its
// definitions and every entity sharing them, and show or hide entries by the names rules.
#include "LevelEditor/LevelEditor.h"

#include "Base/GameObj.h"
#include "Base/Log.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/Design.h"
#include "Game/EmitterComponent.h"
#include "Game/Entity.h"
#include "Game/Level.h"
#include "Game/LightComponent.h"
#include "Game/Player.h"
#include "Game/RenderComponent.h"
#include "Graphics/FollowCamera.h"
#include "Graphics/FreeCamera.h"
#include "Main/Core.h"
#include "Main/Messages.h"
#include "Physics/Shape.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Size of the name buffers, terminator included: the code below reads at most 99 characters of a
// name, so the zero byte has room.
constexpr size_t kNameBytes = 100;

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Into 0..360: 360 itself stays, 720 gives 360 and -360 gives 0, as whole turns are taken off
// one at a time.
float WrapDegrees(float v) {
    // Keeps the loops below short and finite: on a huge float, taking off 360 changes nothing and
    // the loop would never end. The added turn keeps whole turns at 360: 1080 becomes 0 + 360 and
    // stays 360, while 1000 becomes 640 and then 280.
    if (v > 720.0f)
        v = std::fmod(v, 360.0f) + 360.0f;
    // No turn is added here, as the loop below lifts a negative rest: -400 becomes -40 and then
    // 320.
    if (v < -360.0f)
        v = std::fmod(v, 360.0f);
    while (v < 0.0f)
        v += 360.0f;
    while (v > 360.0f)
        v -= 360.0f;
    return v;
}

// Sets an entry's visibility through a definition string. A name with a blank has to be quoted or
// it would be cut at the blank: "Model File" becomes Entity/"Model File" visible=true.
void Show(const char* bar, const char* entry, bool visible) {
    const bool blank = std::strchr(entry, ' ') != nullptr;
    const std::string name = blank ? std::string("\"") + entry + "\"" : std::string(entry);
    TwDefine((std::string(" ") + bar + "/" + name + (visible ? " visible=true " : " visible=false ")).c_str());
}

// Serves the Entity bar only; an entry of another bar goes through Show directly.
void ShowAll(std::initializer_list<const char*> entries, bool visible) {
    for (const char* entry : entries)
        Show("Entity", entry, visible);
}

// The match is exact in case, which is enough for typed names because SetNameValue upper-cases
// them first.
bool IsNull(const char* buffer) {
    return std::strcmp(buffer, "NULL") == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The callbacks
// ---------------------------------------------------------------------------------------------

void LevelEditor::OnGetValue(void* value, void* clientData) {
    // Copies four raw bytes, so the bound value's type does not matter as long as it has that
    // size.
    std::memcpy(value, clientData, sizeof(int32_t));
}

void LevelEditor::OnGetVec2(void* value, void* clientData) {
    std::memcpy(value, clientData, 2 * sizeof(float));
}

void LevelEditor::OnGetVec3(void* value, void* clientData) {
    std::memcpy(value, clientData, 3 * sizeof(float));
}

// Upper-cases a copy, so the definition's own spelling stays in the bound buffer. The target needs
// room for up to 100 bytes.
void LevelEditor::OnGetName(void* value, void* clientData) {
    const std::string text = Upper(std::string(static_cast<const char*>(clientData), strnlen(static_cast<const char*>(clientData), kNameBytes - 1)));
    std::memcpy(value, text.c_str(), text.size() + 1);
}

// Like OnGetName but with the case kept. Only the characters are copied, so the terminator is
// written separately.
void LevelEditor::OnGetText(void* value, void* clientData) {
    const size_t length = strnlen(static_cast<const char*>(clientData), kNameBytes - 1);
    std::memcpy(value, clientData, length);
    static_cast<char*>(value)[length] = '\0';
}

// The setters take the new value into a local and pass on the address of the bound one, by which
// the editor recognises the entry. Without an editor the edit is dropped.
void LevelEditor::OnSetValue(const void* value, void* clientData) {
    int32_t v = 0;
    std::memcpy(&v, value, sizeof v);
    if (g_levelEditor)
        g_levelEditor->SetValue(v, static_cast<int*>(clientData));
}

// The mouse wheel calls this too, with the address of the zoom setting, so its steps pass the same
// limits as a typed zoom.
void LevelEditor::OnSetFloat(const void* value, void* clientData) {
    float v = 0.0f;
    std::memcpy(&v, value, sizeof v);
    if (g_levelEditor)
        g_levelEditor->SetFloat(v, static_cast<float*>(clientData));
}

// SetDirectionAll also comes through here when it swaps the sides of a box.
void LevelEditor::OnSetVec2(const void* value, void* clientData) {
    float v[2] = {};
    std::memcpy(v, value, sizeof v);
    if (g_levelEditor)
        g_levelEditor->SetVec2(v, static_cast<float*>(clientData));
}

void LevelEditor::OnSetVec3(const void* value, void* clientData) {
    float v[3] = {};
    std::memcpy(v, value, sizeof v);
    if (g_levelEditor)
        g_levelEditor->SetVec3(v, static_cast<float*>(clientData));
}

// The text is passed on as it is; SetNameValue limits its length.
void LevelEditor::OnSetName(const void* value, void* clientData) {
    if (g_levelEditor)
        g_levelEditor->SetNameValue(static_cast<const char*>(value), static_cast<char*>(clientData));
}

// A button has no value: the address in clientData only tells PressButton which one was pressed.
void LevelEditor::OnButton(void* clientData) {
    if (g_levelEditor)
        g_levelEditor->PressButton(clientData);
}

// ---------------------------------------------------------------------------------------------
// Whole numbers and list choices
// ---------------------------------------------------------------------------------------------

bool LevelEditor::HasTarget(const void* bound) const {
    // Compares addresses, not contents: two entries holding equal numbers are still told apart.
    const auto any = [bound](std::initializer_list<const void*> values) {
        return std::find(values.begin(), values.end(), bound) != values.end();
    };
    // Each group of values needs the part of the selection it edits. The apply code uses those
    // pointers without testing them again, so a new bound value that edits a part must be listed
    // here.
    if (any({m_entityName, &m_playerIndex, &m_direction, &m_directionAll, &m_height}))
        return m_selected != nullptr;
    if (any({m_renderName, &m_modelIndex, &m_shaderIndex, &m_textureIndex, &m_normalIndex, m_scale, &m_uniformScale,
             m_texCoordScale, m_diffuse, &m_alwaysDrawn, &m_order}))
        return m_selectedRender != nullptr;
    if (any({m_bodyName, &m_mass, &m_damping, &m_shape, &m_radius, m_box}))
        return m_selectedBody != nullptr;
    if (any({m_triggerName, &m_triggerShape, &m_triggerRadius, m_triggerBox}))
        return m_selectedTrigger != nullptr;
    // The component alone is not enough: it can be there without an emitter.
    if (IsEmitterValue(bound))
        return m_selectedEmitter != nullptr && m_selectedEmitter->GetEmitter() != nullptr;
    if (any({m_lightName, &m_lightRadius, &m_lightHeight, m_lightColour}))
        return m_selectedLight != nullptr;
    // Other values, such as the editor's settings, belong to no entity and can be edited with
    // nothing selected.
    return true;
}

// Used twice: HasTarget asks it which values need an emitter, and SetFloat which ones to pass to
// ApplyEmitterEdit. A new emitter value has to be added to this list for both.
bool LevelEditor::IsEmitterValue(const void* bound) const {
    const void* const values[] = {m_emitterName, &m_pattern, &m_frequency, &m_quantity, &m_fade, &m_emitterRadius,
                                  &m_emitterTexture, &m_emitterShader, &m_emitterHeightOffset, &m_emitterPointSize,
                                  &m_emitterShrink, &m_emitterRotateSpeed};
    return std::find(std::begin(values), std::end(values), bound) != std::end(values);
}

// An unchanged value ends here, so writing back what an entry already shows neither applies
// anything nor marks a modification.
void LevelEditor::SetValue(int value, int* bound) {
    if (*bound == value || !HasTarget(bound))
        return;
    // Handled before the store below: ChooseLevel sets the index itself, and only once the file
    // has proved loadable. Choosing a level is no modification either.
    if (bound == &Settings().levelFileIndex) {
        ChooseLevel(value);
        return;
    }
    // The value is stored before it is applied because the apply code reads the members; the old
    // one is kept to put back if the edit is refused.
    const int old = *bound;
    *bound = value;
    if (!ApplyValue(bound)) {
        *bound = old;
        return;
    }
    MarkModified();
}

// Expects the new value to be in *bound already. False means it could not be applied, and SetValue
// then restores the old one.
bool LevelEditor::ApplyValue(int* bound) {
    const int value = *bound;
    if (bound == &m_playerIndex) {
        // Entry 0 is the neutral player and entry n is g_players[n - 1], so choosing 2 gives
        // g_players[1].
        if (value < 0 || value >= static_cast<int>(m_players.size()))
            return false;
        // The list of names and g_players are separate containers, so the index is checked against
        // both.
        if (value > 0 && static_cast<size_t>(value - 1) >= g_players.size())
            return false;
        Player* player = value == 0 ? g_neutralPlayer : g_players[static_cast<size_t>(value - 1)];
        if (player)
            m_selected->SetPlayer(player);
        return player != nullptr;
    }
    if (bound == &m_shaderIndex || bound == &m_textureIndex || bound == &m_normalIndex)
        return ApplyRenderFiles();
    // One call takes both values, so changing either passes the other along as it stands.
    if (bound == &m_alwaysDrawn || bound == &m_order) {
        m_selectedRender->SetDefDrawing(m_order, m_alwaysDrawn != 0);
        return true;
    }
    if (bound == &m_shape || bound == &m_triggerShape) {
        SetShapeEntries(bound == &m_shape, value);
        return true;
    }
    if (bound == &m_emitterTexture || bound == &m_emitterShader || bound == &m_pattern || bound == &m_quantity)
        return ApplyEmitterEdit();
    // A value without a branch above is only stored, and SetValue still calls MarkModified for it.
    return true;
}

// Shows the radius or the box entry of a body (or trigger) and gives its definition the shape.
void LevelEditor::SetShapeEntries(bool body, int shape) {
    // Shape 0 is the circle and any other value the box, so just one of the two size entries is
    // shown.
    if (body) {
        Show("Entity", "radius", shape == 0);
        Show("Entity", "box", shape != 0);
        // While the bars are being refreshed only the entries change. Without this test, showing a
        // selection would write its shape back to the definition.
        if (m_refreshing || !m_selectedBody)
            return;
        // The new shape takes the size its entry holds at this moment, not one derived from the
        // previous shape.
        if (shape == 0)
            SetBodyCircle(m_radius);
        else
            SetBodyBox(m_box[0], m_box[1]);
        return;
    }
    Show("Entity", "triggerRadius", shape == 0);
    Show("Entity", "triggerBox", shape != 0);
    // The same rule as for the body: no write to the definition during a refresh or without a
    // trigger.
    if (m_refreshing || !m_selectedTrigger)
        return;
    if (shape == 0)
        SetTriggerCircle(m_triggerRadius);
    else
        SetTriggerBox(m_triggerBox[0], m_triggerBox[1]);
}

// An index outside the list of levels is ignored and the current choice stays.
void LevelEditor::ChooseLevel(int index) {
    if (index < 0 || index >= static_cast<int>(m_levels.size()))
        return;
    const std::string file = "Levels/" + m_levels[static_cast<size_t>(index)];
    // The restart would end the program on a file that is no level (notes, a level's design
    // file, a leftover of a save): the editor stays on its level instead.
    if (!Level::IsLoadable(file)) {
        Log("Level Editor: %s is not opened: it is no level", file.c_str());
        SetStatus("NOT A LEVEL");
        return;
    }
    // Set only after the check above, so a refused file leaves the index on the level that is
    // open.
    Settings().levelFileIndex = index;
    LoadLevelMessage load(file);
    if (g_core)
        g_core->SendMessage(&load);
}

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

void LevelEditor::SetFloat(float value, float* bound) {
    // Comes before the comparisons because NaN equals nothing: it would pass as a change and be
    // stored.
    if (!std::isfinite(value))
        return;
    // The zoom has its own limits and moves a camera, so SetZoom compares and stores it.
    if (bound == &Settings().zoom) {
        SetZoom(value);
        return;
    }
    // From here on the part that the value belongs to exists, so the branches use its pointer
    // directly.
    if (*bound == value || !HasTarget(bound))
        return;
    // The wrapped angle is what gets stored: 370 typed into the entry becomes 10.
    if (bound == &m_direction) {
        m_direction = WrapDegrees(value);
        m_selected->SetRotation(m_direction);
    } else if (bound == &m_directionAll) {
        SetDirectionAll(WrapDegrees(value));
    } else if (bound == &m_uniformScale) {
        // Not stored here: SetUniformScale keeps the value only if at least one axis could follow
        // it.
        SetUniformScale(value);
    } else if (bound == &Settings().globalAmbient) {
        *bound = value;
        *m_services.ambientColour = glm::vec3(value);
    } else if (bound == &m_height) {
        *bound = value;
        m_selected->SetDefHeight(value);
    } else if (bound == &m_mass) {
        *bound = value;
        m_selectedBody->SetDefMass(value);
    } else if (bound == &m_damping) {
        *bound = value;
        m_selectedBody->SetDefDamping(value);
    } else if (bound == &m_radius) {
        *bound = value;
        SetBodyCircle(value);
    } else if (bound == &m_triggerRadius) {
        *bound = value;
        SetTriggerCircle(value);
    } else if (bound == &m_lightRadius) {
        *bound = value;
        m_selectedLight->SetDefRadius(value);
    } else if (bound == &m_lightHeight) {
        *bound = value;
        m_selectedLight->SetDefHeight(value);
    } else {
        *bound = value;
        // The value is stored first and the emitter is then updated as a whole; a float that is no
        // emitter value needs only the store.
        if (IsEmitterValue(bound))
            ApplyEmitterEdit();
    }
}

void LevelEditor::SetZoom(float zoom) {
    float& current = Settings().zoom;
    // Both limits are exclusive, so 0.1 and 10 themselves are refused. Written as a negated range,
    // the test would turn NaN away as well.
    if (!(zoom > 0.1f && zoom < 10.0f) || zoom == current)
        return;
    const float old = current;
    current = zoom;
    // The free camera travels along its view instead of scaling it. One wheel step up lowers the
    // zoom by 0.01, so old - zoom is 0.01 and the camera moves forward by a hundredth of its speed
    // value.
    if (*m_services.freeCameraMode) {
        CFreeCamera& camera = *m_services.freeCamera;
        camera.m_position += camera.m_forward * camera.m_speed * (old - zoom);
        camera.Update();
        return;
    }
    // The follow camera gets the new zoom first and then its own look-at point again, so what it
    // looks at does not change.
    FollowCamera& camera = *m_services.followCamera;
    camera.m_zoom = zoom;
    camera.SetTargetPosition(camera.m_desiredLookAt);
}

void LevelEditor::SetDirectionAll(float degrees) {
    // The selected entity shares the definition, so its own direction entry takes the same angle.
    m_selected->SetDefRotation(degrees);
    m_directionAll = degrees;
    m_direction = degrees;
    // A quarter turn turns an axis-aligned box too: its half extents change places.
    if (!m_selectedBody || m_shape != 1)
        return;
    // Measured from the direction of the last swap, not from the previous edit, so a slow turn in
    // small steps still adds up to a quarter.
    const float d = std::fabs(m_rememberedDirection - degrees);
    // With 0 remembered, 70 does not swap since 70 is not under 30; 90 does, its rest being 0 and
    // d 90. At 100 d is only 10, so the box is not swapped again. The range from 240 to 300 covers
    // a quarter turn across zero, such as 0 to 270.
    if (std::fmod(degrees, 90.0f) < 30.0f && ((d > 60.0f && d < 120.0f) || (d > 240.0f && d < 300.0f))) {
        m_rememberedDirection = degrees;
        // A copy is needed because the setter overwrites m_box while it reads the values. Going
        // through the setter also passes the new box to the body.
        const float swapped[2] = {m_box[1], m_box[0]};
        OnSetVec2(swapped, m_box);
    }
}

void LevelEditor::SetUniformScale(float value) {
    // The entry works as an offset, not a factor: moving it from 1 to 1.5 turns a scale of (1, 2,
    // 3) into (1.5, 2.5, 3.5).
    const float delta = value - m_uniformScale;
    float scale[3];
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // Each axis stops at 0.1 by itself, so shrinking can change their differences for good:
        // (0.5, 2, 3) less 1 is (0.1, 1, 2), and adding 1 again gives (1.1, 2, 3).
        scale[i] = std::max(m_scale[i] + delta, 0.1f);
        changed = changed || scale[i] != m_scale[i];
    }
    // Nothing left to shrink: the entry springs back.
    if (!changed)
        return;
    m_uniformScale = value;
    // SetVec3 stores the scale, hands it to the definition and marks the modification.
    OnSetVec3(scale, m_scale);
}

// ---------------------------------------------------------------------------------------------
// Two and three numbers
// ---------------------------------------------------------------------------------------------

void LevelEditor::SetVec2(const float* value, float* bound) {
    if ((bound[0] == value[0] && bound[1] == value[1]) || !HasTarget(bound))
        return;
    // One bad component refuses the pair, so the bound value is never half updated.
    if (!std::isfinite(value[0]) || !std::isfinite(value[1]))
        return;
    bound[0] = value[0];
    bound[1] = value[1];
    // The arrays are compared by address, which identifies the entry whatever numbers it holds.
    if (bound == m_texCoordScale)
        m_selectedRender->SetDefTexCoordScale(glm::vec2(value[0], value[1]));
    else if (bound == m_box)
        SetBodyBox(value[0], value[1]);
    else if (bound == m_triggerBox)
        SetTriggerBox(value[0], value[1]);
}

void LevelEditor::SetVec3(const float* value, float* bound) {
    if ((bound[0] == value[0] && bound[1] == value[1] && bound[2] == value[2]) || !HasTarget(bound))
        return;
    if (!std::isfinite(value[0]) || !std::isfinite(value[1]) || !std::isfinite(value[2]))
        return;
    // Kept for the colour, whose change can be refused after it has been stored.
    float old[3];
    std::copy(bound, bound + 3, old);
    std::copy(value, value + 3, bound);
    const glm::vec3 v(value[0], value[1], value[2]);
    if (bound == m_scale) {
        m_selectedRender->SetDefScale(v);
    } else if (bound == m_diffuse) {
        // The diffuse colour is applied together with the shader and texture choices, and a
        // refusal puts the old colour back before anything is marked modified.
        if (!ApplyRenderFiles()) {
            std::copy(old, old + 3, bound);
            return;
        }
    } else if (bound == m_lightColour) {
        m_selectedLight->SetDefColor(v);
    }
    MarkModified();
}

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

void LevelEditor::SetNameValue(const char* value, char* buffer) {
    // Cut to 99 characters, so the copy below fits the buffer with its terminator.
    std::string text(value, strnlen(value, kNameBytes - 1));
    // The program's names are the definitions' own; what the user types is kept upper-cased.
    if (!m_refreshing)
        text = Upper(text);
    // Compared after the upper-casing, so retyping a name in another case is no change when the
    // buffer holds it in capitals.
    if (text == buffer)
        return;
    // A name typed for the selection names its own copy of the definition, or nothing.
    if (buffer == m_entityName && !m_refreshing && m_selected) {
        // The buffer is left alone here, so a refused name does not replace the one of the
        // definition still in use.
        RenameSelectedDefinition(text);
        return;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    ApplyNameRules(buffer);
}

void LevelEditor::RenameSelectedDefinition(const std::string& typed) {
    // Names are shown upper-cased, so two that differ only in case could not be told apart:
    // such a name counts as taken, and so does the editor's "nothing" name.
    bool taken = typed.empty() || typed == "NULL";
    // The typed text is already upper-cased by SetNameValue, so only the definitions' names need
    // it: with "Tower" in the list, "tower" typed arrives as "TOWER" and is taken.
    for (const std::string& name : m_entityDefs)
        taken = taken || Upper(name) == typed;
    if (taken)
        return;
    // The selection gets a copy of its definition under the new name; the other entities keep the
    // old one.
    if (!m_selected->CloneSelectedDef(typed)) {
        Log("Level Editor: \"%s\" cannot name a definition", typed.c_str());
        return;
    }
    // The name is read back from the definition the entity now has and listed as unsaved.
    m_unsavedDefinitions.push_back(m_selected->GetDef()->name);
    RefreshEntityDefs();
    // The same entity is selected again because its definition is now another one.
    SelectEntity(m_selected, glm::vec3(m_selected->GetPosition(), 0.0f));
}

// The name "NULL" stands for a part the selection does not have, and that part's entries are
// hidden. Where a size depends on the shape, only the matching entry comes back.
void LevelEditor::ApplyNameRules(char* buffer) {
    const bool shown = !IsNull(buffer);
    if (buffer == m_bodyName) {
        ShowAll({"mass", "damping", "shape"}, shown);
        Show("Entity", "radius", shown && m_shape == 0);
        Show("Entity", "box", shown && m_shape != 0);
    } else if (buffer == m_triggerName) {
        Show("Entity", "triggerShape", shown);
        Show("Entity", "triggerRadius", shown && m_triggerShape == 0);
        Show("Entity", "triggerBox", shown && m_triggerShape != 0);
    } else if (buffer == m_renderName) {
        ShowAll({"Model File", "Shader File", "Texture File", "Normal File", "Scale", "TexCoordScale", "Diffuse",
                 "UniformScaleAdd", "alwaysDrawn", "order"},
                shown);
    } else if (buffer == m_emitterName) {
        ShowAll({"pattern", "frequence", "quantity", "fade", "emitterRadius", "emitterTexture", "emitterShader",
                 "emitterHeightOffset", "emitterPointSize", "emitterShrink", "emitterRotateSpeed"},
                shown);
    } else if (buffer == m_lightName) {
        ShowAll({"lightRadius", "lightHeight", "lightColor"}, shown);
    } else if (buffer == m_entityName) {
        ShowAll({"moveEntity", "deleteEntity", "direction", "height", "directionAll", "heightAll", "Player Name"},
                shown);
        // This entry sits in another bar, so ShowAll cannot reach it.
        Show("NewEntity", "cloneEntity", shown);
        // Without an entity there are no parts either, so their names are set to "NULL" as well.
        if (!shown) {
            for (char* name : {m_bodyName, m_renderName, m_triggerName, m_emitterName, m_lightName})
                SetName(name, "NULL");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

void LevelEditor::PressButton(void* bound) {
    LevelEditorSettings& s = Settings();
    // The address identifies the button. For moving and placing it is the address of the state
    // flag itself, which serves only as a key in the comparison.
    if (bound == &s.snapToTile) {
        s.snapToTile = !s.snapToTile;
    } else if (bound == &s.drawTiles) {
        s.drawTiles = !s.drawTiles;
    } else if (bound == m_services.freeCameraMode) {
        *m_services.freeCameraMode = !*m_services.freeCameraMode;
    } else if (bound == &m_drawBodyButton) {
        ToggleDrawBodyMsg toggle;
        if (g_core)
            g_core->SendMessage(&toggle);
    } else if (bound == &m_saveDesignButton) {
        SaveDesign();
    } else if (bound == &m_saveLevelButton) {
        SaveLevel();
    } else if (bound == &m_moving) {
        // A move needs a selection and cannot start during another move or a placement. The next
        // left click ends it, in LevelEditorInput::OnMouseDown.
        if (m_selected && !m_moving && !m_placing)
            m_moving = true;
    } else if (bound == &m_placing) {
        CloneSelected();
    } else if (bound == &m_newEntityButton) {
        // A new entity would take the selection away from the one still following the mouse.
        if (m_placing || m_moving)
            return;
        NewEntityFromDef();
        // Placing starts only if creating the entity left something selected.
        m_placing = m_selected != nullptr;
    } else if (bound == &m_deleteButton) {
        DeleteSelected();
    }
}

void LevelEditor::CloneSelected() {
    if (!m_selected || m_placing || m_moving)
        return;
    // The copy becomes the selection and, with m_placing set, follows the mouse until a left click
    // puts it down.
    Entity* copy = m_selected->DuplicateSelected();
    m_placing = true;
    SelectEntity(copy, glm::vec3(copy->GetPosition(), 0.0f));
}

void LevelEditor::DeleteSelected() {
    if (!m_selected)
        return;
    // Kept in a local because the selection is cleared before the entity is destroyed.
    Entity* selected = m_selected;
    // With left shift held, every other entity of the same definition goes too; the selected one
    // is left for the end.
    if (m_input.IsGroup()) {
        // Gathered first: destroying an entity takes it out of g_entities.
        std::vector<Entity*> others;
        for (const auto& entry : g_entities) {
            // Comparing with the selected entity's definition needs that entity intact, one more
            // reason why it is destroyed last. Entities already destroyed are passed over.
            if (entry.second != selected && entry.second->GetDef() == selected->GetDef() && !entry.second->IsDestroyed())
                others.push_back(entry.second);
        }
        for (Entity* entity : others) {
            entity->FlagForDeletion();
            entity->OnDestroy(true);
        }
    }
    // The selection is dropped first, so the editor does not hold on to the entity while it is
    // destroyed.
    ClearSelection();
    selected->FlagForDeletion();
    selected->OnDestroy(true);
    SetName(m_entityName, "NULL");
    // With nothing selected there is no definition to rename, so the name entry is locked.
    TwDefine(" Entity/entityName readonly=true ");
    MarkModified();
}
