#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvessa::framework {

enum class ByteOrder { kBigEndian, kLittleEndian };

// Reads fixed-size fields of either byte order from a buffer: U16()/U32() in the order the
// reader was made with (for formats that say their order in the file), the BE/LE forms in the
// order they name. A read past the end yields 0 and leaves the reader failed for good, so a
// parser may read a whole header and test Ok() once.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0,
                      ByteOrder order = ByteOrder::kBigEndian)
      : bytes_(bytes), position_(position), order_(order), ok_(position <= bytes.size()) {}

  bool Ok() const { return ok_; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

  uint8_t U8() { return static_cast<uint8_t>(Take(1, order_)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2, order_)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4, order_)); }
  uint16_t U16BE() { return static_cast<uint16_t>(Take(2, ByteOrder::kBigEndian)); }
  uint32_t U32BE() { return static_cast<uint32_t>(Take(4, ByteOrder::kBigEndian)); }
  int16_t I16BE() { return static_cast<int16_t>(U16BE()); }
  uint16_t U16LE() { return static_cast<uint16_t>(Take(2, ByteOrder::kLittleEndian)); }
  uint32_t U32LE() { return static_cast<uint32_t>(Take(4, ByteOrder::kLittleEndian)); }
  int32_t I32LE() { return static_cast<int32_t>(U32LE()); }

  // The next count bytes, or an empty span (and a failed reader) when fewer remain.
  std::span<const uint8_t> Bytes(size_t count) {
    if (!Has(count)) return {};
    auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }
  void Skip(size_t count) {
    if (Has(count)) position_ += count;
  }
  void SkipToEven() {
    if (position_ % 2 != 0) Skip(1);
  }

 private:
  bool Has(size_t count) {
    if (ok_ && count <= bytes_.size() - position_) return true;
    ok_ = false;
    return false;
  }
  uint64_t Take(size_t count, ByteOrder order) {
    if (!Has(count)) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint64_t byte = bytes_[position_ + i];
      value |= order == ByteOrder::kLittleEndian ? byte << (8 * i) : byte << (8 * (count - 1 - i));
    }
    position_ += count;
    return value;
  }

  std::span<const uint8_t> bytes_;
  size_t position_;
  ByteOrder order_;
  bool ok_;
};

}  // namespace orvessa::framework
