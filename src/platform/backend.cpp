/*
 * Keeps the backend in use and the window backend's factory in the shared Platform state, and
 * gives the real clock's local time.
 */
#include "platform/backend.h"

#include <chrono>
#include <ctime>

#include "platform/backend_choice.h"
#include "platform/platform_state.h"

namespace kd {

Backend& CurrentBackend() { return *Platform.Backends.Current; }

int64_t LocalTimeMilliseconds() {
  // The UTC milliseconds shifted by the zone's offset at this moment.
  using namespace std::chrono;
  const int64_t utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const time_t seconds = static_cast<time_t>(utc / 1000);
  tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is in seconds east of UTC, summer time included: one hour east adds 3600000 ms.
  return utc + int64_t{local.tm_gmtoff} * 1000;
}

void UseBackend(Backend* backend) {
  BackendState& backends = Platform.Backends;
  // Current must never become null, because CurrentBackend dereferences it unchecked.
  backends.Current = backend != nullptr ? backend : &backends.Quiet;
}

void RegisterWindowBackend(BackendFactory factory) { Platform.Backends.WindowFactory = factory; }

BackendFactory WindowBackendFactory() { return Platform.Backends.WindowFactory; }

}  // namespace kd
