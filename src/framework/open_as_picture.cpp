/*
 * Reads the whole file and lets QImage find its format from the bytes; an unreadable file gives a
 * default, null Picture.
 */
#include "framework/open_as_picture.h"

#include <QByteArrayView>
#include <QImage>

#include "framework/file_bytes.h"

namespace orvessa::framework {

Picture OpenAsPicture(const FolderItem& file) {
  const SourceBytes source = ReadSourceFile(file.Path());
  if (!source) return {};
  const auto bytes = source.Bytes();
  return Picture(QImage::fromData(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

}  // namespace orvessa::framework
