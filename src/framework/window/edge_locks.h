#pragma once

#include <QRect>
#include <QSize>

namespace orvessa::framework {

// Where a control stored at `stored` in a window designed at `designed` goes when the window
// is `current` in size, keeping its distance to each edge it is locked to.
QRect LockedGeometry(const QRect& stored, const QSize& designed, const QSize& current,
                     unsigned locks);

}  // namespace orvessa::framework
