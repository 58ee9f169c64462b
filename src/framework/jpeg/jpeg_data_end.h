#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace orvessa::framework {

// The progress monitor of a decode. It bounds the count of scans, and it watches for an
// arithmetic-coded scan whose data ends before its picture does.
//
// Meeting a marker in the middle of a scan, the arithmetic decoder goes on without a word,
// decoding zeros, as JPEG's arithmetic coding has it: an encoder drops the zero bytes that end its
// data, so a scan whose last rows cost next to no bits (a flat area) ends its data early, and a
// file cut short with an end marker appended looks just the same to the decoder. A flat colour of
// any size takes a hundred bytes or so; the Huffman decoder, which warns at such a marker, needs
// two bits a block at the least. So a scan may leave to the zeros no more than half the picture or
// kMaxPixelsAfterData pixels, whichever is more: beyond that the decoding ends at once. And when
// the end of image ends early a sequential scan that holds every component, the rows decoded after
// it must come out one colour, as a flat area does; the rest of a cut photograph does not. A
// progressive file's last scan legitimately ends early wherever it has no detail to add, above rows
// that earlier scans have drawn, so there the bound is all that holds.
class DecodeWatch : public jpeg_progress_mgr {
 public:
  DecodeWatch();

  // Ends the decoding, as libjpeg's own errors do, when a row from `from` up to `to` (output
  // rows, all decoded) lies wholly after the end of image that ended a scan early and differs
  // from the first such row's colour.
  void CheckRowsAfterData(j_decompress_ptr info, const uint8_t* pixels, size_t stride,
                          JDIMENSION from, JDIMENSION to);

 private:
  static void OnProgress(j_common_ptr codec);

  // The first output row decoded wholly from the zeros after the end of image; the first of them
  // may still blend with the row above it, where the decoder smooths subsampled colour.
  JDIMENSION firstRowAfterData_;
};

}  // namespace orvessa::framework
