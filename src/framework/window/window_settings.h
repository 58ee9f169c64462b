#pragma once

namespace orvessa::framework {

// A window's own stored values, applied before its controls are made.
struct WindowSettings {
  int width = 0;
  int height = 0;
  int minWidth = 64;
  int minHeight = 64;
  int maxWidth = 32000;
  int maxHeight = 32000;
  const char* title = "";
  bool closeButton = true;
  bool minimizeButton = true;
  bool maximizeButton = false;
  bool resizeable = false;
};

}  // namespace orvessa::framework
