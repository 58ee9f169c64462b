/*
 * Copies the whole operation table on construction, replaces seven entries with small lambdas, and
 * copies the saved table back on destruction. Any entry a test changes through Table() is
 * therefore undone as well. The picture operations capture this to append to Calls, and they are
 * removed from the table when the kit is destroyed.
 */
#include "support/engine/stand_in_kit.h"

#include <QTransform>
#include <fstream>

#include "support/temp_folder.h"

namespace orvessa::test {

using framework::FolderItem;
using framework::Picture;

StandInKit::StandInKit() : saved_(kit::Operations()) {
  kit::OperationTable& table = kit::Operations();
  table.OpenAsJPEGMBS = [](const FolderItem& file) {
    // Only the first bytes are checked. The returned 4x3 picture has only its top-left pixel set.
    if (!orvessa::test::ReadFileBytes(file.Path()).starts_with("picture")) return Picture();
    Picture picture(4, 3);
    picture.Row(0)[0] = framework::Rgb(250, 10, 20);
    return picture;
  };
  table.SaveAsJPEGMBS = [](const FolderItem& file, const Picture& picture, int quality) {
    if (picture.IsNull()) return false;
    std::ofstream out(file.Path(), std::ios::binary);
    out << "jpeg " << quality;
    return bool(out);
  };
  table.HMirrorPictureMBS = [this](Picture& picture) {
    Calls.push_back("HMirror");
    // Mirrors the image in place; the argument pair (true, false) makes the flip horizontal.
    picture.Image().mirror(true, false);
    return true;
  };
  table.VMirrorPictureMBS = [this](Picture& picture) {
    Calls.push_back("VMirror");
    picture.Image().mirror(false, true);
    return true;
  };
  table.Rotate180MBS = [this](const Picture& picture) {
    Calls.push_back("Rotate180");
    return Picture(picture.Image().transformed(QTransform().rotate(180)));
  };
  table.Rotate270MBS = [this](const Picture& picture) {
    Calls.push_back("Rotate270");
    return Picture(picture.Image().transformed(QTransform().rotate(90)));
  };
  // The mode only appears in the recorded call; the conversion is always to 8-bit grey.
  table.GrayScaleMBS = [this](const Picture& picture, int mode) {
    Calls.push_back("GrayScale " + std::to_string(mode));
    return Picture(picture.Image().convertToFormat(QImage::Format_Grayscale8));
  };
}

StandInKit::~StandInKit() {
  kit::Operations() = saved_;
}

}  // namespace orvessa::test
