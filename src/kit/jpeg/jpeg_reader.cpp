#include "kit/jpeg/jpeg_reader.h"

#include "framework/file_bytes.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/orientation.h"
#include "kit/jpeg/exif_orientation.h"

namespace orvessa::kit {

framework::Picture ReadJpegFile(const framework::FolderItem& file) {
  const auto bytes = framework::ReadWholeFile(file.Path());
  if (!bytes) return {};
  const framework::Picture stored = framework::DecodeJpeg(*bytes);
  if (stored.IsNull()) return {};
  return framework::ApplyOrientation(stored, ExifOrientation(*bytes));
}

}  // namespace orvessa::kit
