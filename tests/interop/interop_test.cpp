// Pictures as other programs write them, read through the engine as a user's files are: every
// variant each writer offers of the formats we read, drawn from photo-like content at odd sizes,
// must come out as its writer meant it. make_interop_files.py writes the files at test time.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "kit/operation_table.h"
#include "support/pnm_file.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace orvessa::engine {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;
using framework::Picture;

// One parameter of the suite: a writing program and a format it writes.
struct Group {
  const char* writer;
  const char* format;
};

// One picture of the manifest: what made it and what it must look like.
struct Row {
  // The five tab-separated manifest fields. The last one, command, takes the rest of the line, so
  // it may contain tabs.
  std::string variant, file, reference, tolerance, command;
};

// Each line becomes one Row. The last getline reads up to the end of the line, so whatever follows
// the fourth tab belongs to command.
std::vector<Row> ReadManifest(const fs::path& path) {
  std::vector<Row> rows;
  std::ifstream manifest(path);
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    Row row;
    std::getline(fields, row.variant, '\t');
    std::getline(fields, row.file, '\t');
    std::getline(fields, row.reference, '\t');
    std::getline(fields, row.tolerance, '\t');
    std::getline(fields, row.command);
    rows.push_back(row);
  }
  return rows;
}

// Peak signal to noise ratio over the three colour channels; infinite for the same pixels.
double Psnr(const Picture& a, const Picture& b) {
  double squares = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const uint32_t p = a.Row(y)[x], q = b.Row(y)[x];
      for (const int shift : {0, 8, 16}) {
        const double d = int((p >> shift) & 0xff) - int((q >> shift) & 0xff);
        squares += d * d;
      }
    }
  }
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * 3 * a.Width() * a.Height() / squares);
}

::testing::AssertionResult ReadsAsMeant(const Picture& expected, const Picture& read,
                                        const std::string& tolerance) {
  const bool comparable = !read.IsNull() && !expected.IsNull() &&
                          read.Width() == expected.Width() && read.Height() == expected.Height();
  // Pictures of different size, or a null picture, cannot be given a PSNR, so SamePixels is left
  // to report the mismatch.
  if (!comparable) return orvessa::test::SamePixels(expected, read);
  // Tolerance "level" requires near-exact pixels through SamePixels with an argument of 1. Any
  // other value falls through to the PSNR floor of 30 dB.
  if (tolerance == "level") {
    auto same = orvessa::test::SamePixels(expected, read, 1);
    if (!same) {
      same << ", largest difference " << orvessa::test::LargestChannelDifference(expected, read);
    }
    return same;
  }
  const double psnr = Psnr(expected, read);
  if (psnr >= 30) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "PSNR " << psnr << " dB, under 30";
}

// Lets gtest print a parameter as "writer format" in failure output.
void PrintTo(const Group& group, std::ostream* out) {
  *out << group.writer << " " << group.format;
}

class InteropTest : public testing::TestWithParam<Group> {
 protected:
  // Fills the operation table before the engine is used.
  InteropTest() { kit::FillOperationTable(); }

  orvessa::test::TempFolder folder;
  HeadlessHost host;
  // Declared after host, so host is already constructed when the engine is given it.
  ConversionEngine engine{host};
};

TEST_P(InteropTest, EveryVariantReadsAsItsWriterMeant) {
  const Group group = GetParam();
  QProcess generator;
  generator.start("/usr/bin/python3", {ORVESSA_INTEROP_GENERATOR, group.writer, group.format,
                                       QString::fromStdString(folder.Path().native())});
  // A generator that cannot start skips the test instead of failing it.
  if (!generator.waitForStarted()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  // Waits up to five minutes (300000 ms) for all of the writer's variants to be produced.
  ASSERT_TRUE(generator.waitForFinished(300000));
  const QString output = generator.readAllStandardOutput().trimmed();
  // Exit code 77 is taken as a missing writer. The generator's standard output names what is
  // missing.
  if (generator.exitCode() == 77) {
    GTEST_SKIP() << group.writer << " is not installed (missing: " << output.toStdString() << ")";
  }
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

  const std::vector<Row> rows = ReadManifest(folder / "manifest.tsv");
  // An empty manifest would otherwise pass with nothing checked.
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    // "pic.tiff" gives "tiff". A name with no dot gives the whole name, because npos + 1 wraps to
    // 0.
    const std::string extension = row.file.substr(row.file.rfind('.') + 1);
    const Picture read = engine.p_PictureLoad(FolderItem(folder / row.file), extension);
    const Picture expected = orvessa::test::ReadPnmFile(folder / row.reference);
    // A missing reference stops the test; a badly read picture only adds a failure, so the other
    // variants are still checked.
    ASSERT_FALSE(expected.IsNull()) << "no reference " << row.reference;
    const auto result = ReadsAsMeant(expected, read, row.tolerance);
    if (!result) {
      ADD_FAILURE() << row.file << ": " << result.message() << "\n  made by: " << row.command;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    OtherPrograms, InteropTest,
    testing::Values(Group{"imagemagick", "bmp"}, Group{"imagemagick", "png"},
                    Group{"imagemagick", "tiff"}, Group{"imagemagick", "jpeg"},
                    Group{"imagemagick", "pict"}, Group{"graphicsmagick", "bmp"},
                    Group{"graphicsmagick", "png"}, Group{"graphicsmagick", "tiff"},
                    Group{"graphicsmagick", "jpeg"}, Group{"graphicsmagick", "pict"},
                    Group{"netpbm", "bmp"}, Group{"netpbm", "png"}, Group{"netpbm", "tiff"},
                    Group{"netpbm", "jpeg"}, Group{"netpbm", "pict"}, Group{"pillow", "bmp"},
                    Group{"pillow", "png"}, Group{"pillow", "tiff"}, Group{"pillow", "jpeg"},
                    Group{"vips", "png"}, Group{"vips", "tiff"}, Group{"vips", "jpeg"},
                    Group{"libtiff", "tiff"}, Group{"libjpeg-turbo", "jpeg"}),
    [](const auto& info) {
      std::string name = std::string(info.param.writer) + "_" + info.param.format;
      // gtest parameter names allow only letters, digits and underscores, so "libjpeg-turbo" with
      // "jpeg" becomes "libjpeg_turbo_jpeg".
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace orvessa::engine
