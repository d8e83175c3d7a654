// The temporary file is made with O_EXCL under a hidden name that no 8.3
// search lists and no user file can hold, so it never meets another file;
// rename() then swaps it in at once, so that a reader, a crash or a hang-up
// sees either the old file or the whole new one.
#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/backend.h"
#include "platform/platform_state.h"

namespace kd {

namespace {

constexpr int CreationAttempts = 64;

std::atomic<WriteCall>& writeCall = Platform.ReplacingFiles.Write;

ssize_t CallWrite(int fd, const void* bytes, size_t count) {
  const WriteCall call = writeCall.load();
  return call != nullptr ? call(fd, bytes, count) : ::write(fd, bytes, count);
}

// The folder part of a path with its trailing '/', empty for the current folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryName(const std::string& folder, unsigned attempt) {
  char name[64];
  std::snprintf(name, sizeof name, ".kosmodyn-%ld-%u-%u.tmp", static_cast<long>(getpid()),
                Platform.ReplacingFiles.Temporaries.fetch_add(1), attempt);
  return folder + name;
}

// Makes the new file's name durable; a folder that refuses is no failure of
// the save, which has already taken place.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

ReplacingFile::~ReplacingFile() { Abort(); }

bool ReplacingFile::Open(const std::string& path) {
  Abort();
  if (path.empty() || path.back() == '/') {
    errno = EISDIR;
    return false;
  }
  // What the name leads to now: a regular file or nothing (a dangling link
  // included) may be replaced; a folder, FIFO or device (or a link to one) is
  // not a file that the program saves.
  struct stat info {};
  replacesExisting_ = stat(path.c_str(), &info) == 0;
  if (replacesExisting_) {
    if (!S_ISREG(info.st_mode)) {
      errno = S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
      return false;
    }
    // A file the user made read-only stays protected, as it was when saves
    // opened it for writing.
    if (access(path.c_str(), W_OK) != 0) return false;
  }
  const std::string folder = FolderOf(path);
  for (unsigned attempt = 0; attempt < CreationAttempts; ++attempt) {
    const std::string temporary = TemporaryName(folder, attempt);
    // 0666 as any new file gets it: the umask takes away what the user wants kept.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      failed_ = false;
      target_ = path;
      temporary_ = temporary;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplacingFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return false;
  const uint8_t* next = bytes.data();
  size_t left = bytes.size();
  while (left > 0 && !failed_) {
    const ssize_t written = CallWrite(fd_, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;  // a file that takes nothing is full
      failed_ = true;
      break;
    }
    next += written;
    left -= static_cast<size_t>(written);
  }
  return !failed_;
}

bool ReplacingFile::Commit() {
  if (fd_ < 0) return false;
  // A full disk or a quota may only show when the data reaches the disk.
  if (fsync(fd_) != 0) failed_ = true;
  if (close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (!failed_ && !CurrentBackend().StoreFile(temporary_)) failed_ = true;
  if (failed_ || rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    unlink(temporary_.c_str());
    temporary_.clear();
    errno = error;
    return false;
  }
  temporary_.clear();
  SyncFolder(FolderOf(target_));
  return true;
}

void ReplacingFile::Abort() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    const int error = errno;  // what made the caller give up is what it may report
    unlink(temporary_.c_str());
    temporary_.clear();
    errno = error;
  }
  failed_ = false;
}

bool ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
  ReplacingFile file;
  return file.Open(path) && file.Write(bytes) && file.Commit();
}

bool CanReplaceFile(const std::string& path) {
  ReplacingFile file;
  return file.Open(path);  // the destructor removes the empty temporary file
}

void SetReplacingFileWriteCall(WriteCall call) { writeCall.store(call); }

}  // namespace kd
