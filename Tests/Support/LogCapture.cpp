// The log capture of the tests.
#include "Support/LogCapture.h"

#include "Base/Log.h"

#include <ios>

// Redirects g_log into m_folder and leaves it closed at the end; clear drops the failbit close
// sets on an unopened stream.
LogCapture::LogCapture() {
    g_log.close();
    g_log.clear();
    g_log.open(m_folder.Path() / "Log.txt", std::ios::out | std::ios::trunc);
}

LogCapture::~LogCapture() {
    g_log.close();
    g_log.clear();
}

std::string LogCapture::Text() {
    g_log.flush();
    return ReadWholeFile(m_folder.Path() / "Log.txt");
}
