#pragma once

#include <string>

namespace orvessa::engine {

// The thirteen options that decide how one file is converted, under the names of the main
// window's controls that hold them (Quality is the window's property). The defaults are the
// values the window shows once it has opened, except Quality, which starts at 100 when the
// window is created. Texts are UTF-8, exactly as the pop-up rows read.
struct ConversionSettings {
  bool ConvertCB = true;
  std::string FormatMenue = "PNG";
  int Quality = 100;
  bool SizeCB = false;
  std::string SizeMenue = "Width";
  std::string SizeField = "1024";
  bool MirrorCB = false;
  std::string MirrorMenue = "Horizontal";
  bool RotateCB = false;
  std::string RotateMenue = "90\u00b0";
  bool RotateHWCB = false;
  bool RotateWHCB = false;
  bool DiscardColorCB = false;
};

}  // namespace orvessa::engine
