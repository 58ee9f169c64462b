#pragma once

namespace orvessa::framework {

// Where a window opens: the platform's default position, or centred over the dialog owner
// (dialog_owner.h).
enum class Placement { PlatformDefault = 0, CentredOverOwner = 3 };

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
  // A dialog belongs to the dialog owner, when there is one: the window manager keeps it in
  // front of that window.
  bool dialog = false;
};

}  // namespace orvessa::framework
