// Date and time of day from the backend's clock (virtual when headless).
#include <ctime>

#include "platform/backend.h"
#include "platform/system.h"

namespace kd {

namespace {

// The backend gives local time as milliseconds since 1970: split it as UTC.
tm LocalNow(int& milliseconds) {
  const int64_t now = CurrentBackend().NowMilliseconds();
  int64_t seconds = now / 1000;
  milliseconds = static_cast<int>(now % 1000);
  if (milliseconds < 0) {
    milliseconds += 1000;
    --seconds;
  }
  const time_t stamp = static_cast<time_t>(seconds);
  tm parts{};
  gmtime_r(&stamp, &parts);
  return parts;
}

}  // namespace

DateOfDay GetDate() {
  int milliseconds = 0;
  const tm parts = LocalNow(milliseconds);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_wday};
}

TimeOfDay GetTime() {
  int milliseconds = 0;
  const tm parts = LocalNow(milliseconds);
  return {parts.tm_hour, parts.tm_min, parts.tm_sec, milliseconds / 10};
}

}  // namespace kd
