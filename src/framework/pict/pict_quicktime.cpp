/*
 * Finds the JPEG data inside a QuickTime-compressed opcode's payload. It first walks the image
 * description: it skips the header fields and the matte and mask data, checks the codec and
 * description size, and takes the bytes after the description, trimmed to the stated data size.
 * Those bytes must begin with the JPEG start marker. If that walk fails, it falls back to the
 * first start marker found anywhere in the payload. Only the description path reads the matrix, so
 * only that path can mark the image as placed.
 */
#include "framework/pict/pict_quicktime.h"

#include <algorithm>
#include <array>

#include "framework/byte_reader.h"

namespace orvessa::framework::pict {

namespace {

constexpr uint32_t kJpegCodec = 0x6a706567;  // "jpeg"
constexpr size_t kImageDescriptionSize = 86;
constexpr double kFixedOne = 65536.0;
constexpr std::array<uint8_t, 3> kJpegStart = {0xff, 0xd8, 0xff};

bool StartsLikeJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= kJpegStart.size() &&
         std::equal(kJpegStart.begin(), kJpegStart.end(), bytes.begin());
}

std::optional<QuickTimeJpeg> FromImageDescription(std::span<const uint8_t> data) {
  ByteReader r(data);
  r.Skip(2);  // version
  std::array<int32_t, 9> matrix{};
  for (auto& value : matrix) value = static_cast<int32_t>(r.U32BE());
  const uint32_t matteSize = r.U32BE();
  r.Skip(8 + 2 + 8 + 4);  // matte rectangle, mode, source rectangle, accuracy
  const uint32_t maskSize = r.U32BE();
  r.Skip(matteSize);
  r.Skip(maskSize);
  const size_t descriptionStart = r.Position();
  const uint32_t descriptionSize = r.U32BE();
  const uint32_t codec = r.U32BE();
  r.Skip(36);
  const uint32_t dataSize = r.U32BE();
  // Ok() is tested first, before the subtraction. The description must be at least the fixed
  // header size and fit in what follows its start, so the subspan after it stays within data.
  if (!r.Ok() || codec != kJpegCodec || descriptionSize < kImageDescriptionSize ||
      descriptionSize > data.size() - descriptionStart) {
    return std::nullopt;
  }
  auto jpeg = data.subspan(descriptionStart + descriptionSize);
  // A dataSize of 0, or one not smaller than what remains, keeps every remaining byte. For
  // example, a dataSize of 5000 with 4000 bytes left keeps 4000.
  if (dataSize > 0 && dataSize < jpeg.size()) jpeg = jpeg.first(dataSize);
  if (!StartsLikeJpeg(jpeg)) return std::nullopt;

  QuickTimeJpeg found{jpeg};
  // Matrix entries are 16.16 fixed point, so 0x00020000 gives a scale of 2.0.
  const double scaleX = matrix[0] / kFixedOne;
  const double scaleY = matrix[4] / kFixedOne;
  // Only positive scales with no rotation or shear terms are used; any other matrix leaves placed
  // false and the defaults apply.
  if (scaleX > 0 && scaleY > 0 && matrix[1] == 0 && matrix[3] == 0) {
    found.placed = true;
    found.scaleX = scaleX;
    found.scaleY = scaleY;
    found.left = matrix[6] / kFixedOne;
    found.top = matrix[7] / kFixedOne;
  }
  return found;
}

}  // namespace

std::optional<QuickTimeJpeg> FindQuickTimeJpeg(std::span<const uint8_t> data) {
  if (auto found = FromImageDescription(data)) return found;
  // The fallback carries no placement; the span runs from the first marker to the end of the
  // payload.
  const auto start = std::search(data.begin(), data.end(), kJpegStart.begin(), kJpegStart.end());
  if (start == data.end()) return std::nullopt;
  return QuickTimeJpeg{data.subspan(static_cast<size_t>(start - data.begin()))};
}

}  // namespace orvessa::framework::pict
