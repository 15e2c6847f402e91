// Platform: the thin layer over the operating system's shell and system services. Everything
// else in the engine and the server reaches the OS only through these calls, so a port to
// another system touches this folder alone.
#pragma once

#include "Platform/Socket.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// The user's documents folder: $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of
// ~/.config/user-dirs.dirs, else $HOME/Documents (HOME from the password database if unset).
std::filesystem::path DocumentsFolder();

// Creates the folder and any missing parents; an existing folder is success.
bool CreateDirectories(const std::filesystem::path& dir);

// The login name of the user running the program ("root" in CI), or "Player" when unknown.
std::string UserName();

// Monotonic milliseconds, wrapping like a 32-bit counter, never 0 (0 means "not started"
// to the profiling timers).
uint32_t NowMs();

void SleepMs(uint32_t ms);

// Processor time used so far by the calling thread, in microseconds (for benchmarks).
uint64_t ThreadCpuMicroseconds();

// The most memory the process has held resident, in bytes, since it started or since the
// last ResetPeakResidentBytes; 0 when the OS does not tell.
uint64_t PeakResidentBytes();
// Starts the peak over from the present resident size; false when the OS refuses.
bool ResetPeakResidentBytes();

// Developer mode (the developer window, the frame rate on screen): when the environment sets
// QUILL_DEVELOPER=1, which is how a level designer or a test asks for it, or when a tracer is
// attached (TracerPid in /proc/self/status).
bool IsDeveloperMode();
// True only when a real tracer (a debugger) is attached; the assertion handler breaks in then.
bool IsTracerAttached();

// The value of an environment variable, or "" when it is not set.
std::string GetEnv(const char* name);
bool HasEnv(const char* name);
// Sets an environment variable of this process, or removes it when value is null; false on
// failure. For tests, which pick the environment that the code under test reads.
bool SetEnv(const char* name, const char* value);

// Starts xdg-open with the address as its single argument, never through a shell.
bool OpenWebPage(const std::string& url);

// Starts a program with a list of arguments (never through a shell); extraEnv entries of the
// form "NAME=value" are added to a copy of this process's environment; its standard output
// goes to stdoutFile unless that is empty. The process id, or -1.
int StartProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, const std::filesystem::path& stdoutFile);
// Waits at most timeoutMs for the process to end. Its exit code, or -1 when it did not end in
// time (it is then killed) or ended by a signal.
int WaitProcess(int pid, uint32_t timeoutMs);
// Asks the process to end (SIGTERM), then waits as WaitProcess does.
int StopProcess(int pid, uint32_t timeoutMs);

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};
// The entries of a folder, sorted by name so every machine lists alike. A missing or
// unreadable folder gives an empty list.
std::vector<DirEntry> ListDirectory(const std::filesystem::path& dir);

// The folder holding the running executable.
std::filesystem::path ExecutableFolder();

// Changes the process's working folder; false on failure.
bool ChangeWorkingFolder(const std::filesystem::path& dir);

// Replaces the process's standard error with a file opened for writing ("w"); false on failure.
bool RedirectStderr(const std::filesystem::path& file);
// Closes the redirected standard error (if any).
void CloseRedirectedStderr();

// A message box shown by the assertion handler; installed by the client (SDL), absent in the
// server and the tests.
using MessageBoxHook = void (*)(const char* title, const char* text);
void SetMessageBoxHook(MessageBoxHook hook);
MessageBoxHook GetMessageBoxHook();

// Ends the process at once with the exit code, without running static destructors.
[[noreturn]] void ExitImmediately(int code);

// Raises the debugger trap signal.
void BreakIntoDebugger();

// SIGINT and SIGTERM only set a flag; the main loop polls it and quits in order.
// PollTerminationRequest is true from the first such signal on.
void InstallTerminationSignals();
bool PollTerminationRequest();

} // namespace Platform
