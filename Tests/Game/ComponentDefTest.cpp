// Every component block read into its definition: keys, defaults, the odd value forms, the
// owned sub-objects, and the malformed values that stop the load with their message.
#include "DesignFixture.h"

#include "Physics/Shape.h"

#include <functional>

namespace {

using ComponentDefTest = DesignFixture;

// Loads short design texts and compares the definitions they give with values written out by hand.
// Well-formed texts go through RunReadCases, which loads one at a time and passes the fixture to
// the case's check. The check fetches definitions by block name and class, and looks at the
// recorded resource requests to see what the load asked for. Malformed texts stand in one table at
// the end, and there the load must stop with a message that names the failed expression and its
// place.
struct ReadCase {
    const char* name;
    std::string text;
    std::function<void(DesignFixture&)> check;
};

// The checks capture nothing and reach the design only through the fixture passed to them, so a
// case cannot see definitions left over from the one before. The trace names the case when a check
// fails.
void RunReadCases(DesignFixture& f, const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old design goes first because its definitions hold materials that came from the
        // recorder, which is replaced on the next line.
        f.m_design.reset();
        // A new recorder starts with empty lists, so index 0 in a check is the first request of
        // its own case.
        f.m_resources = RecordingResources();
        f.Load(c.text);
        c.check(f);
    }
}

// The type is checked before the cast, since static_cast accepts any Shape and would read the
// fields of a box as a radius.
const ShapeCircle* AsCircle(const Shape* shape) {
    EXPECT_TRUE(shape && shape->GetType() == SHAPE_CIRCLE);
    return static_cast<const ShapeCircle*>(shape);
}

// The counterpart for boxes. The returned shape stores half sizes, so its fields are half of the
// width and height written in the design.
const ShapeAAB* AsBox(const Shape* shape) {
    EXPECT_TRUE(shape && shape->GetType() == SHAPE_AAB);
    return static_cast<const ShapeAAB*>(shape);
}

TEST_F(ComponentDefTest, RenderKeysDefaultsAndValueForms) {
    RunReadCases(*this, {
        {"defaults", "[R]\ntype = Render\nmodelfile = Cube\nshaderfile = Basic\n",
         [](DesignFixture& f) {
             const RenderDef* d = f.Def<RenderDef>("R");
             // One block makes one material request. The assertion is fatal because the next line
             // takes a reference to the first entry.
             ASSERT_EQ(f.m_resources.m_materials.size(), 1u);
             const auto& call = f.m_resources.m_materials[0];
             EXPECT_EQ(call.model, "Cube");
             EXPECT_EQ(call.shader, "Basic");
             // Texture keys that are left out still reach the resource call, as empty names.
             EXPECT_EQ(call.diffuse, "");
             EXPECT_EQ(call.normal, "");
             EXPECT_EQ(call.effect, "");
             EXPECT_EQ(call.colour, glm::vec3(1, 1, 1));
             EXPECT_NE(d->material, nullptr);
             EXPECT_EQ(d->m_scale, glm::vec3(1, 1, 1));
             EXPECT_EQ(d->m_texCoordXScale, 1.0f);
             EXPECT_EQ(d->m_texCoordYScale, 1.0f);
             EXPECT_EQ(d->m_shininess, 20.0f);
             EXPECT_EQ(d->m_alpha, 1.0f);
             // The order is 2 and not 0 when the key is missing, unlike most whole numbers read in
             // these tests.
             EXPECT_EQ(d->m_order, 2);
             EXPECT_FALSE(d->m_alwaysDrawn);
         }},
        {"every key", "[R]\ntype = Render\nmodelfile = Models/Hero.qmd\ntexturefile = Tex/a.png\n"
                      "shaderfile = Skinned\nnormalfile = Tex/n.png\neffectfile = Tex/e.png\n"
                      "color = (1|0|0)\nscale = (2|3|4)\ntexcoordxscale = 2\ntexcoordyscale = 3\n"
                      "shininess = 5\nalpha = 0.5\norder = 7\nalwaysdrawn = 1\n",
         [](DesignFixture& f) {
             const RenderDef* d = f.Def<RenderDef>("R");
             const auto& call = f.m_resources.m_materials.at(0);
             EXPECT_EQ(call.model, "Models/Hero.qmd");
             // The texturefile key arrives as the diffuse texture of the request. Normal and
             // effect textures have keys of their own.
             EXPECT_EQ(call.diffuse, "Tex/a.png");
             EXPECT_EQ(call.shader, "Skinned");
             EXPECT_EQ(call.normal, "Tex/n.png");
             EXPECT_EQ(call.effect, "Tex/e.png");
             // The colour keeps the order in which it is written, (1|0|0) giving (1, 0, 0),
             // whereas the scale below is rotated.
             EXPECT_EQ(call.colour, glm::vec3(1, 0, 0));
             // (a|b|c) is stored as (b, c, a).
             EXPECT_EQ(d->m_scale, glm::vec3(3, 4, 2));
             EXPECT_EQ(d->m_texCoordXScale, 2.0f);
             EXPECT_EQ(d->m_texCoordYScale, 3.0f);
             EXPECT_EQ(d->m_shininess, 5.0f);
             EXPECT_EQ(d->m_alpha, 0.5f);
             EXPECT_EQ(d->m_order, 7);
             EXPECT_TRUE(d->m_alwaysDrawn);
         }},
        {"plain scale", "[R]\ntype = Render\nshaderfile = Basic\nscale = 2\ncolor = Tint( 0.5 | 0.25 | 1 )\n",
         [](DesignFixture& f) {
             // A plain number fills all three axes, so the rotation of the three-value form makes
             // no difference here.
             EXPECT_EQ(f.Def<RenderDef>("R")->m_scale, glm::vec3(2, 2, 2));
             // A name in front of the parentheses and spaces around the numbers are accepted:
             // Tint( 0.5 | 0.25 | 1 ) reads like (0.5|0.25|1).
             EXPECT_EQ(f.m_resources.m_materials.at(0).colour, glm::vec3(0.5f, 0.25f, 1.0f));
         }},
    });
}

TEST_F(ComponentDefTest, MoveBodyTriggerAILight) {
    RunReadCases(*this, {
        {"move defaults", "[M]\ntype = Move\n",
         [](DesignFixture& f) {
             const MoveDef* d = f.Def<MoveDef>("M");
             // A Move block without keys loads and gives an entity that cannot travel, since its
             // speed is 0. No key is required here, in contrast to the shape and mass of a body.
             EXPECT_EQ(d->m_speed, 0.0f);
             EXPECT_EQ(d->m_sound, "");
             EXPECT_EQ(d->m_soundInterval, 1.0f);
         }},
        {"move keys", "[M]\ntype = Move\nspeed = 4.5\nsound = Steps\nsoundinterval = 0.25\n",
         [](DesignFixture& f) {
             const MoveDef* d = f.Def<MoveDef>("M");
             EXPECT_EQ(d->m_speed, 4.5f);
             EXPECT_EQ(d->m_sound, "Steps");
             EXPECT_EQ(d->m_soundInterval, 0.25f);
         }},
        {"body circle defaults", "[B]\ntype = Body\nshape = Circle\nmass = 2\n",
         [](DesignFixture& f) {
             // The case gives only shape and mass, which a moving body cannot do without: a
             // missing shape or a mass of 0 stops the load, as the malformed cases show.
             // Everything else has a default.
             const BodyDef* d = f.Def<BodyDef>("B");
             EXPECT_EQ(d->m_friction, 0.1f);
             EXPECT_EQ(d->m_restitution, 0.1f);
             EXPECT_EQ(d->m_damping, 0.9f);
             EXPECT_EQ(d->m_mass, 2.0f);
             EXPECT_FALSE(d->staticShape);
             EXPECT_FALSE(d->m_ignoreFriendly);
             // The default radius of 0.5 makes a circle as wide as the default box, whose half
             // width is also 0.5.
             EXPECT_EQ(AsCircle(d->m_shape)->m_radius, 0.5f);
         }},
        {"body box halves its size", "[B]\ntype = Body\nshape = Square\nwidth = 2\nheight = 3\nstatic = 1\n"
                                     "friction = 0.5\nrestitution = 1\ndamping = 1\nignorefriendly = 1\n",
         [](DesignFixture& f) {
             const BodyDef* d = f.Def<BodyDef>("B");
             EXPECT_TRUE(d->staticShape);
             // A static body may leave its mass out. The field then stays 0, which would be
             // refused for a body that moves.
             EXPECT_EQ(d->m_mass, 0.0f);
             EXPECT_EQ(d->m_friction, 0.5f);
             EXPECT_EQ(d->m_restitution, 1.0f);
             EXPECT_EQ(d->m_damping, 1.0f);
             EXPECT_TRUE(d->m_ignoreFriendly);
             const ShapeAAB* box = AsBox(d->m_shape);
             // Width 2 and height 3 are stored as half sizes, 1 and 1.5. Code that reads the shape
             // must not halve them again.
             EXPECT_EQ(box->m_halfWidth, 1.0f);
             EXPECT_EQ(box->m_halfHeight, 1.5f);
         }},
        {"lower-case circle is a box", "[B]\ntype = Body\nshape = circle\nmass = 1\nradius = 3\n",
         [](DesignFixture& f) {
             // The shape name is case-sensitive. Here circle, like Square and Box in the
             // neighbouring cases, gives a box, so radius = 3 has no effect and the sides fall
             // back to 1, stored as 0.5.
             const ShapeAAB* box = AsBox(f.Def<BodyDef>("B")->m_shape);
             EXPECT_EQ(box->m_halfWidth, 0.5f);
             EXPECT_EQ(box->m_halfHeight, 0.5f);
         }},
        {"trigger", "[T]\ntype = TriggerBody\nshape = Circle\nradius = 2\n[U]\ntype = TriggerBody\nshape = Box\n",
         [](DesignFixture& f) {
             // Trigger bodies read their shape by the same rules as bodies but need no mass.
             // Circle gives a circle, while Box, with no size given, gives half sides of 0.5.
             EXPECT_EQ(AsCircle(f.Def<TriggerBodyDef>("T")->m_shape)->m_radius, 2.0f);
             EXPECT_EQ(AsBox(f.Def<TriggerBodyDef>("U")->m_shape)->m_halfWidth, 0.5f);
         }},
        {"ai", "[A]\ntype = AI\n[B]\ntype = AI\nupdateinterval = 0.5\nbehaviorname = Chase\n",
         [](DesignFixture& f) {
             // Two blocks in one text: the first shows the defaults and the second the keys. An AI
             // without a behaviour name still loads, with an empty one.
             EXPECT_EQ(f.Def<AIDef>("A")->m_updateInterval, 1.0f);
             EXPECT_EQ(f.Def<AIDef>("A")->m_behaviorName, "");
             EXPECT_EQ(f.Def<AIDef>("B")->m_updateInterval, 0.5f);
             EXPECT_EQ(f.Def<AIDef>("B")->m_behaviorName, "Chase");
         }},
        {"light", "[L]\ntype = Light\n[K]\ntype = Light\nradius = 3\nheight = 2\ncolor = (0|0.5|1)\n"
                  "[J]\ntype = Light\ncolor = 1,0,0\n",
         [](DesignFixture& f) {
             // L shows the defaults, K the keys, and J the colour form that is not understood.
             const LightDef* l = f.Def<LightDef>("L");
             EXPECT_EQ(l->m_radius, 5.0f);
             EXPECT_EQ(l->m_height, 1.0f);
             EXPECT_EQ(l->m_colour, glm::vec3(1, 1, 1));
             const LightDef* k = f.Def<LightDef>("K");
             EXPECT_EQ(k->m_radius, 3.0f);
             EXPECT_EQ(k->m_height, 2.0f);
             // A light takes its colour in parentheses, as a render block does. The first number
             // is 0 here, so a swapped order of the three would show.
             EXPECT_EQ(k->m_colour, glm::vec3(0, 0.5f, 1));
             // Without parentheses the colour silently stays white.
             EXPECT_EQ(f.Def<LightDef>("J")->m_colour, glm::vec3(1, 1, 1));
         }},
    });
}

TEST_F(ComponentDefTest, Weapons) {
    // The blocks that weapons refer to stand first in the text. Names are looked up while reading,
    // and the spawn list cases below show that an entity defined later is not found.
    const std::string entities = "[Rock]\ntype = Entity\n[Boost]\ntype = Entity\n[Wall]\ntype = Entity\n";
    RunReadCases(*this, {
        {"melee defaults", "[W]\ntype = Weapon\nweapontype = Melee\n",
         [](DesignFixture& f) {
             const WeaponDef* d = f.Def<WeaponDef>("W");
             EXPECT_EQ(d->m_sound, "");
             EXPECT_EQ(d->m_powerup, nullptr);
             EXPECT_EQ(d->m_cooldown, 0.0f);
             // The number of animation types serves as the value for no animation, so it must not
             // be used as an index.
             EXPECT_EQ(d->m_animation, NUM_ANIMATION_TYPES);
             EXPECT_EQ(d->m_startAttackTime, 0.0f);
             EXPECT_EQ(d->m_endAttackTime, 0.0f);
             EXPECT_EQ(d->m_damage, 0);
             EXPECT_EQ(d->m_manaCost, 0.0f);
             // A penalty of 0 is the strictest one, not the absence of one: the combat tests show
             // that it disables movement during the attack.
             EXPECT_EQ(d->m_movePenalty, 0.0f);
             EXPECT_FALSE(d->m_droppable);
             // Of the two flags only this one is on by default. A gun meant to fire once per order
             // has to say continuous = 0.
             EXPECT_TRUE(d->m_continuous);
             EXPECT_EQ(d->m_weaponSlot, 0);
             EXPECT_EQ(d->m_icon, "");
             ASSERT_NE(d->m_weaponType, nullptr);
             // The kind tells which class stands behind the base pointer. Melee is checked by kind
             // alone, while the missile and spawn cases go on to cast.
             EXPECT_EQ(d->m_weaponType->m_kind, WEAPON_MELEE);
         }},
        {"missile with every key", entities +
             "[W]\ntype = Weapon\nweapontype = Missile\nmissile = Rock\nnozzle = 0.5, -1\nspeed = 12\n"
             "sound = Zap\ncooldown = 0.5\nmanacost = 10\nmovepenalty = 0.5\ndamage = 3\ndroppable = 1\n"
             "continuous = 0\nweaponslot = 1\npowerup = Boost\nanimation = attack\nicon = GunIcon\n"
             "startattacktime = 0.1\nendattacktime = 0.2\n",
         [](DesignFixture& f) {
             const WeaponDef* d = f.Def<WeaponDef>("W");
             EXPECT_EQ(d->m_sound, "Zap");
             EXPECT_EQ(d->m_cooldown, 0.5f);
             EXPECT_EQ(d->m_manaCost, 10.0f);
             EXPECT_EQ(d->m_movePenalty, 0.5f);
             EXPECT_EQ(d->m_damage, 3);
             EXPECT_TRUE(d->m_droppable);
             EXPECT_FALSE(d->m_continuous);
             EXPECT_EQ(d->m_weaponSlot, 1);
             // The name has been resolved to the entity's definition itself, so the pointers are
             // compared and not the names.
             EXPECT_EQ(d->m_powerup, f.Entity("Boost"));
             // Animation names are written in lower case in the design, and attack is turned into
             // the matching enum value.
             EXPECT_EQ(d->m_animation, ANIM_ATTACK);
             EXPECT_EQ(d->m_icon, "GunIcon");
             EXPECT_EQ(d->m_startAttackTime, 0.1f);
             EXPECT_EQ(d->m_endAttackTime, 0.2f);
             // This must hold before the cast below, which does not check the class, so a mismatch
             // ends the check here.
             ASSERT_EQ(d->m_weaponType->m_kind, WEAPON_MISSILE);
             const MissileWeapon* m = static_cast<const MissileWeapon*>(d->m_weaponType);
             EXPECT_EQ(m->m_missile, f.Entity("Rock"));
             // Spaces after the comma are skipped and negative offsets are kept: 0.5, -1 becomes
             // (0.5, -1).
             EXPECT_EQ(m->m_nozzle, glm::vec2(0.5f, -1.0f));
             EXPECT_EQ(m->m_speed, 12.0f);
         }},
        {"missile nozzle needs two numbers", entities + "[W]\ntype = Weapon\nweapontype = Missile\nmissile = Rock\n"
                                                        "nozzle = 1,2,3\nanimation = Nonsense\n",
         [](DesignFixture& f) {
             const WeaponDef* d = f.Def<WeaponDef>("W");
             // A nozzle of three numbers is dropped as a whole, leaving (0, 0) and not (1, 2). The
             // unknown animation name likewise falls back to none. Neither stops the load, unlike
             // wrong dimensions of a spawn weapon.
             EXPECT_EQ(static_cast<const MissileWeapon*>(d->m_weaponType)->m_nozzle, glm::vec2(0, 0));
             EXPECT_EQ(d->m_animation, NUM_ANIMATION_TYPES);
         }},
        {"spawn weapon", entities + "[W]\ntype = Weapon\nweapontype = Spawn\nobject = Wall\ndimensions = 3, 1\n"
                                    "nozzle = 1,0\n[V]\ntype = Weapon\nweapontype = Spawn\nobject = Wall\n"
                                    "dimensions = -1,2\nspacing = 4\n",
         [](DesignFixture& f) {
             const SpawnWeapon* s = static_cast<const SpawnWeapon*>(f.Def<WeaponDef>("W")->m_weaponType);
             ASSERT_EQ(s->m_kind, WEAPON_SPAWN);
             EXPECT_EQ(s->m_object, f.Entity("Wall"));
             EXPECT_EQ(s->m_objectDimensions, glm::ivec2(3, 1));
             EXPECT_EQ(s->m_nozzle, glm::vec2(1, 0));
             // W leaves the spacing out and gets 2, while V sets 4. The two blocks share a case so
             // that default and key can be compared.
             EXPECT_EQ(s->m_spacing, 2.0f);
             const SpawnWeapon* v = static_cast<const SpawnWeapon*>(f.Def<WeaponDef>("V")->m_weaponType);
             // A side of -1 is kept as written. The loader refuses sides of 0 and sides whose
             // absolute value is beyond the limit, and SpawnGridPoints gives no points when it
             // gets a negative count.
             EXPECT_EQ(v->m_objectDimensions, glm::ivec2(-1, 2));
             EXPECT_EQ(v->m_spacing, 4.0f);
         }},
    });
}

TEST_F(ComponentDefTest, CombatExplodeScriptLifeManaCollectable) {
    RunReadCases(*this, {
        {"combat", "[C]\ntype = Combat\n", [](DesignFixture& f) { EXPECT_EQ(f.Def<CombatDef>("C")->type, CT_COMBAT); }},
        {"explode", "[Boom]\ntype = Entity\n[X]\ntype = Explode\n[Y]\ntype = Explode\nradius = 2\n"
                    "explodeoncontact = 1\nignorefriendly = 0\nignoreself = 0\nexplosion = Boom\n",
         [](DesignFixture& f) {
             const ExplodeDef* x = f.Def<ExplodeDef>("X");
             // With no keys the radius is 0 and contact does not set the explosion off, yet both
             // ignore flags are on. Y turns each of these values round, so a flag that was not
             // read would show.
             EXPECT_EQ(x->m_radius, 0.0f);
             EXPECT_FALSE(x->m_explodeOnContact);
             EXPECT_TRUE(x->m_ignoreFriendly);
             EXPECT_TRUE(x->m_ignoreSelf);
             // No explosion entity is needed. A name that is given is resolved to its definition,
             // as Y shows.
             EXPECT_EQ(x->m_explosion, nullptr);
             const ExplodeDef* y = f.Def<ExplodeDef>("Y");
             EXPECT_EQ(y->m_radius, 2.0f);
             EXPECT_TRUE(y->m_explodeOnContact);
             EXPECT_FALSE(y->m_ignoreFriendly);
             EXPECT_FALSE(y->m_ignoreSelf);
             EXPECT_EQ(y->m_explosion, f.Entity("Boom"));
         }},
        {"script", "[S]\ntype = Script\n", [](DesignFixture& f) { EXPECT_EQ(f.Def<ScriptDef>("S")->m_messageHandler, ""); }},
        {"life", "[L]\ntype = Life\n[Q]\ntype = Life\nhealth = 5\nlifetime = 2\nfade = 1\nfadetype = Quadratic\n"
                 "[I]\ntype = Life\nfadetype = Inverse\nfade = 1\nlifetime = 3\n[N]\ntype = Life\nfadetype = quadratic\nlifetime = 4\n",
         [](DesignFixture& f) {
             const LifeDef* l = f.Def<LifeDef>("L");
             // An entity with a bare Life block has 1 health, so a single point of damage uses it
             // up.
             EXPECT_EQ(l->m_health, 1);
             // The default is negative because 0 is a lifetime that can be written. The conditions
             // in the malformed cases tell the two apart by lifetime >= 0.
             EXPECT_EQ(l->m_lifetime, -1.0f);
             EXPECT_FALSE(l->m_fade);
             EXPECT_EQ(l->m_fadeType, FADE_LINEAR);
             // The factor is worked out only for the quadratic fade and otherwise stays 1.
             EXPECT_EQ(l->m_quadraticFactor, 1.0f);
             const LifeDef* q = f.Def<LifeDef>("Q");
             EXPECT_EQ(q->m_health, 5);
             EXPECT_EQ(q->m_lifetime, 2.0f);
             EXPECT_TRUE(q->m_fade);
             EXPECT_EQ(q->m_fadeType, FADE_QUADRATIC);
             // The factor is 1 / (lifetime * lifetime), here 1 / (2 * 2) = 0.25. Very short
             // lifetimes make the quotient infinite, which is why the loader tests it.
             EXPECT_EQ(q->m_quadraticFactor, 0.25f);
             // The inverse fade is accepted here because the block has both fade = 1 and a
             // lifetime. Without either of them the load stops.
             EXPECT_EQ(f.Def<LifeDef>("I")->m_fadeType, FADE_INVERSE);
             // Fade names are case-sensitive, and one that is not recognised means linear. The
             // factor therefore stays 1, although a lifetime of 4 would give 0.0625 for a real
             // quadratic fade.
             EXPECT_EQ(f.Def<LifeDef>("N")->m_fadeType, FADE_LINEAR);
             EXPECT_EQ(f.Def<LifeDef>("N")->m_quadraticFactor, 1.0f);
         }},
        {"mana", "[M]\ntype = Mana\n[Puff]\ntype = Entity\n[N]\ntype = Mana\nmana = 50\nregen = 2\nregendelay = 3\n"
                 "nomana = Puff\n",
         [](DesignFixture& f) {
             const ManaDef* m = f.Def<ManaDef>("M");
             // A Mana block without keys is a working pool: 100 mana that regenerates at 1, after
             // a delay of 1. The combat tests set regen = 0 to get exact sums.
             EXPECT_EQ(m->m_mana, 100.0f);
             EXPECT_EQ(m->m_regen, 1.0f);
             EXPECT_EQ(m->m_regenDelay, 1.0f);
             // The entity for missing mana is optional, and null means that none was named.
             EXPECT_EQ(m->m_noMana, nullptr);
             const ManaDef* n = f.Def<ManaDef>("N");
             EXPECT_EQ(n->m_mana, 50.0f);
             EXPECT_EQ(n->m_regen, 2.0f);
             EXPECT_EQ(n->m_regenDelay, 3.0f);
             EXPECT_EQ(n->m_noMana, f.Entity("Puff"));
         }},
        {"collectable", "[C]\ntype = Collectable\n[D]\ntype = Collectable\nbyplayer = 0\nbyenemy = 1\n"
                        "byneutral = 2\nvalue = 10\n[E]\ntype = Collectable\nbyplayer = true\n",
         [](DesignFixture& f) {
             const CollectableDef* c = f.Def<CollectableDef>("C");
             // Only the player flag is on by default. A coin meant for enemies alone therefore has
             // to switch it off, as D does with byplayer = 0.
             EXPECT_TRUE(c->m_byPlayer);
             EXPECT_FALSE(c->m_byEnemy);
             EXPECT_FALSE(c->m_byNeutral);
             EXPECT_EQ(c->m_value, 0);
             const CollectableDef* d = f.Def<CollectableDef>("D");
             EXPECT_FALSE(d->m_byPlayer);
             EXPECT_TRUE(d->m_byEnemy);
             // Flags are read as whole numbers, and one other than 0 counts as set, so 2 means
             // true just as 1 does.
             EXPECT_TRUE(d->m_byNeutral);
             EXPECT_EQ(d->m_value, 10);
             // Booleans are integers: "true" reads as 0.
             EXPECT_FALSE(f.Def<CollectableDef>("E")->m_byPlayer);
         }},
    });
}

TEST_F(ComponentDefTest, AnimationClips) {
    RunReadCases(*this, {
        {"clips in type then list order",
         "[A]\ntype = Animation\nfilmclip = Frames(0|120)\nspeed = 2\n"
         "attack = Swing(40|60|once|Idle1|0.5)\n"
         "idle = Idle1(0|10|L), Idle2(10|20|loop|Idle1)\nmove = Walk(20|40|l|Idle2|1.5)\n"
         "defaultanimation = move\n",
         [](DesignFixture& f) {
             const AnimationDef* d = f.Def<AnimationDef>("A");
             EXPECT_EQ(d->m_speed, 2.0f);
             EXPECT_EQ(d->m_firstFrame, 0);
             EXPECT_EQ(d->m_lastFrame, 120);
             EXPECT_EQ(d->defaultAnimation, ANIM_MOVE);
             ASSERT_EQ(d->filmClips.size(), 4u);
             // The text lists attack first, but the clips are stored by type, idle before move
             // before attack, and within a type in list order. Swing may name Idle1 as its next
             // clip although Idle1 stands further down in the text.
             const char* names[] = {"Idle1", "Idle2", "Walk", "Swing"};
             const AnimationType types[] = {ANIM_IDLE, ANIM_IDLE, ANIM_MOVE, ANIM_ATTACK};
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(d->filmClips[i].m_name, names[i]);
                 EXPECT_EQ(d->filmClips[i].m_type, types[i]);
             }
             const FilmClip& walk = d->filmClips[2];
             EXPECT_EQ(walk.m_start, 20);
             EXPECT_EQ(walk.m_end, 40);
             // The case writes the looping mode as L, loop and l, and mode 0 stands for it. The
             // word once gives 1.
             EXPECT_EQ(walk.m_mode, 0);
             EXPECT_EQ(walk.m_next, "Idle2");
             // The values in parentheses are start, end, mode, next clip and play time. The last
             // two may be left out, as the checks on Idle1 below show.
             EXPECT_EQ(walk.m_playTime, 1.5f);
             EXPECT_EQ(d->filmClips[3].m_mode, 1);
             EXPECT_EQ(d->filmClips[0].m_playTime, 1.0f);
             EXPECT_EQ(d->filmClips[0].m_next, "");
             // The first clip listed for a type is the one it starts with, so Idle1 is chosen and
             // not Idle2.
             EXPECT_EQ(d->startingAnimation[ANIM_IDLE], "Idle1");
             EXPECT_EQ(d->startingAnimation[ANIM_MOVE], "Walk");
             EXPECT_EQ(d->startingAnimation[ANIM_ATTACK], "Swing");
             // A type without clips has an empty name here, which a reader has to expect before
             // looking the clip up.
             EXPECT_EQ(d->startingAnimation[ANIM_DEATH], "");
         }},
        {"upper-case mode, default idle", "[A]\ntype = Animation\nfilmclip = (0|5)\ndeath = Die(0|5|ONCE)\n"
                                          "special = Spin(0|5|LOOP)\n",
         [](DesignFixture& f) {
             const AnimationDef* d = f.Def<AnimationDef>("A");
             // Idle is the default even though this block has no idle clip.
             EXPECT_EQ(d->defaultAnimation, ANIM_IDLE);
             ASSERT_EQ(d->filmClips.size(), 2u);
             // Special comes before death in type order, so Spin is first although Die is written
             // above it.
             EXPECT_EQ(d->filmClips[0].m_name, "Spin");
             // The mode is read without regard to case: LOOP gives 0 here and ONCE gives 1 below.
             EXPECT_EQ(d->filmClips[0].m_mode, 0);
             EXPECT_EQ(d->filmClips[1].m_mode, 1);
         }},
    });
}

TEST_F(ComponentDefTest, SpawnRangesPatternsAndLists) {
    const std::string goblins = "[Goblin]\ntype = Entity\n[Orc]\ntype = Entity\n";
    // The text ends inside the S block, so a case can append one more key to an otherwise complete
    // spawn definition.
    const std::string pointSpawn = goblins + "[S]\ntype = Spawn\npattern = Point\nspawn = Goblin\n";
    struct FrequencyRow {
        // Null leaves the key out, which is different from giving it an empty value.
        const char* value;
        // First and second value as stored. A plain number replaces only the first, so 3 gives (3,
        // 1) with the second left at its default.
        glm::vec2 expected;
        // Tells whether the range flag is set. Only then do both values form a range, so (3, 1) is
        // not one that runs backwards.
        bool range;
    };
    const FrequencyRow rows[] = {
        {"(2|5)", {2, 5}, true}, {"3", {3, 1}, false}, {"2,5", {2, 1}, false}, {nullptr, {1, 1}, false},
        {"Every( 0.5 | 4 ), ignored", {0.5f, 4}, true},
    };
    // A list in parentheses is what makes a range. The text 2,5 has none and reads as the plain
    // number 2, and of several items in a row only the first is used, so the word ignored has no
    // effect.
    for (const FrequencyRow& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "missing");
        Load(pointSpawn + (row.value ? std::string("frequency = ") + row.value + "\n" : std::string()));
        const SpawnDef* d = Def<SpawnDef>("S");
        EXPECT_EQ(d->m_frequency, row.expected);
        EXPECT_EQ((d->m_rangeFlags & SPAWN_RANGE_FREQUENCY) != 0, row.range);
    }

    RunReadCases(*this, {
        {"defaults", pointSpawn,
         [](DesignFixture& f) {
             const SpawnDef* d = f.Def<SpawnDef>("S");
             // No limit on the number of waves has to be given, and the key's default is 0.
             // Negative values are refused.
             EXPECT_EQ(d->m_maxSpawns, 0);
             EXPECT_EQ(d->m_numPerSpawn, glm::ivec2(1, 1));
             EXPECT_EQ(d->m_velocity, glm::vec2(0, 1));
             // The default direction spans 0 to 360 although its range flag is off, so a reader
             // must look at the flag before treating the pair as a range.
             EXPECT_EQ(d->m_direction, glm::vec2(0, 360.0f));
             // A single name in the spawn list sets no flag either. It takes two or more to choose
             // from, as in the next case.
             EXPECT_EQ(d->m_rangeFlags, 0);
             ASSERT_EQ(d->m_entities.size(), 1u);
             EXPECT_EQ(d->m_entities[0], f.Entity("Goblin"));
             ASSERT_NE(d->m_pattern, nullptr);
             EXPECT_EQ(d->m_pattern->m_kind, SPAWN_PATTERN_POINT);
         }},
        {"every range and a circle", goblins +
             "[S]\ntype = Spawn\nmaxspawns = 8\nnumperspawn = (2|4)\nvelocity = (1|3)\ndirection = (10|20)\n"
             "pattern = Circle\nradius = (1|2)\nangle = 1.5\nspawn = Goblin, Orc\n",
         [](DesignFixture& f) {
             const SpawnDef* d = f.Def<SpawnDef>("S");
             EXPECT_EQ(d->m_maxSpawns, 8);
             EXPECT_EQ(d->m_numPerSpawn, glm::ivec2(2, 4));
             EXPECT_EQ(d->m_velocity, glm::vec2(1, 3));
             EXPECT_EQ(d->m_direction, glm::vec2(10, 20));
             // Each key in parentheses sets its own bit, and the two names in the list set the one
             // for entities. The frequency is left out, so its bit must be missing, which
             // comparing the whole mask also checks.
             EXPECT_EQ(d->m_rangeFlags, SPAWN_RANGE_NUMPERSPAWN | SPAWN_RANGE_VELOCITY | SPAWN_RANGE_DIRECTION |
                                            SPAWN_RANGE_ENTITIES);
             ASSERT_EQ(d->m_entities.size(), 2u);
             // The list order is kept, and each name is resolved to its definition.
             EXPECT_EQ(d->m_entities[1], f.Entity("Orc"));
             ASSERT_EQ(d->m_pattern->m_kind, SPAWN_PATTERN_CIRCLE);
             const SpawnPatternCircle* c = static_cast<const SpawnPatternCircle*>(d->m_pattern);
             EXPECT_EQ(c->m_radiusMin, 1.0f);
             EXPECT_EQ(c->m_radiusMax, 2.0f);
             // The circle keeps its own range markers, as radius and angle belong to the pattern
             // and have no bit in m_rangeFlags.
             EXPECT_EQ(c->m_radiusIsRange, 1);
             EXPECT_EQ(c->m_angleMin, 1.5f);
             // The plain angle 1.5 replaces only the lower value. The upper one stays at its
             // default of 360 and, with the marker at 0, does not form a range.
             EXPECT_EQ(c->m_angleMax, 360.0f);
             EXPECT_EQ(c->m_angleIsRange, 0);
         }},
        {"plain numperspawn reads an integer", goblins + "[S]\ntype = Spawn\npattern = Point\nspawn = Orc\n"
                                                         "numperspawn = 2.7\n",
         [](DesignFixture& f) { EXPECT_EQ(f.Def<SpawnDef>("S")->m_numPerSpawn, glm::ivec2(2, 1)); }},
    });
}

TEST_F(ComponentDefTest, MinimapInteractivePowerupInventory) {
    // The entities named by the cases below, as an icon, an object to build, a pickup or a weapon.
    // Each case that refers to one puts this text in front of its own.
    const std::string entities = "[Bridge]\ntype = Entity\n[Hand]\ntype = Entity\n[Gun]\ntype = Entity\n";
    RunReadCases(*this, {
        {"minimap", "[M]\ntype = Minimap\n[N]\ntype = Minimap\ncolor = 1,0.5,0\nalwaysvisible = 1\n"
                    "[O]\ntype = Minimap\ncolor = (1|0|0)\n[P]\ntype = Minimap\ncolor = 1,1\n",
         [](DesignFixture& f) {
             EXPECT_EQ(f.Def<MinimapDef>("M")->m_colour, glm::vec3(0, 0, 0));
             EXPECT_FALSE(f.Def<MinimapDef>("M")->m_alwaysVisible);
             // The minimap reads its colour as a comma list, the reverse of lights and render
             // blocks, which want parentheses.
             EXPECT_EQ(f.Def<MinimapDef>("N")->m_colour, glm::vec3(1, 0.5f, 0));
             EXPECT_TRUE(f.Def<MinimapDef>("N")->m_alwaysVisible);
             // The form in parentheses is not understood here and leaves the default black. So
             // does a list of two numbers in P. Unlike a bad render colour, neither stops the
             // load.
             EXPECT_EQ(f.Def<MinimapDef>("O")->m_colour, glm::vec3(0, 0, 0));
             EXPECT_EQ(f.Def<MinimapDef>("P")->m_colour, glm::vec3(0, 0, 0));
         }},
        {"interactive pickup defaults", "[I]\ntype = Interactive\naction = Pickup\n",
         [](DesignFixture& f) {
             const InteractiveDef* d = f.Def<InteractiveDef>("I");
             // With only an action given, the object can be used from a range of 1 within an arc
             // of 10, at once and free of charge.
             EXPECT_EQ(d->m_range, 1.0f);
             EXPECT_EQ(d->m_arc, 10.0f);
             EXPECT_EQ(d->m_delay, 0.0f);
             EXPECT_EQ(d->m_manaCost, 0.0f);
             EXPECT_FALSE(d->m_disableMove);
             // Interrupting and cancelling are allowed unless the design forbids them, while
             // blocking movement has to be asked for. The next case reverses all three.
             EXPECT_TRUE(d->m_interruptible);
             EXPECT_TRUE(d->m_cancellable);
             EXPECT_EQ(d->m_startSound, "");
             EXPECT_EQ(d->m_endSound, "");
             EXPECT_EQ(d->m_interactIcon, nullptr);
             ASSERT_NE(d->m_action, nullptr);
             // The action is an object of its own, made from the action key. Pickup needs no
             // further keys, whereas Build stops the load without an object.
             EXPECT_EQ(d->m_action->m_kind, ACTION_PICKUP);
         }},
        {"interactive build and destroy", entities +
             "[I]\ntype = Interactive\naction = Build\nobject = Bridge\nfade = 1\ndestroyonfail = 0\nrange = 2\n"
             "arc = 45\ndelay = 3\ndisablemove = 1\ninterruptible = 0\ncancellable = 0\nmanacost = 20\n"
             "startsound = Hammer\nendsound = Done\nicon = Hand\n"
             "[D]\ntype = Interactive\naction = Destroy\nfade = 1\n",
         [](DesignFixture& f) {
             const InteractiveDef* d = f.Def<InteractiveDef>("I");
             EXPECT_EQ(d->m_range, 2.0f);
             EXPECT_EQ(d->m_arc, 45.0f);
             EXPECT_EQ(d->m_delay, 3.0f);
             EXPECT_EQ(d->m_manaCost, 20.0f);
             EXPECT_TRUE(d->m_disableMove);
             EXPECT_FALSE(d->m_interruptible);
             EXPECT_FALSE(d->m_cancellable);
             EXPECT_EQ(d->m_startSound, "Hammer");
             EXPECT_EQ(d->m_endSound, "Done");
             EXPECT_EQ(d->m_interactIcon, f.Entity("Hand"));
             // The kind has to match before the cast, because the fields below exist only in the
             // build action.
             ASSERT_EQ(d->m_action->m_kind, ACTION_BUILD);
             const BuildActionDef* b = static_cast<const BuildActionDef*>(d->m_action);
             EXPECT_EQ(b->m_object, f.Entity("Bridge"));
             EXPECT_TRUE(b->m_fade);
             // The case writes destroyonfail = 0 and fade = 1, so the two flags differ and a
             // mix-up of the keys would show.
             EXPECT_FALSE(b->m_destroyOnFail);
             const InteractiveDef* x = f.Def<InteractiveDef>("D");
             ASSERT_EQ(x->m_action->m_kind, ACTION_DESTROY);
             // The destroy action has a fade flag of its own, read from the same key name as the
             // one of the build action.
             EXPECT_TRUE(static_cast<const DestroyActionDef*>(x->m_action)->m_fade);
         }},
        {"powerups by type", entities +
             "[Mv]\ntype = Powerup\npowertype = Move\nmaxspeedboost = 1.5\ndisplayname = Haste\n"
             "description = Run\nexpiretime = 5\noccupyinventoryslot = 1\nonpickup = Hand\n"
             "[Ds]\ntype = Powerup\npowertype = Disable\ndisabledcomponents = Move,Body\n"
             "[Cb]\ntype = Powerup\npowertype = Combat\ndamage = 4\ncooldown = 0.5\n"
             "[Lt]\ntype = Powerup\npowertype = Light\nradius = 7\n"
             "[Mn]\ntype = Powerup\npowertype = Mana\n"
             "[Ac]\ntype = Powerup\npowertype = Action\n",
         [](DesignFixture& f) {
             const PowerupInfo* mv = f.Def<PowerupDef>("Mv")->m_info;
             EXPECT_EQ(mv->m_type, PU_MOVE);
             // The keys that matter depend on the power type: this boost for Move, damage and
             // cooldown for Combat, radius for Light. The name, description and expiry time are
             // read for each block in the same way.
             EXPECT_EQ(mv->m_maxSpeedBoost, 1.5f);
             EXPECT_EQ(mv->m_displayName, "Haste");
             EXPECT_EQ(mv->m_description, "Run");
             EXPECT_EQ(mv->m_expireTime, 5.0f);
             EXPECT_TRUE(mv->m_occupyInventorySlot);
             // The pickup entity is kept on the definition and not in the info, so code that is
             // handed only the info cannot reach it.
             EXPECT_EQ(f.Def<PowerupDef>("Mv")->m_onPickup, f.Entity("Hand"));
             // Each named component type sets one bit. Move and Body give 0x2 and 0x4, together
             // 0x6.
             EXPECT_EQ(f.Def<PowerupDef>("Ds")->m_info->m_disabledMask, 0x6u);
             EXPECT_EQ(f.Def<PowerupDef>("Cb")->m_info->m_damage, 4);
             EXPECT_EQ(f.Def<PowerupDef>("Cb")->m_info->m_cooldown, 0.5f);
             EXPECT_EQ(f.Def<PowerupDef>("Lt")->m_info->m_radius, 7.0f);
             const PowerupInfo* mn = f.Def<PowerupDef>("Mn")->m_info;
             EXPECT_EQ(mn->m_type, PU_MANA);
             // An expiry time that is not given means 2 seconds. A value of 0, a negative one or
             // an infinite one stops the load.
             EXPECT_EQ(mn->m_expireTime, 2.0f);
             EXPECT_FALSE(mn->m_occupyInventorySlot);
             // The neutral speed factor is 1. Zero is refused when the design is read, so code
             // that divides by it does not meet 0 from here.
             EXPECT_EQ(f.Def<PowerupDef>("Ac")->m_info->m_speedBoost, 1.0f);
         }},
        {"inventory", entities + "[I]\ntype = Inventory\n[J]\ntype = Inventory\npowerupslots = 3\n"
                                 "initialweapons = (1|Gun), odd(1), x(0|Hand|extra)\n",
         [](DesignFixture& f) {
             const InventoryDef* i = f.Def<InventoryDef>("I");
             // One power-up slot and no weapons: an inventory without keys is valid, and a null
             // entry means an empty weapon slot.
             EXPECT_EQ(i->m_powerupSlots, 1);
             EXPECT_EQ(i->m_initialPowerup, nullptr);
             EXPECT_EQ(i->m_defaultWeapons[0], nullptr);
             EXPECT_EQ(i->m_defaultWeapons[1], nullptr);
             const InventoryDef* j = f.Def<InventoryDef>("J");
             EXPECT_EQ(j->m_powerupSlots, 3);
             // Items without exactly two values are ignored.
             EXPECT_EQ(j->m_defaultWeapons[0], nullptr);
             // The first item fills slot 1 with Gun. The last one names slot 0 but has three
             // values, so slot 0 stays empty.
             EXPECT_EQ(j->m_defaultWeapons[1], f.Entity("Gun"));
         }},
    });
}

TEST_F(ComponentDefTest, EmitterActorSpriteAttach) {
    RunReadCases(*this, {
        {"emitter defaults", "[E]\ntype = EmitterComponent\nshader = Particles\n",
         [](DesignFixture& f) {
             const EmitterComponentDef* d = f.Def<EmitterComponentDef>("E");
             // Only the shader is given, and every other emitter value checked below is a default.
             EXPECT_EQ(d->m_maxEmitters, 1);
             EXPECT_EQ(d->m_params.pattern, 0);
             EXPECT_EQ(d->m_params.frequency, 0.0f);
             EXPECT_EQ(d->m_params.quantity, 50);
             EXPECT_EQ(d->m_params.fade, 0.01f);
             EXPECT_EQ(d->m_params.radius, 1.0f);
             EXPECT_EQ(d->m_params.pointSize, 15.0f);
             EXPECT_EQ(d->m_params.shrink, 0.0f);
             EXPECT_EQ(d->m_params.rotateSpeed, 0.0f);
             EXPECT_EQ(d->m_params.heightOffset, 0.0f);
             // The pointer is null when no texture is named, so it has to be tested before use.
             EXPECT_EQ(d->m_params.texture, nullptr);
             EXPECT_NE(d->m_params.shader, nullptr);
             EXPECT_EQ(f.m_resources.m_shaders, std::vector<std::string>{"Particles"});
             // The texture is requested all the same, with an empty name. The recorder therefore
             // lists one entry and not none.
             EXPECT_EQ(f.m_resources.m_textures, std::vector<std::string>{""});
         }},
        {"emitter keys", "[E]\ntype = EmitterComponent\nmaxemitters = 3\npattern = 2\nfrequence = 0.5\n"
                         "quantity = 9\nfade = 0.5\nradius = 2\nrotatespeed = 1\nshrink = 0.25\npointsize = 4\n"
                         "heightoffset = 1.5\ntexture = Assets/Spark.png\nshader = Particles\n",
         [](DesignFixture& f) {
             const EmitterComponentDef* d = f.Def<EmitterComponentDef>("E");
             EXPECT_EQ(d->m_maxEmitters, 3);
             EXPECT_EQ(d->m_params.pattern, 2);
             // The key in the design text is spelt frequence, while the field it fills is called
             // frequency. Texts and loader have to agree on that spelling.
             EXPECT_EQ(d->m_params.frequency, 0.5f);
             EXPECT_EQ(d->m_params.quantity, 9);
             EXPECT_EQ(d->m_params.fade, 0.5f);
             EXPECT_EQ(d->m_params.radius, 2.0f);
             EXPECT_EQ(d->m_params.rotateSpeed, 1.0f);
             EXPECT_EQ(d->m_params.shrink, 0.25f);
             EXPECT_EQ(d->m_params.pointSize, 4.0f);
             EXPECT_EQ(d->m_params.heightOffset, 1.5f);
             // A named texture gives a real pointer, and the next check shows that the path was
             // passed on unchanged.
             EXPECT_NE(d->m_params.texture, nullptr);
             EXPECT_EQ(f.m_resources.m_textures, std::vector<std::string>{"Assets/Spark.png"});
         }},
        {"actor, sprite, attach", "[Dots]\ntype = Entity\n[A]\ntype = Actor\n[B]\ntype = Actor\nnoaction = Dots\n"
                                  "[S]\ntype = SpriteAnimation\nframe = 3\n[T]\ntype = SpriteAnimation\n[At]\ntype = Attach\n",
         [](DesignFixture& f) {
             // Leaving the key out is fine and gives null. A name that matches no entity stops the
             // load instead.
             EXPECT_EQ(f.Def<ActorDef>("A")->m_noActionObject, nullptr);
             EXPECT_EQ(f.Def<ActorDef>("B")->m_noActionObject, f.Entity("Dots"));
             EXPECT_EQ(f.Def<SpriteAnimationDef>("S")->m_frame, 3);
             // The frame is 0 when it is not given.
             EXPECT_EQ(f.Def<SpriteAnimationDef>("T")->m_frame, 0);
             // An Attach block has no keys in this test, so the component type is the only thing
             // to check, as for Combat.
             EXPECT_EQ(f.Def<AttachDef>("At")->type, CT_ATTACH);
         }},
    });
}

TEST_F(ComponentDefTest, CopiesOfEditableDefinitionsOwnTheirShape) {
    // The sizes are chosen so that each copied value differs from its default: half width 2 and
    // not 0.5, radius 2 and not 0.5.
    Load("[B]\ntype = Body\nshape = Square\nwidth = 4\nheight = 2\nmass = 3\n"
         "[T]\ntype = TriggerBody\nshape = Circle\nradius = 2\n"
         "[R]\ntype = Render\nshaderfile = Basic\nscale = (1|2|3)\n");
    const BodyDef* body = Def<BodyDef>("B");
    {
        // The copies live in an inner scope so that they are destroyed before the last two checks,
        // which then look at what this did to the originals.
        BodyDef copy(*body);
        EXPECT_EQ(copy.name, "B");
        EXPECT_EQ(copy.m_mass, 3.0f);
        // The copy must have a shape of its own. With a shared one, both definitions would release
        // the same object.
        ASSERT_NE(copy.m_shape, body->m_shape);
        EXPECT_EQ(AsBox(copy.m_shape)->m_halfWidth, 2.0f);
        TriggerBodyDef trigger(*Def<TriggerBodyDef>("T"));
        // Trigger bodies hold a shape in the same way and follow the same rule.
        ASSERT_NE(trigger.m_shape, Def<TriggerBodyDef>("T")->m_shape);
        EXPECT_EQ(AsCircle(trigger.m_shape)->m_radius, 2.0f);
        RenderDef render(*Def<RenderDef>("R"));
        // The material is the exception: it is not carried over, so a copied render definition has
        // to be given one before it can be drawn.
        EXPECT_EQ(render.material, nullptr);
        // The scale was already rotated on loading, (1|2|3) to (2, 3, 1). The copy takes the
        // stored values and must not rotate them a second time.
        EXPECT_EQ(render.m_scale, glm::vec3(2, 3, 1));
    }
    // Reading the original's shape after its copy is gone shows that the copy's destructor left it
    // alone. Height 2 is stored as 1.
    EXPECT_EQ(AsBox(body->m_shape)->m_halfHeight, 1.0f);
    // Exactly one material is alive, the one of the loaded block. The copy has neither made
    // another nor released this one.
    EXPECT_EQ(m_resources.m_liveMaterials, 1);
}

// Malformed blocks stop the load with the expression and the block and key named.
TEST_F(ComponentDefTest, MalformedBlocksStopTheLoad) {
    struct DeathCase {
        const char* name;
        // A complete design text with one fault in it. What the faulty block refers to is put in
        // front, so that the load does not stop earlier for another reason.
        std::string text;
        // Pieces of the failure message. The first is usually the failed expression, and the
        // others give the block, the key with the text as written, or the list item at fault.
        std::vector<std::string> expected;
    };
    const std::string rock = "[Rock]\ntype = Entity\n";
    const std::string gun = "[Gun]\ntype = Entity\n";
    // A valid spawner whose S block is still open. A case adds a single bad key to it, which is
    // then the only thing that can stop the load.
    const std::string spawner = rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock\n";
    // The first half covers missing keys, wrong numbers of values and unknown names, the second
    // half values out of range. Texts such as inf, nan and 1e999 are read as numbers, the last
    // overflowing to infinity, so they have to be caught by the finite checks. Slot 4294967296 is
    // 2 to the power of 32 and would become 0, a valid slot, if it were cut to 32 bits. The grid
    // of 1000 by 1000 and the wave of 1000 test upper limits.
    const std::vector<DeathCase> cases = {
        {"render colour as a comma list", "[R]\ntype = Render\nshaderfile = Basic\ncolor = 1,0,0\n",
         {"Assert: !\"Invalid color specified\" [design.txt, block \"R\", key color = \"1,0,0\""}},
        {"render colour with two numbers", "[R]\ntype = Render\nshaderfile = Basic\ncolor = (1|0)\n",
         {"!\"Invalid color specified\""}},
        {"render scale of two", "[R]\ntype = Render\nshaderfile = Basic\nscale = (1|2)\n",
         {"!\"Invalid scale specified\" [design.txt, block \"R\", key scale"}},
        {"light colour of two", "[L]\ntype = Light\ncolor = (1|0)\n", {"!\"Invalid color specified\"", "block \"L\""}},
        {"body mass 0", "[B]\ntype = Body\nshape = Circle\n",
         {"Assert: invMass > 0.0f || def->staticShape [design.txt, block \"B\", key mass = \"\""}},
        {"body without shape", "[B]\ntype = Body\nmass = 1\n", {"!strShape.empty()", "key shape"}},
        {"trigger without shape", "[T]\ntype = TriggerBody\n", {"!strShape.empty()", "block \"T\""}},
        {"body of infinite radius", "[B]\ntype = Body\nshape = Circle\nradius = inf\nmass = 1\n",
         {"Assert: std::isfinite(value) [design.txt, block \"B\", key radius = \"inf\""}},
        {"trigger box of no width", "[T]\ntype = TriggerBody\nshape = Square\nwidth = nan\n",
         {"std::isfinite(value)", "key width = \"nan\""}},
        {"body box too high", "[B]\ntype = Body\nshape = Square\nheight = 1e999\nstatic = 1\n",
         {"std::isfinite(value)", "key height = \"1e999\""}},
        {"weapon slot 2", "[W]\ntype = Weapon\nweapontype = Melee\nweaponslot = 2\n",
         {"pDef->m_weaponSlot >= 0 && pDef->m_weaponSlot < NUM_WEAPON_SLOTS", "key weaponslot = \"2\""}},
        {"weapon slot -1", "[W]\ntype = Weapon\nweapontype = Melee\nweaponslot = -1\n",
         {"pDef->m_weaponSlot < NUM_WEAPON_SLOTS", "key weaponslot = \"-1\""}},
        {"weapon without type", "[W]\ntype = Weapon\n", {"str.size()", "key weapontype"}},
        {"weapon of unknown type", "[W]\ntype = Weapon\nweapontype = Laser\n", {"!\"Invalid weapon type\"", "Laser"}},
        {"weapon powerup unknown", "[W]\ntype = Weapon\nweapontype = Melee\npowerup = Nope\n",
         {"pDef->m_powerup", "key powerup = \"Nope\""}},
        {"missile without missile", "[W]\ntype = Weapon\nweapontype = Missile\n", {"missileWeap->m_missile"}},
        {"spawn weapon without object", "[W]\ntype = Weapon\nweapontype = Spawn\ndimensions = 1,1\n",
         {"spawnWeap->m_object"}},
        {"spawn weapon without dimensions", rock + "[W]\ntype = Weapon\nweapontype = Spawn\nobject = Rock\n",
         {"!\"Dimensions must be specified\"", "key dimensions"}},
        {"spawn weapon with three dimensions", rock + "[W]\ntype = Weapon\nweapontype = Spawn\nobject = Rock\n"
                                                      "dimensions = 1,2,3\n",
         {"!\"Dimensions must be specified\""}},
        {"spawn weapon with a zero dimension", rock + "[W]\ntype = Weapon\nweapontype = Spawn\nobject = Rock\n"
                                                      "dimensions = 0,2\n",
         {"spawnWeap->m_objectDimensions.x != 0 && spawnWeap->m_objectDimensions.y != 0"}},
        {"animation without filmclip", "[A]\ntype = Animation\nidle = I(0|1|L)\n", {"str.size()", "key filmclip"}},
        {"animation filmclip of one", "[A]\ntype = Animation\nfilmclip = (5)\nidle = I(0|1|L)\n",
         {"values.size() == 2", "key filmclip"}},
        {"animation clip with two values", "[A]\ntype = Animation\nfilmclip = (0|9)\nidle = I(0|1)\n",
         {"values.size() >= 3 && values.size() <= 5", "key idle"}},
        {"animation clip with a bad mode", "[A]\ntype = Animation\nfilmclip = (0|9)\nmove = W(0|1|X)\n",
         {"Assert: false [design.txt, block \"A\", key move", "clip \"W\""}},
        {"animation next clip missing", "[A]\ntype = Animation\nfilmclip = (0|9)\nidle = I(0|1|L|Run)\n",
         {"Assert: false [", "key idle", "next clip \"Run\""}},
        {"animation next naming itself", "[A]\ntype = Animation\nfilmclip = (0|9)\nidle = I(0|1|L|I)\n",
         {"Assert: false [", "next clip \"I\""}},
        {"animation bad default", "[A]\ntype = Animation\nfilmclip = (0|9)\nidle = I(0|1|L)\ndefaultanimation = Dance\n",
         {"def->defaultAnimation != NUM_ANIMATION_TYPES", "key defaultanimation = \"Dance\""}},
        {"animation without clips", "[A]\ntype = Animation\nfilmclip = (0|9)\n", {"!def->filmClips.empty()"}},
        {"spawn frequency of three", rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock\nfrequency = (1|2|3)\n",
         {"!\"Invalid frequency specified\"", "key frequency"}},
        {"spawn number of one", rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock\nnumperspawn = (1)\n",
         {"!\"Invalid spawn number specified\""}},
        {"spawn velocity", rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock\nvelocity = (1|2|3)\n",
         {"!\"Invalid velocity specified\""}},
        {"spawn direction", rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock\ndirection = (1|2|3)\n",
         {"!\"Invalid direction specified\""}},
        {"spawn circle radius", rock + "[S]\ntype = Spawn\npattern = Circle\nspawn = Rock\nradius = (1|2|3)\n",
         {"!\"Invalid radius specified\""}},
        {"spawn circle angle", rock + "[S]\ntype = Spawn\npattern = Circle\nspawn = Rock\nangle = (1|2|3)\n",
         {"!\"Invalid angle specified\""}},
        {"spawn without pattern", rock + "[S]\ntype = Spawn\nspawn = Rock\n", {"!pattern.empty()", "key pattern"}},
        {"spawn of unknown pattern", rock + "[S]\ntype = Spawn\npattern = Line\nspawn = Rock\n", {"!\"Invalid pattern\""}},
        {"spawn of an unknown name", rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock, Goblin\n",
         {"GetEntityDef(name) != NULL [design.txt, block \"S\", key spawn = \"Rock, Goblin\"", "item 2 \"Goblin\""}},
        {"spawn list with a trailing comma", rock + "[S]\ntype = Spawn\npattern = Point\nspawn = Rock,\n",
         {"GetEntityDef(name) != NULL", "item 2 \"\""}},
        {"spawn naming a later entity", "[S]\ntype = Spawn\npattern = Point\nspawn = Rock\n" + rock,
         {"GetEntityDef(name) != NULL", "item 1 \"Rock\""}},
        {"spawn without a list", "[S]\ntype = Spawn\npattern = Point\n", {"!def->m_entities.empty()", "key spawn"}},
        {"interactive without action", "[I]\ntype = Interactive\n", {"!str.empty()", "key action"}},
        {"interactive of unknown action", "[I]\ntype = Interactive\naction = Juggle\n",
         {"!\"Invalid action specified\""}},
        {"build without object", "[I]\ntype = Interactive\naction = Build\n", {"!str.empty()", "key object"}},
        {"build of an unknown object", "[I]\ntype = Interactive\naction = Build\nobject = Bridge\n",
         {"i->m_object", "key object = \"Bridge\""}},
        {"interactive icon unknown", "[I]\ntype = Interactive\naction = Pickup\nicon = Hand\n",
         {"def->m_interactIcon", "key icon = \"Hand\""}},
        {"powerup without type", "[P]\ntype = Powerup\n", {"type != PU_INVALID", "key powertype"}},
        {"powerup of life", "[P]\ntype = Powerup\npowertype = Life\n", {"Assert: !\"TODO\"", "block \"P\""}},
        {"powerup disabling an unknown type", "[P]\ntype = Powerup\npowertype = Disable\ndisabledcomponents = Move,Legs\n",
         {"!\"Unknown component name\"", "\"Legs\" is no component type"}},
        {"inventory slot twice", gun + "[I]\ntype = Inventory\ninitialweapons = (0|Gun), (0|Gun)\n",
         {"!\"Weapon slot already specified\"", "item \"(0|Gun)\""}},
        {"inventory slot 2", gun + "[I]\ntype = Inventory\ninitialweapons = (2|Gun)\n",
         {"slot >= 0 && slot < NUM_WEAPON_SLOTS", "key initialweapons = \"(2|Gun)\""}},
        {"inventory slot -1", gun + "[I]\ntype = Inventory\ninitialweapons = (-1|Gun)\n",
         {"slot >= 0 && slot < NUM_WEAPON_SLOTS"}},
        {"inventory slot beyond the int range", gun + "[I]\ntype = Inventory\ninitialweapons = (4294967296|Gun)\n",
         {"slot >= 0 && slot < NUM_WEAPON_SLOTS", "4294967296"}},
        {"inventory weapon unknown", "[I]\ntype = Inventory\ninitialweapons = (0|Gun)\n",
         {"def->m_defaultWeapons[i] != NULL", "names no entity"}},
        {"actor noaction unknown", "[A]\ntype = Actor\nnoaction = Dots\n", {"pDef->m_noActionObject"}},
        // Values a careless designer writes that would divide by zero, run backwards or never end.
        {"weapon cooldown negative", rock + "[W]\ntype = Weapon\nweapontype = Missile\nmissile = Rock\ncooldown = -1\n",
         {"Assert: value >= 0 [design.txt, block \"W\", key cooldown = \"-1\""}},
        {"weapon wind-up endless", "[W]\ntype = Weapon\nweapontype = Melee\nstartattacktime = inf\n",
         {"std::isfinite(value)", "block \"W\", key startattacktime = \"inf\""}},
        {"weapon recovery negative", "[W]\ntype = Weapon\nweapontype = Melee\nendattacktime = -0.5\n",
         {"value >= 0", "key endattacktime"}},
        {"weapon move penalty negative", "[W]\ntype = Weapon\nweapontype = Melee\nmovepenalty = -2\n",
         {"value >= 0", "key movepenalty = \"-2\""}},
        {"weapon mana cost not a number", "[W]\ntype = Weapon\nweapontype = Melee\nmanacost = nan\n",
         {"std::isfinite(value)", "key manacost"}},
        {"missile speed endless", rock + "[W]\ntype = Weapon\nweapontype = Missile\nmissile = Rock\nspeed = 1e999\n",
         {"std::isfinite(value)", "key speed"}},
        {"spawn grid too large", rock + "[W]\ntype = Weapon\nweapontype = Spawn\nobject = Rock\ndimensions = 1000,1000\n",
         {"abs(dimensions) <= kMaxSpawnGridSide", "key dimensions = \"1000,1000\""}},
        {"weapon slot -1", "[W]\ntype = Weapon\nweapontype = Melee\nweaponslot = -1\n", {"key weaponslot = \"-1\""}},
        {"explosion radius negative", "[X]\ntype = Explode\nradius = -3\n", {"value >= 0", "key radius"}},
        {"life fading over no time", "[L]\ntype = Life\nlifetime = 0\nfade = 1\n",
         {"!(fade && lifetime == 0) [design.txt, block \"L\", key lifetime = \"0\""}},
        {"life fading quadratically over almost no time", "[L]\ntype = Life\nlifetime = 1e-30\nfade = 1\nfadetype = Quadratic\n",
         {"std::isfinite(1 / (lifetime * lifetime))"}},
        {"inverse fade without fade", "[L]\ntype = Life\nlifetime = 2\nfadetype = Inverse\n",
         {"fade && lifetime >= 0", "key fadetype = \"Inverse\""}},
        {"inverse fade without lifetime", "[L]\ntype = Life\nfade = 1\nfadetype = Inverse\n", {"fade && lifetime >= 0"}},
        {"mana pool negative", "[M]\ntype = Mana\nmana = -5\n", {"value >= 0", "key mana"}},
        {"powerup expiring at once", "[P]\ntype = Powerup\npowertype = Move\nexpiretime = 0\n",
         {"m_expireTime > 0.0f [design.txt, block \"P\", key expiretime = \"0\""}},
        {"powerup expiring before it starts", "[P]\ntype = Powerup\npowertype = Mana\nexpiretime = -4\n",
         {"m_expireTime > 0.0f"}},
        {"powerup never expiring", "[P]\ntype = Powerup\npowertype = Mana\nexpiretime = inf\n",
         {"std::isfinite(value)", "key expiretime"}},
        {"powerup speed boost zero", "[P]\ntype = Powerup\npowertype = Action\nspeedboost = 0\n",
         {"speedboost > 0", "key speedboost = \"0\""}},
        {"powerup boost not a number", "[P]\ntype = Powerup\npowertype = Move\nmaxspeedboost = nan\n",
         {"std::isfinite(value)", "key maxspeedboost"}},
        {"spawn count range upside down", spawner + "numperspawn = (3|1)\n",
         {"Assert: max >= min [design.txt, block \"S\", key numperspawn = \"(3|1)\""}},
        {"spawn count negative", spawner + "numperspawn = -2\n", {"min >= 0", "key numperspawn = \"-2\""}},
        {"spawn count beyond a wave", spawner + "numperspawn = (1|1000)\n",
         {"max <= kMaxSpawnsPerWave", "at most 64 entities a wave"}},
        {"spawn waves negative", spawner + "maxspawns = -1\n", {"def->m_maxSpawns >= 0", "key maxspawns = \"-1\""}},
        {"spawn frequency endless", spawner + "frequency = inf\n",
         {"std::isfinite(min) && std::isfinite(max) [design.txt, block \"S\", key frequency = \"inf\""}},
        {"spawn frequency range not a number", spawner + "frequency = (1|nan)\n",
         {"std::isfinite(min) && std::isfinite(max)", "key frequency"}},
        {"spawn frequency negative", spawner + "frequency = -1\n", {"min >= 0 && max >= 0", "key frequency"}},
        {"spawn velocity endless", spawner + "velocity = (0|1e999)\n", {"std::isfinite(min)", "key velocity"}},
        {"spawn direction not a number", spawner + "direction = nan\n", {"std::isfinite(min)", "key direction"}},
        {"spawn circle radius endless", rock + "[S]\ntype = Spawn\npattern = Circle\nspawn = Rock\nradius = inf\n",
         {"std::isfinite(min)", "key radius = \"inf\""}},
        {"spawn circle angle not a number", rock + "[S]\ntype = Spawn\npattern = Circle\nspawn = Rock\nangle = (0|nan)\n",
         {"std::isfinite(min)", "key angle"}},
        {"interactive delay endless", "[I]\ntype = Interactive\naction = Pickup\ndelay = inf\n",
         {"std::isfinite(value) [design.txt, block \"I\", key delay = \"inf\""}},
        {"interactive delay negative", "[I]\ntype = Interactive\naction = Pickup\ndelay = -1\n",
         {"value >= 0", "key delay = \"-1\""}},
        {"interactive mana cost negative", "[I]\ntype = Interactive\naction = Pickup\nmanacost = -10\n",
         {"value >= 0", "key manacost"}},
        {"interactive range not a number", "[I]\ntype = Interactive\naction = Pickup\nrange = nan\n",
         {"std::isfinite(value)", "key range"}},
        {"interactive arc negative", "[I]\ntype = Interactive\naction = Pickup\narc = -90\n",
         {"value >= 0", "key arc"}},
    };
    // The cases are independent of each other, since each one brings its whole design text. The
    // trace gives the case name, as many of them expect the same expression.
    for (const DeathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLoadFails(c.text, c.expected);
    }
}

} // namespace
