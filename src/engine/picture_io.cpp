#include <new>

#include "engine/conversion_engine.h"
#include "engine/file_names.h"
#include "engine/resize_request.h"
#include "framework/exceptions.h"
#include "framework/picture_file.h"
#include "framework/size_hint.h"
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

// The name a failed write gives its target format in the log; null for an extension that
// writes nothing.
const char* LoggedFormatName(const std::string& targetExtension) {
  static constexpr struct {
    const char* extension;
    const char* name;
  } kFormats[] = {
      {"jpg", "jpeg"}, {"tiff", "tiff"}, {"png", "png"}, {"pct", "pict"}, {"bmp", "bmp"}};
  for (const auto& format : kFormats) {
    if (TextEquals(targetExtension, format.extension)) return format.name;
  }
  return nullptr;
}

// A new writer object per file; a file that cannot be created fails the write as one that
// cannot be written does.
bool WriteThroughTiffObject(const FolderItem& file, const Picture& picture) {
  const auto writer = kit::Operations().NewTiffPictureMBS();
  if (!writer) throw framework::NilObjectException("no TIFF writer");
  if (!writer->Create(file)) return false;
  writer->Pict(picture);
  return writer->WriteRGB();
}

// True when the picture was written, or when a failure is one that logs nothing.
bool SavedAs(const FolderItem& file, const Picture& picture, const std::string& targetExtension,
             int quality) {
  const kit::OperationTable& kit = kit::Operations();
  if (TextEquals(targetExtension, "jpg")) return kit.SaveAsJPEGMBS(file, picture, quality);
  if (TextEquals(targetExtension, "tiff")) return WriteThroughTiffObject(file, picture);
  if (TextEquals(targetExtension, "png"))
    return framework::SavePicture(picture, file, framework::kSaveFormatPNG, -1);
  if (TextEquals(targetExtension, "pct"))
    return framework::SaveAsPicture(file, picture, framework::kSaveFormatPICT);
  if (TextEquals(targetExtension, "bmp"))
    return framework::SavePicture(picture, file, framework::kSaveFormatBMP, -1);
  return true;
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
    // A reader that can decode less of a picture that the resize will shrink may do so.
    const framework::ScopedSizeHint hint(ResizeHint(host_.CurrentSettings()));
    return ReadFormat(file, *format);
  } catch (...) {
    host_.ShowMessage("application error in p_PictureLoad");
    return {};
  }
}

FolderItem ConversionEngine::p_PictureSave(const FolderItem& file, const Picture& picture,
                                           const std::string& targetExtension) {
  const char* const format = LoggedFormatName(targetExtension);
  const auto logFailure = [&] {
    p_UpdateProtokoll(std::string("Error saving image as ") + format + ": " + CurrentFileName);
  };
  try {
    if (file.IsNil()) return {};
    if (!SavedAs(file, picture, targetExtension, host_.CurrentSettings().Quality)) {
      logFailure();
      return {};
    }
    return file;
  } catch (const std::bad_alloc&) {
    // The message box names no file: the log line tells which one could not be written.
    host_.ShowMessage("application error in p_PictureSave");
    if (format) logFailure();
    return {};
  } catch (...) {
    host_.ShowMessage("application error in p_PictureSave");
    return {};
  }
}

}  // namespace orvessa::engine
