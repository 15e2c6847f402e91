// The platform layer's documents folder, found from the XDG environment and user-dirs file.
#include "Platform/Platform.h"

#include "Support/EnvironmentGuard.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Points HOME and the XDG configuration folder into a temporary folder and checks which source
// decides the documents path. A row gives the environment value and the user-dirs text, either of
// which may be absent. The variable wins over the file, the file wins over the Documents folder
// under HOME, and a file without the key counts as no answer.
TEST(PlatformTest, DocumentsFolderFromEnvironmentThenUserDirsThenHome) {
    TempFolder temp;
    const std::string home = (temp.Path() / "home").string();
    const std::string config = (temp.Path() / "config").string();
    struct Row {
        const char* name;
        const char* documentsEnv;  // XDG_DOCUMENTS_DIR, or null for unset
        const char* userDirs;      // user-dirs.dirs text, or null for no file
        std::string expected;
    };
    const Row rows[] = {
        {"environment first", "/data/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n", "/data/docs"},
        {"user-dirs relative to HOME", nullptr,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         home + "/Dokumente"},
        {"user-dirs absolute", nullptr, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/srv/papers"},
        {"user-dirs without the key", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Documents"},
        {"no user-dirs file", nullptr, nullptr, home + "/Documents"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EnvironmentGuard env;
        env.Set("HOME", home.c_str());
        env.Set("XDG_CONFIG_HOME", config.c_str());
        // A null value means the variable is unset, so a value from the machine running the test
        // cannot decide the row.
        env.Set("XDG_DOCUMENTS_DIR", row.documentsEnv);
        const std::filesystem::path userDirs = std::filesystem::path(config) / "user-dirs.dirs";
        // The temporary folder is shared by the rows, so the previous row's file would otherwise
        // still answer. Removing a file that is not there is no error.
        std::filesystem::remove(userDirs);
        if (row.userDirs) {
            std::filesystem::create_directories(config);
            WriteWholeFile(userDirs, row.userDirs);
        }
        EXPECT_EQ(Platform::DocumentsFolder().string(), row.expected);
    }
}

} // namespace
