// Recording input services for the input tests: every message with its route and fields,
// a settable hero, pick result, tile size, players and cheat permission.
#pragma once

#include "Input/InputServices.h"
#include "Main/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Tells which service method delivered a message, since the same type sent by another route would
// be a different result.
enum class Route { Send, Broadcast, Restart };

// Flat copy of a message's fields, so a test can read them after the message object is gone.
// Fields that a type doesn't use stay 0.
struct SentMessage {
    Route route;
    MSG_TYPE type;
    uint32_t entity = 0;
    float x = 0.0f;  // vector messages: x, y; attacks: direction; mouse: position
    float y = 0.0f;
    int32_t value = 0;  // attack and stop-attack slot, scancode, button, game speed faster flag
};

class FakeInputServices : public IInputServices {
public:
    void Broadcast(IMessage& msg) override { m_sent.push_back(Describe(Route::Broadcast, msg)); }
    void SendGameMessage(IMessage& msg) override { m_sent.push_back(Describe(Route::Send, msg)); }
    // A restart request carries no message object, so it is recorded as a bare MSG_RESTART to keep
    // its place in the order.
    void RequestRestart() override { m_sent.push_back({Route::Restart, MSG_RESTART}); }
    bool CheatsAllowed() override { return m_cheats; }
    // Without a hero the caller's struct is left unchanged, so only the return value tells whether
    // it was filled.
    bool FindHero(HeroInfo& hero) override {
        if (m_hasHero)
            hero = m_hero;
        return m_hasHero;
    }
    // The answer doesn't depend on the pixel; the pixel is recorded so that tests can check the
    // offset the input adds to the cursor.
    glm::vec2 PickWorldPoint(const glm::vec2& windowPixel) override {
        m_picks.push_back(windowPixel);
        return m_pickResult;
    }
    int TileSize() override { return m_tileSize; }
    std::vector<uint32_t> PlayerHeroIds() override { return m_playerHeroes; }
    glm::vec3 CameraRight() override { return m_cameraRight; }
    const uint8_t* KeyboardState() override { return m_keys; }
    bool HudHandleClick(int, const glm::vec2&) override { return m_hudTakesClicks; }

    static SentMessage Describe(Route route, IMessage& msg);

    std::vector<SentMessage> m_sent;
    std::vector<glm::vec2> m_picks;
    bool m_cheats = false;
    bool m_hasHero = true;
    // The default pick minus this position is (13, 24) - (10, 20) = (3, 4), the base of the
    // expected attack directions.
    HeroInfo m_hero{7, {10.0f, 20.0f}, 0.0f};
    glm::vec2 m_pickResult{13.0f, 24.0f};
    int m_tileSize = 2;
    std::vector<uint32_t> m_playerHeroes;
    // Deliberately not of unit length: its length is about 14.14, so a direction that wasn't
    // normalised would show up in the tests.
    glm::vec3 m_cameraRight{10.0f, -10.0f, 0.0f};
    uint8_t m_keys[512] = {};
    bool m_hudTakesClicks = false;
};

// The types of the recorded messages, in order.
inline std::vector<MSG_TYPE> Types(const std::vector<SentMessage>& sent) {
    std::vector<MSG_TYPE> types;
    for (const SentMessage& s : sent)
        types.push_back(s.type);
    return types;
}

// The casts are unchecked and rely on msg.type alone, so each case must name the class that really
// carries that type. Types without a case keep just their route and type.
inline SentMessage FakeInputServices::Describe(Route route, IMessage& msg) {
    SentMessage s{route, msg.type};
    switch (msg.type) {
    case MSG_MOVE_IN_DIRECTION:
    case MSG_SET_DIRECTION: {
        auto& m = static_cast<EntityVectorMsg&>(msg);
        s.entity = m.m_entityId, s.x = m.m_x, s.y = m.m_y;
        break;
    }
    case MSG_STOP_MOVING:
    case MSG_PERFORM_ACTION:
    case MSG_CANCEL_ACTION:
        s.entity = static_cast<IEntityMsg&>(msg).m_entityId;
        break;
    case MSG_USE_ATTACK:
    case MSG_CHANGE_ATTACK_DIRECTION: {
        auto& m = static_cast<AttackMsg&>(msg);
        s.entity = m.m_entityId, s.x = m.m_dirX, s.y = m.m_dirY, s.value = m.m_slot;
        // Attacks from the input give a direction and no target entity. A failure here is reported
        // in whichever test is running.
        EXPECT_EQ(m.m_targetId, 0u);
        break;
    }
    case MSG_STOP_ATTACK: {
        auto& m = static_cast<StopAttackMsg&>(msg);
        s.entity = m.m_entityId, s.value = m.m_slot;
        break;
    }
    case MSG_BUTTON_PRESS:
        s.value = static_cast<ButtonPressedMsg&>(msg).m_scancode;
        break;
    case MSG_BUTTON_RELEASE:
        s.value = static_cast<ButtonReleasedMsg&>(msg).m_scancode;
        break;
    case MSG_MOUSE_MOVE: {
        auto& m = static_cast<MouseMoveMsg&>(msg);
        s.x = m.m_x, s.y = m.m_y;
        break;
    }
    case MSG_MOUSE_WHEEL: {
        auto& m = static_cast<MouseWheelMsg&>(msg);
        s.x = static_cast<float>(m.m_x), s.y = static_cast<float>(m.m_y);
        break;
    }
    case MSG_MOUSE_BUTTON_RELEASE: {
        auto& m = static_cast<MouseButtonReleasedMsg&>(msg);
        s.value = m.m_button, s.x = m.m_x, s.y = m.m_y;
        break;
    }
    case MSG_CHANGE_GAME_SPEED:
        // The flag is stored as 1 for faster and 0 for slower.
        s.value = static_cast<ChangeGameSpeedMsg&>(msg).m_faster;
        break;
    default:
        break;
    }
    return s;
}
