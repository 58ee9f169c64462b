#pragma once

namespace orvessa::framework {

// The platform's line end.
inline constexpr char kEndOfLine[] = "\n";

}  // namespace orvessa::framework
