#pragma once

#include <QPixmap>

#include "framework/picture.h"

namespace orvessa::framework {

// The picture as it is drawn on screen: its white pixels see-through when it is Transparent.
QPixmap ToPixmap(const Picture& picture);

}  // namespace orvessa::framework
