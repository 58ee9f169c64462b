#pragma once

#include <optional>
#include <string>

namespace orvessa::engine {

// A file name split at its last ".": the base name keeps the "." ("a.b.jpg" gives "a.b." and
// "jpg"), so the base name followed by the extension is the name again.
struct NameParts {
  std::string BaseName;
  std::string Extension;
};

// Nothing for a name without ".".
std::optional<NameParts> SplitAtLastDot(const std::string& name);

// The picture kinds that the readers know, each reached by its extension texts.
enum class PictureFormat { Jpeg, Png, Tiff, Bmp, Pict };

// The reader's table: "jpg", "jpeg", "JPEG", "JPG"; "png", "PNG"; "tiff", "tif", "TIF", "TIFF";
// "bmp", "BMP"; "pct", "PCT", "pict", "PICT", compared in this order by the framework's text
// equality. Nothing for any other extension.
std::optional<PictureFormat> FormatOfExtension(const std::string& extension);

// The extension a file keeps when its format is not converted: "jpg", "png", "tiff", "bmp" or
// "pct". Nothing for an extension that no reader takes.
std::optional<std::string> KeptExtension(const std::string& sourceExtension);

}  // namespace orvessa::engine
