// The level editor's side of the design: copies of entity definitions under new names, and
// writing the definitions back into a design file.
#include "Game/Design.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/TextSerializer.h"
#include "Game/ComponentDefs.h"
#include "Game/DesignResources.h"
#include "Physics/Shape.h"

#include <filesystem>
#include <system_error>

namespace {

// The factor the reader multiplies degrees by; saving divides by the same float.
constexpr float kDegreesToRadians = 0.017453292f;

// A name that reads back as the same block name, and as the same name in a level's
// placements ("Name(x|y|r), ..."), which are split at those characters and trimmed.
bool IsWritableEntityName(const std::string& name) {
    // Comparing with the trimmed copy refuses blanks at an end: " Wall" trims to "Wall" and would
    // read back as another name. A name of blanks alone trims to nothing.
    std::string trimmed = name;
    TrimString(trimmed);
    return !trimmed.empty() && trimmed == name && name.find_first_of(";[]=\r\n,()|") == std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// Value forms
// ---------------------------------------------------------------------------------------------

std::string Vec3Text(float a, float b, float c) {
    return "(" + FloatToText(a) + "|" + FloatToText(b) + "|" + FloatToText(c) + ")";
}

std::string BoolText(bool value) {
    return value ? "1" : "0";
}

// An empty name leaves the key as it stands in the file, so a resource whose name is unknown does
// not wipe the one written there.
void SetIfNamed(Section& section, const char* key, const std::string& name) {
    if (!name.empty())
        section.SetValue(key, name);
}

// "Circle" with its radius, or "Square" with the full width and height of the box.
void WriteShape(Section& section, const Shape* shape) {
    QASSERT(shape);
    if (shape->GetType() == SHAPE_CIRCLE) {
        section.SetValue("shape", "Circle");
        section.SetValue("radius", FloatToText(static_cast<const ShapeCircle*>(shape)->m_radius));
        return;
    }
    // The casts rest on the type checks; a shape type other than these two stops here.
    QASSERT(shape->GetType() == SHAPE_AAB);
    const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
    section.SetValue("shape", "Square");
    // The shape stores half extents, so a half width of 1.5 is written as 3.
    section.SetValue("width", FloatToText(2.0f * box->m_halfWidth));
    section.SetValue("height", FloatToText(2.0f * box->m_halfHeight));
}

// ---------------------------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------------------------

void WriteEntity(const Design& design, Section& s, const EntityDef& def) {
    s.SetValue("type", "Entity");
    s.SetValue("scale", FloatToText(def.scale));
    s.SetValue("displayname", def.displayname);
    // The definition holds radians, the file degrees: 1.5707963 goes out as about 90.
    s.SetValue("rotation", FloatToText(def.rotation / kDegreesToRadians));
    s.SetValue("height", FloatToText(def.height));
    // Written even when empty, which clears a corpse no longer set; a name that did not resolve at
    // load is put back by the unlinked keys at the end.
    s.SetValue("corpse", def.corpse ? def.corpse->name : "");
    for (const ComponentDef* component : def.components) {
        std::string key = design.GetTypeName(component->type);
        ToLowerString(key);
        s.SetValue(key, component->name);
    }
    SetIfNamed(s, "createsound", def.createsound);
    SetIfNamed(s, "deathsound", def.deathsound);
    // Must come last: an unresolved corpse named Bones was blanked above and gets its name back
    // here.
    for (const auto& unlinked : def.unlinkedKeys)
        s.SetValue(unlinked.first, unlinked.second);
}

// Scale is rotated on the way out to undo the reader's order: x 2, y 3, z 1 is written (1|2|3),
// which reads back as x 2, y 3, z 1. Without a material or resources the names are not looked up.
void WriteRender(Section& s, const RenderDef& def) {
    s.SetValue("type", "Render");
    MaterialNames names;
    if (def.material && def.m_resources)
        names = def.m_resources->GetMaterialNames(def.material);
    SetIfNamed(s, "modelfile", names.model);
    SetIfNamed(s, "shaderfile", names.shader);
    SetIfNamed(s, "texturefile", names.diffuse);
    SetIfNamed(s, "normalfile", names.normal);
    SetIfNamed(s, "effectfile", names.effect);
    s.SetValue("color", Vec3Text(names.colour.r, names.colour.g, names.colour.b));
    // The reader takes (a|b|c) as (b, c, a).
    s.SetValue("scale", Vec3Text(def.m_scale.z, def.m_scale.x, def.m_scale.y));
    s.SetValue("texcoordxscale", FloatToText(def.m_texCoordXScale));
    s.SetValue("texcoordyscale", FloatToText(def.m_texCoordYScale));
    s.SetValue("shininess", FloatToText(def.m_shininess));
    s.SetValue("alpha", FloatToText(def.m_alpha));
    s.SetValue("order", std::to_string(def.m_order));
    s.SetValue("alwaysdrawn", BoolText(def.m_alwaysDrawn));
}

void WriteBody(Section& s, const BodyDef& def) {
    s.SetValue("type", "Body");
    s.SetValue("static", BoolText(def.staticShape));
    WriteShape(s, def.m_shape);
    s.SetValue("friction", FloatToText(def.m_friction));
    s.SetValue("restitution", FloatToText(def.m_restitution));
    s.SetValue("damping", FloatToText(def.m_damping));
    s.SetValue("ignorefriendly", BoolText(def.m_ignoreFriendly));
    s.SetValue("mass", FloatToText(def.m_mass));
}

void WriteTriggerBody(Section& s, const TriggerBodyDef& def) {
    s.SetValue("type", "TriggerBody");
    WriteShape(s, def.m_shape);
}

void WriteLight(Section& s, const LightDef& def) {
    s.SetValue("type", "Light");
    s.SetValue("radius", FloatToText(def.m_radius));
    s.SetValue("height", FloatToText(def.m_height));
    s.SetValue("color", Vec3Text(def.m_colour.r, def.m_colour.g, def.m_colour.b));
}

void WriteEmitter(Section& s, const EmitterComponentDef& def, const IDesignResources* resources) {
    s.SetValue("type", "EmitterComponent");
    s.SetValue("maxemitters", std::to_string(def.m_maxEmitters));
    s.SetValue("pattern", std::to_string(def.m_params.pattern));
    s.SetValue("frequence", FloatToText(def.m_params.frequency));
    s.SetValue("quantity", std::to_string(def.m_params.quantity));
    s.SetValue("fade", FloatToText(def.m_params.fade));
    s.SetValue("radius", FloatToText(def.m_params.radius));
    s.SetValue("rotatespeed", FloatToText(def.m_params.rotateSpeed));
    s.SetValue("shrink", FloatToText(def.m_params.shrink));
    s.SetValue("pointsize", FloatToText(def.m_params.pointSize));
    s.SetValue("heightoffset", FloatToText(def.m_params.heightOffset));
    // Without the resource manager the shader and texture cannot be named, so their keys keep what
    // the file has.
    if (!resources)
        return;
    SetIfNamed(s, "shader", resources->GetShaderName(def.m_params.shader));
    SetIfNamed(s, "texture", resources->GetTextureName(def.m_params.texture));
}

// Whether the design writes blocks of this component type.
bool IsSavedType(ComponentType type) {
    // Save's switch sends whatever has no case of its own to WriteEmitter, so a type added here
    // needs a case there or it is cast to the wrong class.
    return type == CT_RENDER || type == CT_BODY || type == CT_TRIGGERBODY || type == CT_LIGHT ||
           type == CT_EMITTER;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cloning
// ---------------------------------------------------------------------------------------------

bool Design::IsNameTaken(const std::string& name) const {
    return GetEntityDef(name) != nullptr || GetComponentDef(name) != nullptr;
}

// Returns null for types that are not copied, which tells CloneEntityDef to share the source's
// definition. Lights are among them although Save writes them, so changing a clone's light changes
// the source's too.
ComponentDef* Design::CloneComponentDef(const ComponentDef& source) {
    ComponentDef* clone = nullptr;
    switch (source.type) {
    case CT_RENDER: {
        const RenderDef& render = static_cast<const RenderDef&>(source);
        RenderDef* copy = new RenderDef(render);
        // Gives the copy a material of its own, so a change to one definition's material does not
        // show in the other.
        if (render.material && render.m_resources)
            copy->material = render.m_resources->CloneMaterial(render.material);
        clone = copy;
        break;
    }
    case CT_BODY:
        clone = new BodyDef(static_cast<const BodyDef&>(source));
        break;
    case CT_TRIGGERBODY:
        clone = new TriggerBodyDef(static_cast<const TriggerBodyDef&>(source));
        break;
    case CT_EMITTER:
        clone = new EmitterComponentDef(static_cast<const EmitterComponentDef&>(source));
        break;
    default:
        return nullptr;
    }
    std::string name = source.name + "1";
    // Entity names count as well, because a load accepts a name only once across both kinds. The
    // search ends because each try is longer and the definitions are finite in number.
    while (IsNameTaken(name))
        name += "1";
    clone->name = name;
    AddComponentDef(clone);
    return clone;
}

EntityDef* Design::CloneEntityDef(EntityDef* source, const std::string& name) {
    QASSERT(source);
    // Handing source back is how a refusal is reported, so a caller has to compare the result with
    // source before changing it as a copy.
    if (IsNameTaken(name))
        return source;
    if (!IsWritableEntityName(name)) {
        Log("Design: no copy of \"%s\" made: \"%s\" cannot be written as an entity name", source->name.c_str(),
            name.c_str());
        return source;
    }
    EntityDef* clone = new EntityDef(*source);
    clone->name = name;
    // The source's own component pointers must not stay in the clone's list; it is rebuilt below
    // with copies where there are any.
    clone->components.clear();
    // Added before the components are copied so that their names avoid the new one: cloning an
    // entity to Box1 whose Render definition is Box names the render copy Box11.
    m_entityDefs.push_back(clone);
    for (ComponentDef* component : source->components) {
        ComponentDef* copy = CloneComponentDef(*component);
        clone->components.push_back(copy ? copy : component);
    }
    return clone;
}

// ---------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------

bool Design::Save(const std::string& file) const {
    if (file.empty()) {
        Log("Design: not saved: no design file named");
        return false;
    }
    TextSerializer out;
    std::error_code ec;
    // An existing file is read first because blocks and keys that nothing below writes have to
    // survive. One that cannot be read is refused rather than overwritten with the definitions
    // alone.
    if (std::filesystem::exists(file, ec)) {
        if (!out.Open(file)) {
            out.Close();
            Log("Design: %s cannot be read; not saved", file.c_str());
            return false;
        }
    } else {
        Log("Design: %s does not exist; saving creates it", file.c_str());
        // Parsing empty text gives the serializer no blocks, but it does give it the file name
        // that its Save() writes to.
        out.Parse(file, "");
    }
    // Loading and cloning keep names unique across entities and components, so the two loops do
    // not write into each other's blocks. Definitions that came from a level's file are in the
    // lists too, and a block whose definition is gone stays in the file.
    for (const EntityDef* def : m_entityDefs)
        WriteEntity(*this, out.GetSection(out.FindOrAddSection(def->name)), *def);
    for (const ComponentDef* def : m_componentDefs) {
        if (!IsSavedType(def->type))
            continue;
        Section& s = out.GetSection(out.FindOrAddSection(def->name));
        switch (def->type) {
        case CT_RENDER:
            WriteRender(s, *static_cast<const RenderDef*>(def));
            break;
        case CT_BODY:
            WriteBody(s, *static_cast<const BodyDef*>(def));
            break;
        case CT_TRIGGERBODY:
            WriteTriggerBody(s, *static_cast<const TriggerBodyDef*>(def));
            break;
        case CT_LIGHT:
            WriteLight(s, *static_cast<const LightDef*>(def));
            break;
        default:
            WriteEmitter(s, *static_cast<const EmitterComponentDef*>(def), m_resources);
            break;
        }
    }
    // The file is closed whether or not the write succeeded, so the result is kept until after
    // that.
    const bool saved = out.Save();
    out.Close();
    if (!saved)
        Log("Design: %s could not be saved", file.c_str());
    return saved;
}
