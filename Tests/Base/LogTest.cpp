// Log line format and the assertion handler's exit path.
#include "Base/Base.h"
#include "Platform/Platform.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class LogTest : public ::testing::Test {
protected:
    // Each test gets a folder with its own name in it, and g_dataFolder points there for the
    // test's duration. The former value is kept so that TearDown can put it back.
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("quill_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "Log.txt").string();
        m_savedFolder = g_dataFolder;
        g_dataFolder = m_dir.string();
    }
    void TearDown() override {
        // The game time is global and the stamp test changes it, so it goes back to zero for the
        // tests that follow.
        g_gameTime = 0.0f;
        g_dataFolder = m_savedFolder;
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    std::string m_path;
    std::string m_savedFolder;
};

TEST_F(LogTest, StampsGameTimeInDefaultNotation) {
    // OpenLog redirects stderr; keep the test's own stderr by opening through a fresh log only.
    ASSERT_TRUE(OpenLog(m_path.c_str()));
    struct Row { float time; const char* expected; };
    // Default notation keeps six significant digits and drops trailing zeros, so a million seconds
    // is stamped "1e+06". A tab separates the stamp from the text.
    const Row rows[] = {{0.0f, "0\tline\n"}, {12.5f, "12.5\tline\n"}, {1e6f, "1e+06\tline\n"}};
    for (const Row& r : rows) {
        g_gameTime = r.time;
        Log("%s", "line");
    }
    // LogRaw writes no stamp, but still ends the line.
    LogRaw("raw %d", 7);
    CloseLog();
    EXPECT_EQ(ReadWholeFile(m_path), "0\tline\n12.5\tline\n1e+06\tline\nraw 7\n");
}

TEST_F(LogTest, LongLineIsCutAt1023Characters) {
    ASSERT_TRUE(OpenLog(m_path.c_str()));
    std::string text(2000, 'x');
    LogRaw("%s", text.c_str());
    CloseLog();
    // The newline is added after the cut: 2000 characters in, 1023 kept, 1024 bytes in the file.
    EXPECT_EQ(ReadWholeFile(m_path), std::string(1023, 'x') + "\n");
}

// The hook leaves one line per call in a file, which outlives the dying child.
std::string s_hookFile;
void RecordingHook(bool closing) {
    // Append mode keeps earlier lines, so a hook that ran twice would show as two lines.
    std::ofstream out(s_hookFile, std::ios::app);
    out << (closing ? "closing" : "flushing") << "\n";
}

TEST_F(LogTest, FailedAssertionLogsRunsHooksOnceAndExitsWithOne) {
    const std::string path = m_path;
    s_hookFile = (m_dir / "hook.txt").string();
    // The same hook is registered twice and must still run once, with closing set. Both files are
    // written by the child and read by the parent after the exit.
    EXPECT_EXIT(
        {
            OpenLog(path.c_str());
            AddBeforeExitHook(RecordingHook);
            AddBeforeExitHook(RecordingHook);
            AssertFailed("x == 1", "f.cpp", 42);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadWholeFile(path);
    const std::string last = "Assert: x == 1: f.cpp (42)\n";
    ASSERT_GE(log.size(), last.size()) << log;
    // Only the end of the log is compared, since other output may stand before it; the assertion
    // line has to be the last.
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_EQ(ReadWholeFile(s_hookFile), "closing\n");
}

// The box that a client would show: it leaves its title and text in a file.
std::string s_boxFile;
void RecordingBox(const char* title, const char* text) {
    std::ofstream out(s_boxFile, std::ios::app);
    out << title << "|" << text << "\n";
}

TEST_F(LogTest, MessageBoxOnlyWithAHookADisplayAndNeitherCiNorOptOut) {
    struct Row {
        const char* name;
        bool hook;
        const char* display;  // null: unset
        const char* ci;
        const char* noBox;
        bool shown;
    };
    // The first row meets all the conditions for a box; each later row changes exactly one of
    // them, so a failure points to a single condition.
    const Row rows[] = {
        {"display, nothing set", true, ":7", nullptr, nullptr, true},
        {"under CI", true, ":7", "true", nullptr, false},
        {"QUILL_NO_MESSAGEBOX", true, ":7", nullptr, "1", false},
        {"no display", true, nullptr, nullptr, nullptr, false},
        {"no hook, as in the server", false, ":7", nullptr, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_boxFile = (m_dir / "box.txt").string();
        // All rows use the same file and RecordingBox appends to it, so a box left from an earlier
        // row would be taken for this one's.
        std::filesystem::remove(s_boxFile);
        // The environment and the box hook are changed inside the child, so nothing carries over
        // to the next row. WAYLAND_DISPLAY is cleared in every row, which leaves DISPLAY as the
        // only display setting.
        EXPECT_EXIT(
            {
                Platform::SetEnv("DISPLAY", row.display);
                Platform::SetEnv("WAYLAND_DISPLAY", nullptr);
                Platform::SetEnv("CI", row.ci);
                Platform::SetEnv("QUILL_NO_MESSAGEBOX", row.noBox);
                Platform::SetMessageBoxHook(row.hook ? RecordingBox : nullptr);
                AssertFailed("x == 1", "f.cpp", 42);
            },
            ::testing::ExitedWithCode(1), "");
        if (row.shown)
            EXPECT_EQ(ReadWholeFile(s_boxFile), "Error|x == 1: f.cpp (42)\n");
        else
            EXPECT_FALSE(std::filesystem::exists(s_boxFile));
    }
}

TEST_F(LogTest, RemovedHookDoesNotRun) {
    s_hookFile = (m_dir / "hook.txt").string();
    EXPECT_EXIT(
        {
            AddBeforeExitHook(RecordingHook);
            RemoveBeforeExitHook(RecordingHook);
            AssertFailed("y", "g.cpp", 7);
        },
        ::testing::ExitedWithCode(1), "");
    // RecordingHook creates the file on its first call, so a missing file proves that it never
    // ran.
    EXPECT_FALSE(std::filesystem::exists(s_hookFile));
}

} // namespace
