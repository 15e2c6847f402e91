// Test helper: a capture of the engine's log into a temporary file, without redirecting
// standard error.
#pragma once

#include "Support/TestFiles.h"

#include <string>

// Points g_log at a fresh file for its lifetime; Text() flushes it and returns what was logged so far.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string Text();

private:
    TempFolder m_folder;
};
