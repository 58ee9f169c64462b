#pragma once

#include <QString>
#include <string>

namespace orvessa::framework {

// The text in the Mac Roman encoding, one byte per character. Characters that Mac Roman
// lacks become "?".
std::string ToMacRoman(const QString& text);

}  // namespace orvessa::framework
