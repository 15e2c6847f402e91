// Path parts and the sorted folder listings.
#include "Base/FileUtils.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUtilsTest, PathParts) {
    struct Row {
        const char* path;
        const char* name;
        const char* extension;
    };
    // The extension is whatever follows the last dot of the whole path, folders included, so
    // "dir.v2/file" gives "v2/file"; a path without a dot gives an empty one. Both slash kinds end
    // a folder, and a trailing slash leaves an empty name.
    const Row rows[] = {
        {"Levels/Level1.txt", "Level1.txt", "txt"},
        {"a\\b\\c.txt", "c.txt", "txt"},
        {"name", "name", ""},
        {"archive.tar.gz", "archive.tar.gz", "gz"},
        {"dir.v2/file", "file", "v2/file"},
        {"mixed\\dir/last", "last", ""},
        {"trailing/", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(GetFileName(row.path), row.name);
        EXPECT_EQ(GetFileExtension(row.path), row.extension);
    }
}

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"e.jpg", "a.png", "noext", "B.PNG", "d.tga", "c.jpeg", ".hidden.png", "Z.Tga"})
            WriteWholeFile(m_temp.Path() / name, "x");
        // A folder named like an image shows that entry type counts and not just the extension:
        // "sub.png" must be absent from both file listings and present among the directories.
        for (const char* name : {"sub.png", "levels", ".git"})
            std::filesystem::create_directories(m_temp.Path() / name);
        m_dir = m_temp.Path().string();
    }
    TempFolder m_temp;
    std::string m_dir;
};

TEST_F(FileListTest, ListsFilesSortedWithAndWithoutPath) {
    std::vector<std::string> names = {"kept"};
    ListFiles(names, m_dir, false);
    // The order is by character code, so capitals come first and "Z.Tga" precedes "a.png". "kept"
    // stays in front although it would sort after "B.PNG", so only the appended part is sorted.
    // The dot file is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "B.PNG", "Z.Tga", "a.png", "c.jpeg", "d.tga", "e.jpg", "noext"}));
    std::vector<std::string> paths;
    ListFiles(paths, m_dir, true);
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths.front(), m_dir + "/B.PNG");
    EXPECT_EQ(paths.back(), m_dir + "/noext");
}

TEST_F(FileListTest, ImageFilesByLowerCasedExtension) {
    std::vector<std::string> images;
    ListImageFiles(images, m_dir, false);
    // "c.jpeg" is missing because "jpg" is accepted and "jpeg" is not.
    EXPECT_EQ(images, (std::vector<std::string>{"B.PNG", "Z.Tga", "a.png", "d.tga", "e.jpg"}));
}

TEST_F(FileListTest, DirectoriesOnly) {
    std::vector<std::string> dirs;
    ListDirectories(dirs, m_dir, true);
    // The dot rule holds for folders too: ".git" is skipped.
    EXPECT_EQ(dirs, (std::vector<std::string>{m_dir + "/levels", m_dir + "/sub.png"}));
}

TEST_F(FileListTest, MissingFolderLeavesTheListAlone) {
    std::vector<std::string> out = {"kept"};
    ListFiles(out, m_dir + "/absent", true);
    ListImageFiles(out, m_dir + "/absent", false);
    ListDirectories(out, m_dir + "/absent", false);
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

} // namespace
