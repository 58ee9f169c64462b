/*
 * Parses a binary PNM into a picture in one pass. PnmParser holds the bytes and a cursor that
 * starts after the two-byte magic, reading header numbers and then raw bytes. ReadPnmFile checks
 * the header and, before each row, that the whole row is present, so Byte never reads past the
 * end.
 */
#include "support/pnm_file.h"

#include <cctype>
#include <cstdint>

#include "support/temp_folder.h"

namespace orvessa::test {

using framework::Picture;

namespace {

class PnmParser {
 public:
  explicit PnmParser(std::string bytes) : bytes_(std::move(bytes)) {}

  // The next header number, after white space and "#" comments; -1 when there is none.
  int64_t Number() {
    SkipSpaceAndComments();
    // Returns -1 when no digit comes next, and the caller's positive-size check then rejects the
    // file.
    if (pos_ >= bytes_.size() || !std::isdigit(static_cast<unsigned char>(bytes_[pos_]))) return -1;
    int64_t value = 0;
    // Digits stop once the value reaches a million, which keeps it below ten million. "2000000"
    // stops after its seventh digit.
    while (pos_ < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[pos_])) &&
           value < 1'000'000)
      value = value * 10 + (bytes_[pos_++] - '0');
    return value;
  }
  // Skips the single white-space byte that ends the header.
  void EndHeader() { ++pos_; }
  // The pos_ <= size test guards EndHeader, which can step past the end of a file that stops right
  // after its header.
  bool Has(size_t count) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= count; }
  // This has no bounds check of its own, so callers must call Has first.
  uint8_t Byte() { return static_cast<uint8_t>(bytes_[pos_++]); }

 private:
  void SkipSpaceAndComments() {
    while (pos_ < bytes_.size()) {
      if (bytes_[pos_] == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(bytes_[pos_]))) {
        ++pos_;
      } else {
        return;
      }
    }
  }

  std::string bytes_;
  // The cursor starts after the "P" and the kind digit that ReadPnmFile has already checked.
  size_t pos_ = 2;
};

}  // namespace

Picture ReadPnmFile(const std::filesystem::path& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '4' || bytes[1] > '6') return {};
  const char kind = bytes[1];
  PnmParser parser(bytes);
  const int64_t width = parser.Number();
  const int64_t height = parser.Number();
  // P4 has no maximum in its header, so 1 is assumed.
  const int64_t maxValue = kind == '4' ? 1 : parser.Number();
  if (width <= 0 || height <= 0 || (maxValue != 1 && maxValue != 255 && maxValue != 65535))
    return {};
  parser.EndHeader();

  Picture picture(static_cast<int>(width), static_cast<int>(height));
  const int channels = kind == '6' ? 3 : 1;
  const int sampleBytes = maxValue == 65535 ? 2 : 1;
  // P4 packs 8 pixels per byte and pads each row to a whole byte, so a width of 10 takes 2 bytes.
  const size_t rowBytes =
      kind == '4' ? static_cast<size_t>((width + 7) / 8) : width * channels * sampleBytes;
  auto sample = [&] {
    if (sampleBytes == 1) return parser.Byte();
    const unsigned value = parser.Byte() << 8;
    // 16-bit samples are big-endian and rounded to the nearest 8-bit value. 32768 gives
    // (32768*255+32767)/65535 = 128, and 65535 gives 255.
    return static_cast<uint8_t>(((value | parser.Byte()) * 255 + 32767) / 65535);
  };
  for (int y = 0; y < height; ++y) {
    // A truncated file gives null rather than a partial picture.
    if (!parser.Has(rowBytes)) return {};
    uint32_t* row = picture.Row(y);
    uint8_t bits = 0;
    for (int x = 0; x < width; ++x) {
      if (kind == '4') {
        if (x % 8 == 0) bits = parser.Byte();
        // In P4 a set bit is black. The bit byte is reloaded at x = 0, so each row starts on a
        // fresh byte.
        const uint8_t level = (bits & (0x80 >> (x % 8))) ? 0 : 255;
        row[x] = framework::Rgb(level, level, level);
      } else if (kind == '5') {
        const uint8_t level = sample();
        row[x] = framework::Rgb(level, level, level);
      } else {
        // r and g are read into separate variables because argument order is unspecified, and the
        // three reads must happen in file order.
        const uint8_t r = sample();
        const uint8_t g = sample();
        row[x] = framework::Rgb(r, g, sample());
      }
    }
  }
  return picture;
}

}  // namespace orvessa::test
