// The engine's assertion macro and its one handler. Assertions stay on in every build: a
// failed one logs "Assert: <expr>: <file> (<line>)" and ends the program with exit code 1,
// or breaks into an attached debugger.
#pragma once

// Reports a failed assertion. Returns true only when a debugger is attached, so that the
// assertion site raises the trap; otherwise it never returns.
bool AssertFailed(const char* expression, const char* file, int line);

// Called by AssertFailed before the program ends (closing = true) or before it breaks into
// the debugger (closing = false). The network system registers one that closes or flushes
// the replay recording, so the replay written so far is complete. At most 8 hooks.
using BeforeExitHook = void (*)(bool closing);
void AddBeforeExitHook(BeforeExitHook hook);
void RemoveBeforeExitHook(BeforeExitHook hook);

void BreakIntoDebuggerAfterAssert();

#define QASSERT(e)                                                                              \
    do {                                                                                        \
        if (!(e) && AssertFailed(#e, __FILE__, __LINE__))                                       \
            BreakIntoDebuggerAfterAssert();                                                     \
    } while (0)
