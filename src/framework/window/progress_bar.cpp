#include "framework/window/progress_bar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace orvessa::framework {

// Qt redraws a bar only once its value has moved by about a chunk since it last painted it, and
// any painting counts, even of a strip that a control lying over the bar had repainted: the
// status line overlaps the bar, repaints that strip at every step, and the bar was never drawn
// whole again.
ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  connect(this, &QProgressBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressBar::paintEvent(QPaintEvent* event) {
  if (minimum() != maximum()) {
    QProgressBar::paintEvent(event);
    return;
  }
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  option.minimum = 0;
  option.maximum = 1;
  option.progress = 0;
  QStylePainter painter(this);
  painter.drawControl(QStyle::CE_ProgressBar, option);
}

}  // namespace orvessa::framework
