#pragma once

#include <functional>
#include <optional>

#include "framework/picture.h"

namespace orvessa::framework {

// What a reader's caller will make of the picture: given the picture's full upright size, the
// upright size the caller will draw it at, or nothing when it needs the whole picture. A reader
// that can decode at a reduced scale may use it to decode less; any reader may ignore it.
using SizeHint = std::function<std::optional<PictureSize>(PictureSize upright)>;

// Offers a hint to the readers called on this thread while the object lives. The readers sit
// behind the operation table, whose entries keep the signatures of the operations they stand
// for, so the hint travels beside the call rather than through it.
class ScopedSizeHint {
 public:
  explicit ScopedSizeHint(SizeHint hint);
  ~ScopedSizeHint();
  ScopedSizeHint(const ScopedSizeHint&) = delete;
  ScopedSizeHint& operator=(const ScopedSizeHint&) = delete;

 private:
  SizeHint hint_;
  const SizeHint* enclosing_;
};

// The size that the hint on offer gives for a picture of the given upright size; nothing when no
// hint is on offer or it asks for the whole picture.
std::optional<PictureSize> HintedSize(PictureSize upright);

}  // namespace orvessa::framework
