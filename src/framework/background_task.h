#pragma once

namespace orvessa::framework {

// Hands control to the event loop: pending events are handled, windows repaint and key presses
// are seen. A loop may call it for every step however short the steps are: the event loop runs
// at the first call after ResetBackgroundTaskPacing(), then again only once
// kBackgroundTaskPauseMs has passed since it last ran; the calls in between return at once.
void RuntimeBackgroundTask();

// The next RuntimeBackgroundTask() runs the event loop whatever the time. A long loop calls it
// as it begins, so that its first step sees what came before it (a key pressed, a click).
void ResetBackgroundTaskPacing();

// Well under a frame of the screen and far below what a user notices from a key press, yet long
// enough that the event loop's own cost is small against a step of a few microseconds.
inline constexpr int kBackgroundTaskPauseMs = 2;

}  // namespace orvessa::framework
