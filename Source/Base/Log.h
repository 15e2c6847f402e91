// The log file with its game-time stamp, shared by the client and the server.
#pragma once

#include <fstream>
#include <string>

// Game time in seconds that stamps every Log line; GameLogic advances it, the server leaves it 0.
extern float g_gameTime;

// The per-user data folder (log, redirected standard error, replay); set once at start.
extern std::string g_dataFolder;

// The log stream and the path it was opened on. Constructed on first use, so that code run
// from static initialisers (the memory manager's assertions) can log safely.
std::ofstream& GetLog();
const std::string& GetLogPath();
#define g_log (GetLog())

// Truncates and opens the log, then redirects standard error to "stderr.log" in g_dataFolder.
// False when the log cannot be opened; standard error is then left alone.
bool OpenLog(const char* path);
// Closes the log and the redirected standard error.
void CloseLog();

// One line: game time, a tab, the formatted text (cut at 1023 characters) and "\n". Never
// pass outside text as the format: use Log("%s", text).
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same line without the time stamp and the tab.
void LogRaw(const char* format, ...) __attribute__((format(printf, 1, 2)));
