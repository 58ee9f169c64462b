/*
 * Holds the painting of a few controls to one frame at a time using a single-shot timer.
 * BeforeChange lets a change paint when a frame or more has passed since the frame began.
 * Otherwise it switches painting off and starts the timer for the rest of the frame, and the
 * timeout begins a new frame and switches painting back on.
 */
#include "framework/window/paced_painting.h"

#include <QScreen>
#include <cmath>

namespace orvessa::framework {

namespace {

constexpr double kUsualRefreshRate = 60;

}  // namespace

PacedPainting::PacedPainting(std::initializer_list<QWidget*> controls, QObject* parent)
    : QObject(parent), controls_(controls.begin(), controls.end()) {
  frameEnd_.setSingleShot(true);
  connect(&frameEnd_, &QTimer::timeout, this, [this] {
    sinceFrameBegan_.start();
    SetPainting(true);
  });
}

void PacedPainting::BeforeChange() {
  // While the timer runs, painting is already off until the timer ends the frame.
  if (frameEnd_.isActive()) return;
  const int frame = FrameMilliseconds();
  if (!sinceFrameBegan_.isValid() || sinceFrameBegan_.elapsed() >= frame) {
    sinceFrameBegan_.start();
    return;
  }
  SetPainting(false);
  // At 60 Hz a frame is ceil(1000 / 60) = 17 ms, so a change made 5 ms into the frame waits 12 ms.
  frameEnd_.start(frame - static_cast<int>(sinceFrameBegan_.elapsed()));
}

int PacedPainting::FrameMilliseconds() const {
  const QScreen* screen =
      controls_.empty() || controls_.front().isNull() ? nullptr : controls_.front()->screen();
  const double rate =
      screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : kUsualRefreshRate;
  return static_cast<int>(std::ceil(1000 / rate));
}

// Turning painting back on repaints the control whole, once.
void PacedPainting::SetPainting(bool enabled) {
  for (const QPointer<QWidget>& control : controls_) {
    if (!control.isNull()) control->setUpdatesEnabled(enabled);
  }
}

}  // namespace orvessa::framework
