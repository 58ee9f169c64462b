#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/operation_table.h"

namespace orvessa::engine::test {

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

// The bytes of every file below a folder, by path relative to it.
std::map<std::string, std::string> FileContents(const std::filesystem::path& root);

// Every entry below a folder, by path relative to it, folders with a trailing "/".
std::vector<std::string> TreeEntries(const std::filesystem::path& root);

}  // namespace orvessa::engine::test
