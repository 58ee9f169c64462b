#include "framework/window/frame_paced_display.h"

#include <QScreen>
#include <cmath>

namespace orvessa::framework {

namespace {

constexpr double kUsualRefreshRate = 60;

// While it is set, a control's changes mark nothing for painting. It is cleared as Qt clears it
// itself but without the painting of the whole control that QWidget::setUpdatesEnabled(true)
// asks for: that painting, handled at the loop's next turn of the event loop, is what this class
// saves. Nothing can paint in between, as the event loop does not run during a change.
class PaintingHeld {
 public:
  explicit PaintingHeld(const std::vector<QPointer<QWidget>>& controls) {
    for (const QPointer<QWidget>& control : controls) {
      if (control.isNull() || !control->updatesEnabled()) continue;
      control->setUpdatesEnabled(false);
      held_.push_back(control);
    }
  }
  ~PaintingHeld() {
    for (const QPointer<QWidget>& control : held_) {
      if (control.isNull()) continue;
      control->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
      control->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
  }
  PaintingHeld(const PaintingHeld&) = delete;
  PaintingHeld& operator=(const PaintingHeld&) = delete;

 private:
  std::vector<QPointer<QWidget>> held_;
};

}  // namespace

FramePacedDisplay::FramePacedDisplay(std::initializer_list<QWidget*> controls)
    : controls_(controls.begin(), controls.end()) {}

void FramePacedDisplay::Change(const std::function<void()>& change, bool showNow) {
  {
    const PaintingHeld held(controls_);
    change();
  }
  changed_ = true;
  if (showNow || !sincePainted_.isValid() || sincePainted_.elapsed() >= FrameMilliseconds()) {
    Paint();
  }
}

void FramePacedDisplay::Show() {
  if (changed_) Paint();
}

int FramePacedDisplay::FrameMilliseconds() const {
  const QScreen* screen =
      controls_.empty() || controls_.front().isNull() ? nullptr : controls_.front()->screen();
  const double rate =
      screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : kUsualRefreshRate;
  return static_cast<int>(std::ceil(1000 / rate));
}

// One painting of the rectangle the controls cover in their parent draws each of them whole, in
// their order, so that where one overlaps another the screen shows what a painting of the whole
// window would.
void FramePacedDisplay::Paint() {
  sincePainted_.start();
  changed_ = false;
  QWidget* parent = nullptr;
  QRect covered;
  for (const QPointer<QWidget>& control : controls_) {
    if (control.isNull()) continue;
    parent = control->parentWidget();
    covered |= control->geometry();
  }
  if (parent != nullptr) parent->repaint(covered);
}

}  // namespace orvessa::framework
