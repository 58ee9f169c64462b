#pragma once

#include "engine/conversion_settings.h"
#include "framework/size_hint.h"

namespace orvessa::engine {

// The width and height that the resize step asks of the scaler: the size field's number for
// the side that SizeMenue names, -1 for the side that follows the proportions.
struct ResizeRequest {
  int Width = -1;
  int Height = -1;
};

ResizeRequest RequestedSize(const ConversionSettings& settings);

// For the readers: the size that the resize step will make of a picture, when it is on and
// will not fail; no hint otherwise.
framework::SizeHint ResizeHint(const ConversionSettings& settings);

}  // namespace orvessa::engine
