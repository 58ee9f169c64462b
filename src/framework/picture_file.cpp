/*
 * Opens a picture by reading the whole file and handing the bytes to the BMP reader when they
 * carry the BMP magic, otherwise to the PICT reader. Saving picks the PNG, BMP or PICT writer from
 * the format code. An unreadable file gives a null picture, and an unrecognised code gives false.
 */
#include "framework/picture_file.h"

#include "framework/bmp/bmp_header.h"
#include "framework/bmp/bmp_reader.h"
#include "framework/bmp/bmp_writer.h"
#include "framework/file_bytes.h"
#include "framework/pict/pict_reader.h"
#include "framework/pict/pict_writer.h"
#include "framework/png/png_writer.h"

namespace orvessa::framework {

Picture OpenPicture(const FolderItem& file) {
  const SourceBytes source = ReadSourceFile(file.Path());
  if (!source) return {};
  const auto bytes = source.Bytes();
  // Anything that is not BMP goes to ReadPict, which alone decides whether the bytes make a
  // picture.
  return bmp::HasBmpMagic(bytes) ? ReadBmp(bytes) : ReadPict(bytes);
}

bool SavePicture(const Picture& picture, const FolderItem& file, int formatCode, int) {
  RequirePicture(picture);
  const auto& target = file.Path();
  switch (formatCode) {
    case kSaveFormatPNG:
      return WritePng(picture, target);
    case kSaveFormatBMP:
      return WriteBmp(picture, target);
    default:
      return false;
  }
}

bool SaveAsPicture(const FolderItem& file, const Picture& picture, int formatCode) {
  RequirePicture(picture);
  const auto& target = file.Path();
  // Only the PICT code reaches the writer; any other code returns false before the file is
  // touched.
  return formatCode == kSaveFormatPICT && WritePict(picture, target);
}

}  // namespace orvessa::framework
