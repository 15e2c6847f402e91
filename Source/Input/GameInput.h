// The handler during a game: keys, mouse and controller steer, aim, attack and act for the
// local hero. World-changing input goes through the network's game-message route; held
// movement is sampled into one move message every 0.016 s.
#pragma once

#include "Input/IGameInput.h"

#include <glm/vec2.hpp>

#include <cstdint>

class IInputServices;
struct HeroInfo;

// SDL scancodes, mouse buttons, controller buttons and axes the game input reacts to.
namespace InputCode {
constexpr int KEY_A = 4, KEY_D = 7, KEY_F = 9, KEY_G = 10, KEY_L = 15, KEY_R = 21, KEY_S = 22, KEY_T = 23,
              KEY_W = 26, KEY_1 = 30, KEY_ESCAPE = 41, KEY_TAB = 43, KEY_SPACE = 44, KEY_F4 = 61,
              KEY_KP_MINUS = 86, KEY_KP_PLUS = 87, KEY_LCTRL = 224, KEY_LALT = 226, KEY_RCTRL = 228;
constexpr int MOUSE_LEFT = 1, MOUSE_MIDDLE = 2, MOUSE_RIGHT = 3;
constexpr int PAD_A = 0, PAD_B = 1, PAD_START = 6, PAD_DPAD_UP = 11, PAD_DPAD_DOWN = 12, PAD_BUTTON_COUNT = 15;
constexpr int AXIS_LEFTX = 0, AXIS_LEFTY = 1, AXIS_RIGHTX = 2, AXIS_RIGHTY = 3, AXIS_TRIGGERLEFT = 4,
              AXIS_TRIGGERRIGHT = 5, AXIS_COUNT = 6;
} // namespace InputCode

class GameInput : public IGameInput {
public:
    static constexpr float COMMAND_INTERVAL = 0.016f;  // seconds between movement samples
    static constexpr int STICK_DEAD_ZONE = 5000;       // |value| up to this counts as 0
    static constexpr int TRIGGER_THRESHOLD = 5000;
    static constexpr float STICK_SCALE = 32767.0f;
    static constexpr float AIM_PICK_OFFSET_Y = 20.0f;   // pixels below the cursor when aiming
    static constexpr float ACTION_PICK_OFFSET_X = 0.02f;  // pixels right of the cursor for actions
    static constexpr float AIM_WORLD_OFFSET_X = 0.02f;  // world units added to a picked x
    static constexpr float DEG_TO_RAD = 0.017453292f;

    // Movement key bits.
    static constexpr uint8_t MOVE_A = 1, MOVE_D = 2, MOVE_W = 4, MOVE_S = 8;
    // Attack-held bits.
    static constexpr uint8_t ATTACK_MOUSE = 1, ATTACK_TRIGGER = 2;

    explicit GameInput(IInputServices& services) : m_services(services) {}

    // Takes the move directions from the camera in use; the rest of the state is kept.
    void Reset() override;
    void Update(float dt) override;
    void StopActions(IMessage* msg) override;
    void OnKeyDown(int scancode, const uint8_t* keys) override;
    void OnKeyUp(int scancode, const uint8_t* keys) override;
    void OnMouseMove(const glm::vec2& position) override;
    void OnMouseDown(int button, const glm::vec2& position) override;
    void OnMouseUp(int button, const glm::vec2& position) override;
    void OnMouseWheel(int x, int y) override;
    void OnControllerButtonDown(int button) override;
    void OnControllerButtonUp(int button) override;
    void OnControllerAxis(int axis, int value) override;
    void OnControllerRemoved() override;
    void ReleaseHeldInput() override;
    // Forgets every held key, button, stick and attack without sending anything: a new game
    // starts with nothing held, whatever was down when the last one ended.
    void ClearHeldInput();

    glm::vec2 m_cursor{0.0f, 0.0f};     // window pixels
    glm::vec2 m_aimPoint{0.0f, 0.0f};   // world units, of the last aim pick
    bool m_leftButtonHeld = false;
    bool m_actionHeld = false;          // right mouse button or pad A, for the release on menus
    uint8_t m_moveKeys = 0;
    int32_t m_axes[4] = {0, 0, 0, 0};  // LEFTX, LEFTY, RIGHTX, RIGHTY
    uint8_t m_attackHeld = 0;
    float m_commandTimer = 0.0f;
    glm::vec2 m_right{0.0f, 0.0f};
    glm::vec2 m_left{0.0f, 0.0f};
    glm::vec2 m_up{0.0f, 0.0f};
    glm::vec2 m_down{0.0f, 0.0f};

private:
    void SendMovement(const HeroInfo& hero);
    void SendAim(const HeroInfo& hero);
    // The stick terms R x x/32767 + D x y/32767, non-zero axes only.
    glm::vec2 StickDirection(int32_t x, int32_t y) const;
    void AimAt(const glm::vec2& windowPixel);
    void HandleCheatKey(int scancode);
    void SendUseAttack(const HeroInfo& hero, int slot, const glm::vec2& direction);
    void SendStopAttack(uint32_t heroId);

    IInputServices& m_services;
};
