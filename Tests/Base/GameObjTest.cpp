// Reference counting, deferred deletion order, watchers, ids and the leak report.
#include "Base/GameObj.h"
#include "Base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ids in the order the destructors ran. It lives outside the objects because it is read after they
// are gone.
std::vector<uint32_t> s_deleted;

class TrackedObj : public GameObj {
public:
    ~TrackedObj() override { s_deleted.push_back(GetId()); }
    std::string GetDescription() const override { return "tracked"; }
    void OnWatchedObjectDestroyed(GameObj* watched) override { seen.push_back(watched->GetId()); }
    std::vector<uint32_t> seen;
};

class GameObjTest : public testing::Test {
protected:
    // Ids start again at 1 after the reset, and the tests rely on that when they compare against
    // literal ids.
    void SetUp() override {
        GameObj::ResetForTests();
        s_deleted.clear();
    }
    // Each test has to release all it created: an object still alive, or one flagged without a
    // following DeleteFlagged, fails here.
    void TearDown() override {
        EXPECT_EQ(GameObj::GetLiveCount(), 0);
        EXPECT_TRUE(g_flaggedGameObjs.empty());
        GameObj::ResetForTests();
    }
};

TEST_F(GameObjTest, FlaggedObjectsAreReleasedNewestFirstOnlyByDeleteFlagged) {
    TrackedObj* a = new TrackedObj();
    TrackedObj* b = new TrackedObj();
    EXPECT_EQ(a->GetId(), 1u);
    EXPECT_EQ(b->GetId(), 2u);
    EXPECT_EQ(GameObj::Find(2), b);
    a->FlagForDeletion();
    b->FlagForDeletion();
    // Flagging alone destroys nothing; both objects still count as live until the pass below.
    EXPECT_TRUE(s_deleted.empty());
    EXPECT_EQ(GameObj::GetLiveCount(), 2);
    GameObj::DeleteFlagged();
    // The pass starts from the object flagged last, so b (id 2) goes before a (id 1).
    EXPECT_EQ(s_deleted, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(GameObj::Find(1), nullptr);
    EXPECT_TRUE(GameObj::ReportLeaks());
}

TEST_F(GameObjTest, SmartHolderOutlivesTheDeletionPass) {
    TrackedObj* a = new TrackedObj();
    Smart<TrackedObj> holder(a);
    // Self-assignment must leave the count as it was: one reference from creation plus one from
    // the holder makes 2.
    holder = holder;
    EXPECT_EQ(a->GetRefCount(), 2);
    a->FlagForDeletion();
    // The pass drops only the creation reference. The holder's reference keeps the object in
    // memory, with IsDestroyed already true.
    GameObj::DeleteFlagged();
    EXPECT_TRUE(s_deleted.empty());
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_TRUE(holder->IsDestroyed());
    Smart<TrackedObj> copy = holder;
    holder = nullptr;
    EXPECT_TRUE(s_deleted.empty());
    // Here the copy has the last reference, so an assignment that dropped the old reference before
    // adding the new one would delete the object.
    copy = copy;
    EXPECT_EQ(a->GetRefCount(), 1);
    copy = nullptr;
    EXPECT_EQ(s_deleted, std::vector<uint32_t>{1});
}

TEST_F(GameObjTest, WatchersAreToldInOrderAndUnregisteredOnesAreNot) {
    TrackedObj* watched = new TrackedObj();
    TrackedObj* twice = new TrackedObj();
    TrackedObj* gone = new TrackedObj();
    watched->AddWatcher(twice);
    watched->AddWatcher(gone);
    watched->AddWatcher(twice);
    watched->RemoveWatcher(gone);
    watched->FlagForDeletion();
    // The watchers are told at flagging, before any deletion pass. The one registered twice hears
    // twice, both times with id 1, the watched object.
    EXPECT_EQ(twice->seen, (std::vector<uint32_t>{1, 1}));
    EXPECT_TRUE(gone->seen.empty());
    twice->FlagForDeletion();
    gone->FlagForDeletion();
    GameObj::DeleteFlagged();
}

class FlagsOnDeath : public GameObj {
public:
    explicit FlagsOnDeath(GameObj* other) : m_other(other) {}
    // Flags another object while DeleteFlagged is still running, so the list of flagged objects
    // grows during the pass.
    ~FlagsOnDeath() override { m_other->FlagForDeletion(); }
    GameObj* m_other;
};

TEST_F(GameObjTest, ObjectsFlaggedDuringDeletionGoInTheSamePass) {
    TrackedObj* inner = new TrackedObj();
    GameObj* outer = new FlagsOnDeath(inner);
    outer->FlagForDeletion();
    GameObj::DeleteFlagged();
    // Only the inner object records its deletion. It was created first and so has id 1; a single
    // call has to release both.
    EXPECT_EQ(s_deleted, std::vector<uint32_t>{1});
}

TEST_F(GameObjTest, IdsRestartAtOneAfterReset) {
    GameObj* a = new TrackedObj();
    a->FlagForDeletion();
    GameObj::DeleteFlagged();
    // Allowed only because the pass above left no live object; the misuse test below shows the
    // other case.
    GameObj::ResetIds();
    GameObj* b = new TrackedObj();
    EXPECT_EQ(b->GetId(), 1u);
    b->FlagForDeletion();
    GameObj::DeleteFlagged();
}

TEST_F(GameObjTest, MisuseEndsTheProgram) {
    EXPECT_EXIT(
        {
            GameObj* a = new TrackedObj();
            a->FlagForDeletion();
            a->FlagForDeletion();
        },
        testing::ExitedWithCode(1), "");
    // The new object counts 1 and the holder makes it 2. DropRef leaves 1, and clearing the holder
    // then takes the last reference of an object that was never flagged.
    EXPECT_EXIT(
        {
            Smart<TrackedObj> s(new TrackedObj());
            s->DropRef();
            s = nullptr;
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            new TrackedObj();
            GameObj::ResetIds();
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(GameObjTest, LeakReportNamesEveryLiveObjectThenEnds) {
    // The death test body runs in a child process, so the report has to reach the parent through a
    // file. The leaked objects belong to the child and do not disturb the live count checked in
    // TearDown.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quill_gameobj_leaks";
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "Log.txt").string();
    EXPECT_EXIT(
        {
            g_dataFolder = dir.string();
            OpenLog(log.c_str());
            TrackedObj* a = new TrackedObj();
            a->FlagForDeletion();
            new TrackedObj();
            GameObj::ReportLeaks();
        },
        testing::ExitedWithCode(1), "");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("\t2 Game objects leaked\n"), std::string::npos) << s;
    // One object was flagged but never passed through DeleteFlagged, the other was not flagged,
    // hence both IsDestroyed values. The count of 1 shows that flagging does not drop the creation
    // reference.
    for (const char* line : {"This object's memory was not release:", "IsDestroyed: 1", "IsDestroyed: 0",
                             "Ref count:   1", "Type:        (anonymous namespace)::TrackedObj",
                             "Description: tracked", "Assert: !\"Game objects leaked\""}) {
        EXPECT_NE(s.find(line), std::string::npos) << line << "\n" << s;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
