/*
 * Tests whether picture reading works by round-tripping tiny sample files. Each sample is written
 * into a temporary folder and read back through the operation table. A read counts only when it
 * gives a picture of the sample's size, and QTemporaryDir removes the folder when it goes out of
 * scope.
 */
#include "kit/picture_services_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "kit/operation_table.h"
#include "kit/picture_services_samples.h"

namespace orvessa::kit {

namespace {

FolderItem WriteSample(const FolderItem& folder, const char* name, std::span<const uint8_t> bytes) {
  const FolderItem file = folder.Child(name);
  // The write's outcome is not checked here; only the later read is judged.
  std::ofstream out(file.Path(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return file;
}

bool IsSample(const Picture& picture) {
  return !picture.IsNull() && picture.Width() == kSampleSide && picture.Height() == kSampleSide;
}

}  // namespace

bool PictureServicesAnswer() {
  const QTemporaryDir temporary;
  if (!temporary.isValid()) return false;
  const FolderItem folder(QFile::encodeName(temporary.path()).toStdString());
  const OperationTable& table = Operations();
  // The && chain stops at the first failed read, so the later samples are then never written.
  return IsSample(table.OpenAsJPEGMBS(WriteSample(folder, "sample.jpg", SampleJpeg()))) &&
         IsSample(
             table.OpenAsPNGMBS(WriteSample(folder, "sample.png", SamplePng()), 0.0f, false)) &&
         IsSample(table.OpenAsTiffMBS(WriteSample(folder, "sample.tiff", SampleTiff()), false));
}

}  // namespace orvessa::kit
