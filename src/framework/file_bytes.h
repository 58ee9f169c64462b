#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace orvessa::framework {

// The whole content of an ordinary file, read at once; nothing for a file that cannot be
// opened or read, for a folder, and for a pipe or device (which could block or never end).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace orvessa::framework
