#pragma once

#include <filesystem>
#include <string_view>

namespace orvessa::framework {

// A new name ".orvessa-<host>-<pid>-<n>.part" in the folder for a file being written, <host>
// being sixteen hex digits that stand for this machine. Hidden (leading ".") so that a folder
// walk never takes it for a picture, and short, so that it fits beside a target whose own name
// already has the longest length a name may have.
std::filesystem::path NewTemporaryNameIn(const std::filesystem::path& folder);

// Whether the name is exactly of that form, made on this machine: a user's file of a similar
// name, or a temporary that another machine writes into a shared folder, is not.
bool IsThisHostsTemporaryName(std::string_view name);

}  // namespace orvessa::framework
