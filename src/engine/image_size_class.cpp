/*
 * Scales a picture by one factor taken from the requested width, or else the height, so its
 * proportions hold. SizedPictureSize predicts the result size from a size alone. GetSizedPicture
 * stores the source in MyPicture and the factor in Factor, which GetWidth and GetHeight read, so
 * those two are meaningful only after GetSizedPicture has set both. Each public method turns any
 * exception into a host error report and a zero or null result.
 */
#include "engine/image_size_class.h"

#include "framework/exceptions.h"
#include "framework/picture_limits.h"
#include "framework/scaled_drawing.h"
#include "framework/text/text_functions.h"

namespace orvessa::engine {

using framework::Picture;
using framework::PictureSize;
using framework::RequirePicture;

namespace {

double ProportionalFactor(PictureSize source, int width, int height) {
  // Width 300 on a 1200×800 source gives 0.25; width 0 or -1 with height 400 gives 0.5.
  return width > 0 ? double(width) / double(source.Width) : double(height) / double(source.Height);
}

std::optional<int> Scaled(int side, double factor) {
  // Nothing when RealToInteger cannot turn the product into an int.
  return framework::RealToInteger(double(side) * factor);
}

}  // namespace

std::optional<PictureSize> SizedPictureSize(PictureSize source, int width, int height) {
  const double factor = ProportionalFactor(source, width, height);
  const auto newWidth = Scaled(source.Width, factor);
  const auto newHeight = Scaled(source.Height, factor);
  if (!newWidth || !newHeight || !framework::WithinPictureLimits(*newWidth, *newHeight)) {
    return std::nullopt;
  }
  return PictureSize{*newWidth, *newHeight};
}

int ImageSizeClass::ScaledSide(int side) const {
  const auto scaled = Scaled(side, Factor);
  // Turns an unrepresentable side into an exception, so the public callers' catch blocks report
  // it.
  if (!scaled) throw framework::OutOfBoundsException("picture side out of range");
  return *scaled;
}

int ImageSizeClass::GetWidth() {
  try {
    return ScaledSide(RequirePicture(MyPicture).FullSize().Width);
  } catch (...) {
    host_.ReportError("Exception in GraphicsSizeClass: GetWidth");
    return 0;
  }
}

int ImageSizeClass::GetHeight() {
  try {
    return ScaledSide(RequirePicture(MyPicture).FullSize().Height);
  } catch (...) {
    host_.ReportError("Exception in GraphicsSizeClass: GetHeight");
    return 0;
  }
}

Picture ImageSizeClass::GetSizedPicture(const Picture& source, int width, int height) {
  try {
    MyPicture = source;
    const Picture& original = RequirePicture(MyPicture);
    const PictureSize full = original.FullSize();
    Factor = ProportionalFactor(full, width, height);
    // A factor no picture size can follow is the new picture's failure, not a side's.
    ScaledSide(full.Width);
    ScaledSide(full.Height);

    // GetWidth and GetHeight rescale from the MyPicture and Factor just set, giving the sizes that
    // were just checked.
    Picture sized(GetWidth(), GetHeight());
    // A picture the framework could not allocate at that size fails the same way as a bad factor.
    if (sized.IsNull()) throw framework::OutOfBoundsException("picture size refused");
    framework::DrawPictureScaled(sized, original);
    return sized;
  } catch (...) {
    host_.ReportError("Exception in GraphicsSizeClass: InitSize");
    return {};
  }
}

}  // namespace orvessa::engine
