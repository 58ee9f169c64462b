#include "kit/jpeg/jpeg_reader.h"

#include "framework/file_bytes.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/orientation.h"
#include "kit/jpeg/exif_orientation.h"

namespace orvessa::kit {

framework::Picture ReadJpegFile(const framework::FolderItem& file) {
  const framework::SourceBytes source = framework::ReadSourceFile(file.Path());
  if (!source) return {};
  const framework::Picture stored = framework::ReadJpeg(source.Bytes());
  if (stored.IsNull()) return {};
  return framework::ApplyOrientation(stored, ExifOrientation(source.Bytes()));
}

}  // namespace orvessa::kit
