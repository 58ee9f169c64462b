#include "kit/jpeg/jpeg_reader.h"

#include <new>
#include <optional>
#include <vector>

#include "framework/file_bytes.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/orientation.h"
#include "framework/size_hint.h"
#include "kit/jpeg/exif_orientation.h"

namespace orvessa::kit {

using framework::OrientedSize;
using framework::PictureSize;

framework::Picture ReadJpegFile(const framework::FolderItem& file) {
  framework::SourceFile source = framework::OpenSourceFile(file.Path());
  if (!source) return {};
  // The file is decoded as it is read, never held whole. The EXIF orientation lies in the
  // segments before the first scan, all of which the decoder has read when it asks for a size:
  // the bytes read until then are kept for that moment.
  std::vector<uint8_t> header;
  std::optional<int> orientation;
  const framework::ByteStream stream = [&](std::span<uint8_t> out) -> size_t {
    const size_t got = source.Read(out);
    if (orientation) return got;
    try {
      header.insert(header.end(), out.begin(), out.begin() + std::ptrdiff_t(got));
    } catch (const std::bad_alloc&) {
      return 0;  // nothing may be thrown through libjpeg: the file ends early and is refused
    }
    return got;
  };
  // The hint speaks of the upright picture, the decoder of the stored one.
  const auto storedHint = [&](PictureSize stored) -> std::optional<PictureSize> {
    orientation = ExifOrientation(header);
    header = {};
    const auto wanted = framework::HintedSize(OrientedSize(stored, *orientation));
    if (!wanted) return std::nullopt;
    return OrientedSize(*wanted, *orientation);
  };
  const framework::Picture stored = framework::ReadJpeg(stream, nullptr, storedHint);
  // A file cut short or rewritten while it was read holds parts of two versions: neither is
  // whole, and the decoder may not have come upon the seam.
  if (stored.IsNull() || !orientation || source.Failed() || source.ChangedSinceOpened()) return {};
  return framework::ApplyOrientation(stored, *orientation);
}

}  // namespace orvessa::kit
