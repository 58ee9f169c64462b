#pragma once

#include "framework/picture.h"

namespace orvessa::framework {

// The control kinds a stored layout can hold, and the Qt class each becomes:
// Label QLabel, PushButton and BevelButton QPushButton, CheckBox QCheckBox, PopupMenu QComboBox,
// TextField QLineEdit, TextArea QPlainTextEdit, ProgressBar ProgressBar (a QProgressBar), TabPanel
// TabPanel, Timer QTimer.
enum class ControlKind {
  Label,
  PushButton,
  BevelButton,
  CheckBox,
  PopupMenu,
  TextField,
  TextArea,
  ProgressBar,
  TabPanel,
  Timer
};

// The window edges a control keeps its distance to when the window changes size. Locked to
// both opposite edges, it grows with the window.
enum EdgeLock : unsigned {
  kLockLeft = 1u << 0,
  kLockTop = 1u << 1,
  kLockRight = 1u << 2,
  kLockBottom = 1u << 3,
  kLockAll = kLockLeft | kLockTop | kLockRight | kLockBottom,
};

// The layouts give text sizes in pixels of a screen with 72 of them to the inch; this desktop
// draws 96 to the inch, so text drawn that many pixels high is three quarters as many points,
// rounded down: 11 gives 8, 12 gives 9.
constexpr int PointsForStoredTextSize(int pixels) {
  return pixels * 72 / 96;
}

// One row of a window's control table. Positions are pixels from the top-left corner of the
// window's content area, also for controls on a tab panel's page.
struct ControlSpec {
  ControlKind kind;
  const char* name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Caption, label or field text. A tab panel's tab captions, separated by "\r".
  const char* text = "";
  // As the layouts store it: pixels at 72 to the inch (see PointsForStoredTextSize); 0 keeps
  // the platform's size.
  int fontSize = 0;
  bool bold = false;
  bool enabled = true;
  bool visible = true;
  // Check box: 1 ticked. Progress bar: its value. Tab panel: the selected page, counted from 0.
  // Timer: its mode, 0 off, 1 a single firing, 2 repeated firings.
  int value = 0;
  // Progress bar: its maximum. Timer: its period in milliseconds.
  int maximum = 100;
  // Text fields only.
  bool readOnly = false;
  // Labels: the text wraps over several lines.
  bool multiline = false;
  // Push buttons: pressed by the Return key.
  bool isDefault = false;
  // 0: on the window; n: on page n (from 1) of the tab panel made last before it.
  int page = 0;
  unsigned locks = kLockLeft | kLockTop;
  // Bevel buttons: the icon, fetched when the control is made.
  Picture (*icon)() = nullptr;
};

}  // namespace orvessa::framework
