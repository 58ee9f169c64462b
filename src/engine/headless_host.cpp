/*
 * Records the host callbacks: progress calls update counters and the status line, yields are
 * counted and hand the host to OnYield, and messages and errors are stored and optionally echoed.
 */
#include "engine/headless_host.h"

namespace orvessa::engine {

void HeadlessHost::StepProgress(int itemCount) {
  ++Steps;
  ++ProgressValue;
  // After StartProgress(5) and two steps from zero this reads "2 of 5 (hit esc to stop)"; the
  // count continues from wherever ResetProgress last left it.
  StatusText =
      std::to_string(ProgressValue) + " of " + std::to_string(itemCount) + " (hit esc to stop)";
}

void HeadlessHost::StartProgress(int itemCount) {
  ProgressMaximum = itemCount;
  StatusText = std::to_string(ProgressValue) + " of " + std::to_string(itemCount);
}

void HeadlessHost::YieldToEventLoop() {
  ++Yields;
  if (OnYield) OnYield(*this);
}

void HeadlessHost::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  if (echo_) *echo_ << text << '\n';
}

void HeadlessHost::ReportError(const std::string& text) {
  Reports.push_back(text);
  if (echo_) *echo_ << text << '\n';
}

}  // namespace orvessa::engine
