#pragma once

#include <functional>
#include <string>

namespace orvessa::test {

// The user and group the work of RunUnprivileged runs as when the tests run as root.
constexpr unsigned kUnprivilegedId = 65534;

// Runs work in a child process in which file permissions hold: as the unprivileged user when the
// tests run as root (as they do in CI), else as the user running them. Gives back the text the
// work returned; a child that cannot drop its rights or does not end normally fails the test.
// The work must not use gtest's assertions, which the parent would never see.
std::string RunUnprivileged(const std::function<std::string()>& work);

}  // namespace orvessa::test
