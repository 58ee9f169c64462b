#include "framework/open_as_picture.h"

#include <QFile>
#include <QImageReader>

namespace orvessa::framework {

Picture OpenAsPicture(const FolderItem& file) {
  QImageReader reader(QFile::decodeName(QByteArray::fromStdString(file.Path().native())));
  return Picture(reader.read());
}

}  // namespace orvessa::framework
