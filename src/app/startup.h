#pragma once

namespace orvessa::app {

// The program from its entry to the end of the event loop; the result is the exit status.
int RunProgram(int argc, char** argv);

}  // namespace orvessa::app
