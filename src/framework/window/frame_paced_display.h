#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

namespace orvessa::framework {

// A few sibling controls that change as often as a loop likes and are painted no more often than
// the screen refreshes. A change asks for no painting of its own; the controls are painted at
// once, together and whole, after a change that comes a frame or more after their last painting,
// so what the screen shows is never blank and never more than a frame of changes behind, even
// when the loop does not reach the event loop for seconds after it. No timer is involved, as a
// timer cannot fire while the loop works.
class FramePacedDisplay {
 public:
  // The controls share one parent.
  explicit FramePacedDisplay(std::initializer_list<QWidget*> controls);

  // Applies `change` to the controls; they are painted now when `showNow` is set or a frame has
  // passed since they were last painted, else by the next such change or Show().
  void Change(const std::function<void()>& change, bool showNow);

  // Paints the controls now if a change has not been painted yet.
  void Show();

 private:
  int FrameMilliseconds() const;
  void Paint();

  std::vector<QPointer<QWidget>> controls_;
  QElapsedTimer sincePainted_;
  bool changed_ = false;
};

}  // namespace orvessa::framework
