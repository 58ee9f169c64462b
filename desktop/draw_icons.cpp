// Writes the program's icon into an icon theme folder, where the desktop looks for it:
//   orvessa-draw-icons THEME_FOLDER
// gives THEME_FOLDER/<n>x<n>/apps/orvessa.png for every size and
// THEME_FOLDER/scalable/apps/orvessa.svg.
#include <QBuffer>
#include <QFile>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "dialogs/program_icon.h"

namespace {

// Creates any missing parent folders, then writes the file. It fails on a folder error, on empty
// contents (an image that did not encode) or on a short write. The error_code overload keeps
// create_directories from throwing.
bool WriteFile(const std::filesystem::path& file, const QByteArray& contents) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  QFile out(QString::fromStdString(file.string()));
  return !error && !contents.isEmpty() && out.open(QIODevice::WriteOnly) &&
         out.write(contents) == contents.size();
}

// Encodes the image as PNG in memory; if encoding fails the bytes stay empty, and WriteFile
// refuses them.
QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Stops at the first size that fails, leaving the sizes already written in place.
bool WriteTheme(const std::filesystem::path& theme) {
  for (const int side : orvessa::dialogs::kProgramIconSizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    if (!WriteFile(theme / size / "apps" / "orvessa.png",
                   Png(orvessa::dialogs::ProgramIconImage(side)))) {
      return false;
    }
  }
  return WriteFile(theme / "scalable" / "apps" / "orvessa.svg", orvessa::dialogs::ProgramIconSvg());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s THEME_FOLDER\n", argv[0]);
    return 2;
  }
  if (!WriteTheme(argv[1])) {
    std::fprintf(stderr, "%s: cannot write the icons into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
