// Test helpers: a temporary folder removed at the end of the test, whole-file reads, and a
// capture of the log into a temporary file without redirecting standard error.
#pragma once

#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string ReadWholeFile(const std::filesystem::path& file);
void WriteWholeFile(const std::filesystem::path& file, const std::string& text);

// Points g_log at a fresh file for its lifetime; Text() flushes it and returns what was logged so far.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string Text();

private:
    TempFolder m_folder;
};
