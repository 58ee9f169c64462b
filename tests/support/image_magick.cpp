#include "support/image_magick.h"

#include <QProcess>
#include <QTemporaryDir>

#include "support/pnm_file.h"

namespace orvessa::test {

bool ImageMagickInstalled() {
  QProcess probe;
  probe.start("convert", {"-version"});
  return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
         probe.exitCode() == 0;
}

framework::Picture ReadWithImageMagick(const std::filesystem::path& file) {
  QTemporaryDir folder;
  const QString converted = folder.filePath("converted.ppm");
  QProcess convert;
  convert.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  convert.start("convert", {QString::fromStdString(file.native()) + "[0]", "ppm:" + converted});
  if (!convert.waitForFinished(60000) || convert.exitCode() != 0) return {};
  return ReadPnmFile(converted.toStdString());
}

}  // namespace orvessa::test
