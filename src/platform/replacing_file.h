// Saves that lose nothing: a file is written under a temporary name in the
// folder of its target and renamed over the target only once every byte is
// written, flushed and closed. On any failure the temporary file is removed
// and whatever was there before stays as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kd {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // aborts a file that was not committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file beside `path`. False (nothing created) when
  // the folder cannot take a new file, or when `path` leads to something
  // that is not a regular file (a folder, a FIFO, a device, also through a
  // link): such a thing is never replaced, nor is a file that may not be
  // written. A dangling link may be replaced.
  bool Open(const std::string& path);
  // Appends bytes; false once any write has failed (the failure sticks, so
  // a streaming writer may check only at the end).
  bool Write(std::span<const uint8_t> bytes);
  // Flushes, closes and renames over the target; false (and aborted) when
  // anything failed since Open. The target itself is never opened: a link
  // there is replaced, not followed.
  bool Commit();
  // Removes the temporary file; the target is left untouched.
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  // Whether a file stood under the target's name when Open looked.
  bool ReplacesExisting() const { return replacesExisting_; }
  // The temporary file while open, for tests.
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  int fd_ = -1;
  bool failed_ = false;
  bool replacesExisting_ = false;
  std::string target_, temporary_;
};

// The whole buffer in one go: Open, Write, Commit.
bool ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes);

// Whether a file could be saved under `path` now: a temporary file is made
// in its folder and removed again. The target is not touched.
bool CanReplaceFile(const std::string& path);

// Test hook: the write call that ReplacingFile uses (nullptr restores
// write(2)), so that tests can make every write fail as a full disk does.
using WriteCall = ssize_t (*)(int fd, const void* bytes, size_t count);
void SetReplacingFileWriteCall(WriteCall call);

}  // namespace kd
