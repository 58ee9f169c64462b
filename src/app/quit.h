#pragma once

namespace orvessa::app {

// Ends the event loop with the exit code. During a conversion run the quit is only noted: the
// run stops at its next folder entry, and the program quits when the run's handler returns, so
// that no file is left half-written and no window disappears under the run.
void Quit(int exitCode);

// A quit was asked for during the run in progress.
bool QuitRequested();

// Marks a conversion run in progress for as long as it lives; there is one at a time.
class ConversionRun {
 public:
  ConversionRun();
  ~ConversionRun();
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  static bool InProgress();
};

}  // namespace orvessa::app
