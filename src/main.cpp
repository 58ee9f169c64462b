/*
 * Hands the command line to RunProgram and returns its result as the exit status.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
  return orvessa::app::RunProgram(argc, argv);
}
