// The message names and the stream form of the thirteen stream-capable messages: raw
// little-endian fields in the order peers and replay files rely on.
#include "Main/Messages.h"

#include "Base/Assert.h"
#include "Main/Stream.h"

// Gives message types their printable names and turns stream-capable messages into bytes and back.
// A Serialize and the InStream constructor of the same class form a pair: same fields, same order,
// same widths. No type or length is written here, so a reader must know the type before it can
// pick the constructor. Collide and trigger messages take another path: they carry entity ids,
// which ResolveEntities turns into held references through one resolver shared by the whole
// program.
const std::vector<std::string>& GetMessageNames() {
    // Built once on first use and never changed: a constant table, not state.
    static const std::vector<std::string> s_names = {
        "MSG_NONE",
        "MSG_NEWGAME",
        "MSG_GAMELOADED",
        "MSG_EXITGAME",
        "MSG_CONTROLS",
        "MSG_QUIT",
        "MSG_RESTART",
        "MSG_LOAD_NEXT_LEVEL",
        "MSG_PAUSE",
        "MSG_GAMEOVER",
        "MSG_NEXT_LEVEL",
        "MSG_SKIP_LEVEL",
        "MSG_SAMPLE_FPS",
        "MSG_LEVEL_EDITOR",
        "MSG_LEVEL_EDITOR_CREATED",
        "MSG_TOGGLE_DRAW_BODY",
        "MSG_BUTTON_PRESS",
        "MSG_BUTTON_RELEASE",
        "MSG_MOUSE_MOVE",
        "MSG_MOUSE_WHEEL",
        "MSG_MOUSE_BUTTON_PRESS",
        "MSG_MOUSE_BUTTON_RELEASE",
        "MSG_CREATE_HERO",
        "MSG_CREATE_ENTITY",
        "MSG_CREATE_MOVING_ENTITY",
        "MSG_ENTITY_DIED",
        "MSG_MOVE_COMPLETE",
        "MSG_MOVE_ORDER",
        "MSG_MOVE_IN_DIRECTION",
        "MSG_STOP_MOVING",
        "MSG_DAMAGE_TARGET",
        "MSG_MOVE_START_END",
        "MSG_DIR",
        "MSG_COLLIDE",
        "MSG_SET_VELOCITY",
        "MSG_SET_DIRECTION",
        "MSG_TRIGGER",
        "MSG_DAMAGE_HEAL",
        "MSG_DUMMY",
        "MSG_USE_ATTACK",
        "MSG_STOP_ATTACK",
        "MSG_CHANGE_ATTACK_DIRECTION",
        "MSG_USE_MANA",
        "MSG_CHANGE_GAME_SPEED",
        "MSG_CHANGE_REPLAY_CAM",
        "MSG_APPLY_POWERUP",
        "MSG_DROP_POWERUP",
        "MSG_PERFORM_ACTION",
        "MSG_CANCEL_ACTION",
        "MSG_ACTION_COMPLETE",
        "MSG_ACTION_FAILED",
        "MSG_PICKUP_WEAPON",
        "MSG_CHEAT_ALMOST_ENDLEVEL",
        "MSG_CHEAT_GOD_MODE",
        "MSG_START_NW_GAME",
        "MSG_SERVER_NOT_FOUND",
        "MSG_NW_WAITING_FOR_PLAYERS",
        "MSG_LOST_CONNECTION",
        "MSG_PLAYER_DROPPED",
        "MSG_CANCEL_WAITING_SERVER",
        "MSG_LOADSOUND",
        "MSG_LOADMUSIC",
        "MSG_PLAYSOUND",
        "MSG_PLAYMUSIC",
        "MSG_TOGGLESOUND",
        "MSG_TOGGLEMUSIC",
        "MSG_TOGGLESOUNDEFFECTS",
        "MSG_WINDOW_RESIZE",
        "MSG_WINDOW_FOCUS_LOST",
        "MSG_WINDOW_FOCUS_GAINED",
        "MSG_CONTROLLER_ACTIVE",
        "MSG_ON_CREATE",
        "MSG_ON_DESTROY",
        "MSG_ON_STUN",
        "MSG_ON_ATTACK",
        "MSG_ON_HIT",
        "MSG_ANIMATION_CHANGE",
        "MSG_ANIMATION_COMPLETE",
        "MSG_LAUNCH_INGAMEMENU",
        "MSG_DESTROY_UIELEMENT",
        "MSG_RESOLUTION_UPDATE",
        "MSG_LAUNCH_SCORESCREEN",
        "MSG_LEVEL_EDITOR_LOAD_LEVEL",
        "MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS",
        "MSG_LEVEL_EDITOR_SET_LEVELFILE",
    };
    return s_names;
}

std::string GetMessageName(MSG_TYPE type) {
    QASSERT(type < kMessageTypeCount);
    // The type's value is the index, so 0 gives MSG_NONE and 5 gives MSG_QUIT; a name inserted
    // midway would shift all later ones.
    return g_messageNames[type];
}

void IMessage::Serialize(OutStream&) {
    // A string literal is never null, so its negation is false and the assertion fires, showing
    // the text.
    QASSERT(!"Message not saving to stream");
}

std::string IMessage::GetName() const {
    return GetMessageName(type);
}

// ---------------------------------------------------------------- stream forms

NextLevelMsg::NextLevelMsg(InStream&) : IMessage(MSG_NEXT_LEVEL) {}

// The empty override is needed, as the base version asserts. Nothing is written and the
// constructor reads nothing, so the stream position stays put.
void NextLevelMsg::Serialize(OutStream&) {}

SkipLevelMsg::SkipLevelMsg(InStream&) : IMessage(MSG_SKIP_LEVEL) {}

void SkipLevelMsg::Serialize(OutStream&) {}

// The base gets a placeholder id of 0, which the first read replaces. The payload is 4 + 4 + 4 + 1
// = 13 bytes.
MoveOrderMsg::MoveOrderMsg(InStream& in) : IEntityMsg(MSG_MOVE_ORDER, 0) {
    m_entityId = in.ReadU32();
    m_x = in.ReadF32();
    m_y = in.ReadF32();
    m_usePath = in.ReadU8();
}

void MoveOrderMsg::Serialize(OutStream& out) {
    out.WriteU32(m_entityId);
    out.WriteF32(m_x);
    out.WriteF32(m_y);
    out.WriteU8(m_usePath);
}

// Velocity, direction and move-in-direction messages share this 12-byte layout, so only
// messageType tells them apart.
EntityVectorMsg::EntityVectorMsg(MSG_TYPE messageType, InStream& in) : IEntityMsg(messageType, 0) {
    m_entityId = in.ReadU32();
    m_x = in.ReadF32();
    m_y = in.ReadF32();
}

void EntityVectorMsg::Serialize(OutStream& out) {
    out.WriteU32(m_entityId);
    out.WriteF32(m_x);
    out.WriteF32(m_y);
}

EntityOnlyStreamMsg::EntityOnlyStreamMsg(MSG_TYPE messageType, InStream& in) : IEntityMsg(messageType, 0) {
    m_entityId = in.ReadU32();
}

void EntityOnlyStreamMsg::Serialize(OutStream& out) {
    out.WriteU32(m_entityId);
}

// The reads are statements in the body because member initialisers would run in declaration order,
// taking the target first from the bytes of dirX.
AttackMsg::AttackMsg(MSG_TYPE messageType, InStream& in) : IEntityMsg(messageType, 0) {
    m_entityId = in.ReadU32();
    m_dirX = in.ReadF32();
    m_dirY = in.ReadF32();
    m_slot = in.ReadI32();
    m_targetId = in.ReadU32();
}

void AttackMsg::Serialize(OutStream& out) {
    out.WriteU32(m_entityId);
    out.WriteF32(m_dirX);
    out.WriteF32(m_dirY);
    out.WriteI32(m_slot);
    out.WriteU32(m_targetId);
}

StopAttackMsg::StopAttackMsg(InStream& in) : IEntityMsg(MSG_STOP_ATTACK, 0) {
    m_entityId = in.ReadU32();
    // Read as signed, so the default slot of -1 survives the round trip.
    m_slot = in.ReadI32();
}

void StopAttackMsg::Serialize(OutStream& out) {
    out.WriteU32(m_entityId);
    out.WriteI32(m_slot);
}

UseManaMsg::UseManaMsg(InStream& in) : IEntityMsg(MSG_USE_MANA, 0) {
    m_entityId = in.ReadU32();
    // The payload is 8 bytes, as for StopAttackMsg, but this field is a float: an amount of 1.0
    // read as a slot would come out as 1065353216.
    m_amount = in.ReadF32();
}

void UseManaMsg::Serialize(OutStream& out) {
    out.WriteU32(m_entityId);
    out.WriteF32(m_amount);
}

// ---------------------------------------------------------------- physics messages

namespace {

// The world's, installed while a world exists: not engine state of the catalogue's own.
EntityResolver s_entityResolver = nullptr;

// With no resolver installed the reference is emptied, not left alone, so an entity held from an
// earlier call is released.
void Resolve(uint32_t id, EntityRef& into) {
    if (s_entityResolver)
        s_entityResolver(id, into);
    else
        into.Hold(nullptr, nullptr);
}

} // namespace

void EntityRef::Hold(Entity* entity, GameObj* object) {
    // An entity without its object would be a bare pointer that nothing keeps alive.
    QASSERT((entity == nullptr) == (object == nullptr));
    // The counted pointer does the holding and m_entity is only the typed view of it, so both must
    // change together.
    m_object = object;
    m_entity = entity;
}

// There is one slot: a new resolver replaces the last, and null removes it. References already
// filled keep their hold.
void SetEntityResolver(EntityResolver resolver) {
    s_entityResolver = resolver;
}

EntityResolver GetEntityResolver() {
    return s_entityResolver;
}

CollideMsg::CollideMsg() : IMessage(MSG_COLLIDE) {}
CollideMsg::~CollideMsg() = default;

// Set both ids before calling. Each side is resolved on its own, so one reference can be empty
// while the other is held.
void CollideMsg::ResolveEntities() {
    Resolve(m_entityA, m_a);
    Resolve(m_entityB, m_b);
}

TriggerMsg::TriggerMsg() : IMessage(MSG_TRIGGER) {}
TriggerMsg::~TriggerMsg() = default;

void TriggerMsg::ResolveEntities() {
    Resolve(m_bodyId, m_body);
    Resolve(m_triggerId, m_trigger);
}
