#include "framework/picture_file.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "framework/bmp/bmp_header.h"
#include "framework/bmp/bmp_reader.h"
#include "framework/bmp/bmp_writer.h"
#include "framework/exceptions.h"
#include "framework/pict/pict_reader.h"
#include "framework/pict/pict_writer.h"
#include "framework/png/png_writer.h"

namespace orvessa::framework {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  const auto size = std::filesystem::file_size(path, ec);
  if (!file || ec) return std::nullopt;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
  return bytes;
}

void RequirePicture(const Picture& picture) {
  if (picture.IsNull()) throw NilObjectException("Picture is nil");
}

}  // namespace

Picture OpenPicture(const FolderItem& file) {
  const auto bytes = ReadWholeFile(file.Path());
  if (!bytes) return {};
  return bmp::HasBmpMagic(*bytes) ? ReadBmp(*bytes) : ReadPict(*bytes);
}

bool SavePicture(const Picture& picture, const FolderItem& file, int formatCode, int) {
  RequirePicture(picture);
  const auto& target = file.Path();
  switch (formatCode) {
    case kSaveFormatPNG:
      return WritePng(picture, target);
    case kSaveFormatBMP:
      return WriteBmp(picture, target);
    default:
      return false;
  }
}

bool SaveAsPicture(const FolderItem& file, const Picture& picture, int formatCode) {
  RequirePicture(picture);
  const auto& target = file.Path();
  return formatCode == kSaveFormatPICT && WritePict(picture, target);
}

}  // namespace orvessa::framework
