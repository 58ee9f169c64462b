#include "support/ordinary_user.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace orvessa::test {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

// Only the effective ids change; the saved ones stay root's, so that root can come back.
OrdinaryUser::OrdinaryUser() : wasRoot_(::geteuid() == 0) {
  if (!wasRoot_) return;
  EXPECT_EQ(::setresgid(-1, kNobody, -1), 0);
  EXPECT_EQ(::setresuid(-1, kNobody, -1), 0);
}

OrdinaryUser::~OrdinaryUser() {
  if (!wasRoot_) return;
  EXPECT_EQ(::setresuid(-1, 0, -1), 0);
  EXPECT_EQ(::setresgid(-1, 0, -1), 0);
}

}  // namespace orvessa::test
