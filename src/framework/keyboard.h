#pragma once

namespace orvessa::framework {

// The platform's virtual key code of the Escape key.
inline constexpr int kEscapeKeyCode = 53;

// The keyboard's asynchronous key state. Qt tells key states only through events, so an
// application-wide filter follows presses and releases of the watched keys as they pass.
class Keyboard {
 public:
  // Starts following the keyboard, once; later calls do nothing. Needs the QApplication.
  static void Watch();

  // Whether the key of that virtual key code is held down for the windows beneath any modal
  // one. A press that began while a modal window (a chooser, a message) was in front belongs to
  // that window: the key reads as up until it is let go and pressed again. Only Escape is
  // followed; every other key reads as up.
  static bool AsyncKeyDown(int keyCode);

  // How many presses of Escape have begun so far, auto-repeats not counted: a window that
  // notes it when it opens can tell a new press from one held since before.
  static unsigned EscapePresses();
};

}  // namespace orvessa::framework
