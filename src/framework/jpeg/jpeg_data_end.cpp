#include "framework/jpeg/jpeg_data_end.h"

#include <jerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace orvessa::framework {

namespace {

// Real encoders write a dozen scans at most; a file with hundreds of tiny ones can make the
// decoder redo the whole picture for each of them.
constexpr int kMaxScans = 500;
// What a scan may leave to the zeros after its data, at the least: 64 MB of decoded picture.
constexpr uint64_t kMaxPixelsAfterData = uint64_t{1} << 24;

constexpr JDIMENSION kNoRow = std::numeric_limits<JDIMENSION>::max();

// Ends the decoding with the message the Huffman decoder gives for a scan cut short.
[[noreturn]] void EndAsCut(j_common_ptr codec) {
  codec->err->msg_code = JWRN_HIT_MARKER;
  (*codec->err->error_exit)(codec);
  std::abort();  // error_exit never returns
}

bool IsRestartMarker(int marker) {
  return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
}

}  // namespace

DecodeWatch::DecodeWatch() : jpeg_progress_mgr{}, firstRowAfterData_(kNoRow) {
  progress_monitor = OnProgress;
}

void DecodeWatch::OnProgress(j_common_ptr codec) {
  auto* info = reinterpret_cast<j_decompress_ptr>(codec);
  if (info->input_scan_number > kMaxScans) (*codec->err->error_exit)(codec);
  // A marker that the entropy decoder has read and not yet handed on, in a scan that still has
  // rows to decode, ended that scan's data. Restart markers end each interval's data, early or
  // not, and libjpeg checks their order itself.
  const int marker = info->unread_marker;
  if (!info->arith_code || marker == 0 || IsRestartMarker(marker) ||
      info->input_iMCU_row >= info->total_iMCU_rows) {
    return;
  }
  const uint64_t rowsPerIMcuRow = uint64_t(info->max_v_samp_factor) * DCTSIZE;
  const uint64_t firstRowLeft = info->input_iMCU_row * rowsPerIMcuRow;
  const uint64_t pixelsLeft = (info->image_height - firstRowLeft) * info->image_width;
  const uint64_t pixels = uint64_t(info->image_height) * info->image_width;
  if (pixelsLeft > std::max(kMaxPixelsAfterData, pixels / 2)) EndAsCut(codec);
  // Only a scan that holds every component of a sequential file decodes each pixel whole: the
  // earlier scans of a progressive file, or of a sequential one with a scan per component, leave
  // their own detail in the rows that the last one adds nothing to.
  if (marker == JPEG_EOI && !info->progressive_mode &&
      info->comps_in_scan == info->num_components) {
    auto* watch = static_cast<DecodeWatch*>(info->progress);
    const uint64_t outputRow = firstRowLeft * info->scale_num / info->scale_denom;
    watch->firstRowAfterData_ = std::min(watch->firstRowAfterData_, JDIMENSION(outputRow));
  }
}

void DecodeWatch::CheckRowsAfterData(j_decompress_ptr info, const uint8_t* pixels, size_t stride,
                                     JDIMENSION from, JDIMENSION to) {
  if (firstRowAfterData_ == kNoRow) return;
  const JDIMENSION reference = firstRowAfterData_ + 1;
  const size_t rowBytes = size_t{info->output_width} * 4;
  for (JDIMENSION y = std::max(from, reference); y < to; ++y) {
    const uint8_t* row = pixels + y * stride;
    const uint8_t* colour = pixels + reference * stride;
    for (size_t x = 0; x < rowBytes; x += 4) {
      if (std::memcmp(row + x, colour, 4) != 0) EndAsCut(reinterpret_cast<j_common_ptr>(info));
    }
  }
}

}  // namespace orvessa::framework
