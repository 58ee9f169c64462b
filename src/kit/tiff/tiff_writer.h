#pragma once

#include <filesystem>
#include <memory>

#include "framework/atomic_file.h"
#include "kit/tiff/tiff_picture_writer.h"

namespace orvessa::kit {

// Writes a picture as a one-page TIFF of 8-bit RGB samples, Deflate-compressed with the horizontal
// predictor: read by libtiff, by other converters and by common viewers. The bytes go to a
// temporary beside the target, which replaces the target only when the whole file is written.
class TiffWriter final : public TiffPictureWriter {
 public:
  bool Create(const framework::FolderItem& file) override;
  void Pict(const framework::Picture& picture) override;
  bool WriteRGB() override;

 private:
  std::unique_ptr<framework::AtomicFile> output_;
  framework::Picture picture_;
};

std::unique_ptr<TiffPictureWriter> NewTiffWriter();

// The writer object's Create, Pict and WriteRGB in one call: false when any of them fails.
bool WriteTiff(const framework::Picture& picture, const std::filesystem::path& target);

}  // namespace orvessa::kit
