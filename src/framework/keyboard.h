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

  // Whether the key of that virtual key code is down at this moment. Only Escape is followed;
  // every other key reads as up.
  static bool AsyncKeyDown(int keyCode);
};

}  // namespace orvessa::framework
