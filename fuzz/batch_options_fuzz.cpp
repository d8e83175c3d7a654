// The option values that may come from files (a job list, a script) on
// arbitrary input: each parser accepts or ends with a usage Failure, never
// anything else, and what it accepts is within its limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/failure.h"
#include "batch/options.h"
#include "batch/potential_options.h"

namespace {

template <typename Parse>
void Try(Parse parse) {
  try {
    parse();
  } catch (const kd::batch::Failure& failure) {
    if (failure.Status != kd::batch::ExitUsage || std::string(failure.what()).find('\n') != std::string::npos)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Try([&] {
    const auto s = kd::batch::ParseSize(text);
    if (s.Width < 1 || s.Height < 1 || s.Width > kd::batch::LargestPictureSide ||
        s.Height > kd::batch::LargestPictureSide)
      std::abort();
  });
  Try([&] {
    const auto range = kd::batch::ParseSurveyRange(text);
    if (range.Count < 1 || range.Count > kd::batch::MaxSurveyCount || range.Index < 1 || range.Index > 24) std::abort();
    range.Value(range.Count - 1);
  });
  Try([&] {
    kd::SimulationParameters set = kd::DefaultParameters();
    float zoom = 1.0f;
    kd::batch::ApplyAssignment(set, zoom, text);
  });
  Try([&] { kd::batch::ParseFollow(text); });
  Try([&] { kd::batch::ParseStyle(text); });
  Try([&] { kd::batch::ParseIntegrator(text); });
  Try([&] { kd::batch::ParseFormat(text); });
  Try([&] {
    const kd::Profile p = kd::batch::ParseProfile("--potential", text).Shape;
    if (p.Kind != kd::ProfileKind::Point && !(p.Scale_kpc > 0)) std::abort();
    if (p.Kind == kd::ProfileKind::Logarithmic && !(p.Truncation_kpc > p.Scale_kpc)) std::abort();
  });
  return 0;
}
