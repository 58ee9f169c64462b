#pragma once

namespace orvessa::framework {

// Hands control to the event loop for a moment: pending events are handled, windows repaint
// and key presses are seen.
void RuntimeBackgroundTask();

}  // namespace orvessa::framework
