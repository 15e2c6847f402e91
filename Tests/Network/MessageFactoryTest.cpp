// The stream form of the thirteen stream messages against hand-written bytes, the factory's
// round trip, and the rejection of hostile types and sizes before any read.
#include "Network/MessageFactory.h"

#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One message with fixed field values and the bytes they must turn into. The factory function
// hands out a raw pointer from new, so a caller has to take ownership of the result at once, as
// the tests do with a unique_ptr.
struct GoldenRow {
    const char* name;
    MSG_TYPE type;
    std::function<IMessage*()> make;
    Bytes payload;
};

// Multi-byte values are expected low byte first and floats as their IEEE bit pattern: 1.0f is
// 0x3F800000 and so appears as 00 00 80 3F. The bytes are typed by hand, so a mistake shared by
// writer and reader cannot hide.
std::vector<GoldenRow> GoldenRows() {
    return {
        {"NextLevel", MSG_NEXT_LEVEL, [] { return new NextLevelMsg(); }, {}},
        {"SkipLevel", MSG_SKIP_LEVEL, [] { return new SkipLevelMsg(); }, {}},
        {"MoveOrder", MSG_MOVE_ORDER,
         [] {
             auto* m = new MoveOrderMsg();
             m->m_entityId = 7;
             m->m_x = 1.0f;
             m->m_y = -2.0f;
             m->m_usePath = 1;
             return m;
         },
         {0x07, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x01}},
        {"MoveInDirection", MSG_MOVE_IN_DIRECTION,
         [] {
             auto* m = new MoveInDirectionMsg();
             // Four different bytes make a wrong byte order visible: the payload must begin 04 03
             // 02 01.
             m->m_entityId = 0x01020304;
             m->m_x = 0.5f;
             m->m_y = -1.0f;
             return m;
         },
         {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF}},
        {"StopMoving", MSG_STOP_MOVING,
         [] {
             auto* m = new StopMovingMsg();
             m->m_entityId = 0xDEADBEEF;
             return m;
         },
         {0xEF, 0xBE, 0xAD, 0xDE}},
        {"SetVelocity", MSG_SET_VELOCITY,
         [] {
             auto* m = new SetVelocityMsg();
             m->m_entityId = 2;
             m->m_x = 2.0f;
             m->m_y = 0.25f;
             return m;
         },
         {0x02, 0, 0, 0, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3E}},
        {"SetDirection", MSG_SET_DIRECTION,
         [] {
             auto* m = new SetDirectionMsg();
             m->m_entityId = 3;
             m->m_x = -0.5f;
             m->m_y = 1.5f;
             return m;
         },
         {0x03, 0, 0, 0, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0xC0, 0x3F}},
        {"UseAttack", MSG_USE_ATTACK,
         [] {
             auto* m = new UseAttackMsg();
             m->m_entityId = 9;
             // The fields are set in another order than they are streamed. The payload holds
             // entity, both direction floats, slot at offset 12 and target at offset 16, which is
             // why 0x02 comes before 0x0C.
             m->m_targetId = 12;
             m->m_slot = 2;
             m->m_dirX = 1.0f;
             m->m_dirY = -1.0f;
             return m;
         },
         {0x09, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF, 0x02, 0, 0, 0, 0x0C, 0, 0, 0}},
        {"StopAttack", MSG_STOP_ATTACK,
         [] {
             auto* m = new StopAttackMsg();
             // Only the entity is set, so the four 0xFF bytes at the end of the payload check a
             // value the message has without being given one.
             m->m_entityId = 9;
             return m;
         },
         {0x09, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"ChangeAttackDirection", MSG_CHANGE_ATTACK_DIRECTION,
         [] {
             auto* m = new ChangeAttackDirectionMsg();
             m->m_entityId = 1;
             m->m_dirX = 0.5f;
             // The row sets 12 bytes' worth of fields but expects 20: the last eight, 0xFFFFFFFF
             // and then zero, must be written even though nothing here assigns them.
             m->m_dirY = 2.0f;
             return m;
         },
         {0x01, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"UseMana", MSG_USE_MANA,
         [] {
             auto* m = new UseManaMsg();
             m->m_entityId = 4;
             m->m_amount = 10.0f;
             return m;
         },
         {0x04, 0, 0, 0, 0x00, 0x00, 0x20, 0x41}},
        {"PerformAction", MSG_PERFORM_ACTION,
         [] {
             auto* m = new PerformActionMsg();
             m->m_entityId = 0x100;
             return m;
         },
         {0x00, 0x01, 0x00, 0x00}},
        {"CancelAction", MSG_CANCEL_ACTION,
         [] {
             auto* m = new CancelActionMsg();
             m->m_entityId = 5;
             return m;
         },
         {0x05, 0, 0, 0}},
    };
}

// Copies the bytes from the start of the buffer up to the write position, so the result stays
// usable after the stream is cleared for the next message.
Bytes Written(OutStream& out) {
    return Bytes(out.Data(), out.Data() + out.m_index);
}

class MessageFactoryTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so streams are not shared between tests.
    // Inside a loop they are reused, and each round has to clear or reassign them.
    std::unique_ptr<OutStream> m_out = std::make_unique<OutStream>();
    std::unique_ptr<InStream> m_in = std::make_unique<InStream>();
};

TEST_F(MessageFactoryTest, SerializeWritesTheGoldenBytes) {
    for (const GoldenRow& row : GoldenRows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<IMessage> msg(row.make());
        m_out->Clear();
        msg->Serialize(*m_out);
        EXPECT_EQ(Written(*m_out), row.payload);
        uint32_t size = 0;
        // Ties the size table to the real writer: if a message gains a field and only one of the
        // two is changed, the sizes part here.
        ASSERT_TRUE(GetStreamPayloadSize(row.type, size));
        EXPECT_EQ(size, row.payload.size());
    }
}

TEST_F(MessageFactoryTest, CreateMessageReadsExactlyOnePayload) {
    // Extra bytes behind the payload let a read that goes too far show up as a wrong position
    // instead of running into the end. For MoveOrder the stream holds 13 + 4 = 17 bytes and
    // reading must stop at 13.
    const Bytes trailer = {0xAA, 0xBB, 0xCC, 0xDD};
    for (const GoldenRow& row : GoldenRows()) {
        SCOPED_TRACE(row.name);
        Bytes twoPayloads = row.payload;
        twoPayloads.insert(twoPayloads.end(), trailer.begin(), trailer.end());
        m_in->Assign(twoPayloads.data(), static_cast<uint32_t>(twoPayloads.size()));
        std::unique_ptr<IMessage> msg(CreateMessage(row.type, *m_in));
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->type, row.type);
        EXPECT_EQ(m_in->m_index, row.payload.size());
        // Writing the rebuilt message out again compares all its streamed fields with the row
        // without naming them one by one.
        m_out->Clear();
        msg->Serialize(*m_out);
        EXPECT_EQ(Written(*m_out), row.payload);
    }
}

TEST_F(MessageFactoryTest, AttackFieldsSurviveTheStreamOrder) {
    const Bytes bytes = {0x09, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF, 0x02, 0, 0, 0, 0x0C, 0, 0, 0};
    m_in->Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::unique_ptr<IMessage> msg(CreateMessage(MSG_USE_ATTACK, *m_in));
    // The cast gives null if the factory built another class, and the assertion below then ends
    // the test before the fields are touched.
    auto* attack = dynamic_cast<UseAttackMsg*>(msg.get());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->m_entityId, 9u);
    EXPECT_EQ(attack->m_dirX, 1.0f);
    EXPECT_EQ(attack->m_dirY, -1.0f);
    EXPECT_EQ(attack->m_slot, 2);
    EXPECT_EQ(attack->m_targetId, 12u);
}

TEST_F(MessageFactoryTest, OnlyTheThirteenTypesHaveAStreamForm) {
    // Written as plain numbers instead of MSG_TYPE names, so that a renumbered message does not
    // silently change the expectation along with the code.
    const uint32_t streamTypes[] = {10, 11, 27, 28, 29, 34, 35, 39, 40, 41, 42, 47, 48};
    for (uint32_t type = 0; type < 300; ++type) {
        SCOPED_TRACE(type);
        bool expected = false;
        for (uint32_t s : streamTypes)
            expected = expected || s == type;
        uint32_t size = 0;
        EXPECT_EQ(GetStreamPayloadSize(type, size), expected);
    }
    uint32_t size = 0;
    // The largest value lies far outside the loop's range and would become -1 if it were converted
    // to a signed type.
    EXPECT_FALSE(GetStreamPayloadSize(0xFFFFFFFFu, size));
}

TEST_F(MessageFactoryTest, ValidationRejectsHostileInputWithALogLine) {
    struct Row {
        uint32_t type;
        uint32_t bytes;
        bool valid;
        const char* logged;
    };
    // The refused rows cover types beyond the known ones, a known type without a stream form, and
    // sizes both too short and too long. MoveOrder has 4 + 4 + 4 + 1 = 13 bytes, so 16, the same
    // fields rounded up to a multiple of four, must be refused.
    const Row rows[] = {
        {200, 0, false, "peer 2: message type 200 has no stream form"},
        {0xFFFFFFFFu, 4, false, "peer 2: message type 4294967295 has no stream form"},
        {MSG_DAMAGE_TARGET, 8, false, "peer 2: message type 30 has no stream form"},
        {MSG_STOP_MOVING, 3, false, "peer 2: MSG_STOP_MOVING payload size 3, expected 4"},
        {MSG_MOVE_ORDER, 16, false, "peer 2: MSG_MOVE_ORDER payload size 16, expected 13"},
        {MSG_NEXT_LEVEL, 4, false, "peer 2: MSG_NEXT_LEVEL payload size 4, expected 0"},
        {MSG_MOVE_ORDER, 13, true, ""},
        {MSG_SKIP_LEVEL, 0, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // A new capture for each row keeps the text of earlier refusals out of the exact
        // comparison below.
        LogCapture log;
        EXPECT_EQ(ValidateStreamMessage(row.type, row.bytes, "peer 2"), row.valid);
        const std::string text = log.Text();
        if (row.valid)
            EXPECT_EQ(text, "");
        else
            EXPECT_EQ(text, std::string("0\t") + row.logged + "\n");
    }
}

// Random types and byte runs: whatever passes the check is rebuilt from exactly its bytes and
// written back unchanged; everything else is refused before any read.
TEST_F(MessageFactoryTest, RandomInputNeverReachesAnAssertion) {
    LogCapture log;
    // The fixed seed yields the same sequence on every run, so a failure can be repeated.
    std::mt19937 gen(20261218u);
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        // Every seventh round draws from the whole 32-bit range; the others stay in 0..89, which
        // includes all stream types, the highest being 48.
        const uint32_t type = (i % 7 == 0) ? static_cast<uint32_t>(gen()) : static_cast<uint32_t>(gen() % 90);
        uint32_t size = 0;
        // Half the runs of a stream type get its right size, so both paths are exercised.
        if (!(i % 2 == 0 && GetStreamPayloadSize(type, size)))
            size = gen() % 26;
        Bytes bytes(size);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(gen());
        // The check has to come before CreateMessage, which ends the process on an unknown type or
        // a payload that is too short.
        if (!ValidateStreamMessage(type, static_cast<uint32_t>(bytes.size()), "fuzz"))
            continue;
        ++accepted;
        SCOPED_TRACE(type);
        m_in->Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::unique_ptr<IMessage> msg(CreateMessage(static_cast<MSG_TYPE>(type), *m_in));
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(m_in->m_index, bytes.size());
        m_out->Clear();
        msg->Serialize(*m_out);
        // Random bytes can form NaN floats, which never compare equal as numbers, so the
        // comparison is made on bytes.
        EXPECT_EQ(Written(*m_out), bytes);
    }
    // Guards against a loop that refuses everything and so tests nothing. About 5000 / 2 * 6/7 *
    // 13/90, roughly 310 rounds, should pass by having the right size alone.
    EXPECT_GT(accepted, 100);
}

// The statement runs in a child process that must exit with code 1, while the log is searched
// afterwards in the parent. StopMoving needs four bytes and the stream has none, so the read
// position passes the total.
TEST_F(MessageFactoryTest, ShortPayloadTripsTheReadCheck) {
    LogCapture log;
    EXPECT_EXIT(
        {
            m_in->Assign(nullptr, 0);
            CreateMessage(MSG_STOP_MOVING, *m_in);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(log.Text().find("Assert: m_index <= m_totalBytes"), std::string::npos);
}

// A type that has a name but no stream form is logged by that name before the assertion ends the
// process, so both texts must be present.
TEST_F(MessageFactoryTest, TypeWithoutStreamFormLogsItsNameAndStops) {
    LogCapture log;
    EXPECT_EXIT(CreateMessage(MSG_DAMAGE_TARGET, *m_in), ::testing::ExitedWithCode(1), "");
    const std::string text = log.Text();
    EXPECT_NE(text.find("Message MSG_DAMAGE_TARGET not handled\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Assert: !\"Message Type not handled for creation\""), std::string::npos) << text;
}

// For a type outside the enum the number itself is logged, because there is no name to look up.
TEST_F(MessageFactoryTest, OutOfRangeTypeNeverIndexesTheNameTable) {
    LogCapture log;
    EXPECT_EXIT(CreateMessage(static_cast<MSG_TYPE>(200), *m_in), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(log.Text().find("Message 200 not handled\n"), std::string::npos);
}

TEST_F(MessageFactoryTest, SerializeWithoutStreamFormAsserts) {
    LogCapture log;
    EXPECT_EXIT(
        {
            MouseMoveMsg msg;
            msg.Serialize(*m_out);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(log.Text().find("Assert: !\"Message not saving to stream\""), std::string::npos);
}

} // namespace
