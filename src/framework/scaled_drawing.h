#pragma once

#include "framework/picture.h"

namespace orvessa::framework {

// Graphics.DrawPicture of a whole picture scaled into the whole of another. A reduction by two
// or more averages the area that each new pixel covers, a milder one weighs by a cubic kernel
// (its overshoot clamped), and an enlargement interpolates linearly between the nearest pixels.
// Each way a flat picture stays exactly flat. Does nothing when either picture is null.
// Of a picture decoded at a reduced scale, only the part that shows the full picture is drawn
// (Picture::ShownArea), so that it maps onto the new picture as the full decode would.
void DrawPictureScaled(Picture& destination, const Picture& source);

}  // namespace orvessa::framework
