#pragma once

namespace orvessa::framework {

// What every program that converts pictures sets up first, the window and the headless driver
// alike: memory kept for reuse between pictures, and a write over the user's file size limit
// (ulimit -f) failing as a full disk fails, logged and cleaned up, instead of SIGXFSZ ending the
// run without a word and leaving its temporary behind.
void PrepareProcess();

}  // namespace orvessa::framework
