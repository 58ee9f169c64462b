/*
 * Runs ImageMagick's `convert` as a child process, both to probe whether it is installed and to
 * decode a file into a picture: the file is converted into a PPM in a temporary folder, which
 * ReadPnmFile then reads back.
 */
#include "support/image_magick.h"

#include <QProcess>
#include <QTemporaryDir>

#include "support/pnm_file.h"

namespace orvessa::test {

bool ImageMagickInstalled() {
  QProcess probe;
  probe.start("convert", {"-version"});
  // Each check fails if `convert` is missing, runs past 30 seconds, crashes or exits non-zero.
  return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
         probe.exitCode() == 0;
}

bool RunImageMagick(const QStringList& arguments) {
  QProcess convert;
  // Only standard error is forwarded, so `convert`'s complaints appear in the test log.
  convert.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  convert.start("convert", arguments);
  return convert.waitForFinished(120000) && convert.exitStatus() == QProcess::NormalExit &&
         convert.exitCode() == 0;
}

framework::Picture ReadWithImageMagick(const std::filesystem::path& file) {
  QTemporaryDir folder;
  const QString converted = folder.filePath("converted.ppm");
  // The "[0]" suffix asks for the first image of a multi-image file, and the "ppm:" prefix fixes
  // the output format whatever the name.
  if (!RunImageMagick({QString::fromStdString(file.native()) + "[0]", "ppm:" + converted})) {
    return {};
  }
  return ReadPnmFile(converted.toStdString());
}

}  // namespace orvessa::test
