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
  // Only the pixels that are painted are looked up, so a source far larger than what shows of
  // it costs no more than what shows.
  class Placement {
   public:
    Placement(PictCanvas& canvas, PictRect bounds, PictRect source, PictRect destination,
              PictRect clip);

    // False when no row can show: the source or the visible part of the destination is empty.
    bool PaintsAnything() const { return !source_.IsEmpty() && !visible_.IsEmpty(); }

    // Row y of bounds (0 = its top), whose pixel x (0 = bounds.left) is colourAt(x).
    template <typename ColourAt>
    void PaintRow(int y, const ColourAt& colourAt) {
      if (!ClaimRows(y)) return;
      for (size_t i = 0; i < sourceColumns_.size(); ++i) {
        if (sourceColumns_[i] >= 0) rowColours_[i] = colourAt(sourceColumns_[i]);
      }
      CopyToRows();
    }

   private:
    // Finds the destination rows that source row y paints and claims them; false for none.
    bool ClaimRows(int y);
    void CopyToRows();

    PictCanvas& canvas_;
    PictRect bounds_;
    PictRect source_;
    PictRect destination_;
    PictRect visible_;
    int64_t firstRow_ = 0;  // of the destination rows claimed last, in picture coordinates
    int64_t endRow_ = 0;
    std::vector<int> sourceColumns_;  // for each visible destination column; -1 outside bounds
    std::vector<uint32_t> rowColours_;
  };

 private:
  bool Claim(int64_t pixels);

  PictRect frame_;
  Picture picture_;
  int64_t budget_;
  bool failed_ = false;
};

}  // namespace orvessa::framework::pict
