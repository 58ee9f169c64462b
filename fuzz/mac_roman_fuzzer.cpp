/*
 * Decodes the bytes as UTF-8, with invalid sequences becoming replacement characters, and converts
 * the text to Mac Roman.
 */
#include <QString>
#include <cstddef>
#include <cstdint>

#include "framework/text/mac_roman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  orvessa::framework::ToMacRoman(text);
  return 0;
}
