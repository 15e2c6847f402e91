// Log file: fixed 1024-byte formatting on the stack, no flush per line.
#include "Base/Log.h"

#include "Platform/Platform.h"

#include <cstdarg>
#include <cstdio>

float g_gameTime = 0.0f;
std::string g_dataFolder;

namespace {

struct LogState {
    std::ofstream stream;
    std::string path;
};

// Deliberately never destroyed: the assertion handler and static destructors of other
// objects may still log during exit, after this translation unit's statics are gone.
LogState& State() {
    static LogState* s_state = new LogState();
    return *s_state;
}

void WriteLine(bool stamped, const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    std::ofstream& log = State().stream;
    if (stamped)
        log << g_gameTime << '\t';
    log << text << "\n";
}

} // namespace

std::ofstream& GetLog() {
    return State().stream;
}

const std::string& GetLogPath() {
    return State().path;
}

bool OpenLog(const char* path) {
    LogState& state = State();
    state.path = path;
    if (state.stream.is_open())
        state.stream.close();
    state.stream.clear();
    state.stream.open(path, std::ios::out | std::ios::trunc);
    if (state.stream.fail())
        return false;
    Platform::RedirectStderr(std::filesystem::path(g_dataFolder) / "stderr.log");
    return true;
}

void CloseLog() {
    LogState& state = State();
    if (state.stream.is_open())
        state.stream.close();
    Platform::CloseRedirectedStderr();
}

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLine(true, format, args);
    va_end(args);
}

void LogRaw(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLine(false, format, args);
    va_end(args);
}
