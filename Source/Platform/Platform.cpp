// Linux implementation of the platform layer: XDG folders, the monotonic clock, /proc for
// tracer detection, posix_spawn for xdg-open, std::filesystem for folders.
#include "Platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Answers requests with direct system calls and reads of /proc, turning OS failures into plain
// results such as false, -1, an empty string or a fallback. Folder and user lookups try the
// environment and the password database in turn. A process id from StartProcess goes to
// WaitProcess or StopProcess, whose timed wait is built on NowMs and SleepMs. State kept between
// calls is the termination flag, the message box hook and the redirected error stream.
extern char** environ;

namespace Platform {

namespace {

// Written by the signal handler and read by the polling loop, hence atomic; once true it stays
// true.
std::atomic<bool> s_terminationRequested{false};
MessageBoxHook s_messageBoxHook = nullptr;
// Null means there is nothing to close, which makes a second CloseRedirectedStderr do nothing.
FILE* s_redirectedStderr = nullptr;

// An empty HOME counts as unset, because GetEnv gives "" for both; the last resort is the current
// folder.
std::string HomeFolder() {
    std::string home = GetEnv("HOME");
    if (!home.empty())
        return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    // The strings of pw live in this buffer, so they must be copied into a std::string before the
    // function returns.
    char buffer[4096];
    // A user without an entry gives return code 0 with a null result, so both are tested.
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof(buffer), &result) == 0 && result)
        return result->pw_dir;
    return ".";
}

// Reads XDG_DOCUMENTS_DIR="$HOME/..." from user-dirs.dirs; "" when absent.
std::string DocumentsFromUserDirs(const std::string& home) {
    std::string configHome = GetEnv("XDG_CONFIG_HOME");
    if (configHome.empty())
        configHome = home + "/.config";
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/user, "$HOME/Papers" has lost its quotes by now and becomes
        // /home/user/Papers.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        return value;
    }
    return "";
}

// Does nothing but store the flag, since very little may be called from inside a signal handler.
extern "C" void OnTerminationSignal(int) {
    s_terminationRequested.store(true);
}

} // namespace

std::filesystem::path DocumentsFolder() {
    std::string docs = GetEnv("XDG_DOCUMENTS_DIR");
    if (!docs.empty())
        return docs;
    std::string home = HomeFolder();
    docs = DocumentsFromUserDirs(home);
    if (!docs.empty())
        return docs;
    return std::filesystem::path(home) / "Documents";
}

bool CreateDirectories(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // this test instead; a regular file at dir gives false.
    return std::filesystem::is_directory(dir, ec);
}

std::string UserName() {
    struct passwd pw;
    struct passwd* result = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof(buffer), &result) == 0 && result && result->pw_name[0])
        return result->pw_name;
    std::string user = GetEnv("USER");
    return user.empty() ? "Player" : user;
}

uint32_t NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened to 64 bits before multiplying; the cast below keeps the low 32 bits, so the count
    // wraps after about 49.7 days.
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
    uint32_t now = static_cast<uint32_t>(ms);
    return now == 0 ? 1 : now;
}

void SleepMs(uint32_t ms) {
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    // tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // nanosleep writes the time left into its second argument, so after a signal the loop sleeps
    // only the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

uint64_t ThreadCpuMicroseconds() {
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec / 1000);
}

uint64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The kernel gives this value in kB: "VmHWM: 2048 kB" parses as 2048 and returns 2097152.
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024u;
    }
    return 0;
}

bool ResetPeakResidentBytes() {
    // "5" resets the peak resident size to the present one.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Forces the write now, so a refusal shows in the stream state returned below; a failed open
    // gives false too.
    clear.flush();
    return static_cast<bool>(clear);
}

bool IsDeveloperMode() {
    return GetEnv("QUILL_DEVELOPER") == "1" || IsTracerAttached();
}

bool IsTracerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer.
    return value ? value : "";
}

bool HasEnv(const char* name) {
    return std::getenv(name) != nullptr;
}

bool SetEnv(const char* name, const char* value) {
    return value ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
}

bool OpenWebPage(const std::string& url) {
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // xdg-open hands the address to the browser and exits; reap it so no zombie stays.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int StartProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, const std::filesystem::path& stdoutFile) {
    std::vector<std::string> argStrings;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argStrings is complete; a later push_back could move the
    // strings and leave argv dangling. The same holds for envStrings.
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = extraEnv;
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    // Inherited variables follow the extra ones, so a lookup from the front, such as getenv, meets
    // an extra entry before an inherited one of the same name.
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child only; the standard output of this process is unchanged.
    if (!stdoutFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path to the file.
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? static_cast<int>(pid) : -1;
}

int WaitProcess(int pid, uint32_t timeoutMs) {
    const uint32_t start = NowMs();
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop look at the clock.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        // Unsigned subtraction survives the wrap of NowMs: start 0xFFFFFFF0 and now 0x10 give 32
        // ms.
        if (NowMs() - start >= timeoutMs)
            break;
        SleepMs(2);
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows ends and reaps the
    // child.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

int StopProcess(int pid, uint32_t timeoutMs) {
    kill(pid, SIGTERM);
    // A child that dies from SIGTERM itself gives -1; an exit code comes back only if it handles
    // the signal and exits normally.
    return WaitProcess(pid, timeoutMs);
}

std::vector<DirEntry> ListDirectory(const std::filesystem::path& dir) {
    std::vector<DirEntry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        DirEntry entry;
        entry.name = it->path().filename().string();
        // Kept apart from ec, so one entry whose type cannot be read is listed as a non-directory
        // and does not end the loop.
        std::error_code typeError;
        entry.isDirectory = it->is_directory(typeError);
        entries.push_back(entry);
    }
    // Compares bytes, not locale order: "Zoo" comes before "apple".
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

bool ChangeWorkingFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    return !ec;
}

bool RedirectStderr(const std::filesystem::path& file) {
    FILE* f = std::freopen(file.c_str(), "w", stderr);
    s_redirectedStderr = f;
    return f != nullptr;
}

void CloseRedirectedStderr() {
    if (!s_redirectedStderr)
        return;
    std::fclose(s_redirectedStderr);
    s_redirectedStderr = nullptr;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    s_messageBoxHook = hook;
}

MessageBoxHook GetMessageBoxHook() {
    return s_messageBoxHook;
}

void ExitImmediately(int code) {
    // _exit does not flush stdio buffers, so pending output would be lost without this.
    std::fflush(stdout);
    _exit(code);
}

void BreakIntoDebugger() {
    std::raise(SIGTRAP);
}

void InstallTerminationSignals() {
    struct sigaction action;
    // Zeroed flags leave SA_RESTART off, so a signal can interrupt a blocking call with EINTR.
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool PollTerminationRequest() {
    return s_terminationRequested.load();
}

} // namespace Platform
