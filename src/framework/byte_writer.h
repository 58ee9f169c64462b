/*
 * Builds a byte buffer field by field, each field's bytes in the order its method names; Data
 * exposes the buffer as it stands and Clear empties it for reuse.
 */
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvessa::framework {

// Appends fixed-size fields of either byte order to a growing buffer.
class ByteWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16BE(uint16_t value) { Put(value, 2, true); }
  void U32BE(uint32_t value) { Put(value, 4, true); }
  void U16LE(uint16_t value) { Put(value, 2, false); }
  void U32LE(uint32_t value) { Put(value, 4, false); }
  void Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  // Appends the low count bytes of value: U32LE(0x12345678) appends 78 56 34 12, and U16BE(0x1234)
  // appends 12 34.
  void Put(uint32_t value, int count, bool bigEndian) {
    for (int i = 0; i < count; ++i) {
      const int shift = 8 * (bigEndian ? count - 1 - i : i);
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace orvessa::framework
