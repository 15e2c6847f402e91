// The block reader of every component type: keys, defaults, value forms and the assertions on
// malformed values. References to entities made here see only blocks placed earlier in the
// merged file; the Inventory link runs in the second pass and sees them all.
#include "Game/ComponentParsers.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Base/TextSerializer.h"
#include "Game/ComponentDefs.h"
#include "Game/DesignReader.h"
#include "Game/DesignResources.h"
#include "Physics/Shape.h"

#include <cctype>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Shared value forms
// ---------------------------------------------------------------------------------------------

// "Circle" (exact) with its radius, any other word a box of width by height. A size that is
// no finite number would carry every body of the definition off to infinity in one step.
Shape* ReadShape(const BlockReader& r) {
    const std::string strShape = r.String("shape");
    DESIGN_ASSERT(r, "shape", !strShape.empty());
    if (strShape == "Circle")
        return new ShapeCircle(r.FiniteFloat("radius", 0.5f));
    // The box is built from half sizes: a width of 3 and a height of 1 give ShapeAAB(1.5, 0.5).
    // The radius of a circle is passed on unhalved.
    return new ShapeAAB(r.FiniteFloat("width", 1.0f) / 2.0f, r.FiniteFloat("height", 1.0f) / 2.0f);
}

// A finite float that must not be negative: times, costs and factors that a negative value
// would run backwards.
float ReadNonNegative(const BlockReader& r, const char* key, float def) {
    // FiniteFloat deals with values that are no finite number, so just the sign is left to test
    // here. Zero passes, and a negative value is reported but still returned as read.
    const float value = r.FiniteFloat(key, def);
    if (value < 0.0f)
        DESIGN_FAIL(r, key, "value >= 0", "must not be negative");
    return value;
}

// A comma list of exactly two floats, else (0, 0).
glm::vec2 ReadNozzle(const BlockReader& r) {
    // Both a missing key and a wrong number of items end in (0, 0) without a report, so a weapon
    // block may leave the nozzle out.
    std::vector<std::string> items;
    if (!r.List("nozzle", items) || items.size() != 2)
        return glm::vec2(0.0f, 0.0f);
    return glm::vec2(PieceToFloat(items[0]), PieceToFloat(items[1]));
}

// An entity named by key that must exist among the blocks read so far, when it is named.
EntityDef* ReadOptionalEntity(const BlockReader& r, const char* key, const char* expression) {
    // Null alone does not tell a missing key from a misspelt name, so the raw string is read as
    // well: an empty one means the reference was left out and is fine, any other one is a failure.
    // Callers get null in both cases.
    EntityDef* def = r.Entity(key);
    if (!def && !r.String(key).empty())
        DESIGN_FAIL(r, key, expression, "no entity of that name is defined before this block");
    return def;
}

// An animation type named by the value's first letter lower-cased; NUM_ANIMATION_TYPES when
// the name is no type.
AnimationType ReadAnimationName(std::string value) {
    // The name must not be empty, because its first letter is written in place; both callers test
    // for that first. The cast to unsigned char is needed since tolower is undefined for negative
    // char values. Only the first letter changes, so the rest must match the type name's own
    // spelling.
    value[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
    return AnimationTypeFromName(value);
}

// A range key: missing keeps the constructed values and gives false; otherwise the first comma
// item as a call form, a single value (the key's plain reading) or "(min|max)" (true).
template <class T>
bool ReadRange(const BlockReader& r, const char* key, T& minValue, T& maxValue, T plainDefault,
               const char* failText) {
    // "(2|5)" sets min to 2 and max to 5 and gives true. A plain "3" sets min to 3, leaves max as
    // constructed and gives false. Callers turn the result into a range flag, so max counts as
    // read from the file only when the result is true.
    std::vector<std::string> items;
    if (!r.List(key, items))
        return false;
    std::string name;
    std::vector<std::string> values;
    // Just the first comma item is examined, and indexing it relies on List giving true only with
    // at least one item.
    ParseNameAndList(items[0], name, values);
    if (values.empty()) {
        // The number type is chosen at compile time, so an int range goes through the integer
        // readers and any other T through the float ones.
        if constexpr (std::is_same_v<T, int>)
            minValue = r.Int(key, plainDefault);
        else
            minValue = r.Float(key, plainDefault);
        return false;
    }
    // A call form with one value or with three or more is reported and leaves both ends as
    // constructed, just like a missing key.
    if (values.size() != 2) {
        DESIGN_FAIL(r, key, failText, "a range is written (min|max)");
        return false;
    }
    if constexpr (std::is_same_v<T, int>) {
        minValue = PieceToInt(values[0]);
        maxValue = PieceToInt(values[1]);
    } else {
        minValue = PieceToFloat(values[0]);
        maxValue = PieceToFloat(values[1]);
    }
    return true;
}

// Hands the finished definition to the design, which is where LinkInventory later finds it by
// name. The parsers call it as their last step, once the fields are filled.
void Append(const BlockReader& r, ComponentDef* def) {
    r.GetDesign().AddComponentDef(def);
}

// ---------------------------------------------------------------------------------------------
// Types 0-5
// ---------------------------------------------------------------------------------------------

glm::vec3 ReadRenderColour(const BlockReader& r) {
    // White stands in both for a missing colour and for a malformed one, so CreateMaterial gets a
    // usable colour either way; only the malformed one is reported.
    const std::string value = r.String("color");
    if (value.empty())
        return glm::vec3(1.0f, 1.0f, 1.0f);
    std::string name;
    std::vector<std::string> list;
    ParseNameAndList(value, name, list);
    if (list.size() != 3) {
        DESIGN_FAIL(r, "color", "!\"Invalid color specified\"", "a colour is written (r|g|b)");
        return glm::vec3(1.0f, 1.0f, 1.0f);
    }
    return glm::vec3(PieceToFloat(list[0]), PieceToFloat(list[1]), PieceToFloat(list[2]));
}

// (a|b|c) is stored as (b, c, a), the order the design writer uses; a plain number fills all.
glm::vec3 ReadRenderScale(const BlockReader& r) {
    // "(1|2|3)" ends up as (2, 3, 1), while a plain "2" has no list and gives (2, 2, 2). Any other
    // count of values is reported and falls back to a scale of 1.
    const std::string value = r.String("scale");
    if (value.empty())
        return glm::vec3(1.0f, 1.0f, 1.0f);
    std::string name;
    std::vector<std::string> list;
    ParseNameAndList(value, name, list);
    if (list.empty())
        return glm::vec3(r.Float("scale", 1.0f));
    if (list.size() != 3) {
        DESIGN_FAIL(r, "scale", "!\"Invalid scale specified\"", "a scale is one number or (a|b|c)");
        return glm::vec3(1.0f, 1.0f, 1.0f);
    }
    return glm::vec3(PieceToFloat(list[1]), PieceToFloat(list[2]), PieceToFloat(list[0]));
}

// The material is made while the block is read, so the design must have its resources set before
// parsing starts. The colour is read ahead of the material because it is one of the values
// CreateMaterial takes.
void ParseRender(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    IDesignResources* resources = design.GetResources();
    QASSERT(resources);
    RenderDef* def = new RenderDef(r.GetName(), resources);
    const std::string model = r.String("modelfile");
    const std::string texture = r.String("texturefile");
    const std::string shader = r.String("shaderfile");
    const std::string normal = r.String("normalfile");
    const std::string effect = r.String("effectfile");
    def->m_alwaysDrawn = r.Bool("alwaysdrawn", false);
    const glm::vec3 colour = ReadRenderColour(r);
    def->material = resources->CreateMaterial(model, texture, shader, normal, colour, effect);
    // A failed material is reported under the model's key, whichever of the named files was the
    // cause. If the report returns, the definition is still filled and added, with a null
    // material.
    if (!def->material) {
        const std::string strError = "Failed to create Model " + model;
        DESIGN_FAIL(r, "modelfile", "!strError.c_str()", strError);
    }
    def->m_scale = ReadRenderScale(r);
    def->m_texCoordXScale = r.Float("texcoordxscale", 1.0f);
    def->m_texCoordYScale = r.Float("texcoordyscale", 1.0f);
    def->m_shininess = r.Float("shininess", 20.0f);
    def->m_alpha = r.Float("alpha", 1.0f);
    def->m_order = r.Int("order", 2);
    Append(r, def);
}

void ParseMove(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    MoveDef* def = new MoveDef(r.GetName());
    def->m_speed = r.Float("speed", 0.0f);
    def->m_sound = r.String("sound");
    def->m_soundInterval = r.Float("soundinterval", 1.0f);
    Append(r, def);
}

void ParseBody(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    BodyDef* def = new BodyDef(r.GetName());
    def->m_friction = r.Float("friction", 0.1f);
    def->m_restitution = r.Float("restitution", 0.1f);
    def->m_damping = r.Float("damping", 0.9f);
    def->m_mass = r.Float("mass", 0.0f);
    def->staticShape = r.Bool("static", false);
    def->m_ignoreFriendly = r.Bool("ignorefriendly", false);
    // Mass 4 gives 0.25 and passes. Mass 0, which is also the default, or a negative mass gives 0
    // and is accepted only together with static. A block that sets neither key therefore fails the
    // assertion.
    const float invMass = def->m_mass > 0.0f ? 1.0f / def->m_mass : 0.0f;
    DESIGN_ASSERT(r, "mass", invMass > 0.0f || def->staticShape);
    def->m_shape = ReadShape(r);
    Append(r, def);
}

void ParseTriggerBody(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    TriggerBodyDef* def = new TriggerBodyDef(r.GetName());
    def->m_shape = ReadShape(r);
    Append(r, def);
}

// GetComponentFactory has no case for this type, so the definition holds its data with a null
// create function.
void ParseAI(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    AIDef* def = new AIDef(r.GetName());
    def->m_updateInterval = r.Float("updateinterval", 1.0f);
    def->m_behaviorName = r.String("behaviorname");
    Append(r, def);
}

// "(r|g|b)"; a value without parentheses keeps white silently.
void ParseLight(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    LightDef* def = new LightDef(r.GetName());
    def->m_radius = r.Float("radius", 5.0f);
    def->m_height = r.Float("height", 1.0f);
    const std::string value = r.String("color");
    if (!value.empty()) {
        std::string name;
        std::string args;
        std::vector<std::string> list;
        SplitNameAndArgs(value, name, args);
        // The arguments are split here directly, so a value without parentheses can be told from a
        // wrong count. "(1|0.5|0)" sets the colour; "(1|0)" is reported and leaves the constructed
        // colour.
        SplitString(args, list, '|');
        if (list.size() == 3)
            def->m_colour = glm::vec3(PieceToFloat(list[0]), PieceToFloat(list[1]), PieceToFloat(list[2]));
        else if (!list.empty())
            DESIGN_FAIL(r, "color", "!\"Invalid color specified\"", "a colour is written (r|g|b)");
    }
    Append(r, def);
}

// ---------------------------------------------------------------------------------------------
// Type 6: weapons
// ---------------------------------------------------------------------------------------------

WeaponType* ReadMissileWeapon(const BlockReader& r) {
    // The missile's keys sit in the same block as the weapon's own keys, so r is the reader that
    // ParseWeapon made. The object is returned even after a failed lookup, with m_missile null.
    MissileWeapon* missileWeap = new MissileWeapon();
    missileWeap->m_missile = r.Entity("missile");
    if (!missileWeap->m_missile)
        DESIGN_FAIL(r, "missile", "missileWeap->m_missile", "a missile weapon needs an entity defined before it");
    missileWeap->m_nozzle = ReadNozzle(r);
    missileWeap->m_speed = r.FiniteFloat("speed", 0.0f);
    return missileWeap;
}

// Applies to each side of the grid, so one shot makes at most 32 * 32 = 1024 entities.
constexpr int kMaxSpawnGridSide = 32;

WeaponType* ReadSpawnWeapon(const BlockReader& r) {
    SpawnWeapon* spawnWeap = new SpawnWeapon();
    spawnWeap->m_object = r.Entity("object");
    if (!spawnWeap->m_object)
        DESIGN_FAIL(r, "object", "spawnWeap->m_object", "a spawn weapon needs an entity defined before it");
    spawnWeap->m_nozzle = ReadNozzle(r);
    std::vector<std::string> items;
    // A missing key and a wrong number of items both end in the failure below, since a spawn
    // weapon has no default grid size.
    if (r.List("dimensions", items) && items.size() == 2) {
        spawnWeap->m_objectDimensions = glm::ivec2(PieceToInt(items[0]), PieceToInt(items[1]));
        // A zero on either side would make the grid empty. Negative sides are let through, within
        // the same limit as positive ones.
        DESIGN_ASSERT(r, "dimensions", spawnWeap->m_objectDimensions.x != 0 && spawnWeap->m_objectDimensions.y != 0);
        // One shot makes x * y entities in one step.
        const glm::ivec2 d = spawnWeap->m_objectDimensions;
        // Both signs are compared directly, because abs would overflow for the smallest int. 32
        // and -32 pass; 33 and -33 are refused.
        if (d.x > kMaxSpawnGridSide || d.y > kMaxSpawnGridSide || d.x < -kMaxSpawnGridSide || d.y < -kMaxSpawnGridSide)
            DESIGN_FAIL(r, "dimensions", "abs(dimensions) <= kMaxSpawnGridSide",
                        "at most " + std::to_string(kMaxSpawnGridSide) + " objects each way");
    } else {
        DESIGN_FAIL(r, "dimensions", "!\"Dimensions must be specified\"", "dimensions are written x,y");
    }
    spawnWeap->m_spacing = r.FiniteFloat("spacing", 2.0f);
    return spawnWeap;
}

// Keys shared by every weapon come first; weapontype then picks the WeaponType object, which reads
// its extra keys from the same block. Entities named here must stand earlier in the merged file,
// because this runs in the first pass.
void ParseWeapon(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    WeaponDef* pDef = new WeaponDef(r.GetName());
    pDef->m_sound = r.String("sound");
    // A negative or endless time would never let the weapon fire again or the attack end.
    pDef->m_cooldown = ReadNonNegative(r, "cooldown", 0.0f);
    pDef->m_manaCost = ReadNonNegative(r, "manacost", 0.0f);
    pDef->m_movePenalty = ReadNonNegative(r, "movepenalty", 0.0f);
    pDef->m_damage = r.Int("damage", 0);
    pDef->m_droppable = r.Bool("droppable", false);
    pDef->m_continuous = r.Bool("continuous", true);
    pDef->m_weaponSlot = r.Int("weaponslot", 0);
    // The slot indexes the inventory's two weapon slots: negative slots are refused too.
    DESIGN_ASSERT(r, "weaponslot", pDef->m_weaponSlot >= 0 && pDef->m_weaponSlot < NUM_WEAPON_SLOTS);
    pDef->m_powerup = ReadOptionalEntity(r, "powerup", "pDef->m_powerup");
    const std::string animation = r.String("animation");
    // NUM_ANIMATION_TYPES marks a weapon without an animation of its own. A name that matches no
    // type gives the same value, with no report from this parser.
    pDef->m_animation = animation.empty() ? NUM_ANIMATION_TYPES : ReadAnimationName(animation);
    pDef->m_icon = r.String("icon");
    pDef->m_startAttackTime = ReadNonNegative(r, "startattacktime", 0.0f);
    pDef->m_endAttackTime = ReadNonNegative(r, "endattacktime", 0.0f);

    const std::string str = r.String("weapontype");
    // An empty type is reported here, which is why the last branch below skips empty strings: each
    // bad value is reported once. In both cases m_weaponType stays as constructed.
    DESIGN_ASSERT(r, "weapontype", str.size());
    if (str == "Missile")
        pDef->m_weaponType = ReadMissileWeapon(r);
    else if (str == "Melee")
        pDef->m_weaponType = new MeleeWeapon();
    else if (str == "Spawn")
        pDef->m_weaponType = ReadSpawnWeapon(r);
    else if (!str.empty())
        DESIGN_FAIL(r, "weapontype", "!\"Invalid weapon type\"", "Missile, Melee or Spawn");
    Append(r, pDef);
}

// ---------------------------------------------------------------------------------------------
// Types 7-13
// ---------------------------------------------------------------------------------------------

void ParseCombat(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    // This type has no keys of its own, so the block's name is all that is kept.
    Append(r, new CombatDef(r.GetName()));
}

void ParseExplode(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    ExplodeDef* def = new ExplodeDef(r.GetName());
    // The radius defaults to 0, so a block has to state one to get any extent. The friendly and
    // self exemptions below are on unless the block turns them off, while contact explosions must
    // be asked for.
    def->m_radius = ReadNonNegative(r, "radius", 0.0f);
    def->m_explodeOnContact = r.Bool("explodeoncontact", false);
    def->m_ignoreFriendly = r.Bool("ignorefriendly", true);
    def->m_ignoreSelf = r.Bool("ignoreself", true);
    // The explosion entity is optional: the result of the lookup is stored as it is, null
    // included.
    def->m_explosion = r.Entity("explosion");
    Append(r, def);
}

// As with CT_AI, GetComponentFactory gives null for this type; the definition just carries the
// handler's name.
void ParseScript(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    ScriptDef* def = new ScriptDef(r.GetName());
    def->m_messageHandler = r.String("messagehandler");
    Append(r, def);
}

// name(start|end|mode[|next[|play time]]); mode by its first letter, L loop or O once.
bool ReadFilmClip(const BlockReader& r, const char* key, const std::string& text, AnimationType type,
                  FilmClip& clip) {
    // "run(10|20|L|stand|1.5)" gives the name run, frames 10 to 20, mode 0, next clip stand and
    // play time 1.5. With just three values, next clip and play time keep their constructed
    // values.
    std::vector<std::string> values;
    ParseNameAndList(text, clip.m_name, values);
    DESIGN_ASSERT(r, key, values.size() >= 3 && values.size() <= 5);
    // Repeats the asserted condition because the code below indexes values[2]; should the
    // assertion return, a short list must not get that far.
    if (values.size() < 3 || values.size() > 5)
        return false;
    clip.m_start = PieceToInt(values[0]);
    clip.m_end = PieceToInt(values[1]);
    // An empty mode piece becomes '\0', which matches neither letter and so ends in the failure
    // below, instead of reading a character that is not there.
    const char mode = values[2].empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(values[2][0])));
    if (mode == 'l') {
        clip.m_mode = 0;
    } else if (mode == 'o') {
        clip.m_mode = 1;
    } else {
        DESIGN_FAIL(r, key, "false", "clip \"" + clip.m_name + "\": the mode is L(oop) or O(nce)");
        return false;
    }
    if (values.size() >= 4)
        clip.m_next = values[3];
    // Five values satisfy the test above as well, so a clip with a play time has its next clip
    // field filled too.
    if (values.size() == 5)
        clip.m_playTime = PieceToFloat(values[4]);
    clip.m_type = type;
    return true;
}

void ReadFilmClips(const BlockReader& r, AnimationDef* def) {
    // Each animation type has its own key, the type's name in lower case, holding a comma list of
    // clips. The clips of all types go into one flat list, where m_type tells them apart.
    for (int t = 0; t < NUM_ANIMATION_TYPES; ++t) {
        std::string key = AnimationTypeName(t);
        ToLowerString(key);
        std::vector<std::string> clips;
        if (!r.List(key.c_str(), clips))
            continue;
        for (size_t i = 0; i < clips.size(); ++i) {
            FilmClip clip;
            // A malformed clip has already been reported and is left out, while the clips after it
            // are still read.
            if (!ReadFilmClip(r, key.c_str(), clips[i], static_cast<AnimationType>(t), clip))
                continue;
            // The type starts with the clip written first under its key. If that one is malformed,
            // startingAnimation[t] stays as constructed; the next clip does not take its place.
            if (i == 0)
                def->startingAnimation[t] = clip.m_name;
            def->filmClips.push_back(clip);
        }
    }
}

// Every named next clip must be another clip of the same definition.
void CheckNextClips(const BlockReader& r, const AnimationDef* def) {
    // Must run after ReadFilmClips has gone through all types, because a next clip may stand later
    // in the list or belong to another type.
    const std::vector<FilmClip>& clips = def->filmClips;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].m_next.empty())
            continue;
        bool found = false;
        // The test j != i keeps a clip from satisfying its own reference: a clip "run" with next
        // "run" passes only if a second clip is also called "run".
        for (size_t j = 0; j < clips.size() && !found; ++j)
            found = j != i && clips[j].m_name == clips[i].m_next;
        if (!found) {
            // The failure is reported under the key of the type the clip was read from, rebuilt
            // from m_type because the list no longer holds the key itself.
            std::string key = AnimationTypeName(clips[i].m_type);
            ToLowerString(key);
            DESIGN_FAIL(r, key.c_str(), "false",
                        "clip \"" + clips[i].m_name + "\": next clip \"" + clips[i].m_next + "\" is not in this block");
        }
    }
}

void ParseAnimation(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    AnimationDef* def = new AnimationDef(r.GetName());
    def->m_speed = r.Float("speed", 1.0f);
    const std::string str = r.String("filmclip");
    DESIGN_ASSERT(r, "filmclip", str.size());
    std::string name;
    std::vector<std::string> values;
    // Only the two frame numbers are used; the name in front of the parentheses is dropped.
    // "all(0|120)" gives first frame 0 and last frame 120.
    ParseNameAndList(str, name, values);
    DESIGN_ASSERT(r, "filmclip", values.size() == 2);
    if (values.size() == 2) {
        def->m_firstFrame = PieceToInt(values[0]);
        def->m_lastFrame = PieceToInt(values[1]);
    }
    // Clips are read first and checked second, since the check needs the complete list.
    ReadFilmClips(r, def);
    CheckNextClips(r, def);
    const std::string defaultName = r.String("defaultanimation");
    def->defaultAnimation = defaultName.empty() ? ANIM_IDLE : ReadAnimationName(defaultName);
    // A missing key gives ANIM_IDLE and passes, so this catches just a name that matches no type.
    DESIGN_ASSERT(r, "defaultanimation", def->defaultAnimation != NUM_ANIMATION_TYPES);
    // The key is null because no single key is at fault: the clips may come from any of the
    // animation type keys, and at least one valid clip is needed among them.
    DESIGN_ASSERT(r, nullptr, !def->filmClips.empty());
    Append(r, def);
}

void ParseLife(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    LifeDef* def = new LifeDef(r.GetName());
    def->m_health = r.Int("health", 1);
    // The default of -1 is a negative lifetime, which the inverse fade below refuses, so such a
    // block has to set lifetime itself.
    def->m_lifetime = r.FiniteFloat("lifetime", -1.0f);
    def->m_fade = r.Bool("fade", false);
    const std::string fadeType = r.String("fadetype");
    // Any other word, or no key at all, leaves the fade type as constructed and is not reported.
    if (fadeType == "Quadratic")
        def->m_fadeType = FADE_QUADRATIC;
    else if (fadeType == "Inverse")
        def->m_fadeType = FADE_INVERSE;
    // Worked out once here: a quadratic fade with lifetime 2 gets 1 / (2 * 2) = 0.25. Other fade
    // types get 1. A lifetime of 0 gives infinity, which the checks below refuse when fade is on.
    def->m_quadraticFactor =
        def->m_fadeType == FADE_QUADRATIC ? 1.0f / (def->m_lifetime * def->m_lifetime) : 1.0f;
    // Fading divides by the lifetime, and an inverse fade without one would never show.
    if (def->m_fade && def->m_lifetime == 0.0f)
        DESIGN_FAIL(r, "lifetime", "!(fade && lifetime == 0)", "a fading life needs a lifetime above 0");
    // Catches lifetimes above 0 whose square is too small for a float: 1e-20 squared is about
    // 1e-40, and its inverse exceeds the largest float and becomes infinity.
    if (def->m_fade && def->m_fadeType == FADE_QUADRATIC && !std::isfinite(def->m_quadraticFactor))
        DESIGN_FAIL(r, "lifetime", "std::isfinite(1 / (lifetime * lifetime))", "too short to fade");
    // Needs only the negative case, because a lifetime of exactly 0 with fade on has been reported
    // above.
    if (def->m_fadeType == FADE_INVERSE && (!def->m_fade || def->m_lifetime < 0.0f))
        DESIGN_FAIL(r, "fadetype", "fade && lifetime >= 0", "an inverse fade needs fade = 1 and a lifetime");
    Append(r, def);
}

void ParseMana(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    ManaDef* def = new ManaDef(r.GetName());
    def->m_mana = ReadNonNegative(r, "mana", 100.0f);
    // Regeneration and its delay need only be finite, so negative values pass here, unlike the
    // mana amount above.
    def->m_regen = r.FiniteFloat("regen", 1.0f);
    def->m_regenDelay = r.FiniteFloat("regendelay", 1.0f);
    def->m_noMana = r.Entity("nomana");
    Append(r, def);
}

void ParseCollectable(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    CollectableDef* def = new CollectableDef(r.GetName());
    // Without any of the three keys only the player flag is set; enemies and neutrals have to be
    // let in explicitly.
    def->m_byPlayer = r.Bool("byplayer", true);
    def->m_byEnemy = r.Bool("byenemy", false);
    def->m_byNeutral = r.Bool("byneutral", false);
    def->m_value = r.Int("value", 0);
    Append(r, def);
}

// ---------------------------------------------------------------------------------------------
// Type 14: spawners
// ---------------------------------------------------------------------------------------------

constexpr int kMaxSpawnsPerWave = 64;

// Both ends of a range must be finite numbers: a wave timer that is no number never runs out,
// and an endless speed or radius carries the spawned entity off the map. Times must not be
// negative either, as for weapons.
void CheckFloatRange(const BlockReader& r, const char* key, const glm::vec2& range, bool nonNegative = false) {
    // Both ends are tested even when the file gave a single value. The second is then the
    // constructed one, so the constructors must set finite values, and for the frequency
    // non-negative ones.
    if (!std::isfinite(range.x) || !std::isfinite(range.y))
        DESIGN_FAIL(r, key, "std::isfinite(min) && std::isfinite(max)", "a finite number");
    else if (nonNegative && (range.x < 0.0f || range.y < 0.0f))
        DESIGN_FAIL(r, key, "min >= 0 && max >= 0", "must not be negative");
}

// The wave's count is min + draw % (max - min + 1): max below min leaves no count to draw, and a
// huge count would create that many entities in one step.
void CheckSpawnCount(const BlockReader& r, const glm::ivec2& count, bool isRange) {
    // For a single value the count is x alone and y is still the constructed value, so y is left
    // out of every test. The range (2|5) draws from 5 - 2 + 1 = 4 counts, 2 to 5; equal ends are
    // allowed and leave one.
    const int top = isRange ? count.y : count.x;
    // The tests form a chain, so a count that breaks several rules is reported once. Zero passes,
    // as does a top of exactly 64.
    if (count.x < 0)
        DESIGN_FAIL(r, "numperspawn", "min >= 0", "must not be negative");
    else if (isRange && count.y < count.x)
        DESIGN_FAIL(r, "numperspawn", "max >= min", "a range is written (min|max) with min <= max");
    else if (top > kMaxSpawnsPerWave)
        DESIGN_FAIL(r, "numperspawn", "max <= kMaxSpawnsPerWave",
                    "at most " + std::to_string(kMaxSpawnsPerWave) + " entities a wave");
}

SpawnPattern* ReadSpawnPattern(const BlockReader& r) {
    const std::string pattern = r.String("pattern");
    DESIGN_ASSERT(r, "pattern", !pattern.empty());
    if (pattern == "Point")
        return new SpawnPatternPoint();
    if (pattern == "Circle") {
        SpawnPatternCircle* circle = new SpawnPatternCircle();
        // Whether radius and angle are ranges is kept in the pattern's own flags and not in
        // m_rangeFlags of the spawn definition. A missing key keeps the constructed values, which
        // then pass through the same finite check.
        circle->m_radiusIsRange = ReadRange(r, "radius", circle->m_radiusMin, circle->m_radiusMax, 0.0f,
                                            "!\"Invalid radius specified\"");
        circle->m_angleIsRange = ReadRange(r, "angle", circle->m_angleMin, circle->m_angleMax, 0.0f,
                                           "!\"Invalid angle specified\"");
        CheckFloatRange(r, "radius", glm::vec2(circle->m_radiusMin, circle->m_radiusMax));
        CheckFloatRange(r, "angle", glm::vec2(circle->m_angleMin, circle->m_angleMax));
        return circle;
    }
    if (!pattern.empty())
        DESIGN_FAIL(r, "pattern", "!\"Invalid pattern\"", "Point or Circle");
    // Reached for an empty or unknown pattern, both already reported; the spawn definition then
    // holds a null pattern.
    return nullptr;
}

// Every name must be an entity defined earlier: a null entry would crash the spawner later.
void ReadSpawnList(const BlockReader& r, SpawnDef* def) {
    std::vector<std::string> names;
    // The result of List is not needed: a missing key leaves names empty, and the assertion at the
    // end reports the empty entity list.
    r.List("spawn", names);
    for (size_t i = 0; i < names.size(); ++i) {
        EntityDef* entity = r.GetDesign().GetEntityDef(names[i]);
        if (!entity) {
            // The item number counts from 1, so the second name in the list is reported as item 2.
            DESIGN_FAIL(r, "spawn", "GetEntityDef(name) != NULL", "item " + std::to_string(i + 1) + " \"" + names[i] +
                                                  "\" names no entity defined before this block");
            continue;
        }
        def->m_entities.push_back(entity);
    }
    // Counts the entities that were found, not the names written: with "Rat, Bat" and no Bat
    // defined, one entry is left and the flag stays off. A name written twice is stored twice and
    // does set it.
    if (def->m_entities.size() > 1)
        def->m_rangeFlags |= SPAWN_RANGE_ENTITIES;
    DESIGN_ASSERT(r, "spawn", !def->m_entities.empty());
}

void ParseSpawn(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    SpawnDef* def = new SpawnDef(r.GetName());
    def->m_maxSpawns = r.Int("maxspawns", 0);
    // 0 spawns forever; a negative count would never be reached either.
    DESIGN_ASSERT(r, "maxspawns", def->m_maxSpawns >= 0);
    // A range flag is set only for the (min|max) form. For a single value just x comes from the
    // file, so the flag tells whether y has a meaning.
    if (ReadRange(r, "frequency", def->m_frequency.x, def->m_frequency.y, 1.0f, "!\"Invalid frequency specified\""))
        def->m_rangeFlags |= SPAWN_RANGE_FREQUENCY;
    CheckFloatRange(r, "frequency", def->m_frequency, true);
    if (ReadRange(r, "numperspawn", def->m_numPerSpawn.x, def->m_numPerSpawn.y, 1, "!\"Invalid spawn number specified\""))
        def->m_rangeFlags |= SPAWN_RANGE_NUMPERSPAWN;
    // The flag set just above tells the check whether y is part of the value, so this call has to
    // come after it.
    CheckSpawnCount(r, def->m_numPerSpawn, (def->m_rangeFlags & SPAWN_RANGE_NUMPERSPAWN) != 0);
    if (ReadRange(r, "velocity", def->m_velocity.x, def->m_velocity.y, 0.0f, "!\"Invalid velocity specified\""))
        def->m_rangeFlags |= SPAWN_RANGE_VELOCITY;
    // Velocity and direction may be negative, so just finiteness is checked, unlike the frequency,
    // which passes true for nonNegative.
    CheckFloatRange(r, "velocity", def->m_velocity);
    if (ReadRange(r, "direction", def->m_direction.x, def->m_direction.y, 0.0f, "!\"Invalid direction specified\""))
        def->m_rangeFlags |= SPAWN_RANGE_DIRECTION;
    CheckFloatRange(r, "direction", def->m_direction);
    def->m_pattern = ReadSpawnPattern(r);
    ReadSpawnList(r, def);
    Append(r, def);
}

// ---------------------------------------------------------------------------------------------
// Types 17-24
// ---------------------------------------------------------------------------------------------

void ParseMinimap(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    MinimapDef* def = new MinimapDef(r.GetName());
    std::vector<std::string> items;
    // The colour is a plain comma list here, "1,0,0", not the (r|g|b) form of render and light
    // blocks. Any other count keeps the constructed colour without a report.
    if (r.List("color", items) && items.size() == 3)
        def->m_colour = glm::vec3(PieceToFloat(items[0]), PieceToFloat(items[1]), PieceToFloat(items[2]));
    def->m_alwaysVisible = r.Bool("alwaysvisible", false);
    Append(r, def);
}

// Builds the action from keys in the interactive block itself. Gives null for an empty or unknown
// action, which ParseInteractive asserts on.
ActionDef* ReadAction(const BlockReader& r) {
    const std::string str = r.String("action");
    DESIGN_ASSERT(r, "action", !str.empty());
    if (str == "Build") {
        BuildActionDef* i = new BuildActionDef();
        const std::string object = r.String("object");
        // A missing name and a name that finds no entity are told apart, so each gets its own
        // message and a missing one is not reported a second time by the assertion below.
        if (object.empty())
            DESIGN_FAIL(r, "object", "!str.empty()", "a build action names the entity it builds");
        i->m_object = r.Entity("object");
        if (!object.empty())
            DESIGN_ASSERT(r, "object", i->m_object);
        i->m_fade = r.Bool("fade", false);
        i->m_destroyOnFail = r.Bool("destroyonfail", true);
        return i;
    }
    if (str == "Destroy") {
        DestroyActionDef* d = new DestroyActionDef();
        d->m_fade = r.Bool("fade", false);
        return d;
    }
    if (str == "Pickup")
        return new PickupActionDef();
    if (!str.empty())
        DESIGN_FAIL(r, "action", "!\"Invalid action specified\"", "Build, Destroy or Pickup");
    return nullptr;
}

void ParseInteractive(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    InteractiveDef* def = new InteractiveDef(r.GetName());
    // A delay that is no number never ends (and holds the actor still for good), and a
    // negative cost would fill the actor's mana.
    def->m_range = ReadNonNegative(r, "range", 1.0f);
    def->m_arc = ReadNonNegative(r, "arc", 10.0f);
    def->m_delay = ReadNonNegative(r, "delay", 0.0f);
    def->m_disableMove = r.Bool("disablemove", false);
    def->m_interruptible = r.Bool("interruptible", true);
    def->m_cancellable = r.Bool("cancellable", true);
    def->m_manaCost = ReadNonNegative(r, "manacost", 0.0f);
    // The fade, object and destroyonfail keys are read in this call, and only for the actions that
    // use them.
    def->m_action = ReadAction(r);
    def->m_startSound = r.String("startsound");
    def->m_endSound = r.String("endsound");
    DESIGN_ASSERT(r, "action", def->m_action);
    // The icon is an entity, not a texture name, so it has to be defined before this block.
    // Leaving the key out gives null without a failure.
    def->m_interactIcon = ReadOptionalEntity(r, "icon", "def->m_interactIcon");
    Append(r, def);
}

// Bit t for every exact type name of the list.
uint32_t ReadComponentMask(const BlockReader& r) {
    std::vector<std::string> names;
    r.List("disabledcomponents", names);
    uint32_t mask = 0;
    for (const std::string& name : names) {
        const int t = r.GetDesign().GetComponentType(name);
        if (t < 0) {
            DESIGN_FAIL(r, "disabledcomponents", "!\"Unknown component name\"", "\"" + name + "\" is no component type");
            continue;
        }
        // Type 3 sets the bit 1 << 3 = 8, and a name written twice sets the same bit again. A
        // 32-bit mask has room for types 0 to 31, so the component type numbers must stay below
        // 32.
        mask |= 1u << t;
    }
    return mask;
}

void ParsePowerup(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    PowerupDef* def = new PowerupDef(r.GetName());
    PowerupInfo* info = new PowerupInfo();
    def->m_info = info;
    const PowerupType type = PowerupTypeFromName(r.String("powertype"));
    DESIGN_ASSERT(r, "powertype", type != PU_INVALID);
    info->m_type = type;
    // Only the keys of the chosen type are read; fields belonging to other types stay as
    // constructed. The keys after the switch apply to every type.
    switch (type) {
    case PU_MOVE: info->m_maxSpeedBoost = r.FiniteFloat("maxspeedboost", 0.0f); break;
    case PU_DISABLE: info->m_disabledMask = ReadComponentMask(r); break;
    case PU_COMBAT:
        info->m_damage = r.Int("damage", 0);
        info->m_cooldown = r.Float("cooldown", 0.0f);
        break;
    case PU_LIGHT: info->m_radius = r.FiniteFloat("radius", 0.0f); break;
    case PU_ACTION:
        // Removal divides by it.
        info->m_speedBoost = r.FiniteFloat("speedboost", 1.0f);
        // Written as a negated comparison so that a value that is no number would fail too, since
        // every comparison with one is false. The same form guards the expiry time below.
        if (!(info->m_speedBoost > 0.0f))
            DESIGN_FAIL(r, "speedboost", "speedboost > 0", "removal divides by it");
        break;
    // The type name is recognised but refused, so a life power-up gets this message and not the
    // one for an unknown name.
    case PU_LIFE: DESIGN_FAIL(r, "powertype", "!\"TODO\"", "Life power-ups are not supported"); break;
    case PU_MANA:
    case PU_INVALID: break;
    }
    info->m_displayName = r.String("displayname");
    info->m_description = r.String("description");
    // The effect ends when the time is up: it must be able to run out, and to start.
    info->m_expireTime = r.FiniteFloat("expiretime", 2.0f);
    if (!(info->m_expireTime > 0.0f))
        DESIGN_FAIL(r, "expiretime", "m_expireTime > 0.0f", "a power-up must last some time");
    info->m_occupyInventorySlot = r.Bool("occupyinventoryslot", false);
    def->m_onPickup = r.Entity("onpickup");
    Append(r, def);
}

// Reads only the slot count. The initial power-up and weapons name entities that may stand later
// in the file, so LinkInventory fills them in once every block has been read.
void ParseInventory(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    InventoryDef* def = new InventoryDef(r.GetName());
    def->m_powerupSlots = r.Int("powerupslots", 1);
    Append(r, def);
}

// One "(slot|WeaponEntity)" item; items without exactly two values are ignored.
void LinkInitialWeapon(const BlockReader& r, InventoryDef* def, const std::string& item) {
    std::string name;
    std::vector<std::string> values;
    // "(1|Sword)" gives slot 1 and the entity Sword; any name in front of the parentheses is not
    // used.
    ParseNameAndList(item, name, values);
    if (values.size() != 2)
        return;
    const int slot = PieceToInt(values[0]);
    // The slot is checked before it indexes m_defaultWeapons. The message spells out slots 0 and
    // 1, so it has to change together with NUM_WEAPON_SLOTS.
    if (slot < 0 || slot >= NUM_WEAPON_SLOTS) {
        DESIGN_FAIL(r, "initialweapons", "slot >= 0 && slot < NUM_WEAPON_SLOTS",
                    "item \"" + item + "\": the weapon slots are 0 and 1");
        return;
    }
    EntityDef* weapon = r.GetDesign().GetEntityDef(values[1]);
    if (!weapon) {
        DESIGN_FAIL(r, "initialweapons", "def->m_defaultWeapons[i] != NULL",
                    "item \"" + item + "\" names no entity");
        return;
    }
    // The first weapon given for a slot stays and a second one is reported. This relies on the
    // slots being null when the definition is constructed.
    if (def->m_defaultWeapons[slot]) {
        DESIGN_FAIL(r, "initialweapons", "!\"Weapon slot already specified\"", "item \"" + item + "\"");
        return;
    }
    def->m_defaultWeapons[slot] = weapon;
}

// Second pass: any block of the file may be named.
void LinkInventory(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    // Finds the definition that ParseInventory added under the same block name, so the first pass
    // must be complete. The type is asserted because the static_cast below does no check of its
    // own.
    ComponentDef* found = design.GetComponentDef(r.GetName());
    QASSERT(found && found->type == CT_INVENTORY);
    InventoryDef* def = static_cast<InventoryDef*>(found);
    def->m_initialPowerup = r.Entity("initialpowerup");
    std::vector<std::string> items;
    // A missing key leaves the list empty, so the loop does nothing and the weapon slots stay as
    // they are.
    r.List("initialweapons", items);
    for (const std::string& item : items)
        LinkInitialWeapon(r, def, item);
}

void ParseEmitter(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    IDesignResources* resources = design.GetResources();
    // Texture and shader are fetched while the block is read, so the resources must be set on the
    // design by then, as for render blocks.
    QASSERT(resources);
    EmitterComponentDef* def = new EmitterComponentDef(r.GetName());
    def->m_maxEmitters = r.Int("maxemitters", 1);
    // A reference into the definition, so the assignments below fill m_params directly and nothing
    // has to be copied back.
    ParticleEmitterParams& p = def->m_params;
    p.pattern = r.Int("pattern", 0);
    // The key is spelt "frequence" in emitter blocks, whereas spawner blocks use "frequency";
    // existing design files depend on the spelling each parser reads.
    p.frequency = r.Float("frequence", 0.0f);
    p.quantity = r.Int("quantity", 50);
    p.fade = r.Float("fade", 0.01f);
    p.radius = r.Float("radius", 1.0f);
    p.rotateSpeed = r.Float("rotatespeed", 0.0f);
    p.shrink = r.Float("shrink", 0.0f);
    p.pointSize = r.Float("pointsize", 15.0f);
    p.heightOffset = r.Float("heightoffset", 0.0f);
    p.texture = resources->GetTexture(r.String("texture"));
    p.shader = resources->GetShader(r.String("shader"));
    Append(r, def);
}

void ParseActor(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    ActorDef* pDef = new ActorDef(r.GetName());
    // The entity is optional, but a name that is given must already be defined, as for the
    // weapon's powerup.
    pDef->m_noActionObject = ReadOptionalEntity(r, "noaction", "pDef->m_noActionObject");
    Append(r, pDef);
}

void ParseSpriteAnimation(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    SpriteAnimationDef* def = new SpriteAnimationDef(r.GetName());
    def->m_frame = r.Int("frame", 0);
    Append(r, def);
}

void ParseAttach(Design& design, TextSerializer& file, int block) {
    const BlockReader r(design, file, block);
    Append(r, new AttachDef(r.GetName()));
}

} // namespace

// The arrays are indexed by component type and passed by reference, so their length is part of the
// type. Only the entries assigned here are written; the others keep what the caller put there, so
// the caller has to initialise both arrays. A new component type needs an entry here and, if it
// has a class, a case in GetComponentFactory.
void FillComponentParsers(DesignBlockFn (&parsers)[NUM_COMPONENT_TYPES],
                          DesignBlockFn (&linkers)[NUM_COMPONENT_TYPES]) {
    parsers[CT_RENDER] = ParseRender;
    parsers[CT_MOVE] = ParseMove;
    parsers[CT_BODY] = ParseBody;
    parsers[CT_TRIGGERBODY] = ParseTriggerBody;
    parsers[CT_AI] = ParseAI;
    parsers[CT_LIGHT] = ParseLight;
    parsers[CT_WEAPON] = ParseWeapon;
    parsers[CT_COMBAT] = ParseCombat;
    parsers[CT_EXPLODE] = ParseExplode;
    parsers[CT_SCRIPT] = ParseScript;
    parsers[CT_ANIMATION] = ParseAnimation;
    parsers[CT_LIFE] = ParseLife;
    parsers[CT_MANA] = ParseMana;
    parsers[CT_COLLECTABLE] = ParseCollectable;
    parsers[CT_SPAWN] = ParseSpawn;
    parsers[CT_MINIMAP] = ParseMinimap;
    parsers[CT_INTERACTIVE] = ParseInteractive;
    parsers[CT_POWERUP] = ParsePowerup;
    parsers[CT_INVENTORY] = ParseInventory;
    parsers[CT_EMITTER] = ParseEmitter;
    parsers[CT_ACTOR] = ParseActor;
    parsers[CT_SPRITEANIMATION] = ParseSpriteAnimation;
    parsers[CT_ATTACH] = ParseAttach;
    // Inventory is the one type given a second pass, as it alone may name entities placed after
    // its own block.
    linkers[CT_INVENTORY] = LinkInventory;
}
