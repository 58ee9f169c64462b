#include "framework/message_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "framework/exceptions.h"

namespace orvessa::framework {
namespace {

// Without a graphical application no box can be shown: the beep stands in for it, here the
// terminal's bell, and nothing on the way may crash. The child process ends its application
// first, as a program does on its way out.
TEST(MessageBoxDeathTest, WithoutAnApplicationTheBoxGivesWayToTheBell) {
  EXPECT_EXIT(
      {
        QCoreApplication::instance()->~QCoreApplication();
        bool refused = false;
        try {
          MsgBox("Exception in InitApp", QString());
        } catch (const IOException&) {
          refused = true;
        }
        MsgBoxElseBeep("Exception in InitApp");
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "\a");
}

}  // namespace
}  // namespace orvessa::framework
