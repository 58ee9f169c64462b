#pragma once

#include <stdexcept>

namespace orvessa::framework {

// The failures that the framework raises where a platform call cannot be carried out. The
// program's own routines catch them at the places that report "application error ..." texts.
struct NilObjectException : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct OutOfBoundsException : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct IOException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace orvessa::framework
