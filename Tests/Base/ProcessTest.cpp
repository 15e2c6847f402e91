// The process life cycle as a timeline table, child chains, pausing, and the world-end abort
// that must leave no object alive.
#include "Base/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each entry reads "step name event", for example "2 c init", so one comparison checks both the
// order and the step.
std::vector<std::string> s_events;
int s_step = 0;

// What a scripted process does in its n-th update.
enum Action { NONE, SUCCEED, FAIL, ABORT, PAUSE };

class ScriptedProcess : public IProcess {
public:
    ScriptedProcess(const char* name, std::vector<Action> script) : m_name(name), m_script(std::move(script)) {}
    ~ScriptedProcess() override { Record("deleted"); }
    void OnInit() override {
        Record("init");
        IProcess::OnInit();
    }
    void OnUpdate(float) override {
        Record("update");
        // The n-th update takes the n-th action; once the script is used up the process simply
        // keeps running.
        const Action a = m_updates < m_script.size() ? m_script[m_updates] : NONE;
        ++m_updates;
        if (a == SUCCEED)
            Succeed();
        else if (a == FAIL)
            Fail();
        else if (a == ABORT)
            Abort();
        else if (a == PAUSE)
            Pause(true);
    }
    void OnSuccess() override { Record("success"); }
    void OnFail() override { Record("fail"); }
    void OnAbort() override { Record("abort"); }
    void OnDestroy(bool silent) override { Record(silent ? "destroy-silent" : "destroy"); }

private:
    void Record(const char* what) {
        s_events.push_back(std::to_string(s_step) + " " + m_name + " " + what);
    }
    std::string m_name;
    std::vector<Action> m_script;
    size_t m_updates = 0;
};

class ProcessTest : public testing::Test {
protected:
    void SetUp() override {
        GameObj::ResetForTests();
        s_events.clear();
        s_step = 0;
    }
    void TearDown() override {
        EXPECT_EQ(GameObj::GetLiveCount(), 0);
        GameObj::ResetForTests();
    }
    // One game step: the processes, then the deferred deletion.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++s_step;
            // The deletion follows the update within the same step, so a process that ends in step
            // 1 also records "deleted" under step 1.
            m_manager.UpdateProcesses(1.0f / 60.0f);
            GameObj::DeleteFlagged();
        }
    }
    void EndWorld() {
        // A step number that the ordinary steps do not reach sets the events of the world's end
        // apart from those before it.
        s_step = 99;
        m_manager.AbortAllProcesses(true);
        m_manager.UpdateProcesses(0.0f);
        // Runs last so that whatever the two calls above flagged is released before TearDown
        // counts the live objects.
        GameObj::DeleteFlagged();
    }
    // One manager serves all rows of the timeline test, so each row has to leave it empty for the
    // next.
    ProcessManager m_manager;
};

using Events = std::vector<std::string>;

TEST_F(ProcessTest, TimelineOfOutcomes) {
    struct Row {
        const char* name;
        std::vector<Action> parent;
        Events expected;
    };
    // A child starts one step after its parent succeeds. If the parent fails or aborts, the child
    // is never initialised: it is aborted in the same step and destroyed silently, after the
    // parent is deleted. The world's end is silent for the parent as well.
    const Row rows[] = {
        {"runs", {NONE, NONE},
         {"1 p init", "1 p update", "2 p update", "99 p abort", "99 p destroy-silent", "99 p deleted"}},
        {"succeeds, child next step", {SUCCEED},
         {"1 p init", "1 p update", "1 p success", "1 p destroy", "1 p deleted", "2 c init", "2 c update",
          "2 c success", "2 c destroy", "2 c deleted"}},
        {"fails, child never starts", {FAIL},
         {"1 p init", "1 p update", "1 p fail", "1 p destroy", "1 p deleted", "1 c abort",
          "1 c destroy-silent", "1 c deleted"}},
        {"aborts itself, child never starts", {ABORT},
         {"1 p init", "1 p update", "1 p abort", "1 p destroy", "1 p deleted", "1 c abort",
          "1 c destroy-silent", "1 c deleted"}},
        {"paused stays, not updated", {PAUSE},
         {"1 p init", "1 p update", "99 p abort", "99 p destroy-silent", "99 p deleted", "99 c abort",
          "99 c destroy-silent", "99 c deleted"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The fixture is reset by hand for each row, because events, step number and ids would
        // otherwise run on from the row before.
        SetUp();
        IProcess* p = new ScriptedProcess("p", r.parent);
        // The std::string makes this a comparison of text and not of pointers.
        const bool withChild = r.name != std::string("runs");
        if (withChild) {
            IProcess* c = new ScriptedProcess("c", {SUCCEED});
            p->AttachChild(c);
            // The creator's reference is handed to the process lists' deferred deletion.
            EXPECT_EQ(c->GetRefCount(), 2);
        }
        m_manager.AttachProcess(p);
        // Two steps are enough for the longest row: the parent succeeds in the first and the child
        // runs in the second.
        Step(2);
        EndWorld();
        EXPECT_EQ(s_events, r.expected);
        TearDown();
    }
}

TEST_F(ProcessTest, ResumedProcessIsUpdatedInTheNextStep) {
    ScriptedProcess* p = new ScriptedProcess("p", {PAUSE});
    m_manager.AttachProcess(p);
    Step(2);
    // Step 2 passed without an update because of the pause, so the next one recorded is in step 3.
    p->Pause(false);
    Step();
    // Abort only marks the process. OnAbort runs within the next UpdateProcesses, which is why the
    // event carries step 4, and no further update comes before it.
    p->Abort();
    Step();
    EXPECT_EQ(s_events, (Events{"1 p init", "1 p update", "3 p update", "4 p abort", "4 p destroy",
                                "4 p deleted"}));
}

TEST_F(ProcessTest, ChainOfFourRunsOneStepApart) {
    IProcess* first = new ScriptedProcess("a", {SUCCEED});
    for (const char* name : {"b", "c", "d"}) {
        IProcess* next = new ScriptedProcess(name, {SUCCEED});
        // Every process is attached to the first one, yet they run in sequence: AttachChild adds
        // to the end of the chain and does not replace the child already there.
        first->AttachChild(next);
    }
    m_manager.AttachProcess(first);
    // One step more than the four updates, to show that nothing runs after the chain is done.
    Step(5);
    Events updates;
    for (const std::string& e : s_events) {
        if (e.find(" update") != std::string::npos)
            updates.push_back(e);
    }
    EXPECT_EQ(updates, (Events{"1 a update", "2 b update", "3 c update", "4 d update"}));
    EXPECT_EQ(m_manager.GetActiveCount() + m_manager.GetPendingCount(), 0u);
}

TEST_F(ProcessTest, WorldEndReleasesActivePausedPendingAndChildren) {
    IProcess* running = new ScriptedProcess("run", {});
    running->AttachChild(new ScriptedProcess("child", {}));
    IProcess* paused = new ScriptedProcess("paused", {PAUSE});
    m_manager.AttachProcess(running);
    m_manager.AttachProcess(paused);
    Step();
    // Attached after the step, so this process is still pending and was never initialised when the
    // world ends.
    m_manager.AttachProcess(new ScriptedProcess("pending", {}));
    EndWorld();
    for (const char* name : {"run", "child", "paused", "pending"}) {
        int aborts = 0;
        for (const std::string& e : s_events)
            aborts += e == std::string("99 ") + name + " abort";
        // Exactly one abort each: none may be missed, and the child must not be reached both
        // through its parent and by itself.
        EXPECT_EQ(aborts, 1) << name;
    }
    EXPECT_EQ(m_manager.GetActiveCount() + m_manager.GetPendingCount(), 0u);
    EXPECT_TRUE(GameObj::ReportLeaks());
}

// A process that takes its chain down with it when it is destroyed silently.
class ChainOwner : public ScriptedProcess {
public:
    using ScriptedProcess::ScriptedProcess;
    void OnDestroy(bool silent) override {
        ScriptedProcess::OnDestroy(silent);
        IProcess* child = GetChild();
        // The IsDestroyed check keeps a child from being flagged twice, which would end the
        // program. Flagging comes before the child's own OnDestroy, which then carries on down the
        // chain in the same way.
        if (silent && child && !child->IsDestroyed()) {
            child->FlagForDeletion();
            child->OnDestroy(true);
        }
    }
};

TEST_F(ProcessTest, AChainFlaggedWithItsParentIsReleasedOnce) {
    IProcess* parent = new ChainOwner("parent", {});
    parent->AttachChild(new ChainOwner("child", {}));
    m_manager.AttachProcess(parent);
    Step();
    // The child is flagged after its parent, so the deletion drops its creation reference first.
    EndWorld();
    int aborts = 0;
    int deletions = 0;
    for (const std::string& e : s_events) {
        // The child can be reached by its parent's OnDestroy and by the manager's own handling of
        // chains; together they may abort and delete it only once.
        aborts += e == "99 child abort";
        deletions += e == "99 child deleted";
    }
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(GameObj::ReportLeaks());
}

TEST_F(ProcessTest, WrongTransitionsAssert) {
    // Neither process here is attached to a manager, so no update has initialised them. Succeed
    // must not follow Abort, and Fail is wrong for a process that is not running.
    EXPECT_EXIT(
        {
            ScriptedProcess p("p", {});
            p.Abort();
            p.Succeed();
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            ScriptedProcess p("p", {});
            p.Fail();
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
