#pragma once

#include <QProgressBar>

namespace orvessa::framework {

// A progress bar that is drawn whole at every change of its value, and that shows an empty
// range (a count of nothing) as a still, empty bar, where Qt would draw its endless busy
// animation.
class ProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit ProgressBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvessa::framework
