#include "kit/jpeg/jpeg_reader.h"

#include "framework/file_bytes.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/orientation.h"
#include "framework/size_hint.h"
#include "kit/jpeg/exif_orientation.h"

namespace orvessa::kit {

using framework::OrientedSize;
using framework::PictureSize;

framework::Picture ReadJpegFile(const framework::FolderItem& file) {
  const framework::SourceBytes source = framework::ReadSourceFile(file.Path());
  if (!source) return {};
  const int orientation = ExifOrientation(source.Bytes());
  // The hint speaks of the upright picture, the decoder of the stored one.
  const auto storedHint = [orientation](PictureSize stored) -> std::optional<PictureSize> {
    const auto wanted = framework::HintedSize(OrientedSize(stored, orientation));
    if (!wanted) return std::nullopt;
    return OrientedSize(*wanted, orientation);
  };
  const framework::Picture stored = framework::ReadJpeg(source.Bytes(), nullptr, storedHint);
  if (stored.IsNull()) return {};
  framework::Picture upright = framework::ApplyOrientation(stored, orientation);
  upright.SetFullSize(OrientedSize(stored.FullSize(), orientation));
  return upright;
}

}  // namespace orvessa::kit
