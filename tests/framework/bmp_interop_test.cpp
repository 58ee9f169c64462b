// Palette BMPs as other programs write them by default: RLE8 with every row rounded up to a whole
// number of 4 pixels, so a row of an odd width ends with a run that starts past its right edge.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>

#include "framework/bmp/bmp_reader.h"
#include "support/pnm_file.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/test_pictures.h"

namespace orvessa::framework {
namespace {

constexpr int kWidths[] = {1, 2, 3, 5, 7, 63, 317};
constexpr int kHeight = 7;

bool RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

QString Arg(const std::filesystem::path& path) {
  return QString::fromStdString(path.native());
}

// The compression field of a Windows info header.
uint32_t CompressionOf(const std::string& bmp) {
  if (bmp.size() < 34) return ~0u;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(bmp[30 + i]);
  return value;
}

// A writer: its program and how it makes, from photo-like content quantized to a palette, a
// palette BMP (in RLE8 where it has more than 16 colours) and a PPM of the very pixels written.
struct Writer {
  const char* name;
  QString program;
  QList<QStringList> (*commands)(const QString& size, const QString& bmp, const QString& ppm);
};

void PrintTo(const Writer& writer, std::ostream* out) {
  *out << writer.name;
}

const Writer kWriters[] = {
    // Every palette BMP it writes is RLE8. The PNG keeps the palette it chose, and the PPM made
    // from it is the source that the BMP was written from.
    {"GraphicsMagick", "gm",
     [](const QString& size, const QString& bmp, const QString& ppm) {
       const QString png = ppm + ".png";
       return QList<QStringList>{
           {"convert", "-size", size, "plasma:fractal", "-colors", "200", png},
           {"convert", png, "BMP3:" + bmp},
           {"convert", png, ppm}};
     }},
    // Its own reading of its narrowest RLE files differs from what it wrote, so the reference is
    // what it wrote, in the same run.
    {"ImageMagick", "convert",
     [](const QString& size, const QString& bmp, const QString& ppm) {
       return QList<QStringList>{{"-size", size, "plasma:fractal", "-colors", "200", "(", "+clone",
                                  "-compress", "RLE", "-write", "BMP3:" + bmp, "+delete", ")",
                                  "PPM:" + ppm}};
     }},
};

class BmpInteropTest : public ::testing::TestWithParam<Writer> {};

TEST_P(BmpInteropTest, ReadsPaletteBmpsOfOddWidthsAsWritten) {
  const Writer& writer = GetParam();
  if (!RunProgram(writer.program, {"-version"})) {
    GTEST_SKIP() << writer.name << " (" << writer.program.toStdString() << ") is not installed";
  }
  test::TempFolder folder;
  for (const int width : kWidths) {
    const auto bmp = folder / ("plasma" + std::to_string(width) + ".bmp");
    const auto ppm = folder / ("plasma" + std::to_string(width) + ".ppm");
    const QString size = QString("%1x%2").arg(width).arg(kHeight);
    for (const QStringList& command : writer.commands(size, Arg(bmp), Arg(ppm))) {
      ASSERT_TRUE(RunProgram(writer.program, command)) << command.join(' ').toStdString();
    }
    const std::string bytes = test::ReadFileBytes(bmp);
    // The widest has every colour it may have, and its rows end past the right edge.
    if (width == 317) {
      ASSERT_EQ(CompressionOf(bytes), 1u) << writer.name << " wrote no RLE8";
    }
    EXPECT_TRUE(test::SamePixels(
        test::ReadPnmFile(ppm),
        ReadBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())), 1))
        << writer.name << ", " << width << " pixels wide";
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, BmpInteropTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvessa::framework
