#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace orvessa::framework {

// A new name ".orvessa-<pid>-<n>.part" in the folder for a file being written. Hidden (leading
// ".") so that a folder walk never takes it for a picture, and short, so that it fits beside a
// target whose own name already has the longest length a name may have.
std::filesystem::path NewTemporaryNameIn(const std::filesystem::path& folder);

// The process that named a temporary so; 0 when the name is not exactly of that form.
pid_t TemporaryOwner(std::string_view name);

}  // namespace orvessa::framework
