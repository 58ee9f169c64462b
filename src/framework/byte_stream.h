#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace orvessa::framework {

// The next bytes of a source read in order: as many as fit into `out` or are left, 0 at its end
// and after an error. A decoder calls it from inside its C library, so it must not throw.
using ByteStream = std::function<size_t(std::span<uint8_t> out)>;

}  // namespace orvessa::framework
