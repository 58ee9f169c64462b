#pragma once

#include <signal.h>

#include <filesystem>

namespace orvessa::framework {

// Files that a SIGINT, SIGTERM or SIGHUP removes before the process ends as that signal's
// default action ends it. A signal the process ignored when the first file was entered (a run
// started with nohup) stays ignored, and one it already handles itself keeps its handler.
//
// Create or remove a file and enter or drop its name within one SignalsHeld scope, so that
// no signal comes between the two.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  // True once a signal is ending the process: create nothing more.
  bool ProcessEnding() const;

 private:
  sigset_t previous_;
};

// The ticket for DropRemovalOnSignal; -1 when the table is full, and the file is then left to
// the next write into its folder.
int RemoveOnSignal(const std::filesystem::path& file);
void DropRemovalOnSignal(int ticket);

}  // namespace orvessa::framework
