// How other subsystems add functions, classes and constants to every Lua state and call back
// into it, without seeing Lua or the binding library: a registration hook gets a
// ScriptRegistry, each bound function gets a ScriptCall, and functions a script hands over are
// kept as ScriptRefs. Everything here runs on the main loop's thread only.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct lua_State;

// A Lua value the engine keeps (usually a function from a script table). It pins the value
// until it is reset or destroyed; once the Lua state it came from has closed it is empty, so a
// reference that outlives its state is harmless. Move-only.
class ScriptRef {
public:
    ScriptRef() = default;
    ~ScriptRef();
    ScriptRef(ScriptRef&& other) noexcept;
    ScriptRef& operator=(ScriptRef&& other) noexcept;
    ScriptRef(const ScriptRef&) = delete;
    ScriptRef& operator=(const ScriptRef&) = delete;

    // False when empty, when the value is nil or when its state has closed.
    [[nodiscard]] bool IsSet() const;
    [[nodiscard]] bool IsFunction() const;
    void Reset();

private:
    friend class ScriptCall;
    friend class ScriptRefAccess;
    int m_ref = -2;            // the Lua registry reference; -2 (LUA_NOREF) for none
    uint32_t m_serial = 0;     // the LuaStateManager state it lives in; 0 for none
};

// One argument of a call from the engine into Lua.
class ScriptArg {
public:
    enum Kind { NIL, NUMBER, BOOLEAN, STRING, HANDLE, REF };
    static ScriptArg Nil() { return ScriptArg(NIL); }
    static ScriptArg Number(double value);
    static ScriptArg Bool(bool value);
    static ScriptArg String(const std::string& value);
    // An object of a class added with ScriptRegistry::AddClass, naming the engine object by id.
    static ScriptArg Handle(const char* className, uint32_t id);
    // The value the reference holds (nil once its state has closed); the reference must
    // outlive the call.
    static ScriptArg Ref(const ScriptRef& ref);

    Kind kind;
    double number = 0.0;
    bool boolean = false;
    std::string text;
    const char* className = nullptr;
    uint32_t id = 0;
    const ScriptRef* ref = nullptr;

private:
    explicit ScriptArg(Kind k) : kind(k) {}
};

// The arguments and results of one call from a script into a function or method added through
// a ScriptRegistry. Arguments count from 1; in a method, 1 is the first after the object.
// Every Get... that finds a missing argument or one of another kind raises a Lua error in the
// calling script, naming the function, the argument and the kinds, and does not return: the
// function's locals are destroyed normally and the script's call fails (the engine logs it
// with the script's source and line where the script was called from).
class ScriptCall {
public:
    ScriptCall(lua_State* state, const char* functionName, int firstArg);

    [[nodiscard]] int GetArgCount() const;
    [[nodiscard]] bool IsNil(int index) const;
    // A Lua number (strings are refused).
    [[nodiscard]] double GetNumber(int index) const;
    // A number truncated toward zero; a value outside int or not finite raises.
    [[nodiscard]] int GetInt(int index) const;
    [[nodiscard]] bool GetBool(int index) const;
    [[nodiscard]] std::string GetString(int index) const;
    // The engine's vector form: an array table {x, y} of two finite numbers.
    [[nodiscard]] glm::vec2 GetVec2(int index) const;
    // The id of an object of the class; any other value raises.
    [[nodiscard]] uint32_t GetHandle(int index, const char* className) const;
    // In a method: the id of the object the method was called on.
    [[nodiscard]] uint32_t GetSelf() const { return m_self; }
    // The value under key when the argument is a table and the value a function; an empty
    // reference when the key holds no function. An argument that is not a table raises.
    [[nodiscard]] ScriptRef GetFunctionField(int index, const char* key) const;
    // True when the argument is a table whose value under key is nil; an argument that is not a
    // table raises.
    [[nodiscard]] bool IsFieldNil(int index, const char* key) const;
    // Any argument, kept.
    [[nodiscard]] ScriptRef GetRef(int index) const;

    // Results, in the order given; a function that returns none gives the script nothing.
    void ReturnNil();
    void ReturnNumber(double value);
    void ReturnBool(bool value);
    void ReturnString(const std::string& text);
    void ReturnVec2(const glm::vec2& value);
    void ReturnHandle(const char* className, uint32_t id);
    // The value the reference holds; nil once its state has closed.
    void ReturnRef(const ScriptRef& ref);

    // Raises a Lua error with the text in the calling script; does not return.
    [[noreturn]] void RaiseError(const std::string& text) const;

    // For the binding: the number of results pushed, the object of a method call, and the
    // state for the Script folder's own functions.
    [[nodiscard]] int GetResultCount() const { return m_results; }
    void SetSelf(uint32_t id) { m_self = id; }
    [[nodiscard]] lua_State* GetState() const { return m_state; }

private:
    [[noreturn]] void RaiseArgError(int index, const char* expected) const;
    [[nodiscard]] int StackIndex(int index) const { return m_firstArg + index - 1; }

    lua_State* m_state;
    const char* m_functionName;
    int m_firstArg;   // the stack index of argument 1
    int m_results = 0;
    uint32_t m_self = 0;
};

// A function or method for scripts. Raising a Lua error is the only way to fail: see ScriptCall.
using ScriptFunction = void (*)(ScriptCall& call);

struct ScriptMethod {
    const char* name;
    int argCount;  // without the object; a call with another count raises "No matching overload"
    ScriptFunction function;
};

// What a registration hook adds to the Lua state being made. Names are copied.
class ScriptRegistry {
public:
    explicit ScriptRegistry(lua_State* state) : m_state(state) {}

    // A global function taking exactly argCount arguments; a call with another count raises
    // "No matching overload".
    void AddFunction(const char* name, int argCount, ScriptFunction function);
    // A class of non-owning objects, each naming an engine object by its id (resolve the id on
    // every call, so an object whose engine object is gone can be made inert). Objects of the
    // class compare equal when their ids are. The global className holds the methods.
    void AddClass(const char* className, const std::vector<ScriptMethod>& methods);
    // A global number; scripts may overwrite it.
    void AddConstant(const char* name, double value);

private:
    lua_State* m_state;
};

// Adds a subsystem's functions, classes and constants to a new Lua state. The composition root
// hands the hooks to LuaStateManager::Create; they run in order during its Initialize, after
// the engine's own functions and before its constants and the start-up scripts.
using ScriptApiHook = void (*)(ScriptRegistry& registry);

// Calls a function a script handed over, in protected mode with no results kept. A Lua error
// is logged as "Script error in <what>: <message>" with the script's source and line, and
// false returned; so is a reference that is not a function. False without a running Lua state
// or once the reference's state has closed.
bool CallScriptFunction(const ScriptRef& function, std::initializer_list<ScriptArg> args, const std::string& what);
