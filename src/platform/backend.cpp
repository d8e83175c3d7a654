#include "platform/backend.h"

#include <chrono>
#include <ctime>

#include "platform/backend_choice.h"

namespace kd {

namespace {

// Until start-up chooses a backend, input never arrives, delays return at
// once and the screen opens without being shown, so that drawing and
// console code can run (and be tested) without any backend.
class QuietBackend final : public Backend {
 public:
  bool IsHeadless() const override { return true; }
  bool OpenDisplay(std::string&) override { return true; }
  void Poll(bool) override {}
  void IdleMousePoll() override {}
  void Delay(int) override {}
  int64_t NowMilliseconds() override { return LocalTimeMilliseconds(); }
  void Flush() override {}
  void Close() override {}
};

QuietBackend quietBackend;
Backend* current = &quietBackend;
BackendFactory windowFactory = nullptr;

}  // namespace

Backend& CurrentBackend() { return *current; }

int64_t LocalTimeMilliseconds() {
  // The UTC milliseconds shifted by the zone's offset at this moment.
  using namespace std::chrono;
  const int64_t utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const time_t seconds = static_cast<time_t>(utc / 1000);
  tm local{};
  localtime_r(&seconds, &local);
  return utc + int64_t{local.tm_gmtoff} * 1000;
}

void UseBackend(Backend* backend) { current = backend != nullptr ? backend : &quietBackend; }

void RegisterWindowBackend(BackendFactory factory) { windowFactory = factory; }

BackendFactory WindowBackendFactory() { return windowFactory; }

}  // namespace kd
