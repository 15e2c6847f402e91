// The first art set. Characters share one rig and one set of clips; props and tiles are static.
// Model space is y-up with the front along -z and the origin where the entity stands; one unit
// is one tile. Flat colours come from the 4 x 4 palette pictures (cells listed below).
#include "ArtSet.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Palette cells, matching the picture generator's palette.
enum Cell {
    // The values count up from 0 to 15 and are handed to PaletteCell as cell numbers. A name
    // inserted in the middle would shift the colour of every name after it.
    C_WHITE = 0, C_CHARCOAL, C_SKIN, C_TEAM, C_STEEL, C_IRON, C_WOOD, C_DARK_WOOD,
    C_GOLD, C_RED, C_GREEN_SKIN, C_PURPLE, C_BLUE, C_ORANGE, C_STONE, C_IVORY,
};

// These number the entries of CharacterJoints, the PoseTable slots and the animation tracks alike,
// so the order here and in CharacterJoints must stay the same. J_COUNT sizes the pose table.
enum JointId { J_HIPS = 0, J_TORSO, J_HEAD, J_ARM_L, J_ARM_R, J_LEG_L, J_LEG_R, J_COUNT };

constexpr int kFramesPerClip = 20;
// Clip number c starts at frame 25 * c and lasts 20 frames, which leaves 5 frames between the last
// key of one clip and the first key of the next.
constexpr int kClipStride = 25;
// Keys fall on frames 0, 5, 10, 15 and 20 of a clip. The tables in PoseOf have one entry per key
// and must grow with this number.
constexpr int kKeysPerClip = 5;

// Takes degrees. The turn about x is applied first, then y, then z.
glm::quat Euler(float xDeg, float yDeg, float zDeg) {
    return glm::quat(glm::radians(glm::vec3(xDeg, yDeg, zDeg)));
}

// -------------------------------------------------------------------------------- [characters]

struct CharacterStyle {
    float height = 1.0f;   // scale of y
    float width = 1.0f;    // scale of x and z
    // From here to accent the numbers are palette cells. The accent colours the belt.
    int skin = C_SKIN;
    int body = C_TEAM;
    int legs = C_CHARCOAL;
    int accent = C_GOLD;
    // Draws in the same unscaled space as the body, so props are stretched together with the
    // character. It may be left empty.
    std::function<void(MeshBuilder&)> addProps;
};

// Positions are relative to the parent. In model space the hips and both leg joints are at height
// 0.45, the torso at 0.5, the shoulders at 0.78 and the head at 0.83. The entries must follow the
// order of JointId, because the parent numbers and the pose tables index into this list.
std::vector<BuildJoint> CharacterJoints() {
    return {
        {"Hips", -1, {0, 0.45f, 0}, Euler(0, 0, 0)},
        {"Torso", J_HIPS, {0, 0.05f, 0}, Euler(0, 0, 0)},
        {"Head", J_TORSO, {0, 0.33f, 0}, Euler(0, 0, 0)},
        // The arms hang slightly out from the body in the bind pose.
        {"ArmL", J_TORSO, {-0.24f, 0.28f, 0}, Euler(0, 0, -6)},
        {"ArmR", J_TORSO, {0.24f, 0.28f, 0}, Euler(0, 0, 6)},
        {"LegL", J_HIPS, {-0.09f, 0, 0}, Euler(0, 0, 0)},
        {"LegR", J_HIPS, {0.09f, 0, 0}, Euler(0, 0, 0)},
    };
}

// Shapes are given in model space, not relative to their joint. SetJoint and SetPaint hold for
// what is added after them, so each must be called before the shapes it is meant for. Boxes take a
// centre and full sizes: the leg at 0.255 with height 0.39 runs from 0.06, the top of the shoe, to
// 0.45, the height of the leg joint.
void AddBody(MeshBuilder& m, const CharacterStyle& style) {
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.09f : 0.09f;
        m.SetJoint(uint8_t(side == 0 ? J_LEG_L : J_LEG_R));
        m.SetPaint(PaletteCell(style.legs));
        m.AddBox({x, 0.255f, 0}, {0.13f, 0.39f, 0.15f});
        m.SetPaint(PaletteCell(C_CHARCOAL));
        // The shoe is shifted towards -z, so the toes point to the front.
        m.AddBox({x, 0.03f, -0.03f}, {0.14f, 0.06f, 0.22f});
    }
    m.SetJoint(J_TORSO);
    m.SetPaint(PaletteCell(style.body));
    // Runs from 0.49 to 0.83, where the head's sphere of radius 0.11 around 0.94 begins.
    m.AddBox({0, 0.66f, 0}, {0.38f, 0.34f, 0.22f});
    m.SetPaint(PaletteCell(style.accent));
    // The belt is 0.02 wider and deeper than the torso, so it stands out 0.01 on each side instead
    // of sharing the torso's faces.
    m.AddBox({0, 0.48f, 0}, {0.4f, 0.05f, 0.24f});
    m.SetJoint(J_HEAD);
    m.SetPaint(PaletteCell(style.skin));
    m.AddSphere({0, 0.94f, 0}, 0.11f, 6, 10);
    // A dark band across the face shows which way the character looks.
    m.SetPaint(PaletteCell(C_CHARCOAL));
    m.AddBox({0, 0.96f, -0.095f}, {0.14f, 0.03f, 0.04f});
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.26f : 0.26f;
        m.SetJoint(uint8_t(side == 0 ? J_ARM_L : J_ARM_R));
        m.SetPaint(PaletteCell(style.body));
        m.AddBox({x, 0.63f, 0}, {0.1f, 0.32f, 0.12f});
        m.SetPaint(PaletteCell(style.skin));
        m.AddSphere({x, 0.44f, 0}, 0.055f, 4, 8);
    }
    // Calling an empty std::function would throw.
    if (style.addProps)
        style.addProps(m);
}

// Per clip and key (0..4): the change of each joint from its bind pose, as a rotation in
// degrees about the joint's own axes and a translation in unscaled units.
struct JointDelta {
    // Zero by default, so a joint that a clip does not mention keeps its bind pose.
    glm::vec3 degrees{0.0f};
    glm::vec3 offset{0.0f};
};

using PoseTable = std::array<JointDelta, J_COUNT>;

// The clip number is the place in CharacterClips and the key must be 0 to 4, as the tables are
// read unchecked. Apart from Death, the last key of a clip equals its first, so looping clips wrap
// without a jump. A positive turn about x swings a hanging limb to the front, towards -z.
PoseTable PoseOf(int clip, int key) {
    PoseTable p{};
    // One full swing to each side per clip. Its absolute value peaks twice, at keys 1 and 3, which
    // gives Idle two breaths per loop.
    const float swing[kKeysPerClip] = {0, 1, 0, -1, 0};
    const float pulse[kKeysPerClip] = {0, 0.8f, 1, 0.8f, 0};
    switch (clip) {
    case 0: // Idle: breathing
        p[J_HIPS].offset.y = -0.015f * std::fabs(swing[key]);
        p[J_ARM_L].degrees.z = -3.0f * std::fabs(swing[key]);
        p[J_ARM_R].degrees.z = 3.0f * std::fabs(swing[key]);
        break;
    case 1: // Move: legs and arms swing in opposition
        // At key 1 the left leg is 30 degrees forward and the right one 30 back, while the left
        // arm goes back and the right arm forward.
        p[J_LEG_L].degrees.x = 30.0f * swing[key];
        p[J_LEG_R].degrees.x = -30.0f * swing[key];
        p[J_ARM_L].degrees.x = -25.0f * swing[key];
        p[J_ARM_R].degrees.x = 25.0f * swing[key];
        // The body is highest, by 0.02, when the legs pass each other and lowest at full stride.
        p[J_HIPS].offset.y = 0.02f * (1.0f - std::fabs(swing[key]));
        break;
    case 2: { // Attack: right arm up, slash down, recover
        // The arm falls from 150 to 40 degrees between keys 1 and 2, so the slash takes only 5 of
        // the 20 frames.
        const float arm[kKeysPerClip] = {0, 150, 40, 20, 0};
        const float twist[kKeysPerClip] = {0, 20, -25, -10, 0};
        p[J_ARM_R].degrees.x = arm[key];
        p[J_TORSO].degrees.y = twist[key];
        break;
    }
    case 3: { // Special: both arms raised, a small hop
        const float arms[kKeysPerClip] = {0, 170, 170, 90, 0};
        // Given in unscaled units. BuildCharacter multiplies by the height, so 0.1 becomes 0.13
        // for a character of height 1.3.
        const float hop[kKeysPerClip] = {0, 0.1f, 0.05f, 0, 0};
        p[J_ARM_L].degrees.x = arms[key];
        p[J_ARM_R].degrees.x = arms[key];
        p[J_HIPS].offset.y = hop[key];
        break;
    }
    case 4: // Stun: head and body wobble
        p[J_HEAD].degrees.z = 15.0f * swing[key];
        p[J_TORSO].degrees.z = -6.0f * swing[key];
        p[J_ARM_L].degrees.x = 10.0f * std::fabs(swing[key]);
        p[J_ARM_R].degrees.x = 10.0f * std::fabs(swing[key]);
        break;
    case 5: { // Death: falls on its back and stays down
        const float fall[kKeysPerClip] = {0, 20, 60, 90, 90};
        // Lowers the hips from 0.45 to 0.12 as the body tips over. The belt reaches 0.12 behind
        // the hips, so the body ends up lying on the ground. Keys 3 and 4 are equal, which holds
        // the pose.
        const float drop[kKeysPerClip] = {0, -0.05f, -0.2f, -0.33f, -0.33f};
        p[J_HIPS].degrees.x = fall[key];
        p[J_HIPS].offset.y = drop[key];
        const float spread[kKeysPerClip] = {0, 30, 50, 60, 60};
        // Opposite signs move both arms outwards, adding to the slight tilt they have in the bind
        // pose.
        p[J_ARM_L].degrees.z = -spread[key];
        p[J_ARM_R].degrees.z = spread[key];
        break;
    }
    // This takes every clip number from 6 up, so a clip added to the table without its own case
    // would silently move like this one.
    default: // Action: crouch and reach forward
        p[J_HIPS].offset.y = -0.1f * pulse[key];
        // The torso leans to the front with a negative angle, because it points up from its joint
        // while arms and legs hang down from theirs.
        p[J_TORSO].degrees.x = -28.0f * pulse[key];
        p[J_ARM_L].degrees.x = 85.0f * pulse[key];
        p[J_ARM_R].degrees.x = 85.0f * pulse[key];
        p[J_LEG_L].degrees.x = 20.0f * pulse[key];
        p[J_LEG_R].degrees.x = 20.0f * pulse[key];
        break;
    }
    return p;
}

// Width comes before height here, the reverse of the struct. The four colours are plain ints, so
// the compiler does not notice two of them swapped.
CharacterStyle Style(float width, float height, int skin, int body, int legs, int accent,
                     std::function<void(MeshBuilder&)> props) {
    CharacterStyle s;
    s.width = width;
    s.height = height;
    s.skin = skin;
    s.body = body;
    s.legs = legs;
    s.accent = accent;
    s.addProps = std::move(props);
    return s;
}

// Builds body and props at unit size and scales the mesh, the joint positions and the key offsets
// by the same factors. If one of them were left out, limbs would turn about points away from their
// shoulders and hips.
BuiltModel BuildCharacter(const CharacterStyle& style) {
    BuiltModel model;
    // Width serves for both x and z, so round parts stay round when seen from above.
    const glm::vec3 scale(style.width, style.height, style.width);
    MeshBuilder parts;
    AddBody(parts, style);
    model.mesh.Merge(parts, glm::scale(glm::mat4(1.0f), scale));
    model.joints = CharacterJoints();
    // Positions relative to the parent can be scaled axis by axis here because the joints that
    // have children, hips and torso, are not rotated in the bind pose.
    for (BuildJoint& joint : model.joints)
        joint.position *= scale;
    const std::vector<CharacterClip>& clips = CharacterClips();
    // All clips share one timeline of 170 frames, and the clip table says which part belongs to
    // which clip.
    model.duration = float(CharacterLastFrame() - CharacterFirstFrame());
    model.tracks.assign(model.joints.size(), {});
    for (size_t c = 0; c < clips.size(); ++c) {
        for (int k = 0; k < kKeysPerClip; ++k) {
            const PoseTable pose = PoseOf(int(c), k);
            // Attack starts at 50, so its keys fall on 50, 55, 60, 65 and 70. The division is
            // between integers: 20 must stay a multiple of the 4 gaps, or the last key would miss
            // the end frame.
            const float time = float(clips[c].startFrame + k * (kFramesPerClip / (kKeysPerClip - 1)));
            for (size_t j = 0; j < model.joints.size(); ++j) {
                BuildKey key;
                key.time = time;
                // Keys hold the full position, not the change. At height 1.3 the hips rest at
                // 0.585 and end Death at 0.585 - 0.33 * 1.3 = 0.156.
                key.translation = model.joints[j].position + pose[j].offset * scale;
                // The change stands on the right of the bind rotation, so it turns about the
                // joint's own, already tilted axes. Normalizing removes the rounding error of the
                // product.
                key.rotation = glm::normalize(model.joints[j].rotation * Euler(pose[j].degrees.x, pose[j].degrees.y,
                                                                              pose[j].degrees.z));
                // Times rise within a track because the clip table is sorted by start frame. Seven
                // clips with five keys make 35 keys per joint.
                model.tracks[j].push_back(key);
            }
        }
    }
    return model;
}

// Turns first and moves afterwards, so the given point is where the part's own origin ends up.
glm::mat4 Transform(const glm::vec3& at, const glm::quat& rotation = Euler(0, 0, 0)) {
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(rotation);
}

// The sword lies along z at 0.44, the height of the hand in AddBody, and the shield's inner face
// at x = -0.31 touches the outside of the left arm. Hand or arm moved there means these numbers
// must follow.
void HeroProps(MeshBuilder& m) {
    m.SetJoint(J_ARM_R);
    m.SetPaint(PaletteCell(C_STEEL));
    m.AddBox({0.26f, 0.44f, -0.3f}, {0.04f, 0.03f, 0.42f});
    m.SetPaint(PaletteCell(C_GOLD));
    m.AddBox({0.26f, 0.44f, -0.08f}, {0.14f, 0.04f, 0.04f});
    m.SetJoint(J_ARM_L);
    m.SetPaint(PaletteCell(C_TEAM));
    m.AddBox({-0.33f, 0.58f, -0.02f}, {0.04f, 0.28f, 0.26f});
    m.SetPaint(PaletteCell(C_GOLD));
    m.AddBox({-0.355f, 0.58f, -0.02f}, {0.02f, 0.08f, 0.08f});
}

void GruntProps(MeshBuilder& m) {
    // Cylinders are built upright, growing from their base along +y, so a slanted or lying one
    // needs its own builder and a merge with a rotation.
    MeshBuilder club;
    club.SetJoint(J_ARM_R);
    club.SetPaint(PaletteCell(C_DARK_WOOD));
    club.AddCylinder({0, 0, 0}, 0.03f, 0.06f, 0.4f, 8);
    // The club points forward from the fist.
    m.Merge(club, Transform({0.26f, 0.44f, -0.02f}, Euler(-90, 0, 0)));
}

// The robe hangs on the hips, so it does not swing with the legs underneath. The hat follows the
// head and keeps the purple set for the robe, since changing the joint leaves the paint as it is.
void CasterProps(MeshBuilder& m) {
    m.SetJoint(J_HIPS);
    m.SetPaint(PaletteCell(C_PURPLE));
    m.AddCylinder({0, 0.06f, 0}, 0.22f, 0.16f, 0.44f, 12);
    m.SetJoint(J_HEAD);
    m.AddCylinder({0, 1.0f, 0}, 0.15f, 0.0f, 0.28f, 12);
    m.SetJoint(J_ARM_R);
    m.SetPaint(PaletteCell(C_WOOD));
    m.AddCylinder({0.26f, 0.1f, -0.04f}, 0.02f, 0.02f, 0.8f, 6);
    m.SetPaint(PaletteCell(C_BLUE));
    m.AddSphere({0.26f, 0.94f, -0.04f}, 0.06f, 5, 8);
}

// One horn is merged twice with mirrored tilts. Joint and colour are set on the horn's own
// builder, not on m.
void BruteProps(MeshBuilder& m) {
    MeshBuilder horn;
    horn.SetJoint(J_HEAD);
    horn.SetPaint(PaletteCell(C_IVORY));
    horn.AddCylinder({0, 0, 0}, 0.035f, 0.0f, 0.14f, 8);
    m.Merge(horn, Transform({-0.08f, 1.0f, 0}, Euler(0, 0, 35)));
    m.Merge(horn, Transform({0.08f, 1.0f, 0}, Euler(0, 0, -35)));
    m.SetPaint(PaletteCell(C_IRON));
    for (int side = 0; side < 2; ++side) {
        m.SetJoint(uint8_t(side == 0 ? J_ARM_L : J_ARM_R));
        m.AddBox({side == 0 ? -0.26f : 0.26f, 0.76f, 0}, {0.16f, 0.08f, 0.16f});
    }
}

// ------------------------------------------------------------------------------------- [props]

BuiltModel Static(const std::function<void(MeshBuilder&)>& build) {
    // Only the mesh is filled in; joints and tracks stay as a new BuiltModel has them.
    BuiltModel model;
    build(model.mesh);
    return model;
}

// Gives two corners per point, alternating between the outer and inner radius and starting at (0,
// -outer). Five points make 10 corners, 36 degrees apart.
std::vector<glm::vec2> Star(int points, float outer, float inner) {
    std::vector<glm::vec2> outline;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = 3.14159265f * float(i) / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        outline.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return outline;
}

void FloorTile(MeshBuilder& m) {
    m.SetPaint(Textured());
    // The top face is at y = 0, the height at which entities stand.
    m.AddBox({0, -0.05f, 0}, {1, 0.1f, 1});
}

void WallTile(MeshBuilder& m) {
    m.SetPaint(Textured());
    m.AddBox({0, 0.75f, 0}, {1, 1.5f, 1});
}

// Shared by the closed and the open gate, so posts and lintel stay in place when one model
// replaces the other. The lintel's underside is at 1.34 - 0.06 = 1.28.
void GateFrame(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_STONE));
    m.AddBox({-0.44f, 0.7f, 0}, {0.12f, 1.4f, 0.3f});
    m.AddBox({0.44f, 0.7f, 0}, {0.12f, 1.4f, 0.3f});
    m.AddBox({0, 1.34f, 0}, {1.0f, 0.12f, 0.3f});
}

void Gate(MeshBuilder& m) {
    GateFrame(m);
    m.SetPaint(PaletteCell(C_IRON));
    // The bars are 1.28 high and so end exactly at the lintel.
    for (int i = 0; i < 5; ++i)
        m.AddCylinder({-0.3f + 0.15f * float(i), 0, 0}, 0.025f, 0.025f, 1.28f, 6);
    m.SetPaint(PaletteCell(C_DARK_WOOD));
    m.AddBox({0, 0.35f, 0}, {0.78f, 0.08f, 0.08f});
    m.AddBox({0, 0.95f, 0}, {0.78f, 0.08f, 0.08f});
}

// The gate once opened: its bars drawn up under the lintel, the way through clear.
void GateOpen(MeshBuilder& m) {
    GateFrame(m);
    m.SetPaint(PaletteCell(C_IRON));
    // From 1.1 up by 0.18, so the shortened bars end at the same 1.28.
    for (int i = 0; i < 5; ++i)
        m.AddCylinder({-0.3f + 0.15f * float(i), 1.1f, 0}, 0.025f, 0.025f, 0.18f, 6);
    m.SetPaint(PaletteCell(C_DARK_WOOD));
    m.AddBox({0, 1.18f, 0}, {0.78f, 0.08f, 0.08f});
}

// A tile-sized hole where the floor tile is left out: a dark bottom and stone sides.
void Pit(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_CHARCOAL));
    // The upper face is at -0.4, where the side walls begin; they end at floor level.
    m.AddBox({0, -0.42f, 0}, {1.0f, 0.04f, 1.0f});
    m.SetPaint(PaletteCell(C_STONE));
    m.AddBox({-0.48f, -0.2f, 0}, {0.04f, 0.4f, 1.0f});
    m.AddBox({0.48f, -0.2f, 0}, {0.04f, 0.4f, 1.0f});
    // Only 0.92 wide, to fit between the two side walls without overlapping them.
    m.AddBox({0, -0.2f, -0.48f}, {0.92f, 0.4f, 0.04f});
    m.AddBox({0, -0.2f, 0.48f}, {0.92f, 0.4f, 0.04f});
}

// The beams a bridge rests on, crossing the pit front to back.
void BridgeBeams(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_DARK_WOOD));
    // The beams end at -0.04, which is the underside of the planks, and the planks end at 0, level
    // with the floor tiles around.
    m.AddBox({-0.3f, -0.08f, 0}, {0.08f, 0.08f, 1.0f});
    m.AddBox({0.3f, -0.08f, 0}, {0.08f, 0.08f, 1.0f});
}

// A pit with the beams laid and the planks still stacked at its edge: a bridge to be built.
void BridgeSite(MeshBuilder& m) {
    Pit(m);
    BridgeBeams(m);
    m.SetPaint(PaletteCell(C_WOOD));
    // Layers are 0.06 apart and 0.05 thick, so a thin gap keeps the planks apart to the eye.
    for (int i = 0; i < 3; ++i)
        m.AddBox({0, 0.03f + 0.06f * float(i), -0.38f}, {0.7f, 0.05f, 0.16f});
    m.AddBox({0, -0.02f, 0.38f}, {0.9f, 0.04f, 0.16f});
}

// The finished bridge: planks across the beams and a rail on either side.
void Bridge(MeshBuilder& m) {
    Pit(m);
    BridgeBeams(m);
    m.SetPaint(PaletteCell(C_WOOD));
    // Planks 0.17 deep at steps of 0.2 leave gaps of 0.03 through which the pit shows.
    for (int i = 0; i < 5; ++i)
        m.AddBox({0, -0.02f, -0.4f + 0.2f * float(i)}, {0.9f, 0.04f, 0.17f});
    m.SetPaint(PaletteCell(C_DARK_WOOD));
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.43f : 0.43f;
        m.AddBox({x, 0.32f, 0}, {0.05f, 0.05f, 1.0f});
        m.AddBox({x, 0.16f, -0.44f}, {0.06f, 0.32f, 0.06f});
        m.AddBox({x, 0.16f, 0.44f}, {0.06f, 0.32f, 0.06f});
    }
}

// A burst of flame: a glowing core with spikes thrown out all round, shown for a moment.
void Explosion(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_ORANGE));
    m.AddSphere({0, 0.5f, 0}, 0.32f, 6, 10);
    MeshBuilder spike;
    spike.SetPaint(PaletteCell(C_RED));
    spike.AddCylinder({0, 0.2f, 0}, 0.09f, 0.0f, 0.4f, 6);
    for (int i = 0; i < 8; ++i)
        m.Merge(spike, Transform({0, 0.5f, 0}, Euler(0, 45.0f * float(i), 80)));
    // Starts empty again; otherwise the red spike would be merged once more with each gold one.
    spike = MeshBuilder();
    spike.SetPaint(PaletteCell(C_GOLD));
    spike.AddCylinder({0, 0.2f, 0}, 0.08f, 0.0f, 0.35f, 6);
    for (int i = 0; i < 5; ++i)
        m.Merge(spike, Transform({0, 0.5f, 0}, Euler(0, 72.0f * float(i) + 20.0f, 30)));
}

// Where enemies come through: a ring of standing stones round a purple pool.
void Portal(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_PURPLE));
    m.AddCylinder({0, 0, 0}, 0.36f, 0.36f, 0.02f, 16);
    m.SetPaint(PaletteCell(C_BLUE));
    m.AddCylinder({0, 0.02f, 0}, 0.2f, 0.2f, 0.01f, 12);
    m.SetPaint(PaletteCell(C_STONE));
    for (int i = 0; i < 6; ++i) {
        const float a = 3.14159265f * float(i) / 3.0f;
        // Tall and low stones alternate. Each is centred at half its height, so all six stand on
        // the ground.
        const float height = i % 2 == 0 ? 0.6f : 0.45f;
        m.AddBox({0.42f * std::cos(a), height / 2.0f, 0.42f * std::sin(a)}, {0.1f, height, 0.1f});
    }
}

// The inner disc is 0.06 thick against 0.04 for the coin, so it shows by 0.01 on both faces.
void Coin(MeshBuilder& m) {
    MeshBuilder disc;
    disc.SetPaint(PaletteCell(C_GOLD));
    disc.AddCylinder({0, -0.02f, 0}, 0.15f, 0.15f, 0.04f, 16);
    disc.SetPaint(PaletteCell(C_ORANGE));
    disc.AddCylinder({0, -0.03f, 0}, 0.07f, 0.07f, 0.06f, 10);
    // Stands upright facing the front, floating a little above the ground.
    m.Merge(disc, Transform({0, 0.3f, 0}, Euler(90, 0, 0)));
}

void PowerupSpeed(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_ORANGE));
    // The large star ends at 0.28, where the small one begins, so the small star lies on top of
    // it.
    m.AddExtrusion(Star(5, 0.22f, 0.1f), 0.2f, 0.28f);
    m.SetPaint(PaletteCell(C_GOLD));
    m.AddExtrusion(Star(5, 0.12f, 0.05f), 0.28f, 0.31f);
}

void PowerupLife(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_WHITE));
    m.AddCylinder({0, 0.16f, 0}, 0.24f, 0.24f, 0.05f, 16);
    m.SetPaint(PaletteCell(C_RED));
    // The two bars of the cross start at 0.21, the top of the white disc.
    m.AddBox({0, 0.25f, 0}, {0.32f, 0.08f, 0.1f});
    m.AddBox({0, 0.25f, 0}, {0.1f, 0.08f, 0.32f});
}

// A six-sided crystal in three pieces: a slab from 0.25 to 0.33, a point above it up to 0.45, and
// a cone turned upside down below it whose tip is at 0.25 - 0.18 = 0.07.
void PowerupMana(MeshBuilder& m) {
    std::vector<glm::vec2> hexagon;
    for (int i = 0; i < 6; ++i) {
        const float a = 3.14159265f * float(i) / 3.0f;
        hexagon.push_back({0.14f * std::cos(a), 0.14f * std::sin(a)});
    }
    m.SetPaint(PaletteCell(C_BLUE));
    m.AddExtrusion(hexagon, 0.25f, 0.33f);
    m.AddCylinder({0, 0.33f, 0}, 0.14f, 0.0f, 0.12f, 6);
    MeshBuilder bottom;
    bottom.SetPaint(PaletteCell(C_PURPLE));
    bottom.AddCylinder({0, 0, 0}, 0.14f, 0.0f, 0.18f, 6);
    m.Merge(bottom, Transform({0, 0.25f, 0}, Euler(180, 0, 0)));
}

// Modelled upright with the nose at +0.22 and the tail at -0.2, then laid down as a whole.
void Missile(MeshBuilder& m) {
    MeshBuilder body;
    body.SetPaint(PaletteCell(C_ORANGE));
    body.AddCylinder({0, -0.2f, 0}, 0.05f, 0.05f, 0.3f, 10);
    body.SetPaint(PaletteCell(C_RED));
    body.AddCylinder({0, 0.1f, 0}, 0.05f, 0.0f, 0.12f, 10);
    body.SetPaint(PaletteCell(C_IRON));
    body.AddBox({0, -0.17f, 0}, {0.2f, 0.06f, 0.015f});
    body.AddBox({0, -0.17f, 0}, {0.015f, 0.06f, 0.2f});
    // Its nose points to the front (-z), at shoulder height.
    m.Merge(body, Transform({0, 0.5f, 0}, Euler(-90, 0, 0)));
}

void Barrel(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_WOOD));
    m.AddCylinder({0, 0, 0}, 0.26f, 0.26f, 0.8f, 14);
    m.SetPaint(PaletteCell(C_IRON));
    // Hoops are 0.01 wider than the barrel, so they stand out from the wood.
    m.AddCylinder({0, 0.12f, 0}, 0.27f, 0.27f, 0.05f, 14);
    m.AddCylinder({0, 0.63f, 0}, 0.27f, 0.27f, 0.05f, 14);
    m.SetPaint(PaletteCell(C_DARK_WOOD));
    m.AddCylinder({0, 0.8f, 0}, 0.2f, 0.2f, 0.01f, 14);
}

void Crate(MeshBuilder& m) {
    m.SetPaint(PaletteCell(C_WOOD));
    m.AddBox({0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
    m.SetPaint(PaletteCell(C_DARK_WOOD));
    // Edge boards along the twelve edges, and a cross over the top.
    for (int a = 0; a < 3; ++a) {
        // a is the axis the board runs along and the two bits of i choose one of the four edges in
        // that direction. For a = 1 and i = 1 the board is upright, with u = 0.39 on z and v =
        // -0.39 on x.
        for (int i = 0; i < 4; ++i) {
            glm::vec3 centre(0, 0.4f, 0), size(0.06f);
            const float u = (i & 1) ? 0.39f : -0.39f, v = (i & 2) ? 0.39f : -0.39f;
            size[a] = 0.82f;
            centre[(a + 1) % 3] += u;
            centre[(a + 2) % 3] += v;
            m.AddBox(centre, size);
        }
    }
    m.AddBox({0, 0.805f, 0}, {0.72f, 0.02f, 0.1f});
    m.AddBox({0, 0.805f, 0}, {0.1f, 0.02f, 0.72f});
}

// The map is built on first use and holds functions, so a model costs nothing until it is asked
// for. A new model needs an entry here to be listed and built.
const std::map<std::string, std::function<BuiltModel()>>& Builders() {
    static const std::map<std::string, std::function<BuiltModel()>> s_builders = {
        {"Hero.bin", [] { return BuildCharacter(Style(1.0f, 1.0f, C_SKIN, C_TEAM, C_CHARCOAL, C_GOLD, HeroProps)); }},
        {"Grunt.bin",
         [] { return BuildCharacter(Style(1.1f, 0.9f, C_GREEN_SKIN, C_WOOD, C_DARK_WOOD, C_IRON, GruntProps)); }},
        {"Caster.bin",
         [] { return BuildCharacter(Style(1.0f, 1.0f, C_IVORY, C_PURPLE, C_PURPLE, C_BLUE, CasterProps)); }},
        {"Brute.bin",
         [] { return BuildCharacter(Style(1.4f, 1.3f, C_RED, C_IRON, C_CHARCOAL, C_STEEL, BruteProps)); }},
        {"FloorTile.bin", [] { return Static(FloorTile); }},
        {"WallTile.bin", [] { return Static(WallTile); }},
        {"Gate.bin", [] { return Static(Gate); }},
        {"GateOpen.bin", [] { return Static(GateOpen); }},
        {"Bridge.bin", [] { return Static(Bridge); }},
        {"BridgeSite.bin", [] { return Static(BridgeSite); }},
        {"Explosion.bin", [] { return Static(Explosion); }},
        {"Portal.bin", [] { return Static(Portal); }},
        {"Coin.bin", [] { return Static(Coin); }},
        {"PowerupSpeed.bin", [] { return Static(PowerupSpeed); }},
        {"PowerupLife.bin", [] { return Static(PowerupLife); }},
        {"PowerupMana.bin", [] { return Static(PowerupMana); }},
        {"Missile.bin", [] { return Static(Missile); }},
        {"Barrel.bin", [] { return Static(Barrel); }},
        {"Crate.bin", [] { return Static(Crate); }},
    };
    return s_builders;
}

} // namespace

// An entry's place is its clip number in PoseOf, and its frames are written out by hand: they must
// agree with kClipStride and kFramesPerClip, as BuildCharacter sets its keys from the start frame.
const std::vector<CharacterClip>& CharacterClips() {
    static const std::vector<CharacterClip> s_clips = {
        {"Idle", "IDLE", 0, 20, true, "", 2.0f},
        {"Move", "MOVE", 25, 45, true, "", 0.8f},
        {"Attack", "ATTACK", 50, 70, false, "Idle", 0.5f},
        {"Special", "SPECIAL", 75, 95, false, "Idle", 1.0f},
        {"Stun", "STUN", 100, 120, true, "", 1.0f},
        {"Death", "DEATH", 125, 145, false, "", 1.0f},
        {"Action", "ACTION", 150, 170, false, "Idle", 0.6f},
    };
    return s_clips;
}

int32_t CharacterFirstFrame() {
    return 0;
}

// 6 is the number of the last clip, giving 6 * 25 + 20 = 170, the end of Action. An added clip
// means raising it, or the model's duration would stop short.
int32_t CharacterLastFrame() {
    return 6 * kClipStride + kFramesPerClip;
}

// Names come out in alphabetical order, since the map is sorted by key.
std::vector<std::string> ArtModelNames() {
    std::vector<std::string> names;
    for (const auto& entry : Builders())
        names.push_back(entry.first);
    return names;
}

// An unknown name gives an empty model and no error, so the caller has to check. A known one is
// built anew on each call.
BuiltModel BuildArtModel(const std::string& fileName) {
    auto it = Builders().find(fileName);
    if (it == Builders().end())
        return BuiltModel();
    return it->second();
}
