/*
 * Builds TIFF files for tests in two ways. WriteTestTiff goes through libtiff: SetTags declares
 * the layout, then the samples are written as strips, one scanline at a time, or as tiles cut by
 * FillTile. Each plane is written in turn when planes are separate. TiffOfEntries instead lays out
 * a little-endian file by hand, and TinyTiff fills it with a single-strip directory. Deflated and
 * ZstdZeros make compressed payloads that the hand-made files can carry.
 */
#include "support/kit/tiff_test_file.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace orvessa::test {

namespace {

// A multiple of 8 rows, as JPEG compression needs.
constexpr uint32_t kRowsPerStrip = 8;

// The deleter for unique_ptr, so that every return path of WriteTestTiff closes the file.
struct Closer {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Any tag libtiff rejects makes the whole call false, and the later tags are then skipped. Tiles
// and strips exclude each other: a tileSide above 0 sets the tile tags and no rows-per-strip.
bool SetTags(TIFF* tif, const TiffLayout& layout) {
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample) &&
            TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, layout.planarConfig) &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, layout.orientation) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
  if (ok && layout.predictor != PREDICTOR_NONE)
    ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, layout.predictor);
  if (ok && !layout.extraSamples.empty())
    ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(layout.extraSamples.size()),
                      layout.extraSamples.data());
  if (ok && !layout.colorMap.empty()) {
    // The map holds three equal runs, red then green then blue. With 768 values, for example,
    // there are 256 entries and the runs start at 0, 256 and 512.
    const size_t entries = layout.colorMap.size() / 3;
    ok = TIFFSetField(tif, TIFFTAG_COLORMAP, layout.colorMap.data(),
                      layout.colorMap.data() + entries, layout.colorMap.data() + 2 * entries);
  }
  if (ok && layout.tileSide > 0) {
    ok = TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tileSide) &&
         TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tileSide);
  } else if (ok) {
    ok = TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  }
  // The lossless flag is only set for WebP, since it is a WebP codec tag.
  if (ok && layout.compression == COMPRESSION_WEBP)
    ok = TIFFSetField(tif, TIFFTAG_WEBP_LOSSLESS, 1);
  return ok;
}

// Copies the part of one plane that a tile covers; the tile's parts outside the picture stay 0.
void FillTile(const TiffLayout& layout, const uint8_t* plane, uint32_t left, uint32_t top,
              int samplesPerPlanePixel, std::vector<uint8_t>& tile) {
  // Rows are rounded up to whole bytes. For example, width 5 with 3 samples of 16 bits gives
  // (5*3*16+7)/8 = 30 bytes.
  const size_t rowBytes =
      (size_t{layout.width} * samplesPerPlanePixel * layout.bitsPerSample + 7) / 8;
  const size_t tileRowBytes =
      (size_t{layout.tileSide} * samplesPerPlanePixel * layout.bitsPerSample + 7) / 8;
  const size_t pixelBytes = samplesPerPlanePixel * layout.bitsPerSample / 8;
  // Zeroing first is what keeps the parts past the right and bottom edges at 0.
  std::fill(tile.begin(), tile.end(), 0);
  for (uint32_t y = 0; y < layout.tileSide && top + y < layout.height; ++y) {
    // This clips the tile at the right edge. With width 20, tileSide 16 and left 16, it copies 4
    // pixels and leaves 12 as zeros.
    const uint32_t columns = std::min(layout.tileSide, layout.width - left);
    std::copy_n(plane + (top + y) * rowBytes + left * pixelBytes, columns * pixelBytes,
                tile.begin() + y * tileRowBytes);
  }
}

}  // namespace

bool WriteTestTiff(const std::filesystem::path& path, const TiffLayout& layout,
                   const std::vector<uint8_t>& samples) {
  // If TIFFOpen fails the pointer is null, and the deleter is never called.
  std::unique_ptr<TIFF, Closer> tif(TIFFOpen(path.c_str(), "w"));
  if (!tif || !SetTags(tif.get(), layout)) return false;
  const bool separate = layout.planarConfig == PLANARCONFIG_SEPARATE;
  // Separate planes are written one after another, each with one sample per pixel. Contiguous data
  // is a single plane holding all samples.
  const int planes = separate ? layout.samplesPerPixel : 1;
  const int samplesPerPlanePixel = separate ? 1 : layout.samplesPerPixel;
  const size_t rowBytes =
      (size_t{layout.width} * samplesPerPlanePixel * layout.bitsPerSample + 7) / 8;
  const size_t planeBytes = rowBytes * layout.height;
  std::vector<uint8_t> copy;  // libtiff may encode in place
  for (int plane = 0; plane < planes; ++plane) {
    // The input must hold `planes` blocks of planeBytes each. There is no size check, so a short
    // vector is read past its end.
    const uint8_t* planeStart = samples.data() + plane * planeBytes;
    if (layout.tileSide > 0) {
      // Tiles have a fixed size even at the edges, so the buffer is sized once by libtiff.
      copy.resize(TIFFTileSize(tif.get()));
      for (uint32_t top = 0; top < layout.height; top += layout.tileSide) {
        for (uint32_t left = 0; left < layout.width; left += layout.tileSide) {
          FillTile(layout, planeStart, left, top, samplesPerPlanePixel, copy);
          if (TIFFWriteTile(tif.get(), copy.data(), left, top, 0, plane) < 0) return false;
        }
      }
    } else {
      for (uint32_t y = 0; y < layout.height; ++y) {
        // Each row is copied into the scratch buffer so that encoding never touches the caller's
        // samples.
        copy.assign(planeStart + y * rowBytes, planeStart + (y + 1) * rowBytes);
        if (TIFFWriteScanline(tif.get(), copy.data(), y, plane) < 0) return false;
      }
    }
  }
  // Writing the directory completes the image. The Closer then closes the file when `tif` leaves
  // scope.
  return TIFFWriteDirectory(tif.get());
}

std::string TiffOfEntries(std::vector<TiffEntry> entries, const std::string& data) {
  // The byte-order mark and magic of a little-endian TIFF. The next four bytes are the first
  // directory's offset.
  std::string out = std::string("II*\0", 4);
  // Writes `value` in little-endian order, lowest byte first, truncated to `bytes` bytes.
  const auto put = [](std::string& to, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to += static_cast<char>(value >> (8 * i));
  };
  // The directory starts after the data, rounded up to an even offset. With 7 bytes of data it is
  // at 8+7+1 = 16, and the resize below pads the gap with one zero.
  const uint32_t directory = kTiffDataOffset + static_cast<uint32_t>(data.size() + data.size() % 2);
  put(out, directory, 4);
  out += data;
  out.resize(directory, '\0');
  // TIFF directories list entries in ascending tag order, which is why callers may pass them in
  // any order.
  std::sort(entries.begin(), entries.end(),
            [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
  put(out, entries.size(), 2);
  std::string values;
  // Out-of-line values come right after the directory: the 2-byte count, 12 bytes per entry and
  // the 4-byte next-directory offset.
  const size_t valuesAt = directory + 2 + entries.size() * 12 + 4;
  for (const TiffEntry& entry : entries) {
    // Only SHORT is packed in 2 bytes. Any other type gets 4.
    const int size = entry.type == TIFF_SHORT ? 2 : 4;
    put(out, entry.tag, 2);
    put(out, entry.type, 2);
    put(out, entry.values.size(), 4);
    std::string packed;
    for (const uint32_t value : entry.values) put(packed, value, size);
    // Values of up to 4 bytes sit inside the entry, padded with zeros. Three SHORTs take 6 bytes,
    // so their offset goes in the entry instead and the bytes go after the directory.
    if (packed.size() <= 4) {
      packed.resize(4, '\0');
      out += packed;
    } else {
      put(out, valuesAt + values.size(), 4);
      values += packed;
    }
  }
  // A next-directory offset of 0 ends the chain after this single directory.
  put(out, 0, 4);
  return out + values;
}

std::string Deflated(const std::string& raw) {
  // compressBound is zlib's worst-case size, so one call always has room. A failure gives an empty
  // string.
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::string ZstdZeros(uint64_t bytes) {
  constexpr uint64_t kBlock = 128 * 1024;
  // Magic number; no content size, no checksum; a window of 128 KiB.
  std::string out("\x28\xb5\x2f\xfd\x00\x38", 6);
  do {
    const uint64_t size = std::min(bytes, kBlock);
    bytes -= size;
    // This is a Zstandard block header of 3 bytes: size above bit 3, type 1 (a run) in bits 1 and
    // 2, and the last-block flag in bit 0. For 200 KiB, the first block has 131072 bytes and no
    // flag, and the second has 73728 bytes with the flag set. A count of 0 still makes one empty
    // last block.
    const uint32_t header = static_cast<uint32_t>(size << 3 | 1 << 1 | (bytes == 0 ? 1 : 0));
    // The fourth byte is the single byte that the run repeats.
    out += {static_cast<char>(header), static_cast<char>(header >> 8),
            static_cast<char>(header >> 16), '\0'};
  } while (bytes > 0);
  return out;
}

// The strip is one block of rows (rows per strip equals height). The file holds at most 70 data
// bytes, so a larger stripBytes declares bytes the file lacks. A stripOffset of 0 points to the
// data.
std::string TinyTiff::Bytes() const {
  return TiffOfEntries(
      {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {width}},
       {TIFFTAG_IMAGELENGTH, TIFF_LONG, {height}},
       {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, {8}},
       {TIFFTAG_COMPRESSION, TIFF_SHORT, {compression}},
       {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_MINISBLACK}},
       {TIFFTAG_STRIPOFFSETS, TIFF_LONG, {stripOffset ? stripOffset : kTiffDataOffset}},
       {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {1}},
       {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {height}},
       {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, {stripBytes}}},
      std::string(std::min<uint32_t>(stripBytes, 70), '\x55'));
}

}  // namespace orvessa::test
