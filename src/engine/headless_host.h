#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine_host.h"

namespace orvessa::engine {

// A host without a window, for tests and the benchmark driver: the settings are plain values,
// progress and yields are counted, Escape is whatever OnYield last made it, and message boxes
// and error reports are collected (and echoed to a stream when one is given), answered at once.
class HeadlessHost : public EngineHost {
 public:
  explicit HeadlessHost(std::ostream* echo = nullptr) : echo_(echo) {}

  ConversionSettings CurrentSettings() const override { return Settings; }
  void StepProgress(int itemCount) override;
  void ResetProgress() override { ProgressValue = 0; }
  void StartProgress(int itemCount) override;
  void YieldToEventLoop() override;
  bool EscapeHeld() const override { return EscapeDown; }
  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& text) override;

  ConversionSettings Settings;
  bool EscapeDown = false;
  // Runs inside each yield, after the count of yields has grown: where a test presses or lets
  // go of Escape, or changes a setting between two entries.
  std::function<void(HeadlessHost&)> OnYield;

  int Yields = 0;
  // The file steps of every run; the bar's value and maximum of the last run.
  int Steps = 0;
  int ProgressValue = 0;
  int ProgressMaximum = 0;
  // The status line as the last run start or file step left it.
  std::string StatusText;
  std::vector<std::string> Messages;
  std::vector<std::string> Reports;

 private:
  std::ostream* echo_;
};

}  // namespace orvessa::engine
