#pragma once

namespace orvessa::framework {

// Asks between the steps of a long loop whether the user pressed Escape: the key is held down
// now, or a press began and ended since the last question. Without the second, a short press
// made while one step ran would pass unseen, its release handled in the same turn of the event
// loop as its press. Presses made before the poll was made are not seen; like
// Keyboard::AsyncKeyDown, it sees only presses that began while no modal window was in front.
class EscapePoll {
 public:
  EscapePoll();

  bool Pressed();

 private:
  unsigned seen_;
};

}  // namespace orvessa::framework
