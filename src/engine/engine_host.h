#pragma once

#include <string>

#include "engine/conversion_settings.h"

namespace orvessa::engine {

// Everything the conversion engine needs of the window it runs in. The main window implements
// it on its live controls; tests and the benchmark driver use a headless host. The engine asks
// for the settings anew at each step of each file and never keeps them from one file to the next.
class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // The options as the window shows them at this moment.
  virtual ConversionSettings CurrentSettings() const = 0;

  // The file step of the batch progress display: the bar advances by one, the status line
  // reads "<value> of <total> (hit esc to stop)", and the window shows both at once, or within a
  // frame of the step before it shown.
  virtual void StepProgress(int itemCount) = 0;

  // The batch's progress display as a run begins: before the count, the bar back to 0; after
  // it, the bar's maximum set to the count and the status line at "<value> of <total>".
  virtual void ResetProgress() = 0;
  virtual void StartProgress(int itemCount) = 0;

  // The walk's and the count's yield per folder entry: the event loop gets its turn. The window
  // lets a call pass when the loop ran less than a moment ago; the engine relies on no more than
  // that the call returns.
  virtual void YieldToEventLoop() = 0;

  // Whether Escape is held down at this moment. The window also answers yes, once, for a press
  // that began and ended since its last answer, which a step would otherwise hide.
  virtual bool EscapeHeld() const = 0;

  // A plain modal message box with the given text ("application error in ...").
  virtual void ShowMessage(const std::string& text) = 0;

  // The error reporter (UpdateProtocoll): exception reports of the walk, the count and the scaler.
  virtual void ReportError(const std::string& text) = 0;
};

}  // namespace orvessa::engine
