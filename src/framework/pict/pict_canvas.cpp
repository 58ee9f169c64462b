/*
 * Lazily creates a white canvas the size of the frame and charges every painted destination pixel
 * against a budget of four frames' worth; a Placement maps each source row of a raster operation
 * onto the destination rows and columns it covers, claims those pixels, then copies the row's
 * colours into each of them. Once a claim fails, the canvas stays failed and refuses all later
 * ones.
 */
#include "framework/pict/pict_canvas.h"

#include "framework/picture_limits.h"

namespace orvessa::framework::pict {

namespace {

constexpr int64_t kPaintedFramesAllowed = 4;

// The first destination coordinate at or after which source position s (of extent sourceLength
// mapped onto destinationLength) is shown: ceil(s * destinationLength / sourceLength).
int64_t FirstShown(int64_t s, int64_t sourceLength, int64_t destinationLength) {
  // For example s = 1, a source of 3 rows and a destination of 7: (7 + 2) / 3 = 3, so source row 1
  // starts at destination row 3.
  return (s * destinationLength + sourceLength - 1) / sourceLength;
}

}  // namespace

PictCanvas::PictCanvas(PictRect frame)
    : frame_(frame), budget_(int64_t{frame.Width()} * frame.Height() * kPaintedFramesAllowed) {
  // A frame outside the picture limits fails the canvas at once, before anything is allocated.
  failed_ = !WithinPictureLimits(frame.Width(), frame.Height());
}

bool PictCanvas::Claim(int64_t pixels) {
  if (failed_) return false;
  if (picture_.IsNull()) {
    picture_ = Picture(frame_.Width(), frame_.Height());
    if (picture_.IsNull()) {
      failed_ = true;
      return false;
    }
    picture_.Image().fill(Rgb(255, 255, 255));
  }
  budget_ -= pixels;
  // The budget is charged before the check, so the claim that overdraws it is refused, and so is
  // every later one.
  if (budget_ < 0) failed_ = true;
  return !failed_;
}

PictCanvas::Placement::Placement(PictCanvas& canvas, PictRect bounds, PictRect source,
                                 PictRect destination, PictRect clip)
    : canvas_(canvas),
      bounds_(bounds),
      source_(source),
      destination_(destination),
      visible_(destination.Intersected(clip).Intersected(canvas.frame_)) {}

bool PictCanvas::Placement::ClaimRows(int y) {
  if (!PaintsAnything()) return false;
  const int64_t sy = int64_t{bounds_.top} + y - source_.top;
  if (sy < 0 || sy >= source_.Height()) return false;
  firstRow_ = std::max<int64_t>(
      destination_.top + FirstShown(sy, source_.Height(), destination_.Height()), visible_.top);
  endRow_ = std::min<int64_t>(
      destination_.top + FirstShown(sy + 1, source_.Height(), destination_.Height()),
      visible_.bottom);
  if (firstRow_ >= endRow_ || !canvas_.Claim((endRow_ - firstRow_) * visible_.Width())) {
    return false;
  }
  // Made at the first painted row, paid for by it: an operation that paints nothing costs
  // nothing whatever its size.
  if (sourceColumns_.empty()) {
    sourceColumns_.reserve(visible_.Width());
    for (int x = visible_.left; x < visible_.right; ++x) {
      // Nearest source column by floor division; a source 3 wide drawn 6 wide maps destination
      // columns 0 to 5 onto 0, 0, 1, 1, 2, 2. Columns falling outside bounds get -1 and are left
      // unpainted.
      const int64_t sx =
          source_.left + int64_t{x - destination_.left} * source_.Width() / destination_.Width();
      sourceColumns_.push_back(sx >= bounds_.left && sx < bounds_.right ? int(sx - bounds_.left)
                                                                        : -1);
    }
    rowColours_.resize(sourceColumns_.size());
  }
  return true;
}

void PictCanvas::Placement::CopyToRows() {
  for (int64_t dy = firstRow_; dy < endRow_; ++dy) {
    uint32_t* out =
        canvas_.picture_.Row(int(dy - canvas_.frame_.top)) + (visible_.left - canvas_.frame_.left);
    for (size_t i = 0; i < sourceColumns_.size(); ++i) {
      if (sourceColumns_[i] >= 0) out[i] = rowColours_[i];
    }
  }
}

}  // namespace orvessa::framework::pict
