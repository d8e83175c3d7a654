// The configuration bytes on arbitrary input: whatever a file holds, the
// performance index that the duration divides by stays above 0.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/screens/config.h"
#include "app/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kd::Kit().Colors = kd::ColorScheme{};
  kd::session.PerformanceIndex = 1000;
  kd::ApplyConfigurationBytes(std::span<const uint8_t>(data, size));
  if (kd::session.PerformanceIndex <= 0) std::abort();
  return 0;
}
