// Path parts and folder listings. Listings come back sorted by name, so every machine sees
// the same order.
#pragma once

#include <string>
#include <vector>

// The text after the last '/' or '\'; the whole path when it has neither.
std::string GetFileName(const std::string& path);
// The text after the last '.', without the dot, even when that dot is in a folder name;
// "" when the path has no dot.
std::string GetFileExtension(const std::string& path);

// Appends the files of dir (not folders, not names starting with '.'), as "dir/name" when
// withPath is set. A missing folder leaves out unchanged.
void ListFiles(std::vector<std::string>& out, const std::string& dir, bool withPath);
// As ListFiles, keeping only names whose lower-cased extension is png, tga or jpg.
void ListImageFiles(std::vector<std::string>& out, const std::string& dir, bool withPath);
// As ListFiles, but only the folders (names starting with '.' skipped).
void ListDirectories(std::vector<std::string>& out, const std::string& dir, bool withPath);
