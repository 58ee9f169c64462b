#include "framework/background_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

namespace orvessa::framework {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Calls the yield as a loop of tiny steps does until `done` holds or the watchdog ends.
template <class Condition>
bool YieldUntil(Condition done, std::chrono::seconds watchdog = 10s) {
  const auto end = Clock::now() + watchdog;
  while (!done()) {
    if (Clock::now() > end) return false;
    RuntimeBackgroundTask();
  }
  return true;
}

TEST(BackgroundTaskTest, TheFirstCallOfALoopHandlesWhatCameBeforeIt) {
  for (int loop = 0; loop < 3; ++loop) {
    bool handled = false;
    QTimer::singleShot(0, qApp, [&] { handled = true; });
    ResetBackgroundTaskPacing();
    RuntimeBackgroundTask();
    EXPECT_TRUE(handled) << "loop " << loop;
  }
}

// However short the steps between the calls, the event loop keeps running: a timer goes on
// firing and a message posted in the middle of the loop arrives.
TEST(BackgroundTaskTest, ALoopOfTinyStepsKeepsTheEventLoopRunning) {
  ResetBackgroundTaskPacing();
  RuntimeBackgroundTask();
  int ticks = 0;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  EXPECT_TRUE(YieldUntil([&] { return ticks >= 5; }));

  bool posted = false;
  QMetaObject::invokeMethod(
      qApp, [&] { posted = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(YieldUntil([&] { return posted; }));
}

}  // namespace
}  // namespace orvessa::framework
