/*
 * Turns the size settings into a scaler request and, when resizing is on, into a hint that
 * predicts the resized size for the readers.
 */
#include "engine/resize_request.h"

#include "engine/image_size_class.h"
#include "framework/text/text_functions.h"

namespace orvessa::engine {

ResizeRequest RequestedSize(const ConversionSettings& settings) {
  // A size field that does not convert gives 0.
  const int size = framework::RealToInteger(framework::Val(settings.SizeField)).value_or(0);
  // Only "Height" fixes the height; any other menu text fixes the width.
  if (framework::TextEquals(settings.SizeMenue, "Height")) return {-1, size};
  return {size, -1};
}

framework::SizeHint ResizeHint(const ConversionSettings& settings) {
  if (!settings.SizeCB) return {};
  const ResizeRequest request = RequestedSize(settings);
  // The request is captured by value, so the hint keeps the settings it was made from.
  return [request](framework::PictureSize upright) {
    return SizedPictureSize(upright, request.Width, request.Height);
  };
}

}  // namespace orvessa::engine
