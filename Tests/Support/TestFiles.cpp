// Temporary folders and whole-file reads and writes for the tests.
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// Gives each test its own folder, named after the running test, and reads and writes whole files
// byte for byte. A missing file reads as an empty string.
TempFolder::TempFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "quill";
    for (char& c : name) {
        // Parameterized test names contain slashes, which would otherwise nest folders.
        if (c == '/')
            c = '_';
    }
    std::filesystem::path base = std::filesystem::temp_directory_path() / ("quill_" + name);
    for (int i = 0;; ++i) {
        m_path = base.string() + "_" + std::to_string(i);
        // False means the folder already exists, so a second one in the same test ends in _1.
        if (std::filesystem::create_directories(m_path))
            break;
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteWholeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}
