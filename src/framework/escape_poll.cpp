#include "framework/escape_poll.h"

#include "framework/background_task.h"
#include "framework/keyboard.h"

namespace orvessa::framework {

EscapePoll::EscapePoll() : seen_(Keyboard::UnmodalEscapePresses()) {}

bool EscapePoll::Pressed() {
  // The yield before a poll passes the event loop by when it ran a moment ago, so a key that
  // reads down may have been let go already: its release is let through before the answer. A key
  // that reads up needs no such care, as a press that waits is seen at a later question.
  if (Keyboard::AsyncKeyDown(kEscapeKeyCode)) {
    ResetBackgroundTaskPacing();
    RuntimeBackgroundTask();
  }
  const unsigned presses = Keyboard::UnmodalEscapePresses();
  const bool pressed = Keyboard::AsyncKeyDown(kEscapeKeyCode) || presses != seen_;
  seen_ = presses;
  return pressed;
}

}  // namespace orvessa::framework
