// File helpers over the platform's sorted folder listing.
#include "Base/FileUtils.h"

#include "Platform/Platform.h"

namespace {

// Serves both public listings: directories selects which kind of entry is kept, and matches are
// appended behind whatever out already holds.
void ListEntries(std::vector<std::string>& out, const std::string& dir, bool withPath, bool directories) {
    for (const Platform::DirEntry& entry : Platform::ListDirectory(dir)) {
        if (entry.isDirectory != directories || entry.name.empty() || entry.name[0] == '.')
            continue;
        out.push_back(withPath ? dir + "/" + entry.name : entry.name);
    }
}

} // namespace

std::string GetFileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileExtension(const std::string& path) {
    // Slashes are not considered, so "a.b/c" gives "b/c"; a path ending in a dot gives "".
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void ListFiles(std::vector<std::string>& out, const std::string& dir, bool withPath) {
    ListEntries(out, dir, withPath, false);
}

void ListDirectories(std::vector<std::string>& out, const std::string& dir, bool withPath) {
    ListEntries(out, dir, withPath, true);
}

void ListImageFiles(std::vector<std::string>& out, const std::string& dir, bool withPath) {
    // Gathered in a local list so that the filter judges only this folder's files, not entries the
    // caller already had in out.
    std::vector<std::string> files;
    ListFiles(files, dir, withPath);
    for (const std::string& file : files) {
        std::string ext = GetFileExtension(file);
        for (char& c : ext) {
            // Only the copy in ext is lowered, and only A to Z: "PNG" matches as "png", while the
            // name returned keeps its case.
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        if (ext == "png" || ext == "tga" || ext == "jpg")
            out.push_back(file);
    }
}
