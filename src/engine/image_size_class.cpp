#include "engine/image_size_class.h"

#include "framework/exceptions.h"
#include "framework/scaled_drawing.h"
#include "framework/text/text_functions.h"

namespace orvessa::engine {

using framework::Picture;
using framework::RequirePicture;

int ImageSizeClass::ScaledSide(int side) const {
  const auto scaled = framework::RealToInteger(double(side) * Factor);
  if (!scaled) throw framework::OutOfBoundsException("picture side out of range");
  return *scaled;
}

int ImageSizeClass::GetWidth() {
  try {
    return ScaledSide(RequirePicture(MyPicture).Width());
  } catch (...) {
    host_.ReportError("Exception in GraphicsSizeClass: GetWidth");
    return 0;
  }
}

int ImageSizeClass::GetHeight() {
  try {
    return ScaledSide(RequirePicture(MyPicture).Height());
  } catch (...) {
    host_.ReportError("Exception in GraphicsSizeClass: GetHeight");
    return 0;
  }
}

Picture ImageSizeClass::GetSizedPicture(const Picture& source, int width, int height) {
  try {
    MyPicture = source;
    const Picture& original = RequirePicture(MyPicture);
    Factor = width > 0 ? double(width) / double(original.Width())
                       : double(height) / double(original.Height());
    // A factor no picture size can follow is the new picture's failure, not a side's.
    ScaledSide(original.Width());
    ScaledSide(original.Height());

    Picture sized(GetWidth(), GetHeight());
    if (sized.IsNull()) throw framework::OutOfBoundsException("picture size refused");
    framework::DrawPictureScaled(sized, original);
    return sized;
  } catch (...) {
    host_.ReportError("Exception in GraphicsSizeClass: InitSize");
    return {};
  }
}

}  // namespace orvessa::engine
