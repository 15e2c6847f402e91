// SendMessage from scripts: each of the twelve types with the fields it delivers, the key checks
// that refuse a wrong or missing key without delivering anything, the log line written after
// delivery, and the set-direction message going through the network system.
#include "Script/LuaApi.h"

#include "Base/Log.h"
#include "Main/Messages.h"
#include "Network/Network.h"
#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Every script-sendable message it hears, as text with the fields that were filled in.
class CapturingSystem : public ISystem {
public:
    std::string GetName() override { return "Capture"; }
    void Update(float) override {}
    // Builds one line of text per message and appends it to heard. The type decides the cast, so
    // each case label has to match the struct it casts to; a wrong pairing would compile and read
    // foreign memory. A type without a case appends nothing.
    void HandleMessage(IMessage* msg) override {
        std::ostringstream out;
        out << msg->GetName();
        switch (msg->type) {
        case MSG_MOVE_ORDER: {
            const MoveOrderMsg* m = static_cast<MoveOrderMsg*>(msg);
            // The cast to int makes the flag print as a digit, so pathing = true reads path=1.
            out << " entity=" << m->m_entityId << " to=" << m->m_x << "," << m->m_y << " path=" << int(m->m_usePath);
            break;
        }
        case MSG_STOP_MOVING:
            // Only the entity id is read here, so the cast goes to the shared entity base and not
            // to a type of its own.
            out << " entity=" << static_cast<IEntityMsg*>(msg)->m_entityId;
            break;
        case MSG_DAMAGE_TARGET: {
            const DamageTargetMsg* m = static_cast<DamageTargetMsg*>(msg);
            out << " entity=" << m->m_entityId << " attacker=" << m->m_attackerId << " damage=" << m->m_damage;
            // Logged from inside the delivery, so that OrdersAreLoggedAfterTheyAreHandled can
            // compare where this line and the one from SendMessage stand in the log.
            Log("handled %s", msg->GetName().c_str());
            break;
        }
        case MSG_SET_DIRECTION: {
            const SetDirectionMsg* m = static_cast<SetDirectionMsg*>(msg);
            out << " entity=" << m->m_entityId << " dir=" << m->m_x << "," << m->m_y;
            break;
        }
        case MSG_USE_ATTACK: {
            const UseAttackMsg* m = static_cast<UseAttackMsg*>(msg);
            out << " entity=" << m->m_entityId << " target=" << m->m_targetId << " slot=" << m->m_slot
                << " dir=" << m->m_dirX << "," << m->m_dirY;
            break;
        }
        case MSG_PLAYSOUND: {
            const PlaySoundMsg* m = static_cast<PlaySoundMsg*>(msg);
            // The source may be null, and then reads none. The rows below pin this down: position
            // {0, 0} gives source=Neutral, while {-1, -1} and {3, -0.5} give source=none.
            out << " " << m->m_name << " at=" << m->m_position.x << "," << m->m_position.y
                << " source=" << (m->m_source ? m->m_source->m_name : "none") << " volume=" << m->m_volume;
            break;
        }
        case MSG_PLAYMUSIC:
            out << " " << static_cast<PlayMusicMsg*>(msg)->m_name;
            break;
        case MSG_DESTROY_UIELEMENT: {
            const DestroyUIElementMsg* m = static_cast<DestroyUIElementMsg*>(msg);
            out << " player=" << static_cast<int32_t>(m->m_player) << " element=" << m->m_elementId;
            break;
        }
        // For these four the name alone is recorded, which is why their rows expect no fields
        // after it.
        case MSG_EXITGAME:
        case MSG_QUIT:
        case MSG_NEXT_LEVEL:
        case MSG_LAUNCH_SCORESCREEN:
            break;
        default:
            // Returns before the push_back, so other messages passing through the core do not
            // disturb the size checks of the tests.
            return;
        }
        heard.push_back(out.str());
    }
    // In order of arrival. Nothing in this class empties it, so a test clears it before the script
    // whose messages it wants to see.
    std::vector<std::string> heard;
};

// Fixture with a running scripted world and the capture listening as one of the core's systems.
// The core gets a plain pointer to a member, so the capture has to outlive any sending by the
// core.
class LuaMessagesTest : public ScriptFixture {
public:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called explicitly, and
        // first, because the lines below use the fixture's folder and core.
        ScriptFixture::SetUp();
        Write("Scripts/Test.lua", "");
        // Joined before the world starts, so a message sent during the start may already be in
        // heard when a test begins.
        m_core->m_systems.push_back(&m_capture);
        StartScriptedWorld(kMarkerDesign, kMarkerLevel);
    }
    CapturingSystem m_capture;
};

// Evaluates one call per row and checks both the script's answer and the delivery, so a refused
// call must raise its error and also deliver nothing. Rows with both strings empty are calls that
// are ignored silently: SendMessage(99, {}) neither fails nor delivers.
TEST_F(LuaMessagesTest, EachTypeDeliversTheFieldsOfItsKeys) {
    struct Row {
        const char* call;
        const char* heard;  // "" for nothing delivered
        const char* error;  // part of the script's error, "" for none
    } rows[] = {
        {"SendMessage(MSG_MOVE_ORDER, {entity = 5, position = {1.5, 2}, pathing = true})",
         "MSG_MOVE_ORDER entity=5 to=1.5,2 path=1", ""},
        {"SendMessage(MSG_MOVE_ORDER, {entity = 5, position = {1.5, 2}, pathing = 1})", "",
         "SendMessage(MSG_MOVE_ORDER): Invalid pathing variable (key 'pathing': boolean expected, got number)"},
        {"SendMessage(MSG_MOVE_ORDER, {position = {1.5, 2}, pathing = true})", "",
         "Invalid entity (key 'entity': number expected, got nil)"},
        {"SendMessage(MSG_MOVE_ORDER, {entity = 5, position = {x = 1, y = 2}, pathing = true})", "",
         "Invalid position (key 'position': element 1 of the vector is not a finite number)"},
        {"SendMessage(MSG_MOVE_ORDER, {entity = -5, position = {1, 2}, pathing = true})", "",
         "Invalid entity (key 'entity': a whole number from 0 expected)"},
        {"SendMessage(MSG_MOVE_ORDER, 5)", "", "SendMessage(MSG_MOVE_ORDER): the parameters must be a table, got number"},
        {"SendMessage(MSG_STOP_MOVING, {entity = 7})", "MSG_STOP_MOVING entity=7", ""},
        {"SendMessage(MSG_DAMAGE_TARGET, {entity = 3, attacker = 4, damage = 2})",
         "MSG_DAMAGE_TARGET entity=3 attacker=4 damage=2", ""},
        {"SendMessage(MSG_DAMAGE_TARGET, {entity = 3, attacker = 4, damage = '2'})", "", "Invalid damage"},
        {"SendMessage(MSG_USE_ATTACK, {entity = 3, target = 9, weapon = 1, direction = {0, -1}})",
         "MSG_USE_ATTACK entity=3 target=9 slot=1 dir=0,-1", ""},
        {"SendMessage(MSG_USE_ATTACK, {entity = 3, weapon = 1, direction = {0, -1}})", "", "Invalid target"},
        {"SendMessage(MSG_USE_ATTACK, {entity = 3, target = 9, weapon = 1, direction = 'up'})", "",
         "Invalid direction"},
        {"SendMessage(MSG_PLAYSOUND, {sound = 'Hit', position = {-1, -1}})",
         "MSG_PLAYSOUND Hit at=-1,-1 source=none volume=1", ""},
        {"SendMessage(MSG_PLAYSOUND, {sound = 'Hit', position = {0, 0}})",
         "MSG_PLAYSOUND Hit at=0,0 source=Neutral volume=1", ""},
        {"SendMessage(MSG_PLAYSOUND, {sound = 'Hit', position = {3, -0.5}})",
         "MSG_PLAYSOUND Hit at=3,-0.5 source=none volume=1", ""},
        {"SendMessage(MSG_PLAYSOUND, {position = {0, 0}})", "", "Invalid sound name"},
        {"SendMessage(MSG_PLAYMUSIC, {music = 'Theme'})", "MSG_PLAYMUSIC Theme", ""},
        {"SendMessage(MSG_PLAYMUSIC, {music = 3})", "", "Invalid music name"},
        {"SendMessage(MSG_DESTROY_UIELEMENT, {player = 1, elementID = 4})", "MSG_DESTROY_UIELEMENT player=1 element=4",
         ""},
        {"SendMessage(MSG_DESTROY_UIELEMENT, {player = 1})", "", "Invalid ID"},
        {"SendMessage(MSG_DESTROY_UIELEMENT, {player = 'me', elementID = 4})", "", "Invalid player"},
        {"SendMessage(MSG_STOP_MOVING, setmetatable({}, {__index = function() error('no keys here') end}))", "",
         "no keys here"},
        {"SendMessage(MSG_PAUSE, {})", "", ""},
        {"SendMessage(99, {})", "", ""},
        {"SendMessage(2.5, {})", "", ""},
        {"SendMessage(MSG_EXITGAME)", "", "No matching overload"},
        {"SendMessage(MSG_LAUNCH_SCORESCREEN, nil)", "MSG_LAUNCH_SCORESCREEN", ""},
        {"SendMessage(MSG_NEXT_LEVEL, 'ignored')", "MSG_NEXT_LEVEL", ""},
        {"SendMessage(MSG_EXITGAME, nil)", "MSG_EXITGAME", ""},
        {"SendMessage(MSG_QUIT, {})", "MSG_QUIT", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // Emptied for each row, otherwise the check for exactly one message would count those of
        // earlier rows.
        m_capture.heard.clear();
        const std::string result = Eval(row.call);
        // Looks at the first character, so "" means no error is expected. The error is searched
        // for as a part of the result, so a row may give just the telling piece, such as Invalid
        // damage.
        if (*row.error) {
            EXPECT_NE(result.find(row.error), std::string::npos) << result;
        } else {
            // Compares at most the first six characters; a shorter result such as an empty string
            // is simply unequal, so it counts as no error.
            EXPECT_NE(result.compare(0, 6, "error:"), 0) << result;
        }
        if (*row.heard) {
            // An ASSERT because the next line reads element 0, which an empty list does not have.
            // A failure here ends the whole test, so later rows do not run.
            ASSERT_EQ(m_capture.heard.size(), 1u);
            EXPECT_EQ(m_capture.heard[0], row.heard);
        } else {
            // The streamed element is evaluated only when the check fails, and then the list is
            // not empty, so the index is valid.
            EXPECT_TRUE(m_capture.heard.empty()) << m_capture.heard[0];
        }
    }
}

// Sends two orders in one script and reads the log afterwards. The damage order must have been
// handled before its own log line is written, and the stop order must leave no such line.
TEST_F(LuaMessagesTest, OrdersAreLoggedAfterTheyAreHandled) {
    ASSERT_TRUE(Run("SendMessage(MSG_DAMAGE_TARGET, {entity = 3, attacker = 4, damage = 1})\n"
                    "SendMessage(MSG_STOP_MOVING, {entity = 3})"));
    const std::string log = LogText();
    const size_t handled = log.find("handled MSG_DAMAGE_TARGET");
    const size_t logged = log.find("SendLuaMessage: MSG_DAMAGE_TARGET");
    // Both searches must succeed before the positions are compared: npos is the largest size_t, so
    // a missing second line would let the less-than check pass.
    ASSERT_NE(handled, std::string::npos);
    ASSERT_NE(logged, std::string::npos);
    EXPECT_LT(handled, logged);
    EXPECT_EQ(log.find("SendLuaMessage: MSG_STOP_MOVING"), std::string::npos);
}

// Sends the same two orders in four network states. The stop order is the control: it must arrive
// each time, which shows that script and capture work even where the direction is dropped.
TEST_F(LuaMessagesTest, SetDirectionGoesThroughTheNetworkSystem) {
    struct Row {
        NW_STATE state;
        bool delivered;
    } rows[] = {
        {NWS_LOCAL_GAME, true},
        {NWS_REPLAY_GAME, false},
        {NWS_NONE, false},
        {NWS_SEARCHING_SERVER, false},
    };
    Network* network = Network::Create(*m_core);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // The state is set directly on the object, so no connection or replay is needed to reach
        // it.
        network->m_nwState = row.state;
        m_capture.heard.clear();
        // The script must succeed in each state: a direction that is not delivered raises no
        // error.
        ASSERT_TRUE(Run("SendMessage(MSG_SET_DIRECTION, {entity = 6, direction = {1, 0}})\n"
                        "SendMessage(MSG_STOP_MOVING, {entity = 6})"));
        std::vector<std::string> expected;
        if (row.delivered)
            expected.push_back("MSG_SET_DIRECTION entity=6 dir=1,0");
        expected.push_back("MSG_STOP_MOVING entity=6");
        // Compares the whole list, so a missing, extra or reordered message fails. In a local game
        // the direction has to come first, as it was sent first.
        EXPECT_EQ(m_capture.heard, expected);
    }
    // Without a network object the same call is still accepted, but nothing is delivered.
    delete network;
    m_capture.heard.clear();
    ASSERT_TRUE(Run("SendMessage(MSG_SET_DIRECTION, {entity = 6, direction = {1, 0}})"));
    EXPECT_TRUE(m_capture.heard.empty());
}

} // namespace
