/*
 * Two file-level values coordinate quitting with conversion runs. A run marks itself in progress,
 * and Quit during it only stores the exit code. The run's destructor then exits with that code.
 */
#include "app/quit.h"

#include <QCoreApplication>
#include <optional>

namespace orvessa::app {

namespace {

bool runInProgress = false;
std::optional<int> requestedExitCode;

}  // namespace

void Quit(int exitCode) {
  if (runInProgress) {
    requestedExitCode = exitCode;
    return;
  }
  QCoreApplication::exit(exitCode);
}

bool QuitRequested() {
  return requestedExitCode.has_value();
}

ConversionRun::ConversionRun() {
  runInProgress = true;
}

ConversionRun::~ConversionRun() {
  runInProgress = false;
  if (!requestedExitCode) return;
  const int exitCode = *requestedExitCode;
  requestedExitCode.reset();
  QCoreApplication::exit(exitCode);
}

bool ConversionRun::InProgress() {
  return runInProgress;
}

}  // namespace orvessa::app
