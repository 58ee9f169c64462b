// Each library's first message about a file it refused is kept, so that a refusal says why.
#include "framework/codec_diagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/jpeg/jpeg_decoder.h"
#include "kit/png/png_reader.h"
#include "kit/tiff/tiff_reader.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace orvessa::kit {
namespace {

using framework::CodecDiagnostics;
using framework::Picture;

// Views the string's bytes as unsigned bytes without copying them.
std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::string PublicFile(const std::string& relative) {
  return test::ReadFileBytes(test::PublicTestData(relative));
}

struct RefusalCase {
  const char* name;
  // Each library's reader is wrapped to this one shape, so one loop can drive all the cases.
  std::function<Picture(std::span<const uint8_t>, CodecDiagnostics*)> read;
  std::string whole;
  std::string damaged;
  const char* expectedMessage;
};

std::vector<RefusalCase> RefusalCases() {
  // The lambdas fix each reader's extra arguments, so that only the bytes and the diagnostics
  // vary.
  const auto png = [](std::span<const uint8_t> bytes, CodecDiagnostics* d) {
    return ReadPng(bytes, 0.0f, false, d);
  };
  const auto jpeg = [](std::span<const uint8_t> bytes, CodecDiagnostics* d) {
    return framework::ReadJpeg(bytes, d);
  };
  const auto tiff = [](std::span<const uint8_t> bytes, CodecDiagnostics* d) {
    return ReadTiff(bytes, false, d);
  };
  const std::string pngFile = PublicFile("png/basn2c08.png");
  std::string badCrc = pngFile;
  // 8 signature bytes plus the 8 bytes of chunk length and type plus 13 header data bytes lands on
  // the first byte of the header chunk's CRC. Flipping its lowest bit breaks the checksum alone.
  badCrc[8 + 8 + 13] ^= 0x01;  // the header chunk's checksum
  const std::string jpegFile = PublicFile("jpeg/testorig.jpg");
  const std::string tiffFile = PublicFile("tiff/rgb-3c-8b.tiff");
  return {
      {"libpng, a damaged checksum", png, pngFile, badCrc, "CRC error"},
      {"libpng, cut in the image data", png, pngFile, pngFile.substr(0, pngFile.size() / 2),
       "Read Error"},
      {"libjpeg, cut in the picture data", jpeg, jpegFile, jpegFile.substr(0, jpegFile.size() / 2),
       "Premature end of JPEG file"},
      {"libjpeg, no frame", jpeg, jpegFile, jpegFile.substr(0, 2) + "\xff\xd9",
       "JPEG datastream contains no image"},
      {"libtiff, a wrong byte order mark", tiff, tiffFile, "XX" + tiffFile.substr(2), "Not a TIFF"},
  };
}

TEST(CodecDiagnosticsTest, EachLibraryTellsWhyItRefusedAFileAndNothingWhenItReadsOne) {
  for (const RefusalCase& c : RefusalCases()) {
    CodecDiagnostics whole;
    // The intact file must read and leave no message, so a message for the damaged file comes from
    // that damage alone.
    EXPECT_FALSE(c.read(Span(c.whole), &whole).IsNull()) << c.name;
    EXPECT_FALSE(whole.HadError()) << c.name << ": " << whole.FirstMessage();

    CodecDiagnostics damaged;
    EXPECT_TRUE(c.read(Span(c.damaged), &damaged).IsNull()) << c.name;
    // Only part of the first message is matched, so any text the library adds around it does not
    // matter.
    EXPECT_NE(damaged.FirstMessage().find(c.expectedMessage), std::string::npos)
        << c.name << ": " << damaged.FirstMessage();
    // Diagnostics are optional: with none given, the reader must still refuse the file.
    EXPECT_TRUE(c.read(Span(c.damaged), nullptr).IsNull()) << c.name << " without diagnostics";
  }
}

TEST(CodecDiagnosticsTest, KeepsOnlyTheFirstMessageCutToItsRoom) {
  CodecDiagnostics diagnostics;
  // A fresh instance reports no error.
  EXPECT_FALSE(diagnostics.HadError());
  diagnostics.Note(std::string(1000, 'x'));
  diagnostics.Note("second");
  EXPECT_TRUE(diagnostics.HadError());
  // The first note is cut to 255 characters and the later "second" note is dropped.
  EXPECT_EQ(diagnostics.FirstMessage(), std::string(255, 'x'));
}

}  // namespace
}  // namespace orvessa::kit
