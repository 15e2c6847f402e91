// The game's key, mouse and controller mapping, the movement sampling and the cheat keys.
#include "Input/GameInput.h"

#include "Input/InputServices.h"
#include "Main/Messages.h"

#include <cmath>

using namespace InputCode;

namespace {

// A null key array, which means there is no window, counts as no key held.
bool IsHeld(const uint8_t* keys, int scancode) { return keys != nullptr && keys[scancode] != 0; }

// Msg must be default constructible and have an m_entityId. The message lives on the stack for the
// duration of the call.
template <class Msg>
void SendForHero(IInputServices& services, uint32_t heroId) {
    Msg msg;
    msg.m_entityId = heroId;
    services.SendGameMessage(msg);
}

template <class Msg>
void BroadcastSimple(IInputServices& services) {
    Msg msg;
    services.Broadcast(msg);
}

// Returns 0 for a key that does not move the hero, so callers can use the result as the test as
// well. The bits combine: W and D held together give 4 | 2 = 6.
uint8_t MoveBit(int scancode) {
    switch (scancode) {
    case KEY_A: return GameInput::MOVE_A;
    case KEY_D: return GameInput::MOVE_D;
    case KEY_W: return GameInput::MOVE_W;
    case KEY_S: return GameInput::MOVE_S;
    default: return 0;
    }
}

} // namespace

// Builds four ground directions from the camera's right vector by quarter turns. A right vector of
// (10, -10, 0) has length 14.14 and gives right (0.707, -0.707), left (-0.707, 0.707), up (0.707,
// 0.707) and down (-0.707, -0.707). Until this has run all four are zero, and neither keys nor
// sticks produce a direction.
void GameInput::Reset() {
    const glm::vec3 right = m_services.CameraRight();
    const float length = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
    // The length includes z, so a tilted right vector gives ground directions shorter than 1. A
    // zero vector falls back to the world x axis instead of dividing by zero.
    m_right = length > 0.0f ? glm::vec2(right.x / length, right.y / length) : glm::vec2(1.0f, 0.0f);
    m_left = -m_right;
    m_up = glm::vec2(-m_right.y, m_right.x);
    m_down = glm::vec2(m_right.y, -m_right.x);
    m_commandTimer = COMMAND_INTERVAL;
}

// ---- Sampling --------------------------------------------------------------------------------

void GameInput::Update(float dt) {
    HeroInfo hero;
    if (!m_services.FindHero(hero))
        return;
    // The timer stands still while there is no hero, because the return above comes first.
    m_commandTimer -= dt;
    if (!(m_commandTimer < 0.0f))
        return;
    SendMovement(hero);
    if (m_attackHeld != 0)
        SendAim(hero);
    // The overshoot is dropped, not carried over, so one call sends at most one sample. With dt =
    // 0.010 the timer goes 0.016, 0.006, -0.004 and a sample leaves every second frame; a single
    // dt of 0.1 still sends just one.
    m_commandTimer = COMMAND_INTERVAL;
}

// Uses m_down for y because a positive stick y points down. Full right, x = 32767, gives exactly
// m_right, and x = 16384 gives about half of it.
glm::vec2 GameInput::StickDirection(int32_t x, int32_t y) const {
    glm::vec2 d(0.0f, 0.0f);
    if (x != 0)
        d += m_right * (static_cast<float>(x) / STICK_SCALE);
    if (y != 0)
        d += m_down * (static_cast<float>(y) / STICK_SCALE);
    return d;
}

// Sums the held keys and the left stick into one direction without normalising it: W and D with
// the directions from the Reset example give (1.414, 0). Opposite keys cancel exactly, since left
// is the negated right and down the negated up.
void GameInput::SendMovement(const HeroInfo& hero) {
    glm::vec2 m(0.0f, 0.0f);
    if (m_moveKeys & MOVE_A)
        m += m_left;
    if (m_moveKeys & MOVE_D)
        m += m_right;
    if (m_moveKeys & MOVE_W)
        m += m_up;
    if (m_moveKeys & MOVE_S)
        m += m_down;
    m += StickDirection(m_axes[AXIS_LEFTX], m_axes[AXIS_LEFTY]);
    // An idle hero gets a stop message on every sample, so letting go of a key needs no message of
    // its own in OnKeyUp.
    if (m.x == 0.0f && m.y == 0.0f) {
        SendForHero<StopMovingMsg>(m_services, hero.id);
        return;
    }
    MoveInDirectionMsg msg;
    msg.m_entityId = hero.id;
    msg.m_x = m.x;
    msg.m_y = m.y;
    m_services.SendGameMessage(msg);
}

// Runs on each sample while an attack is held, so the attack follows the cursor or stick after the
// initial UseAttackMsg.
void GameInput::SendAim(const HeroInfo& hero) {
    glm::vec2 a(0.0f, 0.0f);
    if (m_leftButtonHeld) {
        // Picked anew on each sample, since the hero or the view can move under a resting cursor.
        AimAt(glm::vec2(m_cursor.x, m_cursor.y + AIM_PICK_OFFSET_Y));
        a = m_aimPoint - hero.position;
    }
    // The right stick takes precedence; when it is centred the left stick aims, so the attack
    // points where the hero walks. Either is added to the mouse direction if the left button is
    // held too.
    if (m_axes[AXIS_RIGHTX] != 0 || m_axes[AXIS_RIGHTY] != 0)
        a += StickDirection(m_axes[AXIS_RIGHTX], m_axes[AXIS_RIGHTY]);
    else
        a += StickDirection(m_axes[AXIS_LEFTX], m_axes[AXIS_LEFTY]);
    if (a.x == 0.0f || a.y == 0.0f)
        return;
    ChangeAttackDirectionMsg msg;
    msg.m_entityId = hero.id;
    msg.m_targetId = 0;
    msg.m_slot = 0;
    msg.m_dirX = a.x;
    msg.m_dirY = a.y;
    m_services.SendGameMessage(msg);
}

// Stores the result in m_aimPoint, which outlives the call: the space key aims at it later without
// picking again.
void GameInput::AimAt(const glm::vec2& windowPixel) {
    const glm::vec2 point = m_services.PickWorldPoint(windowPixel);
    m_aimPoint = glm::vec2(point.x + AIM_WORLD_OFFSET_X, point.y);
}

// The direction is sent as given, at whatever length. Slot 0 is used by the left mouse button and
// the right trigger, slot 1 by space and pad B.
void GameInput::SendUseAttack(const HeroInfo& hero, int slot, const glm::vec2& direction) {
    UseAttackMsg msg;
    msg.m_entityId = hero.id;
    msg.m_targetId = 0;
    msg.m_slot = slot;
    msg.m_dirX = direction.x;
    msg.m_dirY = direction.y;
    m_services.SendGameMessage(msg);
}

// Stops slot 0 only; this handler sends no stop for slot 1.
void GameInput::SendStopAttack(uint32_t heroId) {
    StopAttackMsg msg;
    msg.m_entityId = heroId;
    msg.m_slot = 0;
    m_services.SendGameMessage(msg);
}

// ---- Keys ------------------------------------------------------------------------------------

void GameInput::OnKeyDown(int scancode, const uint8_t* keys) {
    HeroInfo hero;
    const bool hasHero = m_services.FindHero(hero);
    // Movement keys are only recorded here; Update turns them into messages. Setting a bit twice
    // is harmless, so key repeat does not matter.
    if (const uint8_t bit = MoveBit(scancode)) {
        m_moveKeys |= bit;
    } else if (scancode == KEY_KP_MINUS || scancode == KEY_KP_PLUS) {
        ChangeGameSpeedMsg msg;
        msg.m_faster = scancode == KEY_KP_PLUS ? 1 : 0;
        m_services.Broadcast(msg);
    } else if (scancode == KEY_TAB) {
        BroadcastSimple<ChangeReplayCamMsg>(m_services);
    } else if (scancode == KEY_SPACE) {
        // Uses the last picked aim point, which may be older than the current cursor position, but
        // measures it from the hero's present position.
        if (hasHero)
            SendUseAttack(hero, 1, m_aimPoint - hero.position);
    } else if (scancode == KEY_F) {
        if (IsHeld(keys, KEY_LCTRL) || IsHeld(keys, KEY_RCTRL))
            BroadcastSimple<SampleFPSMsg>(m_services);
    } else if (scancode == KEY_F4) {
        if (IsHeld(keys, KEY_LALT))
            BroadcastSimple<MessageQuit>(m_services);
    } else if (scancode == KEY_ESCAPE) {
        // Escape opens the in-game menu right after this call.
        ReleaseHeldInput();
    } else if (m_services.CheatsAllowed()) {
        HandleCheatKey(scancode);
    }
    // Sent for every key, including the movement and cheat keys handled above.
    ButtonPressedMsg pressed;
    pressed.m_scancode = scancode;
    m_services.Broadcast(pressed);
}

void GameInput::HandleCheatKey(int scancode) {
    switch (scancode) {
    case KEY_1:
        BroadcastSimple<ToggleDrawBodyMsg>(m_services);
        break;
    case KEY_G:
        // No stream form: applied on this machine only, and not recorded.
        BroadcastSimple<CheatGodModeMsg>(m_services);
        break;
    case KEY_L:
        BroadcastSimple<CheatAlmostEndLevelMsg>(m_services);
        break;
    // Goes through the restart request of the services, not through a message built here.
    case KEY_R:
        m_services.RequestRestart();
        break;
    // Unlike the broadcast cheats, this one takes the game-message route. The braces give msg its
    // own scope inside the switch.
    case KEY_T: {
        SkipLevelMsg msg;
        m_services.SendGameMessage(msg);
        break;
    }
    default:
        break;
    }
}

void GameInput::OnKeyUp(int scancode, const uint8_t* keys) {
    (void)keys;
    // Movement keys end here without a ButtonReleasedMsg. Only the released bit is cleared: with W
    // and D held (6), releasing W leaves 2.
    if (const uint8_t bit = MoveBit(scancode)) {
        m_moveKeys &= static_cast<uint8_t>(~bit);
        return;
    }
    ButtonReleasedMsg msg;
    msg.m_scancode = scancode;
    m_services.Broadcast(msg);
}

// ---- Mouse -----------------------------------------------------------------------------------

void GameInput::OnMouseMove(const glm::vec2& position) {
    m_cursor = position;
    MouseMoveMsg msg;
    msg.m_x = position.x;
    msg.m_y = position.y;
    m_services.Broadcast(msg);
}

// The held flags are set even without a hero, so they mirror the buttons, and a hero that appears
// later is aimed while the button is still down.
void GameInput::OnMouseDown(int button, const glm::vec2& position) {
    m_cursor = position;
    HeroInfo hero;
    const bool hasHero = m_services.FindHero(hero);
    if (button == MOUSE_LEFT) {
        if (hasHero) {
            // The attack starts at once instead of waiting for the next sample; the flags below
            // then let Update keep its direction current.
            AimAt(glm::vec2(m_cursor.x, m_cursor.y + AIM_PICK_OFFSET_Y));
            SendUseAttack(hero, 0, m_aimPoint - hero.position);
        }
        m_leftButtonHeld = true;
        m_attackHeld |= ATTACK_MOUSE;
        return;
    }
    if (button != MOUSE_RIGHT)
        return;
    // Set before the early returns, so the button counts as held even when no action could be
    // sent.
    m_actionHeld = true;
    if (!hasHero)
        return;
    AimAt(glm::vec2(m_cursor.x + ACTION_PICK_OFFSET_X, m_cursor.y));
    const int tileSize = m_services.TileSize();
    if (tileSize <= 0)
        return;  // no level: there is no tile to act on
    // The action faces the centre of the picked tile. With tile size 64, a pick at (200, 70) is
    // tile (3, 1) with centre (224, 96); a hero at (100, 100) gets direction (124, -4).
    int tileX = -1;
    int tileY = -1;
    // A negative coordinate on either axis makes both indices -1. Integer division truncates
    // towards zero, so -10 / 64 would otherwise land in tile 0.
    if (m_aimPoint.x >= 0.0f && m_aimPoint.y >= 0.0f) {
        tileX = static_cast<int>(m_aimPoint.x) / tileSize;
        tileY = static_cast<int>(m_aimPoint.y) / tileSize;
    }
    SetDirectionMsg direction;
    direction.m_entityId = hero.id;
    direction.m_x = (static_cast<float>(tileX) + 0.5f) * static_cast<float>(tileSize) - hero.position.x;
    direction.m_y = (static_cast<float>(tileY) + 0.5f) * static_cast<float>(tileSize) - hero.position.y;
    // The direction goes out before the action, so the hero is turned to the tile when the action
    // arrives.
    m_services.SendGameMessage(direction);
    SendForHero<PerformActionMsg>(m_services, hero.id);
}

void GameInput::OnMouseUp(int button, const glm::vec2& position) {
    m_cursor = position;
    HeroInfo hero;
    const bool hasHero = m_services.FindHero(hero);
    switch (button) {
    case MOUSE_LEFT:
        if (hasHero)
            SendStopAttack(hero.id);
        m_leftButtonHeld = false;
        m_attackHeld &= static_cast<uint8_t>(~ATTACK_MOUSE);
        break;
    case MOUSE_MIDDLE:
        break;
    case MOUSE_RIGHT:
        m_actionHeld = false;
        if (hasHero)
            SendForHero<CancelActionMsg>(m_services, hero.id);
        break;
    // Only buttons other than left, middle and right are broadcast as released.
    default: {
        MouseButtonReleasedMsg msg;
        msg.m_button = button;
        msg.m_x = m_cursor.x;
        msg.m_y = m_cursor.y;
        m_services.Broadcast(msg);
        break;
    }
    }
}

void GameInput::OnMouseWheel(int x, int y) {
    MouseWheelMsg msg;
    msg.m_x = x;
    msg.m_y = y;
    m_services.Broadcast(msg);
}

// ---- Controller ------------------------------------------------------------------------------

void GameInput::OnControllerButtonDown(int button) {
    HeroInfo hero;
    const bool hasHero = m_services.FindHero(hero);
    switch (button) {
    case PAD_A:
        m_actionHeld = true;
        if (hasHero)
            SendForHero<PerformActionMsg>(m_services, hero.id);
        break;
    case PAD_B:
        if (hasHero) {
            // Rotation is in degrees and becomes a unit vector: 90 gives (0, 1).
            const float theta = hero.rotation * DEG_TO_RAD;
            SendUseAttack(hero, 1, glm::vec2(std::cos(theta), std::sin(theta)));
        }
        break;
    case PAD_START:
        // The sticks count as centred until their next axis event. Held movement keys are left
        // alone.
        for (int32_t& axis : m_axes)
            axis = 0;
        if (hasHero) {
            SendForHero<CancelActionMsg>(m_services, hero.id);
            SendStopAttack(hero.id);
        }
        m_attackHeld &= static_cast<uint8_t>(~ATTACK_TRIGGER);
        break;
    case PAD_DPAD_UP:
    case PAD_DPAD_DOWN:
        // The D-pad acts as a wheel turned by one notch.
        OnMouseWheel(0, button == PAD_DPAD_UP ? 1 : -1);
        break;
    default:
        break;
    }
}

void GameInput::OnControllerButtonUp(int button) {
    if (button != PAD_A)
        return;
    m_actionHeld = false;
    HeroInfo hero;
    if (m_services.FindHero(hero))
        SendForHero<CancelActionMsg>(m_services, hero.id);
}

// Stick events only store a value for the next sample, while the right trigger sends its messages
// straight away.
void GameInput::OnControllerAxis(int axis, int value) {
    if (axis >= AXIS_LEFTX && axis <= AXIS_RIGHTY) {
        // Values beyond the dead zone are kept unscaled: 5000 becomes 0, but 5001 stays 5001,
        // about 0.15 of full deflection.
        m_axes[axis] = (value >= -STICK_DEAD_ZONE && value <= STICK_DEAD_ZONE) ? 0 : value;
        return;
    }
    if (axis != AXIS_TRIGGERRIGHT)
        return;
    HeroInfo hero;
    const bool hasHero = m_services.FindHero(hero);
    // Every event at or below the threshold counts as a release and sends a stop, even if the
    // trigger was not held.
    if (value <= TRIGGER_THRESHOLD) {
        if (hasHero)
            SendStopAttack(hero.id);
        m_attackHeld &= static_cast<uint8_t>(~ATTACK_TRIGGER);
        return;
    }
    // Analog triggers report many values during one pull. Only the first one over the threshold
    // starts an attack, and none does while the mouse already holds one.
    if (m_attackHeld == 0 && hasHero) {
        const glm::vec2 d = StickDirection(m_axes[AXIS_RIGHTX], m_axes[AXIS_RIGHTY]);
        if (d.x != 0.0f && d.y != 0.0f) {
            SetDirectionMsg direction;
            direction.m_entityId = hero.id;
            direction.m_x = d.x;
            direction.m_y = d.y;
            m_services.SendGameMessage(direction);
        }
        const float theta = hero.rotation * DEG_TO_RAD;
        SendUseAttack(hero, 0, glm::vec2(std::cos(theta), std::sin(theta)));
    }
    m_attackHeld |= ATTACK_TRIGGER;
}

// Replays a release of everything through the normal handlers. The right trigger and pad A
// therefore send their stop and cancel messages even if they were not held.
void GameInput::OnControllerRemoved() {
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        OnControllerAxis(axis, 0);
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button)
        OnControllerButtonUp(button);
}

// ---- Ending --------------------------------------------------------------------------------

void GameInput::StopActions(IMessage* msg) {
    if (msg == nullptr || msg->type != MSG_LAUNCH_SCORESCREEN)
        return;
    // Straight to every system: the score screen ends the game on this machine alone.
    for (uint32_t heroId : m_services.PlayerHeroIds()) {
        StopMovingMsg stop;
        stop.m_entityId = heroId;
        m_services.Broadcast(stop);
        CancelActionMsg cancel;
        cancel.m_entityId = heroId;
        m_services.Broadcast(cancel);
    }
    ClearHeldInput();
}

// Cursor, aim point, command timer and move directions are kept.
void GameInput::ClearHeldInput() {
    for (int32_t& axis : m_axes)
        axis = 0;
    m_leftButtonHeld = false;
    m_actionHeld = false;
    m_moveKeys = 0;
    m_attackHeld = 0;
}

void GameInput::ReleaseHeldInput() {
    // Taken before the clear, which wipes what the messages below depend on. The right stick is
    // left out because it only aims.
    const bool moving = m_moveKeys != 0 || m_axes[AXIS_LEFTX] != 0 || m_axes[AXIS_LEFTY] != 0;
    const bool attacking = m_attackHeld != 0;
    const bool acting = m_actionHeld;
    // Clears before looking for the hero, so the state is empty even when there is nobody to send
    // stops for.
    ClearHeldInput();
    HeroInfo hero;
    if (!m_services.FindHero(hero))
        return;
    if (moving)
        SendForHero<StopMovingMsg>(m_services, hero.id);
    if (attacking)
        SendStopAttack(hero.id);
    if (acting)
        SendForHero<CancelActionMsg>(m_services, hero.id);
}
