// Script processes in the world's real process manager: their callbacks step by step, chains,
// failure and abort, the world's end, the update interval, the attach rules that keep a process
// out of two lists, handles kept after their process has gone, and no leak at level end.
#include "Script/LuaProcess.h"

#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

// Callbacks that write what happened into the list events; P(name, extra) makes the table of a
// process whose every callback records "<callback> <name>".
const char* kRecorder = R"(
events = {}
function E(text) events[#events + 1] = text end
function P(name, extra)
    local t = {
        OnInit = function(self) E('init ' .. name) end,
        OnUpdate = function(self, elapsed) E('update ' .. name) end,
        OnSuccess = function(self) E('success ' .. name) end,
        OnFail = function(self) E('fail ' .. name) end,
        OnAbort = function(self) E('abort ' .. name) end,
    }
    for k, v in pairs(extra or {}) do t[k] = v end
    return t
end
)";

// Starts each test with a world whose Lua state already knows E, P and the events list. A test
// attaches processes by script, advances the world with StepWorld and reads what the callbacks
// recorded.
class LuaProcessTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        Write("Scripts/Test.lua", "");
        // Has to be written before the world starts, because the start-up runs this file; written
        // later, P and E would be undefined in the tests.
        Write("Scripts/LuaInit.lua", kRecorder);
        StartScriptedWorld(kMarkerDesign, kMarkerLevel);
    }
    // The events of the steps so far, then a fresh list.
    std::string Events() {
        // Joins the list into one string, so an empty list gives "" and the order of the callbacks
        // is part of each comparison.
        const std::string events = Eval("table.concat(events, ', ')");
        // Replacing the table is enough, since E looks up the global events at each call and so
        // writes to the new one.
        EXPECT_TRUE(Run("events = {}"));
        return events;
    }
};

// Follows one process from attach to success. Its OnUpdate succeeds once the list holds three
// entries, so the test decides through the list's contents in which step the process ends.
TEST_F(LuaProcessTest, CallbacksRunStepByStep) {
    ASSERT_TRUE(Run("AttachProcess(CreateProcess(P('a', {OnUpdate = function(self, elapsed)\n"
                    "  E(string.format('update a %.4f', elapsed))\n"
                    "  if #events >= 3 then self:Succeed() end\n"
                    "end})))"));
    // Attaching alone runs no callback; OnInit waits for the next step.
    EXPECT_EQ(Events(), "");
    StepWorld();
    // OnInit and the first OnUpdate share a step. The elapsed time is one step of 1/60 s, printed
    // as 0.0167. The list holds two entries here, so the process goes on.
    EXPECT_EQ(Events(), "init a, update a 0.0167");
    StepWorld();
    EXPECT_EQ(Events(), "update a 0.0167");
    // Two entries are put in beforehand, so the next update adds the third and calls Succeed.
    // OnSuccess then follows within the same step.
    ASSERT_TRUE(Run("events = {'x', 'y'}"));
    StepWorld();
    EXPECT_EQ(Events(), "x, y, update a 0.0167, success a");
    StepWorld();
    EXPECT_EQ(Events(), "");
}

// The time gathered beyond the interval is not carried into the next one. With 0.5 the callback
// comes every 30 steps, so 120 steps give 4 calls; with 2.5 it does not come, as 120 steps are
// only 2 seconds.
TEST_F(LuaProcessTest, TheUpdateIntervalDropsTheRemainder) {
    struct Row {
        const char* frequency;
        int calls;  // in 120 steps
    } rows[] = {
        {"0.5", 4},     // 30 steps of 1/60 s add up to just over 0.5 in floats
        {"0", 120},
        {"'1'", 120},   // not a number: every step
        {"2.5", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frequency);
        // The counters and p are globals because later scripts read and abort them. They are set
        // anew for each row.
        ASSERT_TRUE(Run(std::string("calls, worst = 0, 0\n"
                                    "p = CreateProcess({frequency = ") +
                        row.frequency +
                        ", OnUpdate = function(self, elapsed)\n"
                        "  calls = calls + 1\n"
                        "  worst = math.max(worst, elapsed)\n"
                        "end})\nAttachProcess(p)"));
        StepWorld(120);
        EXPECT_EQ(Eval("calls"), std::to_string(row.calls));
        // The callback receives the time since its last call, about 0.5, and not the 0.0167 of a
        // single step. The tolerance leaves room for float sums.
        if (row.calls == 4) {
            EXPECT_NEAR(std::stod(Eval("worst")), 0.5, 1e-4);
        }
        // Aborted and stepped once so that the process is gone before the next row; left running,
        // it would go on adding to the same global calls.
        ASSERT_TRUE(Run("p:Abort()"));
        StepWorld();
    }
}

// Both b and c are attached to a, yet c waits for b: a second child goes behind the first and does
// not run beside it.
TEST_F(LuaProcessTest, ChildrenStartInTurnAfterSuccess) {
    ASSERT_TRUE(Run("a = CreateProcess(P('a', {OnInit = function(self) E('init a') self:Succeed() end}))\n"
                    "b = CreateProcess(P('b', {OnUpdate = function(self) E('update b') self:Succeed() end}))\n"
                    "c = CreateProcess(P('c'))\n"
                    "a:AttachChild(b)\na:AttachChild(c)\nAttachProcess(a)"));
    StepWorld();
    // Succeeding in OnInit skips OnUpdate altogether. The child b starts only in the following
    // step.
    EXPECT_EQ(Events(), "init a, success a");
    StepWorld();
    EXPECT_EQ(Events(), "init b, update b, success b");
    StepWorld();
    EXPECT_EQ(Events(), "init c, update c");
    // The handles of a and b still answer after their processes ended and read 1, while c, which
    // is still updating, reads 2.
    EXPECT_EQ(Eval("a.state .. ' ' .. b.state .. ' ' .. c.state"), "1 1 2");
}

// The waiting child is aborted in the same step in which its parent fails. It hears OnAbort
// although its OnInit was never called.
TEST_F(LuaProcessTest, AFailedProcessNeverStartsItsChild) {
    ASSERT_TRUE(Run("a = CreateProcess(P('a', {OnUpdate = function(self) E('update a') self:Fail() end}))\n"
                    "a:AttachChild(CreateProcess(P('b')))\nAttachProcess(a)"));
    StepWorld();
    EXPECT_EQ(Events(), "init a, update a, fail a, abort b");
    // Further steps show that b is gone and not merely delayed.
    StepWorld(3);
    EXPECT_EQ(Events(), "");
}

// A paused process gets no updates but stays alive. After resuming, one step brings one update:
// OnInit is not repeated and the two missed updates are not made up for.
TEST_F(LuaProcessTest, PausedProcessesWait) {
    ASSERT_TRUE(Run("a = CreateProcess(P('a'))\nAttachProcess(a)"));
    StepWorld();
    ASSERT_TRUE(Run("events = {}\na:Pause(true)"));
    StepWorld(2);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Eval("tostring(a:IsPaused()) .. ' ' .. tostring(a:IsAlive()) .. ' ' .. a.state"), "true true 3");
    ASSERT_TRUE(Run("a:Pause(false)"));
    StepWorld();
    EXPECT_EQ(Events(), "update a");
}

// Sets up the stages a process can be in when the world ends: running with a waiting child,
// paused, attached but not yet stepped, created but never attached, and a bare Process() without
// callbacks.
TEST_F(LuaProcessTest, TheWorldsEndAbortsEveryProcessAndLeavesNoneBehind) {
    ASSERT_TRUE(Run("running = CreateProcess(P('running'))\n"
                    "running:AttachChild(CreateProcess(P('child')))\nAttachProcess(running)\n"
                    "paused = CreateProcess(P('paused'))\nAttachProcess(paused)\n"
                    "pending = CreateProcess(P('pending'))\n"
                    "idle = CreateProcess(P('idle'))\n"
                    "idle:AttachChild(CreateProcess(P('idle child')))\n"
                    "bare = Process()"));
    StepWorld();
    // pending is attached after the only step, so the world ends before its OnInit. The list is
    // emptied last, so it holds only what the end itself causes.
    ASSERT_TRUE(Run("paused:Pause(true)\nAttachProcess(pending)\nevents = {}"));
    EndWorld();
    // The Lua state outlives the world here, so the list and the handles can still be read.
    const std::string events = Eval("table.concat(events, ', ')");
    // Each text is searched for separately, so the order of the aborts is left open.
    for (const char* expected : {"abort running", "abort paused", "abort pending", "abort child"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(events.find(expected), std::string::npos) << events;
    }
    // Never started: released without a callback of its own; its child hears of the end.
    EXPECT_EQ(events.find("abort idle,"), std::string::npos) << events;
    // The comma in the search above tells idle from its child, since "abort idle" is also the
    // beginning of "abort idle child".
    EXPECT_NE(events.find("abort idle child"), std::string::npos) << events;
    // The count must be zero even though the script's globals still hold their handles, so a
    // handle does not keep its object alive.
    EXPECT_EQ(GameObj::GetLiveCount(), 0);
    EXPECT_EQ(Eval("running.state .. ' ' .. idle.state .. ' ' .. bare.state"), "1 1 0");
}

// Each row must make the script fail and leave its message in the log. The rows on following show
// why the whole chain is checked: with q behind p, attaching p behind q would close a loop.
TEST_F(LuaProcessTest, ScriptMistakesAreRefusedWithAnError) {
    struct Row {
        const char* code;
        const char* error;
    } rows[] = {
        {"CreateProcess({})", "CreateProcess: OnUpdate function not found"},
        {"CreateProcess({OnUpdate = 5})", "CreateProcess: Incorrect OnUpdate type. OnUpdate must be a lua function"},
        {"CreateProcess(5)", "CreateProcess: a table of callbacks expected, got number"},
        {"AttachProcess(42)", "bad argument #1 to 'AttachProcess' (Process expected, got number)"},
        {"AttachProcess({})", "bad argument #1 to 'AttachProcess' (Process expected, got table)"},
        {"AttachProcess()", "No matching overload"},
        {"AttachProcess(Process())", "AttachProcess: a Process made by Process() has no callbacks"},
        {"local p = CreateProcess(P('p'))\nAttachProcess(p)\nAttachProcess(p)", "AttachProcess: the process is already attached"},
        {"local p = CreateProcess(P('p'))\np:AttachChild(p)", "AttachChild: a process cannot follow itself"},
        {"local p, q = CreateProcess(P('p')), CreateProcess(P('q'))\np:AttachChild(q)\nq:AttachChild(p)",
         "AttachChild: a process cannot follow itself"},
        {"local p, q = CreateProcess(P('p')), CreateProcess(P('q'))\np:AttachChild(q)\nAttachProcess(q)",
         "AttachProcess: the process is already attached"},
        {"local p = CreateProcess(P('p'))\np:AttachChild(7)", "bad argument #1 to 'AttachChild' (Process expected, got number)"},
        {"local p = CreateProcess(P('p'))\np.state = 4", "index"},
        {"Process():AttachChild(CreateProcess(P('p')))", "AttachChild: the process it is called on has ended"},
        {"CreateProcess(P('p')):Fail()", "Fail: the process is not running"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_FALSE(Run(row.code));
        EXPECT_NE(LogText().find(row.error), std::string::npos) << LogText();
    }
    // Nil is ignored; of the refused processes only the one attached before its second attach
    // runs, and none leaks.
    EXPECT_TRUE(Run("AttachProcess(nil)\nCreateProcess(P('p')):AttachChild(nil)"));
    // Two steps give one init and two updates for a single process. A refused process that had
    // been attached after all would add entries of its own.
    StepWorld(2);
    EXPECT_EQ(Eval("table.concat(events, ', ')"), "init p, update p, update p");
}

// The global kept still holds the handle after the process has succeeded. Calls on it do nothing
// and raise no error, but attaching it again is refused.
TEST_F(LuaProcessTest, AHandleKeptAfterItsProcessEndedIsInert) {
    ASSERT_TRUE(Run("kept = CreateProcess(P('kept', {OnInit = function(self) self:Succeed() end}))\n"
                    "AttachProcess(kept)"));
    StepWorld(3);
    EXPECT_EQ(Eval("kept.state"), "1");
    // AttachChild gets nil because nil is ignored; a real child would be refused with an error on
    // an ended process.
    EXPECT_TRUE(Run("kept:Succeed()\nkept:Fail()\nkept:Abort()\nkept:Pause(true)\n"
                    "kept:AttachChild(nil)"));
    // An ended process is neither alive nor dead to its handle, so IsDead cannot be used to find
    // out that it has finished.
    EXPECT_EQ(Eval("tostring(kept:IsAlive()) .. tostring(kept:IsDead()) .. tostring(kept:IsPaused())"),
              "falsefalsefalse");
    EXPECT_FALSE(Run("AttachProcess(kept)"));
    EXPECT_NE(LogText().find("AttachProcess: the process has ended"), std::string::npos);
}

// An error in OnUpdate neither stops nor fails the process. n is raised before the error, so n = 3
// after three steps shows that the callback was called each time.
TEST_F(LuaProcessTest, AFailingCallbackIsLoggedAndTheProcessGoesOn) {
    ASSERT_TRUE(Run("n = 0\nAttachProcess(CreateProcess({OnUpdate = function(self)\n"
                    "  n = n + 1\n"
                    "  error('tick ' .. n)\n"
                    "end}))"));
    StepWorld(3);
    EXPECT_EQ(Eval("n"), "3");
    const std::string log = LogText();
    EXPECT_NE(log.find("Script error in OnUpdate of script process "), std::string::npos);
    // The error call stands on the fourth line of the chunk. The count in its text tells the third
    // failure from the first two.
    EXPECT_NE(log.find("test:4: tick 3"), std::string::npos) << log;
}

} // namespace
