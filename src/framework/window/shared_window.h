#pragma once

#include <QPointer>

namespace orvessa::framework {

// The open window of class W, or a new one when none is open, also after an earlier one was
// closed. The window owns itself: it is deleted once closed.
template <class W>
W* SharedWindow() {
  static QPointer<W> shared;
  if (shared.isNull() || shared->IsClosed()) shared = new W();
  return shared.data();
}

}  // namespace orvessa::framework
