/*
 * Parses the headers of a BMP file, or the first entry of a bitmap array, into a BmpHeader: size,
 * row order, bit depth, compression, channel masks, palette and pixel data offset. ParseBmpHeader
 * reads the file header and then chooses by info header size between the 12-byte core form and the
 * longer forms read through ReadInfoFields. It then checks size limits and the pairing of depth
 * and compression, fills default masks and the palette, and derives a missing pixel offset. Any
 * malformed or unsupported input gives nullopt rather than a partial header.
 */
#include "framework/bmp/bmp_header.h"

#include <algorithm>

#include "framework/byte_reader.h"
#include "framework/picture.h"
#include "framework/picture_limits.h"

namespace orvessa::framework::bmp {

namespace {

constexpr uint16_t kBitmapMagic = 0x4d42;       // "BM"
constexpr uint16_t kBitmapArrayMagic = 0x4142;  // "BA"
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// ReadInfoFields reads no further than this many bytes of any header.
constexpr uint32_t kLargestInfoHeader = 124;
constexpr uint32_t kLargestOs2Header = 64;

// The info header fields that every header kind from 16 bytes up shares; a short OS/2 v2 header
// simply stops early, and the fields it lacks read as zero.
struct InfoFields {
  int32_t width;
  int32_t height;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t colorsUsed;
  std::array<uint32_t, 3> masks;
};

InfoFields ReadInfoFields(std::span<const uint8_t> header) {
  // The zeroed buffer lets reads run past a short header. A 16-byte header yields width, height
  // and bit count, and its compression reads as 0, which is kNone.
  std::array<uint8_t, kLargestInfoHeader> padded{};
  std::copy_n(header.begin(), std::min(header.size(), padded.size()), padded.begin());
  // Offset 4 skips the header's own size field.
  ByteReader r(padded, 4);
  InfoFields fields{};
  fields.width = r.I32LE();
  fields.height = r.I32LE();
  r.Skip(2);  // planes
  fields.bitCount = r.U16LE();
  fields.compression = r.U32LE();
  r.Skip(12);  // image size, resolution
  fields.colorsUsed = r.U32LE();
  r.Skip(4);  // colours important
  // These bytes are masks only in headers of 52 bytes or more; shorter headers take their masks
  // from the bytes that follow the header.
  for (auto& mask : fields.masks) mask = r.U32LE();
  return fields;
}

bool IsOs2InfoHeader(uint32_t size) {
  // Header sizes up to 64 other than 40, 52 and 56 are treated as OS/2.
  return size <= kLargestOs2Header && size != kInfoHeaderSize && size != 52 && size != 56;
}

std::optional<Compression> CompressionOf(uint32_t code, bool os2) {
  switch (code) {
    case 0:
      return Compression::kNone;
    case 1:
      return Compression::kRle8;
    case 2:
      return Compression::kRle4;
    case 3:  // OS/2 uses this code for Huffman 1D
      // An OS/2 header with code 3 is refused.
      if (os2) return std::nullopt;
      return Compression::kBitfields;
    case 6:  // alpha bitfields: the alpha mask is not read
      return Compression::kBitfields;
    default:
      return std::nullopt;
  }
}

bool BitCountFits(int bitCount, Compression compression) {
  switch (compression) {
    case Compression::kNone:
      return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
             bitCount == 24 || bitCount == 32;
    case Compression::kRle8:
      return bitCount == 8;
    case Compression::kRle4:
      return bitCount == 4;
    case Compression::kBitfields:
      return bitCount == 16 || bitCount == 32;
  }
  return false;
}

std::array<uint32_t, 3> DefaultMasks(int bitCount) {
  // The 16-bit default gives each channel 5 bits and leaves the top bit unused; other depths get
  // one byte per channel.
  if (bitCount == 16) return {0x7c00, 0x03e0, 0x001f};
  return {0xff0000, 0x00ff00, 0x0000ff};
}

void ReadPalette(std::span<const uint8_t> bytes, size_t offset, size_t entrySize,
                 size_t declaredCount, size_t pixelOffset, BmpHeader& header) {
  // The palette ends at the pixel offset when that lies past the palette start, otherwise at the
  // end of the data; an entry that does not wholly fit is not read.
  const size_t end = std::min(pixelOffset > offset ? pixelOffset : bytes.size(), bytes.size());
  const size_t available = end > offset ? (end - offset) / entrySize : 0;
  // An 8-bit file with colorsUsed 0 declares 256 entries; if only 100 four-byte entries fit before
  // the pixel offset, 100 are read.
  const size_t count = std::min({declaredCount, available, header.palette.size()});
  // Entries not read stay black instead of keeping earlier values.
  header.palette.fill(Rgb(0, 0, 0));
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes.data() + offset + i * entrySize;
    // Entries are stored blue, green, red.
    header.palette[i] = Rgb(entry[2], entry[1], entry[0]);
  }
}

}  // namespace

bool HasBmpMagic(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  const uint16_t magic = r.U16LE();
  // Fewer than two bytes leave Ok() false.
  return r.Ok() && (magic == kBitmapMagic || magic == kBitmapArrayMagic);
}

std::optional<BmpHeader> ParseBmpHeader(std::span<const uint8_t> bytes) {
  if (!HasBmpMagic(bytes)) return std::nullopt;
  // A bitmap array's first entry is a whole BMP file header whose offsets count from the start.
  const size_t fileHeaderStart = ByteReader(bytes).U16LE() == kBitmapArrayMagic ? 14 : 0;
  ByteReader r(bytes, fileHeaderStart);
  if (r.U16LE() != kBitmapMagic) return std::nullopt;
  r.Skip(8);  // file size, reserved
  const uint32_t declaredPixelOffset = r.U32LE();
  const size_t infoStart = fileHeaderStart + kFileHeaderSize;
  const uint32_t infoSize = r.U32LE();
  // Ok() after reading the size field proves bytes.size() exceeds infoStart, so the subtraction
  // cannot wrap.
  if (!r.Ok() || infoSize < kCoreHeaderSize || infoSize > bytes.size() - infoStart) {
    return std::nullopt;
  }
  const auto info = bytes.subspan(infoStart, infoSize);

  BmpHeader header;
  size_t paletteOffset = infoStart + infoSize;
  size_t paletteEntrySize = 4;
  size_t colorsUsed = 0;
  int64_t width = 0;
  int64_t height = 0;
  // Core headers hold 16-bit sides, no compression code (it stays at the BmpHeader default) and
  // 3-byte palette entries.
  if (infoSize == kCoreHeaderSize) {
    ByteReader core(info, 4);
    width = core.U16LE();
    height = core.U16LE();
    core.Skip(2);
    header.bitCount = core.U16LE();
    paletteEntrySize = 3;
  } else if (infoSize >= 16) {
    const InfoFields fields = ReadInfoFields(info);
    const auto compression = CompressionOf(fields.compression, IsOs2InfoHeader(infoSize));
    if (!compression) return std::nullopt;
    header.compression = *compression;
    width = fields.width;
    height = fields.height;
    header.bitCount = fields.bitCount;
    colorsUsed = fields.colorsUsed;
    if (header.compression == Compression::kBitfields) {
      if (infoSize >= 52) {
        header.masks = fields.masks;
      } else {
        // In headers under 52 bytes the masks sit right after the header, ahead of the palette,
        // which then starts 12 bytes later, or 16 for code 6.
        ByteReader masks(bytes, paletteOffset);
        for (auto& mask : header.masks) mask = masks.U32LE();
        if (!masks.Ok()) return std::nullopt;
        paletteOffset += fields.compression == 6 ? 16 : 12;
      }
    }
  } else {
    return std::nullopt;
  }

  // Width and height are kept in int64_t, so negating the most negative int32_t cannot overflow.
  if (height < 0) {
    header.topDown = true;
    height = -height;
  }
  if (!WithinPictureLimits(width, height) || !BitCountFits(header.bitCount, header.compression)) {
    return std::nullopt;
  }
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  if (header.compression != Compression::kBitfields) header.masks = DefaultMasks(header.bitCount);

  header.pixelOffset = declaredPixelOffset;
  if (header.bitCount <= 8) {
    // 1-bit gives 2 entries and 8-bit gives 256; a colorsUsed of 0, or one above that count, means
    // the full count.
    const size_t entries = size_t{1} << header.bitCount;
    const size_t declared = colorsUsed == 0 || colorsUsed > entries ? entries : colorsUsed;
    ReadPalette(bytes, paletteOffset, paletteEntrySize, declared, header.pixelOffset, header);
    // A zero offset is derived: an 8-bit core file has its palette at 26, and 256 three-byte
    // entries put the pixels at 794.
    if (header.pixelOffset == 0) header.pixelOffset = paletteOffset + declared * paletteEntrySize;
  } else if (header.pixelOffset == 0) {
    header.pixelOffset = paletteOffset;
  }
  // An offset past the data is refused here, so pixel reads start inside the bytes.
  if (header.pixelOffset > bytes.size()) return std::nullopt;
  return header;
}

}  // namespace orvessa::framework::bmp
