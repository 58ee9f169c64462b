/*
 * Runs test code under ordinary file permissions when the tests run as root. RunUnprivileged forks
 * a child that drops every id to kUnprivilegedId, runs the work, and sends its text back through a
 * pipe; the child reports failure by exit code, which HowItEnded puts into words. OrdinaryUser
 * changes only the effective ids of the current process and gives them back on destruction.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvessa::test {

namespace {

// Exit codes from the child that tell the parent why it failed; 0 means the whole text was sent.
constexpr int kCannotDropRights = 3;
constexpr int kWorkThrew = 4;

bool DropRights() {
  if (::geteuid() != 0) return true;
  // Groups and gid are set before the uid, because once the uid is no longer root the process
  // lacks the right to change them.
  return ::setgroups(0, nullptr) == 0 &&
         ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
         ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 && ::geteuid() != 0;
}

std::string HowItEnded(int status) {
  if (!WIFEXITED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
    case kCannotDropRights:
      return "it could not drop its rights";
    case kWorkThrew:
      return "the work raised an exception";
    default:
      return "exit status " + std::to_string(WEXITSTATUS(status));
  }
}

// A write may send only part of the text, so this loops; on an error it stops and the text is cut
// short.
void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

// Only the effective ids change; the saved ones stay root's, so that root can come back.
OrdinaryUser::OrdinaryUser() : wasRoot_(::geteuid() == 0) {
  if (!wasRoot_) return;
  // The gid goes first for the same reason as in DropRights.
  EXPECT_EQ(::setresgid(-1, kUnprivilegedId, -1), 0);
  EXPECT_EQ(::setresuid(-1, kUnprivilegedId, -1), 0);
}

OrdinaryUser::~OrdinaryUser() {
  if (!wasRoot_) return;
  // The uid is restored first, since setting the effective gid back to 0 needs root's effective
  // uid.
  EXPECT_EQ(::setresuid(-1, 0, -1), 0);
  EXPECT_EQ(::setresgid(-1, 0, -1), 0);
}

std::string RunUnprivileged(const std::function<std::string()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe to the child";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (!DropRights()) ::_exit(kCannotDropRights);
    // Leave without the parent's exit handlers, and never unwind into its test run.
    try {
      WriteAll(channel[1], work());
    } catch (...) {
      ::_exit(kWorkThrew);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  // The parent closed its write end, so this read loop ends when the child exits and its write end
  // closes.
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  // A failed fork leaves child below 0; the read above then ended at once.
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "no child process";
    return {};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child failed: " << HowItEnded(status);
    return {};
  }
  return result;
}

}  // namespace orvessa::test
