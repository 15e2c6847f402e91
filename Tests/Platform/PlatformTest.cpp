// The platform layer's documents folder, found from the XDG environment and user-dirs file.
#include "Platform/Platform.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets the variables a test chooses and puts every one back as it was afterwards.
class EnvironmentGuard {
public:
    ~EnvironmentGuard() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            Platform::SetEnv(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }
    void Set(const char* name, const char* value) {
        std::optional<std::string> old;
        if (Platform::HasEnv(name))
            old = Platform::GetEnv(name);
        m_saved.emplace_back(name, old);
        ASSERT_TRUE(Platform::SetEnv(name, value)) << name;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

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
        env.Set("XDG_DOCUMENTS_DIR", row.documentsEnv);
        const std::filesystem::path userDirs = std::filesystem::path(config) / "user-dirs.dirs";
        std::filesystem::remove(userDirs);
        if (row.userDirs) {
            std::filesystem::create_directories(config);
            WriteWholeFile(userDirs, row.userDirs);
        }
        EXPECT_EQ(Platform::DocumentsFolder().string(), row.expected);
    }
}

} // namespace
