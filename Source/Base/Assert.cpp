// Assertion handler: log, close what must be complete on disk, tell the user, exit 1.
#include "Base/Assert.h"

#include "Base/Log.h"
#include "Platform/Platform.h"

#include <cstdio>

namespace {

constexpr int kMaxHooks = 8;
// Plain array, no constructor: usable from static initialisers in any order.
BeforeExitHook s_hooks[kMaxHooks];

bool MayShowMessageBox() {
    if (!Platform::GetMessageBoxHook())
        return false;
    if (Platform::HasEnv("CI") || Platform::HasEnv("QUILL_NO_MESSAGEBOX"))
        return false;
    return Platform::HasEnv("DISPLAY") || Platform::HasEnv("WAYLAND_DISPLAY");
}

void RunHooks(bool closing) {
    for (BeforeExitHook hook : s_hooks) {
        if (hook)
            hook(closing);
    }
}

} // namespace

void AddBeforeExitHook(BeforeExitHook hook) {
    for (BeforeExitHook& slot : s_hooks) {
        if (slot == hook)
            return;
    }
    for (BeforeExitHook& slot : s_hooks) {
        if (!slot) {
            slot = hook;
            return;
        }
    }
}

void RemoveBeforeExitHook(BeforeExitHook hook) {
    for (BeforeExitHook& slot : s_hooks) {
        if (slot == hook)
            slot = nullptr;
    }
}

void BreakIntoDebuggerAfterAssert() {
    Platform::BreakIntoDebugger();
}

bool AssertFailed(const char* expression, const char* file, int line) {
    char text[1024];
    std::snprintf(text, sizeof(text), "%s: %s (%d)", expression, file, line);
    Log("Assert: %s", text);
    // A developer who set QUILL_DEVELOPER=1 without a real tracer must still get an exit,
    // not a SIGTRAP that nobody catches; only a real tracer breaks in.
    if (Platform::IsTracerAttached()) {
        RunHooks(false);
        g_log.flush();
        return true;
    }
    RunHooks(true);
    CloseLog();
    std::printf("%s\n", text);
    std::fflush(stdout);
    if (MayShowMessageBox())
        Platform::GetMessageBoxHook()("Error", text);
    Platform::ExitImmediately(1);
}
