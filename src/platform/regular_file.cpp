#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kd {

namespace {

int RefusalError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

}  // namespace

int OpenRegularFileForReading(const std::string& path) {
  // Looked at first, so that a device is not even opened (opening some has
  // effects of its own).
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = RefusalError(info.st_mode);
    return -1;
  }
  // O_NONBLOCK: should the name become a FIFO in between, open() returns
  // at once instead of waiting for a writer; fstat then refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISREG(info.st_mode) ? errno : RefusalError(info.st_mode);
    close(fd);
    errno = error;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

NamedEntry LookUpEntry(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return NamedEntry::Inaccessible;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? NamedEntry::Missing : NamedEntry::Inaccessible;
  }
  if (S_ISDIR(info.st_mode)) return NamedEntry::Folder;
  return S_ISREG(info.st_mode) ? NamedEntry::File : NamedEntry::Missing;
}

}  // namespace kd
