#pragma once

namespace orvessa::framework {

// Where a window opens: the platform's default position, or centred over the program's window
// in front of it, for which it then stays in front.
enum class Placement { PlatformDefault = 0, CentredOverFrontWindow = 3 };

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
  Placement placement = Placement::PlatformDefault;
};

}  // namespace orvessa::framework
