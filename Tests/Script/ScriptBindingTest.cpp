// The registration hook as another subsystem uses it: bound functions and their argument
// checks, handle classes, constants, references to script functions and the calls back into Lua,
// including a reference that outlives its Lua state.
#include "Script/ScriptBinding.h"

#include "Script/LuaHelpers.h"
#include "Script/ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

// The function a script handed to Keep, for the tests to call.
ScriptRef& Kept() {
    // The static lives until the process ends, so it outlasts the Lua state of each test. TearDown
    // therefore resets it, and the next test starts without a reference.
    static ScriptRef s_kept;
    return s_kept;
}

void Add(ScriptCall& call) {
    // A string of digits is not converted: Add(2, '3') raises an error that names argument 2
    // instead of returning 5.
    call.ReturnNumber(call.GetNumber(1) + call.GetNumber(2));
}

void Twice(ScriptCall& call) {
    // GetInt drops the fraction before the doubling, so 2.9 is read as 2 and gives 4, not 5.8. A
    // NaN or a number beyond the int range raises an error instead of being cut to fit.
    call.ReturnNumber(2.0 * call.GetInt(1));
}

void SumOf(ScriptCall& call) {
    // The vector is read from the table's elements 1 and 2. A table with only the keys x and y
    // fails at element 1, and an infinite element is refused just as a string is.
    const glm::vec2 v = call.GetVec2(1);
    call.ReturnNumber(static_cast<double>(v.x + v.y));
}

void Shout(ScriptCall& call) {
    // A string alive while the call raises must still be freed (the leak checker watches).
    const std::string text = call.GetString(1) + std::string(200, '!');
    // The flag is read after the text is built, so Shout('hi', 1) leaves through the failed type
    // check and Shout('hi', true) through RaiseError, both with the string still alive.
    if (call.GetBool(2))
        call.RaiseError("refused: " + text.substr(0, 8));
    call.ReturnString(text.substr(0, 8));
}

void MakeThing(ScriptCall& call) {
    // The handle is made of a class name and an id alone; nothing with that id has to exist, which
    // lets the tests use any small number.
    call.ReturnHandle("Thing", static_cast<uint32_t>(call.GetInt(1)));
}

void ThingId(ScriptCall& call) {
    call.ReturnNumber(call.GetSelf());
}

void ThingPlus(ScriptCall& call) {
    // Argument positions do not count the object itself: in MakeThing(7):Plus(MakeThing(5)) the
    // self is 7 and argument 1 is 5, which gives 12. Error texts number the arguments in the same
    // way.
    call.ReturnNumber(call.GetSelf() + call.GetHandle(1, "Thing"));
}

void Keep(ScriptCall& call) {
    // A missing field or one that is not a function raises no error here; the reference then
    // answers false to IsFunction, and the script gets that answer. Only an argument that is not a
    // table, or an error inside an __index function, stops the call.
    Kept() = call.GetFunctionField(1, "Callback");
    call.ReturnBool(Kept().IsFunction());
}

void CallKept(ScriptCall& call) {
    // This enters Lua again while a script is still waiting for this function to return. The
    // script receives whether the callback succeeded.
    call.ReturnBool(CallScriptFunction(Kept(), {ScriptArg::Number(call.GetNumber(1))}, "the kept callback"));
}

void Pair(ScriptCall& call) {
    // Each Return call adds one result, in the order of the calls. The trailing nil counts too, so
    // select('#', Pair()) is 2.
    call.ReturnVec2(glm::vec2(1.5f, -2.0f));
    call.ReturnNil();
}

void RegisterTestApi(ScriptRegistry& registry) {
    // The number is the exact count of arguments: Add with one or with three is refused with the
    // overload error.
    registry.AddFunction("Add", 2, &Add);
    registry.AddFunction("Twice", 1, &Twice);
    registry.AddFunction("SumOf", 1, &SumOf);
    registry.AddFunction("Shout", 2, &Shout);
    registry.AddFunction("MakeThing", 1, &MakeThing);
    registry.AddFunction("Keep", 1, &Keep);
    registry.AddFunction("CallKept", 1, &CallKept);
    registry.AddFunction("Pair", 0, &Pair);
    // The counts of methods leave out the object before the colon, so Id takes 0 and
    // MakeThing(1):Id(2) is refused.
    registry.AddClass("Thing", {{"Id", 0, &ThingId}, {"Plus", 1, &ThingPlus}});
    registry.AddConstant("ANSWER", 42);
}

class ScriptBindingTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        // The base SetUp has to run first, because it writes the start-up scripts that the Lua
        // state runs when it is initialised.
        StartLua({&RegisterTestApi});
    }
    void TearDown() override {
        // The reference is given up while its Lua state still exists; the base TearDown deletes
        // that state.
        Kept().Reset();
        ScriptFixture::TearDown();
    }
};

TEST_F(ScriptBindingTest, BoundFunctionsCheckTheirArgumentsAsTheEngineFunctionsDo) {
    struct Row {
        const char* expression;
        const char* result;  // the value, or a part of the error text
    } rows[] = {
        {"Add(2, 3)", "5"},
        {"Add(2)", "No matching overload found for 'Add': it takes 2 argument(s), got 1"},
        {"Add(2, 3, 4)", "got 3"},
        {"Add(2, '3')", "bad argument #2 to 'Add' (number expected, got string)"},
        {"Twice(2.9)", "4"},
        {"Twice(2^40)", "a number within the int range expected"},
        {"Twice(0/0)", "a number within the int range expected"},
        {"SumOf({1, 2})", "3"},
        {"SumOf({x = 1, y = 2})", "element 1 of the vector is not a finite number"},
        {"SumOf({1, 'a'})", "element 2 of the vector is not a finite number"},
        {"SumOf({1, 1/0})", "element 2 of the vector is not a finite number"},
        {"SumOf(5)", "a vector {x, y} expected, got number"},
        {"Shout('hi', false)", "hi!!!!!!"},
        {"Shout('hi', true)", "refused: hi!!!!!!"},
        {"Shout(nil, false)", "bad argument #1 to 'Shout' (string expected, got nil)"},
        {"Shout('hi', 1)", "bad argument #2 to 'Shout' (boolean expected, got number)"},
        {"ANSWER", "42"},
        {"select('#', Pair())", "2"},
        {"Pair()[1] .. ',' .. Pair()[2]", "1.5,-2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        // Eval returns a failure as text as well, so one search serves both values and errors. The
        // second Eval runs only when the check fails, to show the whole text.
        EXPECT_NE(Eval(row.expression).find(row.result), std::string::npos) << Eval(row.expression);
    }
}

TEST_F(ScriptBindingTest, HandleObjectsNameTheirEngineObjectById) {
    struct Row {
        const char* expression;
        const char* result;
    } rows[] = {
        {"MakeThing(7):Id()", "7"},
        {"MakeThing(7):Plus(MakeThing(5))", "12"},
        {"MakeThing(7) == MakeThing(7)", "true"},
        {"MakeThing(7) == MakeThing(8)", "false"},
        {"tostring(MakeThing(3))", "Thing 3"},
        {"getmetatable(MakeThing(3))", "false"},
        {"Thing.Id(5)", "'Id' called on a number value, not a Thing"},
        {"MakeThing(1):Plus(5)", "bad argument #1 to 'Plus' (Thing expected, got number)"},
        {"MakeThing(1):Id(2)", "No matching overload"},
    };
    // Handles from separate calls are equal when their ids are. The metatable is hidden from
    // scripts, and a method taken from the class table still checks what it is called on, as
    // Thing.Id(5) shows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_NE(Eval(row.expression).find(row.result), std::string::npos) << Eval(row.expression);
    }
}

TEST_F(ScriptBindingTest, KeptFunctionsAreCalledBackWithEveryKindOfArgument) {
    // The callback stores its result in a global, since Eval runs a separate chunk and could not
    // see a local: 4 becomes 40, and later 5 becomes 50.
    ASSERT_TRUE(Run("Keep({Callback = function(n) got = n * 10 end})"));
    EXPECT_TRUE(CallScriptFunction(Kept(), {ScriptArg::Number(4)}, "a test callback"));
    EXPECT_EQ(Eval("got"), "40");
    // From inside a bound function, while the script is running.
    ASSERT_TRUE(Run("CallKept(5)"));
    EXPECT_EQ(Eval("got"), "50");

    // table.concat accepts only strings and numbers, hence the tostring calls. The type of the
    // third argument is written last, so the expected text is not in argument order.
    ASSERT_TRUE(Run("Keep({Callback = function(a, b, c, d, e) seen = table.concat({tostring(a), tostring(b), "
                    "d, tostring(e:Id()), type(c)}, ',') end})"));
    ScriptRef table;
    {
        lua_newtable(L());
        // The reference is made from the value on top of the stack, which is then popped so that
        // the stack is level again before the call.
        table = ScriptRefAccess::Make(L(), -1);
        lua_pop(L(), 1);
    }
    EXPECT_TRUE(CallScriptFunction(Kept(),
                                   {ScriptArg::Nil(), ScriptArg::Bool(true), ScriptArg::Ref(table),
                                    ScriptArg::String("word"), ScriptArg::Handle("Thing", 9)},
                                   "a test callback"));
    EXPECT_EQ(Eval("seen"), "nil,true,word,9,table");
}

TEST_F(ScriptBindingTest, AFailingCallbackIsLoggedAndReported) {
    ASSERT_TRUE(Run("Keep({Callback = function(n)\n  if n > 1 then\n    error('too many')\n  end\nend})"));
    EXPECT_TRUE(CallScriptFunction(Kept(), {ScriptArg::Number(1)}, "the callback"));
    EXPECT_FALSE(CallScriptFunction(Kept(), {ScriptArg::Number(2)}, "the callback"));
    EXPECT_NE(LogText().find("Script error in the callback: test:3: too many"), std::string::npos) << LogText();
    // A failed call must leave neither its error message nor anything else on the stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptBindingTest, TableFieldsAreReadSafely) {
    struct Row {
        const char* code;
        const char* result;
    } rows[] = {
        {"Keep({Callback = print})", "true"},
        {"Keep({Callback = 5})", "false"},
        {"Keep({})", "false"},
        {"Keep(setmetatable({}, {__index = function() return function() end end}))", "true"},
        {"Keep(setmetatable({}, {__index = function() error('guarded') end}))", "guarded"},
        {"Keep(3)", "bad argument #1 to 'Keep' (table expected, got number)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_NE(Eval(row.code).find(row.result), std::string::npos) << Eval(row.code);
    }
}

TEST_F(ScriptBindingTest, AReferenceOutlivingItsStateIsHarmless) {
    ASSERT_TRUE(Run("Keep({Callback = function() end})"));
    ASSERT_TRUE(Kept().IsFunction());
    // The list holds a plain pointer to the manager, so it is emptied before the delete. The null
    // afterwards keeps TearDown from deleting the manager again.
    m_core->m_stateSystems.clear();
    delete m_lua;
    m_lua = nullptr;
    EXPECT_FALSE(Kept().IsSet());
    EXPECT_FALSE(CallScriptFunction(Kept(), {}, "a stale callback"));
    // A new state does not take the old reference for one of its own.
    StartLua({&RegisterTestApi});
    ASSERT_TRUE(Run("x = function() end"));
    EXPECT_FALSE(Kept().IsSet());
    EXPECT_FALSE(CallScriptFunction(Kept(), {}, "a stale callback"));
    // Resetting a stale reference must leave the new state alone, and TearDown will reset the same
    // reference once more.
    Kept().Reset();
}

} // namespace
