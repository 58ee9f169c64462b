#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/pict/pict_rect.h"
#include "framework/picture.h"

namespace orvessa::framework::pict {

// The picture that a PICT's raster operations paint into, the size of its frame. It is made at
// the first paint, so a picture without raster content never allocates one. The pixels that all
// operations together may paint are limited to a few times the frame, so that no file, however
// many operations it holds, keeps the reader busy for long.
class PictCanvas {
 public:
  explicit PictCanvas(PictRect frame);

  bool Failed() const { return failed_; }
  bool Painted() const { return !picture_.IsNull(); }
  Picture TakePicture() { return std::move(picture_); }

  // Paints one raster operation, row by row: source is the rectangle of bounds that is drawn
  // into destination (both in picture coordinates), scaled to the nearest pixel, cut to clip.
  class Placement {
   public:
    Placement(PictCanvas& canvas, PictRect bounds, PictRect source, PictRect destination,
              PictRect clip);
    // Row y of bounds (0 = its top), as bounds.Width() colours.
    void PaintRow(int y, std::span<const uint32_t> colours);

   private:
    PictCanvas& canvas_;
    PictRect bounds_;
    PictRect source_;
    PictRect destination_;
    PictRect visible_;
    std::vector<int> sourceColumns_;  // for each visible destination column; -1 outside bounds
  };

 private:
  bool Claim(int64_t pixels);

  PictRect frame_;
  Picture picture_;
  int64_t budget_;
  bool failed_ = false;
};

}  // namespace orvessa::framework::pict
