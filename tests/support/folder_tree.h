#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvessa::test {

// The bytes of every file below a folder, by path relative to it.
std::map<std::string, std::string> FileContents(const std::filesystem::path& root);

// Every entry below a folder, by path relative to it, sorted, folders with a trailing "/".
// A leftover temporary or a stray file shows up here by name.
std::vector<std::string> TreeEntries(const std::filesystem::path& root);

}  // namespace orvessa::test
