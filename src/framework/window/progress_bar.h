#pragma once

#include <QProgressBar>

namespace orvessa::framework {

// A progress bar that shows an empty range (a count of nothing) as a still, empty bar, where
// Qt would draw its endless busy animation.
class ProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  using QProgressBar::QProgressBar;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvessa::framework
