/*
 * Moves or stretches a stored control rectangle by how far the window's current size differs from
 * its designed size, working out each axis on its own through Follow with that axis's near and far
 * edge locks.
 */
#include "framework/window/edge_locks.h"

#include <utility>

#include "framework/window/control_spec.h"

namespace orvessa::framework {

namespace {

// Returns the new start and length along one axis.
std::pair<int, int> Follow(int start, int length, int growth, bool nearLocked, bool farLocked) {
  if (farLocked && nearLocked) return {start, length + growth};
  // Locked only to the far edge, the control keeps its size and shifts: with a designed width of
  // 400 and a current width of 500, a stored x of 300 becomes 400.
  if (farLocked) return {start + growth, length};
  return {start, length};
}

}  // namespace

QRect LockedGeometry(const QRect& stored, const QSize& designed, const QSize& current,
                     unsigned locks) {
  const auto [x, width] = Follow(stored.x(), stored.width(), current.width() - designed.width(),
                                 (locks & kLockLeft) != 0, (locks & kLockRight) != 0);
  const auto [y, height] = Follow(stored.y(), stored.height(), current.height() - designed.height(),
                                  (locks & kLockTop) != 0, (locks & kLockBottom) != 0);
  return {x, y, width, height};
}

}  // namespace orvessa::framework
