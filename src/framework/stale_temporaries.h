#pragma once

#include <filesystem>

namespace orvessa::framework {

// Removes from the folder the temporaries that processes no longer running left behind (a run
// killed where the file system has no unnamed files). Only regular files of exactly our
// temporaries' name form go, and only those whose process is gone; each folder is looked
// through once per process.
void RemoveStaleTemporariesIn(const std::filesystem::path& folder);

}  // namespace orvessa::framework
