#pragma once

#include <filesystem>

namespace orvessa::framework {

// Removes from the folder the temporaries that writes no longer running left behind (a run
// killed where the file system has no unnamed files). Only regular files of exactly the name
// form this machine gives its temporaries go, and only those whose lock no writer holds any
// more (see HoldTemporaryLock); each folder is looked through once per process.
void RemoveStaleTemporariesIn(const std::filesystem::path& folder);

// Takes the lock that marks a temporary as being written, held until the last descriptor of
// `fd`'s open file is closed and released by the system however the writer ends. False when
// someone else holds it (a sweep about to remove the file); true as well where the file system
// has no locks, whose temporaries no sweep then removes.
bool HoldTemporaryLock(int fd);

}  // namespace orvessa::framework
