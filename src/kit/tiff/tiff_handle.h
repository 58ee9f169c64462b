#pragma once

#include <tiffio.h>

#include <memory>

namespace orvessa::kit {

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
// An open libtiff file, closed (and its descriptor with it) when the handle goes.
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

}  // namespace orvessa::kit
