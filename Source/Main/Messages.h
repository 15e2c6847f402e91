// The message catalogue: the MSG_TYPE values with their names, the message bases and every
// message class. The sender owns a message; receivers never keep the pointer.
#pragma once

#include "Base/GameObj.h"
#include "Main/MessageTypes.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

class OutStream;
class InStream;
class Player;
class PowerupInfo;
class WeaponDef;
class Level;
class IGameInput;
class Entity;


// The 85 names in value order, built on first use.
const std::vector<std::string>& GetMessageNames();
#define g_messageNames (GetMessageNames())

// The name of a type; asserts that the type is below kMessageTypeCount, so callers holding
// outside input check the range first.
std::string GetMessageName(MSG_TYPE type);

// ---------------------------------------------------------------- bases

class IMessage {
public:
    explicit IMessage(MSG_TYPE messageType) : type(messageType) {}
    virtual ~IMessage() = default;
    // Writes the payload of a stream-capable message; asserts for every other type.
    virtual void Serialize(OutStream& out);
    std::string GetName() const;

    MSG_TYPE type;
};

class IEntityMsg : public IMessage {
public:
    IEntityMsg(MSG_TYPE messageType, uint32_t entityId) : IMessage(messageType), m_entityId(entityId) {}
    virtual uint32_t GetEntityId() const { return m_entityId; }

    uint32_t m_entityId;
};

// A message with no fields of its own.
template <MSG_TYPE T>
class SimpleMsg : public IMessage {
public:
    SimpleMsg() : IMessage(T) {}
};

// An entity message with no fields beyond the entity id.
template <MSG_TYPE T>
class SimpleEntityMsg : public IEntityMsg {
public:
    explicit SimpleEntityMsg(uint32_t entityId = 0) : IEntityMsg(T, entityId) {}
};

// ---------------------------------------------------------------- engine, state and game flow

class NewGameMsg : public SimpleMsg<MSG_NEWGAME> {};
class GameLoadedMsg : public SimpleMsg<MSG_GAMELOADED> {};
class ExitGameMsg : public SimpleMsg<MSG_EXITGAME> {};
class MessageQuit : public SimpleMsg<MSG_QUIT> {};
class RestartMsg : public SimpleMsg<MSG_RESTART> {};
class PauseMsg : public SimpleMsg<MSG_PAUSE> {};
class SampleFPSMsg : public SimpleMsg<MSG_SAMPLE_FPS> {};
class LevelEditorMsg : public SimpleMsg<MSG_LEVEL_EDITOR> {};
class ToggleDrawBodyMsg : public SimpleMsg<MSG_TOGGLE_DRAW_BODY> {};
class ChangeReplayCamMsg : public SimpleMsg<MSG_CHANGE_REPLAY_CAM> {};
class CheatAlmostEndLevelMsg : public SimpleMsg<MSG_CHEAT_ALMOST_ENDLEVEL> {};
class CheatGodModeMsg : public SimpleMsg<MSG_CHEAT_GOD_MODE> {};

class GameOverMsg : public IMessage {
public:
    GameOverMsg() : IMessage(MSG_GAMEOVER) {}
    uint8_t m_flag = 0;  // always 0, never read
};

// Stream form: no payload.
class NextLevelMsg : public IMessage {
public:
    NextLevelMsg() : IMessage(MSG_NEXT_LEVEL) {}
    explicit NextLevelMsg(InStream& in);
    void Serialize(OutStream& out) override;
};

class SkipLevelMsg : public IMessage {
public:
    SkipLevelMsg() : IMessage(MSG_SKIP_LEVEL) {}
    explicit SkipLevelMsg(InStream& in);
    void Serialize(OutStream& out) override;
};

class LevelEditorCreated : public IMessage {
public:
    LevelEditorCreated() : IMessage(MSG_LEVEL_EDITOR_CREATED) {}
    IGameInput* m_input = nullptr;  // the editor's input handler, not owned
};

class ChangeGameSpeedMsg : public IMessage {
public:
    ChangeGameSpeedMsg() : IMessage(MSG_CHANGE_GAME_SPEED) {}
    uint8_t m_faster = 0;  // 1 faster, 0 slower
};

// ---------------------------------------------------------------- input

class ButtonPressedMsg : public IMessage {
public:
    ButtonPressedMsg() : IMessage(MSG_BUTTON_PRESS) {}
    int32_t m_scancode = 0;
};

class ButtonReleasedMsg : public IMessage {
public:
    ButtonReleasedMsg() : IMessage(MSG_BUTTON_RELEASE) {}
    int32_t m_scancode = 0;
};

class MouseMoveMsg : public IMessage {
public:
    MouseMoveMsg() : IMessage(MSG_MOUSE_MOVE) {}
    float m_x = 0.0f;  // window pixels
    float m_y = 0.0f;
};

class MouseWheelMsg : public IMessage {
public:
    MouseWheelMsg() : IMessage(MSG_MOUSE_WHEEL) {}
    int32_t m_x = 0;
    int32_t m_y = 0;
};

class MouseButtonReleasedMsg : public IMessage {
public:
    MouseButtonReleasedMsg() : IMessage(MSG_MOUSE_BUTTON_RELEASE) {}
    int32_t m_button = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
};

// ---------------------------------------------------------------- entity messages

class CreateHeroMsg : public IEntityMsg {
public:
    CreateHeroMsg() : IEntityMsg(MSG_CREATE_HERO, 0) {}
    Player* m_player = nullptr;  // the hero's owner, not owned
};

class EntityDiedMsg : public SimpleEntityMsg<MSG_ENTITY_DIED> {};
class DirMsg : public SimpleEntityMsg<MSG_DIR> {};

class MoveCompleteMsg : public IEntityMsg {
public:
    MoveCompleteMsg() : IEntityMsg(MSG_MOVE_COMPLETE, 0) {}
    uint8_t m_success = 0;
};

// Stream form: u32 entity, f32 x, f32 y, u8 usePath.
class MoveOrderMsg : public IEntityMsg {
public:
    MoveOrderMsg() : IEntityMsg(MSG_MOVE_ORDER, 0) {}
    explicit MoveOrderMsg(InStream& in);
    void Serialize(OutStream& out) override;
    float m_x = 0.0f;  // target position
    float m_y = 0.0f;
    uint8_t m_usePath = 0;  // 1: follow a grid path
};

// An entity message carrying one vector; stream form: u32 entity, f32 x, f32 y.
class EntityVectorMsg : public IEntityMsg {
public:
    void Serialize(OutStream& out) override;
    float m_x = 0.0f;
    float m_y = 0.0f;
protected:
    explicit EntityVectorMsg(MSG_TYPE messageType) : IEntityMsg(messageType, 0) {}
    EntityVectorMsg(MSG_TYPE messageType, InStream& in);
};

class MoveInDirectionMsg : public EntityVectorMsg {
public:
    MoveInDirectionMsg() : EntityVectorMsg(MSG_MOVE_IN_DIRECTION) {}
    explicit MoveInDirectionMsg(InStream& in) : EntityVectorMsg(MSG_MOVE_IN_DIRECTION, in) {}
};

class SetVelocityMsg : public EntityVectorMsg {
public:
    SetVelocityMsg() : EntityVectorMsg(MSG_SET_VELOCITY) {}
    explicit SetVelocityMsg(InStream& in) : EntityVectorMsg(MSG_SET_VELOCITY, in) {}
};

class SetDirectionMsg : public EntityVectorMsg {
public:
    SetDirectionMsg() : EntityVectorMsg(MSG_SET_DIRECTION) {}
    explicit SetDirectionMsg(InStream& in) : EntityVectorMsg(MSG_SET_DIRECTION, in) {}
};

// An entity message with only the entity id in its stream form.
class EntityOnlyStreamMsg : public IEntityMsg {
public:
    void Serialize(OutStream& out) override;
protected:
    explicit EntityOnlyStreamMsg(MSG_TYPE messageType) : IEntityMsg(messageType, 0) {}
    EntityOnlyStreamMsg(MSG_TYPE messageType, InStream& in);
};

class StopMovingMsg : public EntityOnlyStreamMsg {
public:
    StopMovingMsg() : EntityOnlyStreamMsg(MSG_STOP_MOVING) {}
    explicit StopMovingMsg(InStream& in) : EntityOnlyStreamMsg(MSG_STOP_MOVING, in) {}
};

class PerformActionMsg : public EntityOnlyStreamMsg {
public:
    PerformActionMsg() : EntityOnlyStreamMsg(MSG_PERFORM_ACTION) {}
    explicit PerformActionMsg(InStream& in) : EntityOnlyStreamMsg(MSG_PERFORM_ACTION, in) {}
};

class CancelActionMsg : public EntityOnlyStreamMsg {
public:
    CancelActionMsg() : EntityOnlyStreamMsg(MSG_CANCEL_ACTION) {}
    explicit CancelActionMsg(InStream& in) : EntityOnlyStreamMsg(MSG_CANCEL_ACTION, in) {}
};

class DamageTargetMsg : public IEntityMsg {
public:
    DamageTargetMsg() : IEntityMsg(MSG_DAMAGE_TARGET, 0) {}
    uint32_t m_attackerId = 0;
    int32_t m_damage = 0;
};

class EntityMovingMsg : public IEntityMsg {
public:
    EntityMovingMsg() : IEntityMsg(MSG_MOVE_START_END, 0) {}
    uint8_t m_start = 0;  // 1 started, 0 stopped
};

// The attack messages. Their stream order (entity, dirX, dirY, slot, target) differs from
// the field order below; peers and replays rely on the stream order.
class AttackMsg : public IEntityMsg {
public:
    void Serialize(OutStream& out) override;
    uint32_t m_targetId = 0;  // 0: no target
    int32_t m_slot = -1;      // weapon slot
    float m_dirX = 0.0f;
    float m_dirY = 0.0f;
protected:
    explicit AttackMsg(MSG_TYPE messageType) : IEntityMsg(messageType, 0) {}
    AttackMsg(MSG_TYPE messageType, InStream& in);
};

class UseAttackMsg : public AttackMsg {
public:
    UseAttackMsg() : AttackMsg(MSG_USE_ATTACK) {}
    explicit UseAttackMsg(InStream& in) : AttackMsg(MSG_USE_ATTACK, in) {}
};

class ChangeAttackDirectionMsg : public AttackMsg {
public:
    ChangeAttackDirectionMsg() : AttackMsg(MSG_CHANGE_ATTACK_DIRECTION) {}
    explicit ChangeAttackDirectionMsg(InStream& in) : AttackMsg(MSG_CHANGE_ATTACK_DIRECTION, in) {}
};

// Stream form: u32 entity, i32 slot. Shares its four-byte second field with UseManaMsg.
class StopAttackMsg : public IEntityMsg {
public:
    StopAttackMsg() : IEntityMsg(MSG_STOP_ATTACK, 0) {}
    explicit StopAttackMsg(InStream& in);
    void Serialize(OutStream& out) override;
    int32_t m_slot = -1;
};

// Stream form: u32 entity, f32 amount.
class UseManaMsg : public IEntityMsg {
public:
    UseManaMsg() : IEntityMsg(MSG_USE_MANA, 0) {}
    explicit UseManaMsg(InStream& in);
    void Serialize(OutStream& out) override;
    float m_amount = 0.0f;
};

class ApplyPowerupMsg : public IEntityMsg {
public:
    ApplyPowerupMsg() : IEntityMsg(MSG_APPLY_POWERUP, 0) {}
    PowerupInfo* m_info = nullptr;  // not owned
    uint8_t m_apply = 0;            // 1 apply, 0 remove
    uint32_t m_powerupId = 0;       // object id of the sending power-up component
};

// Its entity id is its own second field, not the base's.
class AnimationCompleteMsg : public IEntityMsg {
public:
    AnimationCompleteMsg() : IEntityMsg(MSG_ANIMATION_COMPLETE, 0) {}
    uint32_t GetEntityId() const override { return m_animEntityId; }
    int32_t m_animation = 0;
    uint32_t m_animEntityId = 0;
};

// ---------------------------------------------------------------- physics

// A counted reference to a live entity: the entity stays alive while the reference holds it,
// even when it is destroyed meanwhile. Only the world's resolver fills one (see below), as the
// catalogue knows an entity only as the game object it is.
class EntityRef {
public:
    Entity* Get() const { return m_entity; }
    // entity and object are the same entity, seen as itself and as its game object; both null
    // for none. Drops the reference held before.
    void Hold(Entity* entity, GameObj* object);

private:
    Smart<GameObj> m_object;
    Entity* m_entity = nullptr;
};

// Finds the live entity with that id and holds it in into (empty for an id that is not live).
// The world installs it while it exists; without one every reference stays empty.
using EntityResolver = void (*)(uint32_t id, EntityRef& into);
void SetEntityResolver(EntityResolver resolver);
EntityResolver GetEntityResolver();

// Sent by the physics step; GameLogic delivers each to both entities, found by these ids.
// The references keep both entities alive while the message is delivered, even when one of
// them is destroyed meanwhile; the destructor releases them.
class CollideMsg : public IMessage {
public:
    CollideMsg();
    ~CollideMsg() override;
    // Fills m_a and m_b from the ids (empty for an id that is not live), dropping earlier ones.
    void ResolveEntities();

    uint32_t m_entityA = 0;
    uint32_t m_entityB = 0;
    EntityRef m_a;
    EntityRef m_b;
};

class TriggerMsg : public IMessage {
public:
    TriggerMsg();
    ~TriggerMsg() override;
    // Fills m_body and m_trigger from the ids, as CollideMsg does.
    void ResolveEntities();

    uint32_t m_bodyId = 0;     // the entity owning the body
    uint32_t m_triggerId = 0;  // the entity owning the trigger volume
    EntityRef m_body;
    EntityRef m_trigger;
};

// ---------------------------------------------------------------- network, audio, window, interface, editor

class ServerNotFoundMsg : public SimpleMsg<MSG_SERVER_NOT_FOUND> {};
class WaitingForPlayersMsg : public SimpleMsg<MSG_NW_WAITING_FOR_PLAYERS> {};
class LostConnectionMsg : public SimpleMsg<MSG_LOST_CONNECTION> {};
class CancelWaitingServerMsg : public SimpleMsg<MSG_CANCEL_WAITING_SERVER> {};
class ToggleSoundMsg : public SimpleMsg<MSG_TOGGLESOUND> {};
class ToggleMusicMsg : public SimpleMsg<MSG_TOGGLEMUSIC> {};
class ToggleSoundEffectsMsg : public SimpleMsg<MSG_TOGGLESOUNDEFFECTS> {};
class WindowFocusLostMsg : public SimpleMsg<MSG_WINDOW_FOCUS_LOST> {};
class WindowFocusGainedMsg : public SimpleMsg<MSG_WINDOW_FOCUS_GAINED> {};
class LaunchGameMenuMsg : public SimpleMsg<MSG_LAUNCH_INGAMEMENU> {};
// Sent by the graphics system once it has applied a new window size.
class ResolutionUpdateMsg : public IMessage {
public:
    ResolutionUpdateMsg() : IMessage(MSG_RESOLUTION_UPDATE) {}
    int32_t m_width = 0;  // window pixels
    int32_t m_height = 0;
};
class LaunchScoreScreenMsg : public SimpleMsg<MSG_LAUNCH_SCORESCREEN> {};

class PickupWeaponMsg : public IMessage {
public:
    PickupWeaponMsg() : IMessage(MSG_PICKUP_WEAPON) {}
    WeaponDef* m_weapon = nullptr;  // not owned
    uint32_t m_carrierId = 0;
};

class StartNWGameMsg : public IMessage {
public:
    StartNWGameMsg() : IMessage(MSG_START_NW_GAME) {}
    std::string m_playerName;
};

class PlayerDroppedMsg : public IMessage {
public:
    PlayerDroppedMsg() : IMessage(MSG_PLAYER_DROPPED) {}
    uint32_t m_playerIndex = 0;
};

class PlaySoundMsg : public IMessage {
public:
    PlaySoundMsg() : IMessage(MSG_PLAYSOUND) {}
    PlaySoundMsg(const std::string& name, const glm::vec2& position, Player* source, float volume)
        : IMessage(MSG_PLAYSOUND), m_name(name), m_volume(volume), m_source(source), m_position(position) {}
    std::string m_name;
    float m_volume = 0.0f;
    Player* m_source = nullptr;  // null: not positional; not owned
    glm::vec2 m_position{0.0f, 0.0f};
};

class PlayMusicMsg : public IMessage {
public:
    PlayMusicMsg() : IMessage(MSG_PLAYMUSIC) {}
    explicit PlayMusicMsg(const std::string& name) : IMessage(MSG_PLAYMUSIC), m_name(name) {}
    std::string m_name;
};

// The window system writes the size the window really got back into the message.
class WindowResizeMsg : public IMessage {
public:
    WindowResizeMsg() : IMessage(MSG_WINDOW_RESIZE) {}
    float m_width = 0.0f;
    float m_height = 0.0f;
    uint8_t m_fullscreen = 0;
};

class ControllerActiveMsg : public IMessage {
public:
    ControllerActiveMsg() : IMessage(MSG_CONTROLLER_ACTIVE) {}
    uint8_t m_active = 0;
};

class DestroyUIElementMsg : public IMessage {
public:
    DestroyUIElementMsg() : IMessage(MSG_DESTROY_UIELEMENT) {}
    uint32_t m_elementId = 0;
    uint32_t m_player = 0;
};

class LoadLevelMessage : public IMessage {
public:
    LoadLevelMessage() : IMessage(MSG_LEVEL_EDITOR_LOAD_LEVEL) {}
    explicit LoadLevelMessage(const std::string& path) : IMessage(MSG_LEVEL_EDITOR_LOAD_LEVEL), m_path(path) {}
    std::string m_path;  // the level folder plus the chosen name
};

class ChangeCameraViewPositionMessage : public IMessage {
public:
    ChangeCameraViewPositionMessage() : IMessage(MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS) {}
    glm::vec2* m_delta = nullptr;  // the caller's, not owned
};

class SetLevelFileMessage : public IMessage {
public:
    SetLevelFileMessage() : IMessage(MSG_LEVEL_EDITOR_SET_LEVELFILE) {}
    SetLevelFileMessage(Level* level, const std::string& file)
        : IMessage(MSG_LEVEL_EDITOR_SET_LEVELFILE), m_level(level), m_file(file) {}
    Level* m_level = nullptr;  // not owned
    std::string m_file;
};
