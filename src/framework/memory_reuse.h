#pragma once

namespace orvessa::framework {

// Called once at start: memory freed after one picture is kept for the next instead of being
// handed back to the system and faulted in afresh, which cost a third of a batch of
// two-megapixel files. Pictures larger than 32 MB still get memory of their own, returned
// when they go.
void KeepFreedMemoryForReuse();

}  // namespace orvessa::framework
