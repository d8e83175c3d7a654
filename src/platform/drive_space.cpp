// Free space of the current drive as the 32-bit figure of the PC.
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>

#include "platform/system.h"

namespace kd {

int32_t DiskFree() {
  if (const char* figure = std::getenv("KOSMODYN_FREE_BYTES")) {
    char* end = nullptr;
    const long long value = std::strtoll(figure, &end, 10);
    if (end == figure) return -1;
    return static_cast<int32_t>(std::clamp<long long>(value, -1, INT32_MAX));
  }
  struct statvfs info {};
  if (statvfs(".", &info) != 0) return -1;
  const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  return static_cast<int32_t>(std::min<unsigned long long>(bytes, INT32_MAX));
}

}  // namespace kd
