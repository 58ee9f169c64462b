#pragma once

#include <string>
#include <vector>

#include "kit/operation_table.h"

namespace orvessa::test {

// Puts small stand-ins into the plug-in operation table for as long as it lives, and gives the
// table of the run back afterwards. The JPEG reader makes a 4x3 picture of a file whose bytes
// start with "picture" (nothing of any other); the JPEG writer writes "jpeg <quality>"; the
// picture operations record their calls and turn, mirror and grey-scale for real.
class StandInKit {
 public:
  StandInKit();
  ~StandInKit();
  StandInKit(const StandInKit&) = delete;
  StandInKit& operator=(const StandInKit&) = delete;

  kit::OperationTable& Table() { return kit::Operations(); }
  // "HMirror", "VMirror", "Rotate180", "Rotate270", "GrayScale 3", in the order called.
  std::vector<std::string> Calls;

 private:
  kit::OperationTable saved_;
};

}  // namespace orvessa::test
