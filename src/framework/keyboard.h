#pragma once

namespace orvessa::framework {

// The platform's virtual key code of the Escape key.
inline constexpr int kEscapeKeyCode = 53;

// The keyboard's asynchronous key state. Qt tells key states only through events, so an
// application-wide filter follows presses and releases of the watched keys as they pass.
//
// A held key repeats. The X server sends each repeat as a release and a press with the same
// time stamp, and Qt marks only some of those pairs as auto-repeats: the filter takes a press
// stamped within a moment of the release before it for a repeat too. Repeated presses of Escape
// are kept from every window, so a dialog that closes on Escape (a platform message box
// included) stays while the key is held.
class Keyboard {
 public:
  // Starts following the keyboard, once; later calls do nothing. Needs the QApplication.
  static void Watch();

  // Whether the key of that virtual key code is held down for the windows beneath any modal
  // one. A press that began while a modal window (a chooser, a message) was in front belongs to
  // that window: the key reads as up until it is let go and pressed again. Only Escape is
  // followed; every other key reads as up.
  static bool AsyncKeyDown(int keyCode);

  // How many presses of Escape have begun so far, repeats not counted: a window that notes it
  // when it opens can tell a new press from one held since before.
  static unsigned EscapePresses();

  // Of those, the presses that began while no modal window was in front, the ones that
  // AsyncKeyDown reports.
  static unsigned UnmodalEscapePresses();
};

}  // namespace orvessa::framework
