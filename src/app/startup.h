#pragma once

namespace orvessa::app {

// Gives every window the program's icon, and names the desktop entry the windows belong to.
void IntroduceToDesktop();

// The program from its entry to the end of the event loop; the result is the exit status.
int RunProgram(int argc, char** argv);

}  // namespace orvessa::app
