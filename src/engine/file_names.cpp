/*
 * Maps file extensions to picture formats for reading, and maps each format back to the one
 * extension it is written with. FormatOfExtension returns the format of the first row of
 * kReadableExtensions whose text equals the extension. KeptExtension passes that format to
 * WrittenExtension, so any listed spelling such as "JPEG" or "tif" comes back as "jpg" or "tiff".
 * SplitAtLastDot supplies the extension these lookups take.
 */
#include "engine/file_names.h"

#include <array>

#include "framework/text/text_functions.h"

namespace orvessa::engine {

namespace {

// One accepted spelling and the format it reads as; several rows share a format, one row per
// spelling.
struct ExtensionRow {
  const char* Text;
  PictureFormat Format;
};

constexpr std::array kReadableExtensions = {
    ExtensionRow{"jpg", PictureFormat::Jpeg},  ExtensionRow{"jpeg", PictureFormat::Jpeg},
    ExtensionRow{"JPEG", PictureFormat::Jpeg}, ExtensionRow{"JPG", PictureFormat::Jpeg},
    ExtensionRow{"png", PictureFormat::Png},   ExtensionRow{"PNG", PictureFormat::Png},
    ExtensionRow{"tiff", PictureFormat::Tiff}, ExtensionRow{"tif", PictureFormat::Tiff},
    ExtensionRow{"TIF", PictureFormat::Tiff},  ExtensionRow{"TIFF", PictureFormat::Tiff},
    ExtensionRow{"bmp", PictureFormat::Bmp},   ExtensionRow{"BMP", PictureFormat::Bmp},
    ExtensionRow{"pct", PictureFormat::Pict},  ExtensionRow{"PCT", PictureFormat::Pict},
    ExtensionRow{"pict", PictureFormat::Pict}, ExtensionRow{"PICT", PictureFormat::Pict},
};

const char* WrittenExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg:
      return "jpg";
    case PictureFormat::Png:
      return "png";
    case PictureFormat::Tiff:
      return "tiff";
    case PictureFormat::Bmp:
      return "bmp";
    case PictureFormat::Pict:
      return "pct";
  }
  // Reached only for a value outside the listed enumerators, which then gives an empty extension.
  return "";
}

}  // namespace

std::optional<NameParts> SplitAtLastDot(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  // For "photo." the dot is the last character, so the result exists with an empty extension; for
  // ".png" the base name is just ".".
  return NameParts{name.substr(0, dot + 1), name.substr(dot + 1)};
}

std::optional<PictureFormat> FormatOfExtension(const std::string& extension) {
  for (const ExtensionRow& row : kReadableExtensions) {
    if (framework::TextEquals(extension, row.Text)) return row.Format;
  }
  return std::nullopt;
}

std::optional<std::string> KeptExtension(const std::string& sourceExtension) {
  const auto format = FormatOfExtension(sourceExtension);
  if (!format) return std::nullopt;
  return WrittenExtension(*format);
}

}  // namespace orvessa::engine
