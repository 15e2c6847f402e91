// The Lua state manager: the start-up scripts and what a failing one leaves, the file runners
// scripts cannot reach, the controller notification, and the call procedure's answer to every
// kind of script fault: logged with the script's source and line, and the game goes on.
#include "Script/LuaStateManager.h"

#include "Main/Messages.h"
#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Has no SetUp of its own: each test calls StartLua itself, once the scripts that the start-up
// should find are written.
class LuaStateManagerTest : public ScriptFixture {};

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Starts a fresh Lua state per row with a different LuaInit.lua. A syntax error stops the file
// from compiling, so even its valid first line has no effect and first is nil; a run-time error
// keeps what was assigned before it.
TEST_F(LuaStateManagerTest, EachStartUpScriptRunsWhateverTheOtherDid) {
    struct Row {
        const char* name;
        const char* luaInit;  // null: the file is missing
        const char* printed;  // in standard output; "" for nothing
        const char* first;    // the value of the global first afterwards
    } rows[] = {
        {"both run", "first = 1", "", "1"},
        {"missing", nullptr, "cannot open Scripts/LuaInit.lua", "nil"},
        {"syntax error", "first = 1\nfirst = = 2", "Scripts/LuaInit.lua:2:", "nil"},
        {"run-time error keeps what ran", "first = 1\nlocal t = nil\nt.x = 1", "Scripts/LuaInit.lua:3:", "1"},
        {"error without text", "first = 1\nerror({})", "(error object is a table value)", "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A null luaInit removes the file that the row before it has written.
        if (row.luaInit)
            Write("Scripts/LuaInit.lua", row.luaInit);
        else
            std::filesystem::remove(m_folder.Path() / "Scripts/LuaInit.lua");
        // Works with or without first, so second shows both that this script ran and what the
        // other one left: 2 when first is 1, and 1 when it is nil.
        Write("UIScripts/initUI.lua", "second = (first or 0) + 1");
        // Only the start-up is captured. Each capture has to be ended by GetCapturedStdout before
        // another can begin.
        testing::internal::CaptureStdout();
        StartLua();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (*row.printed) {
            EXPECT_NE(printed.find(row.printed), std::string::npos) << printed;
            // A failure is reported twice, on standard output and in the log.
            EXPECT_NE(LogText().find(std::string("Script file Scripts/LuaInit.lua failed: ")), std::string::npos);
        } else {
            EXPECT_EQ(printed, "");
        }
        EXPECT_EQ(Eval("first"), row.first);
        // Wrapping "nil" in a std::string compares the text; two plain literals would compare as
        // pointers.
        EXPECT_EQ(Eval("second"), std::to_string((row.first == std::string("nil") ? 0 : 1) + 1));
        // Emptied before the manager is deleted, so that the core keeps no pointer to it.
        m_core->m_stateSystems.clear();
        delete m_lua;
        // After the last row no new manager is started, so the pointer must not be left dangling
        // for the fixture.
        m_lua = nullptr;
    }
}

// Scripts can see both names, but no overload accepts a call from them, while the same files run
// when C++ asks for it.
TEST_F(LuaStateManagerTest, ScriptsCannotRunFilesThemselves) {
    Write("Scripts/Other.lua", "ran = true");
    StartLua();
    EXPECT_FALSE(Run("ExecuteFile('Scripts/Other.lua')"));
    EXPECT_FALSE(Run("ExecuteString('Scripts/Other.lua')"));
    EXPECT_EQ(Eval("ran"), "nil");
    EXPECT_EQ(CountOf(LogText(), "No matching overload"), 2u);
    // The engine itself runs them; ExecuteString is silent about a failure.
    m_lua->ExecuteFile("Scripts/Other.lua");
    EXPECT_EQ(Eval("ran"), "true");
    testing::internal::CaptureStdout();
    // The argument is a path, in spite of the method's name. A missing file leaves standard output
    // empty here, unlike in the start-up test.
    m_lua->ExecuteString("Scripts/Missing.lua");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// string.dump turns a function into a binary chunk, and 'wb' keeps its bytes unchanged on
// platforms that translate line ends. The global compiled stays nil, which shows that the chunk
// did not run.
TEST_F(LuaStateManagerTest, PrecompiledChunksAreRefused) {
    StartLua();
    ASSERT_TRUE(Run("local f = io.open('Scripts/Compiled.lua', 'wb')\n"
                    "f:write(string.dump(function() compiled = true end))\n"
                    "f:close()"));
    testing::internal::CaptureStdout();
    m_lua->ExecuteFile("Scripts/Compiled.lua");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("binary chunk"), std::string::npos);
    EXPECT_EQ(Eval("compiled"), "nil");
}

// The script function appends to seen, so "truefalse" proves two calls in the order of the
// messages. The number 1 in m_active arrives in Lua as a boolean.
TEST_F(LuaStateManagerTest, ControllerMessagesCallControllerActive) {
    Write("Scripts/LuaInit.lua", "function ControllerActive(active) seen = (seen or '') .. tostring(active) end");
    StartLua();
    ControllerActiveMsg plugged;
    plugged.m_active = 1;
    m_core->SendMessage(&plugged);
    // m_active is left at its default, which the script sees as false.
    ControllerActiveMsg unplugged;
    m_core->SendMessage(&unplugged);
    EXPECT_EQ(Eval("seen"), "truefalse");
    // Without the function the call fails, is logged, and the message goes on to the others.
    ASSERT_TRUE(Run("ControllerActive = nil"));
    // Emptied so that the count of one below belongs to the next message alone.
    m_recorder.types.clear();
    m_core->SendMessage(&plugged);
    EXPECT_NE(LogText().find("Script error in ControllerActive: the global function ControllerActive is not defined"),
              std::string::npos);
    EXPECT_EQ(m_recorder.Count(MSG_CONTROLLER_ACTIVE), 1);
}

// The chunks run under the name test, and the leading newlines shift the faulty line: two of them
// make it test:3. Lua adds no position to an error value that is not a string, yet the log must
// still show one for a table or nil.
TEST_F(LuaStateManagerTest, EveryScriptFaultIsLoggedWithItsSourceAndLine) {
    struct Row {
        const char* name;
        const char* code;
        const char* logged;
    } rows[] = {
        {"run-time error", "local t = nil\nlocal y = t.x", "Script error in test: test:2: attempt to index local 't'"},
        {"raised text", "\n\nerror('out of arrows')", "test:3: out of arrows"},
        {"wrong arguments to an engine function", "\nGetPosition('a')",
         "test:2: No matching overload found, candidates:; luabind::object GetPosition("},
        {"a table as error", "error({})", "Script error in test: test:1: (error object is a table value)"},
        {"nil as error", "\nerror(nil)", "Script error in test: test:2: (error object is a nil value)"},
        {"endless recursion", "local function f(n) return 1 + f(n + 1) end\nf(1)", "stack overflow"},
        {"missing function", "NoSuchFunction()", "test:1: attempt to call global 'NoSuchFunction'"},
    };
    StartLua();
    // In the recursion row the addition keeps the call from being a tail call, so the stack grows
    // until it overflows; a plain return f(n + 1) would loop forever.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(Run(row.code));
        EXPECT_NE(LogText().find(row.logged), std::string::npos) << LogText();
        // The state is still usable afterwards.
        EXPECT_TRUE(Run("after = 1"));
    }
}

// Counts the state's bytes and refuses to go beyond a cap, over Lua's own allocator.
struct CappedAllocator {
    // Lua's own allocator and its data pointer: each request that passes the cap is forwarded to
    // them, and the test puts them back at the end.
    lua_Alloc inner;
    void* innerData;
    size_t used;
    // The limit for used in bytes; a request is refused only if it would take used above it.
    size_t cap;
};

// Follows Lua's allocator contract: nsize 0 frees the block, and shrinking must not fail, so only
// growth is checked. With used 100 and cap 120, growing a block from 10 to 40 bytes needs 130 and
// is refused, while 10 to 30 just fits.
void* CappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    CappedAllocator* a = static_cast<CappedAllocator*>(ud);
    // Without a block there is no old size to give back, so osize is not counted then.
    const size_t old = ptr ? osize : 0;
    // The size comparison comes first because the subtraction is unsigned and would wrap around
    // for a shrinking block.
    if (nsize > old && a->used + (nsize - old) > a->cap)
        return nullptr;
    void* result = a->inner(a->innerData, ptr, osize, nsize);
    // A null result is normal for a free and must still lower used. Null for any other size is a
    // failure that leaves the old block, and so the count, unchanged.
    if (result || nsize == 0)
        a->used = a->used - old + nsize;
    return result;
}

TEST_F(LuaStateManagerTest, RunningOutOfMemoryInsideLuaFailsTheCallOnly) {
    StartLua();
    CappedAllocator capped{};
    capped.inner = lua_getallocf(L(), &capped.innerData);
    // Lua reports whole kilobytes, so the start value may be up to 1023 bytes low, which hardly
    // matters beside the 4 MiB of headroom.
    capped.used = static_cast<size_t>(lua_gc(L(), LUA_GCCOUNT, 0)) * 1024u;
    capped.cap = capped.used + 4u * 1024u * 1024u;
    // Can be swapped in while the state is live because it forwards to the same inner allocator,
    // which can free the older blocks.
    lua_setallocf(L(), &CappedAlloc, &capped);
    EXPECT_FALSE(Run("local t = {}\nfor i = 1, 1e9 do t[i] = {i} end"));
    EXPECT_NE(LogText().find("not enough memory"), std::string::npos);
    // The failed script's table is garbage by now; collecting it lowers used and makes room for
    // the next script.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_TRUE(Run("after = 'fine'"));
    EXPECT_EQ(Eval("after"), "fine");
    // Restored before capped, a local variable, goes out of scope, because the state needs its
    // allocator until it is closed.
    lua_setallocf(L(), capped.inner, capped.innerData);
}

// Each of the 40 runs must still report failure to its caller; only the log is limited, to
// kRepeatedErrorLines lines and a single closing note. A different error afterwards is logged as
// usual.
TEST_F(LuaStateManagerTest, AnErrorRepeatingEveryStepIsLoggedAFewTimes) {
    StartLua();
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(Run("error('the same fault')"));
    const std::string log = LogText();
    EXPECT_EQ(CountOf(log, "test:1: the same fault"), static_cast<size_t>(LuaStateManager::kRepeatedErrorLines));
    EXPECT_EQ(CountOf(log, "further repeats are not logged"), 1u);
    EXPECT_FALSE(Run("error('another fault')"));
    EXPECT_EQ(CountOf(LogText(), "another fault"), 1u);
}

TEST_F(LuaStateManagerTest, EveryStateStartsWithoutTheLastOnesGlobals) {
    StartLua();
    // Read before the manager is deleted, for comparison with the serial of the next one.
    const uint32_t firstSerial = m_lua->GetSerial();
    ASSERT_TRUE(Run("left = 'behind'"));
    m_core->m_stateSystems.clear();
    delete m_lua;
    // Deleting the manager also clears the global pointer, so no stale manager can be reached
    // between two states.
    EXPECT_EQ(g_luaStateManager, nullptr);
    StartLua();
    EXPECT_EQ(Eval("left"), "nil");
    EXPECT_NE(m_lua->GetSerial(), firstSerial);
    EXPECT_EQ(m_lua->GetName(), "Lua State Manager");
}

} // namespace
