#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace orvessa::framework {

// Lets a few controls change as often as the program likes while they are painted no more
// often than the screen refreshes. Within a frame of their last painting their painting waits;
// when the frame is over they are painted once, as they stand then.
class PacedPainting : public QObject {
 public:
  PacedPainting(std::initializer_list<QWidget*> controls, QObject* parent);

  // Call before each change of the controls.
  void BeforeChange();

 private:
  int FrameMilliseconds() const;
  void SetPainting(bool enabled);

  std::vector<QPointer<QWidget>> controls_;
  QElapsedTimer sinceFrameBegan_;
  QTimer frameEnd_;
};

}  // namespace orvessa::framework
