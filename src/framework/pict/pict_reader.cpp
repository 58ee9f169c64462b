#include "framework/pict/pict_reader.h"

#include <climits>
#include <cmath>
#include <optional>

#include "framework/byte_reader.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/pict/pict_canvas.h"
#include "framework/pict/pict_format.h"
#include "framework/pict/pict_opcodes.h"
#include "framework/pict/pict_pixmap.h"
#include "framework/pict/pict_quicktime.h"
#include "framework/pict/pict_rect.h"

namespace orvessa::framework {

namespace {

using pict::PictCanvas;
using pict::PictRect;

constexpr PictRect kEverywhere{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

// Where the picture starts and its version: after the size word and the frame comes the
// version opcode, 0x11 0x01 in version 1 and 0x0011 0x02ff in version 2.
struct PictureStart {
  size_t offset;
  int version;
};

std::optional<PictureStart> FindPictureStart(std::span<const uint8_t> bytes) {
  for (const size_t offset : {pict::kFileHeaderSize, size_t{0}}) {
    if (bytes.size() < offset + 14) continue;
    const uint8_t* v = bytes.data() + offset + 10;
    if (v[0] == 0x11 && v[1] == 0x01) return PictureStart{offset, 1};
    if (v[0] == 0x00 && v[1] == 0x11 && v[2] == 0x02 && v[3] == 0xff) {
      return PictureStart{offset, 2};
    }
  }
  return std::nullopt;
}

class PictDecoder {
 public:
  PictDecoder(std::span<const uint8_t> bytes, PictureStart start)
      : r_(bytes, start.offset), version_(start.version) {}

  Picture Decode() {
    r_.Skip(2);  // size: too small a field for today's pictures
    frame_ = pict::ReadRect(r_);
    r_.Skip(version_ == 1 ? 2 : 4);
    while (r_.Ok()) {
      const uint16_t op = NextOpcode();
      if (!r_.Ok()) break;
      if (op == pict::kEndOfPicture) {
        return canvas_ && canvas_->Painted() && !canvas_->Failed() ? canvas_->TakePicture()
                                                                   : Picture();
      }
      if (!Perform(op) || (canvas_ && canvas_->Failed())) break;
    }
    return {};
  }

 private:
  uint16_t NextOpcode() {
    if (version_ == 1) return r_.U8();
    r_.SkipToEven();
    return r_.U16BE();
  }

  bool Perform(uint16_t op) {
    switch (op) {
      case pict::kBitsRect:
      case pict::kBitsRegion:
      case pict::kPackBitsRect:
      case pict::kPackBitsRegion:
      case pict::kDirectBitsRect:
      case pict::kDirectBitsRegion:
        return DrawBits(op);
      case pict::kCompressedQuickTime:
        return DrawQuickTime();
      case pict::kHeader:
        return version_ == 2 ? ReadHeader() : pict::SkipOpcodeData(op, version_, r_);
      default:
        return pict::SkipOpcodeData(op, version_, r_);
    }
  }

  // An extended header gives the picture's own resolution: its source rectangle, in which the
  // opcodes draw, is then the frame rather than the 72 dpi one before it.
  bool ReadHeader() {
    const int16_t version = r_.I16BE();
    r_.Skip(10);  // reserved, resolutions
    const PictRect source = pict::ReadRect(r_);
    r_.Skip(4);
    if (version == pict::kExtendedHeaderVersion && !source.IsEmpty() && !canvas_) frame_ = source;
    return r_.Ok();
  }

  PictCanvas& Canvas() {
    if (!canvas_) canvas_.emplace(frame_);
    return *canvas_;
  }

  bool DrawBits(uint16_t op) {
    const bool direct = op == pict::kDirectBitsRect || op == pict::kDirectBitsRegion;
    if (direct) r_.Skip(4);  // base address
    auto layout = pict::ReadPixMapLayout(r_);
    if (!layout || (direct && (!layout->isPixMap || layout->pixelSize < 16))) return false;
    if (!direct && layout->isPixMap && !pict::ReadColourTable(r_, *layout)) return false;
    const PictRect source = pict::ReadRect(r_);
    const PictRect destination = pict::ReadRect(r_);
    r_.Skip(2);  // transfer mode
    PictRect clip = kEverywhere;
    if (op & 1) {
      // Only the region's bounding box clips; its exact outline is not followed.
      const uint16_t regionSize = r_.U16BE();
      if (regionSize < 10) return false;
      clip = pict::ReadRect(r_);
      r_.Skip(regionSize - 10);
    }
    if (!r_.Ok()) return false;

    const bool packed = op != pict::kBitsRect && op != pict::kBitsRegion;
    PictCanvas::Placement placement(Canvas(), layout->bounds, source, destination, clip);
    // A damaged operation must be refused before its first row makes the reader allocate and
    // whiten a frame of up to a gigapixel: rows that would do so are read once before anything
    // is painted. Later operations paint as they read; a damaged one fails the picture anyway.
    if (!canvas_->Painted() && placement.PaintsAnything()) {
      ByteReader rowsAhead = r_;
      if (!pict::ReadPixelRows(rowsAhead, *layout, packed, version_,
                               [](int, const pict::PixelRows&) {})) {
        return false;
      }
    }
    return pict::ReadPixelRows(r_, *layout, packed, version_,
                               [&](int y, const pict::PixelRows& row) {
                                 placement.PaintRow(y, [&row](int x) { return row.ColourAt(x); });
                               });
  }

  // Content in a codec other than JPEG, or a JPEG that does not decode, draws nothing.
  bool DrawQuickTime() {
    const auto data = r_.Bytes(r_.U32BE());
    if (!r_.Ok()) return false;
    const auto found = pict::FindQuickTimeJpeg(data);
    if (!found) return true;
    const Picture jpeg = ReadJpeg(found->jpeg);
    if (jpeg.IsNull()) return true;
    const PictRect image{0, 0, jpeg.Height(), jpeg.Width()};
    PictRect destination{frame_.top, frame_.left, frame_.top + image.bottom,
                         frame_.left + image.right};
    if (found->placed) {
      auto coordinate = [](double value) {
        return static_cast<int>(std::clamp(std::lround(value), -65536L, 65536L));
      };
      destination = {coordinate(found->top), coordinate(found->left),
                     coordinate(found->top + image.bottom * found->scaleY),
                     coordinate(found->left + image.right * found->scaleX)};
    }
    PictCanvas::Placement placement(Canvas(), image, image, destination, kEverywhere);
    for (int y = 0; y < image.bottom; ++y) {
      const uint32_t* row = jpeg.Row(y);
      placement.PaintRow(y, [row](int x) { return row[x]; });
    }
    return true;
  }

  ByteReader r_;
  int version_;
  PictRect frame_;
  std::optional<PictCanvas> canvas_;
};

}  // namespace

Picture ReadPict(std::span<const uint8_t> bytes) {
  const auto start = FindPictureStart(bytes);
  if (!start) return {};
  return PictDecoder(bytes, *start).Decode();
}

}  // namespace orvessa::framework
