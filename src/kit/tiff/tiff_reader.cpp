#include "kit/tiff/tiff_reader.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/file_bytes.h"
#include "framework/orientation.h"
#include "framework/picture_limits.h"
#include "kit/tiff/tiff_diagnostics.h"
#include "kit/tiff/tiff_handle.h"
#include "kit/tiff/tiff_own_samples.h"
#include "kit/tiff/tiff_strile_check.h"

namespace orvessa::kit {

using framework::Picture;

namespace {

// The file's bytes as libtiff reads them: through read and seek, or mapped as a whole (libtiff
// 4.5 misreads uncompressed tiles through plain reads, so the map is what it mostly uses).
struct ByteSource {
  std::span<const uint8_t> bytes;
  uint64_t position = 0;
};

ByteSource& SourceOf(thandle_t handle) {
  return *static_cast<ByteSource*>(handle);
}

tmsize_t ReadBytes(thandle_t handle, void* out, tmsize_t count) {
  ByteSource& source = SourceOf(handle);
  if (count < 0 || source.position >= source.bytes.size()) return 0;
  const uint64_t taken =
      std::min<uint64_t>(static_cast<uint64_t>(count), source.bytes.size() - source.position);
  std::memcpy(out, source.bytes.data() + source.position, taken);
  source.position += taken;
  return static_cast<tmsize_t>(taken);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  ByteSource& source = SourceOf(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = source.position;
  if (whence == SEEK_END) base = source.bytes.size();
  const auto signedOffset = static_cast<int64_t>(offset);
  if (signedOffset < 0 && static_cast<uint64_t>(-signedOffset) > base)
    return static_cast<toff_t>(-1);
  source.position = base + offset;
  return source.position;
}

int CloseNothing(thandle_t) {
  return 0;
}

toff_t Size(thandle_t handle) {
  return SourceOf(handle).bytes.size();
}

int Map(thandle_t handle, void** base, toff_t* size) {
  const ByteSource& source = SourceOf(handle);
  // libtiff only reads through the map, but declares it writable.
  *base = const_cast<uint8_t*>(source.bytes.data());
  *size = source.bytes.size();
  return 1;
}

void Unmap(thandle_t, void*, toff_t) {}

TiffHandle OpenBytes(ByteSource& source, const TiffDiagnostics& diagnostics) {
  return TiffHandle(TIFFClientOpenExt("bytes", "r", &source, ReadBytes, WriteNothing, Seek,
                                      CloseNothing, Size, Map, Unmap, diagnostics.Options()));
}

// libtiff stops walking a directory chain at a loop or a bad offset and keeps the directories
// it got so far; such a chain marks a damaged file, which we refuse whole.
bool DirectoryChainEndsCleanly(TIFF* tif) {
  const tdir_t count = TIFFNumberOfDirectories(tif);
  const bool clean = count > 0 && TIFFSetDirectory(tif, count - 1) && TIFFLastDirectory(tif);
  return TIFFSetDirectory(tif, 0) && clean;
}

// libtiff's RGBA conversion premultiplies unassociated alpha and marks pixels transparent; we
// want the colour samples exactly as stored, so the extra samples are declared meaningless.
void IgnoreExtraSamples(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0) {
    const std::vector<uint16_t> unspecified(count, EXTRASAMPLE_UNSPECIFIED);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, unspecified.data());
  }
}

// libtiff packs a pixel as 0xAABBGGRR; a picture holds 0xffRRGGBB.
void AbgrToPicturePixels(uint32_t* pixels, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    pixels[i] = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
  }
}

Picture DecodeCurrentPage(TIFF* tif, uint64_t fileSize, framework::CodecDiagnostics* diagnostics) {
  uint32_t width = 0;
  uint32_t height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
      !framework::WithinPictureLimits(width, height)) {
    if (diagnostics) diagnostics->Note(framework::kBeyondPictureLimits);
    return {};
  }
  if (!StrilesCanHoldThePicture(tif, fileSize, diagnostics)) return {};
  if (NeedsOwnSampleDecoding(tif)) {
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    const Picture stored = DecodeOwnSamples(tif, diagnostics);
    return stored.IsNull() ? stored : framework::ApplyOrientation(stored, orientation);
  }
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) {
    if (diagnostics) diagnostics->Note(message);
    return {};
  }
  IgnoreExtraSamples(tif);

  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tif, /*stop on error*/ 1, message)) {
    if (diagnostics) diagnostics->Note(message);
    return {};
  }
  // Rows come out in the order they are stored; ApplyOrientation then turns the picture upright
  // for all eight orientations (libtiff's own handling only flips).
  const int orientation = image.orientation;
  image.req_orientation = image.orientation;

  Picture picture(static_cast<int>(width), static_cast<int>(height));
  // A 32-bit picture's rows have no padding, so its pixels are the raster libtiff fills.
  const bool decoded = !picture.IsNull() && picture.Stride() == picture.Width() &&
                       TIFFRGBAImageGet(&image, picture.Row(0), width, height);
  TIFFRGBAImageEnd(&image);
  if (!decoded) return {};
  AbgrToPicturePixels(picture.Row(0), int64_t{width} * height);
  return framework::ApplyOrientation(picture, orientation);
}

}  // namespace

Picture ReadTiff(std::span<const uint8_t> bytes, bool headerOnly,
                 framework::CodecDiagnostics* diagnostics) {
  // The object of a header-only read carries no picture.
  if (headerOnly) return {};
  const TiffDiagnostics libraryMessages(diagnostics);
  ByteSource source{bytes};
  TiffHandle tif = OpenBytes(source, libraryMessages);
  if (!tif) return {};
  if (!DirectoryChainEndsCleanly(tif.get())) {
    if (diagnostics) diagnostics->Note("damaged directory chain");
    return {};
  }
  return DecodeCurrentPage(tif.get(), bytes.size(), diagnostics);
}

Picture ReadTiffFile(const framework::FolderItem& file, bool headerOnly) {
  const std::filesystem::path& path = file.Path();
  if (headerOnly) return {};
  const framework::SourceBytes source = framework::ReadSourceFile(path);
  return source ? ReadTiff(source.Bytes(), headerOnly) : Picture();
}

}  // namespace orvessa::kit
