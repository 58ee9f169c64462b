#pragma once

#include <functional>
#include <string>

namespace orvessa::test {

// The user and group ("nobody") that tests running as root take on, so that file permissions
// are checked as they are for the people who run the program.
constexpr unsigned kUnprivilegedId = 65534;

// While it lives, a test running as root acts in this process with the unprivileged user's
// effective ids, and the files it makes belong to that user. For anyone but root it changes
// nothing. Suits work that must stay in the test's process, such as a window's.
class OrdinaryUser {
 public:
  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool wasRoot_ = false;
};

// Runs work in a child process in which file permissions hold: as the unprivileged user when the
// tests run as root (as they do in CI), else as the user running them. Gives back the text the
// work returned; a child that cannot drop its rights or does not end normally fails the test.
// The work must not use gtest's assertions, which the parent would never see.
std::string RunUnprivileged(const std::function<std::string()>& work);

}  // namespace orvessa::test
