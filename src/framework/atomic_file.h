#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>

namespace orvessa::framework {

// Writes a file so that nobody ever finds it half-written. The bytes go to an unnamed file in
// the target's folder (a hidden temporary where the file system has no unnamed files); Commit()
// moves it over the target in one step. A write that fails, or an AtomicFile destroyed without
// Commit(), removes the temporary, so an earlier file of the target's name stays whole. The
// target itself is never opened for writing.
//
// Replacing keeps what the user set: the new file gets the permissions of the one it replaces,
// and a file the user may not write is not replaced at all. A symbolic link where the target
// goes is replaced itself, as rename() replaces it: a write never lands in the file a link
// names, which may be anyone's (a link planted in a shared folder, or one back to a source).
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False when the temporary could not be created (no folder, no permission, no space) or the
  // target may not be replaced.
  bool IsOpen() const { return stream_ != nullptr; }
  // The temporary's stream, opened for binary writing; null when !IsOpen().
  std::FILE* Stream() const { return stream_; }

  // Flushes and closes the temporary and moves it over the target. False when any write,
  // the flush or the rename failed; the temporary is then gone and the target unchanged.
  bool Commit();

 private:
  int OpenTemporary(mode_t mode);
  void Discard();
  void ReleaseLock();
  bool GiveTemporaryAName();

  std::filesystem::path target_;
  std::filesystem::path folder_;
  std::filesystem::path temporary_;
  int removalTicket_ = -1;
  // A second descriptor of the temporary, holding its lock while it is written and named.
  int lock_ = -1;
  std::FILE* stream_ = nullptr;
};

}  // namespace orvessa::framework
