#include "engine/conversion_engine.h"
#include "engine/file_names.h"
#include "framework/exceptions.h"
#include "framework/picture_file.h"
#include "framework/text/text_functions.h"
#include "kit/operation_table.h"

namespace orvessa::engine {

using framework::FolderItem;
using framework::Picture;
using framework::TextEquals;

namespace {

Picture ReadFormat(const FolderItem& file, PictureFormat format) {
  const kit::OperationTable& kit = kit::Operations();
  switch (format) {
    case PictureFormat::Jpeg:
      return kit.OpenAsJPEGMBS(file);
    case PictureFormat::Png:
      return kit.OpenAsPNGMBS(file, 0.0f, false);
    case PictureFormat::Tiff:
      return kit.OpenAsTiffMBS(file, false);
    case PictureFormat::Bmp:
    case PictureFormat::Pict:
      return framework::OpenPicture(file);
  }
  return {};
}

const Picture& Require(const Picture& picture) {
  if (picture.IsNull()) throw framework::NilObjectException("no picture to write");
  return picture;
}

// A new writer object per file; a file that cannot be created fails the write as one that
// cannot be written does.
bool WriteTiff(const FolderItem& file, const Picture& picture) {
  const auto writer = kit::Operations().NewTiffPictureMBS();
  if (!writer) throw framework::NilObjectException("no TIFF writer");
  if (!writer->Create(file)) return false;
  writer->Pict(picture);
  return writer->WriteRGB();
}

}  // namespace

Picture ConversionEngine::p_PictureLoad(const FolderItem& file, const std::string& extension) {
  try {
    const auto format = FormatOfExtension(extension);
    if (!format) {
      p_UpdateProtokoll("unsupported file extension: " + file.Name());
      return {};
    }
    if (file.IsNil()) throw framework::NilObjectException("no file to read");
    return ReadFormat(file, *format);
  } catch (...) {
    host_.ShowMessage("application error in p_PictureLoad");
    return {};
  }
}

FolderItem ConversionEngine::p_PictureSave(const FolderItem& file, const Picture& picture,
                                           const std::string& targetExtension) {
  try {
    if (file.IsNil()) return {};
    const kit::OperationTable& kit = kit::Operations();
    const char* failedFormat = nullptr;
    if (TextEquals(targetExtension, "jpg")) {
      if (!kit.SaveAsJPEGMBS(file, picture, host_.CurrentSettings().Quality)) failedFormat = "jpeg";
    } else if (TextEquals(targetExtension, "tiff")) {
      if (!WriteTiff(file, picture)) failedFormat = "tiff";
    } else if (TextEquals(targetExtension, "png")) {
      const bool saved =
          framework::SavePicture(Require(picture), file, framework::kSaveFormatPNG, -1);
      if (!saved) failedFormat = "png";
    } else if (TextEquals(targetExtension, "pct")) {
      if (!framework::SaveAsPicture(file, Require(picture), framework::kSaveFormatPICT)) {
        failedFormat = "pict";
      }
    } else if (TextEquals(targetExtension, "bmp")) {
      const bool saved =
          framework::SavePicture(Require(picture), file, framework::kSaveFormatBMP, -1);
      if (!saved) failedFormat = "bmp";
    }
    if (failedFormat) {
      p_UpdateProtokoll(std::string("Error saving image as ") + failedFormat + ": " +
                        CurrentFileName);
      return {};
    }
    return file;
  } catch (...) {
    host_.ShowMessage("application error in p_PictureSave");
    return {};
  }
}

}  // namespace orvessa::engine
