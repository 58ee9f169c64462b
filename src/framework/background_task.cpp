#include "framework/background_task.h"

#include <QCoreApplication>
#include <chrono>
#include <optional>

namespace orvessa::framework {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<Clock::time_point> lastRunEnded;

}  // namespace

void RuntimeBackgroundTask() {
  const auto now = Clock::now();
  if (lastRunEnded && now - *lastRunEnded < std::chrono::milliseconds(kBackgroundTaskPauseMs)) {
    return;
  }
  QCoreApplication::processEvents();
  // Measured from the end: events that took long to handle still leave the loop a whole pause.
  lastRunEnded = Clock::now();
}

void ResetBackgroundTaskPacing() {
  lastRunEnded.reset();
}

}  // namespace orvessa::framework
