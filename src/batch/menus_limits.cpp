/*
 * Finds the range a named parameter may take and raises a usage failure for a value outside it.
 * Real parameters take their limits from the engine's table, fixed counts from the table below,
 * and ring counts from a scratch run state built from the set.
 */
#include "batch/menus_limits.h"

#include <charconv>
#include <cstdlib>

#include "batch/failure.h"
#include "engine/construction.h"
#include "engine/formats/configuration.h"
#include "engine/parameter_names.h"

namespace kd::batch {

namespace {

struct CountLimit {
  std::string_view Name;
  float Minimum, Maximum;
};
// The counts whose limits do not depend on the set.
constexpr CountLimit FixedCounts[] = {
    {"steps", 10, 30000}, {"rotation", 1, 180},         {"color1", 1, 15},
    {"color2", 1, 15},    {"random1", 9, MaxParticles}, {"random2", 9, MaxParticles},
};

}  // namespace

std::optional<MenusRange> MenusRangeOf(const SimulationParameters& set, std::string_view name) {
  if (const auto index = RealParameterIndex(name)) {
    const ParameterInfo& limits = ParameterLimits(*index);
    return MenusRange{limits.Minimum, limits.Maximum};
  }
  for (const CountLimit& count : FixedCounts)
    if (count.Name == name) return MenusRange{count.Minimum, count.Maximum};
  const bool rings = name == "rings1" || name == "rings2";
  // CheckMenusRange takes nullopt to mean that there is nothing to test.
  if (!rings && name != "inner-ring1" && name != "inner-ring2") return std::nullopt;
  // As the model screen offers them: what still fits the particle store.
  RunState run;
  PrepareRunState(run, set, BuiltInPerformanceIndex);
  // Works on the state that PrepareRunState has just filled from the set, so it must come second.
  ComputeRingLimits(run);
  // The name's last character picks the galaxy: "inner-ring2" reads galaxy 2.
  const GalaxyState& galaxy = run.Galaxy[name.back() == '1' ? 1 : 2];
  return rings ? MenusRange{2, static_cast<float>(galaxy.MaxRings)}
               : MenusRange{3, static_cast<float>(galaxy.MaxInnerRing)};
}

std::string RangeNumber(float value) {
  char text[64];
  // to_chars writes no terminating zero, so the string is cut at the end it returns.
  const auto [end, status] = std::to_chars(text, text + sizeof text, value);
  return status == std::errc{} ? std::string(text, end) : std::to_string(value);
}

void CheckMenusRange(const SimulationParameters& set, float zoom, std::string_view name, const std::string& option) {
  const auto range = MenusRangeOf(set, name);
  if (!range) return;
  const std::string text = ParameterText(set, zoom, name);
  // The text is the value's shortest exact form: it reads back to the same real.
  const float value = std::strtof(text.c_str(), nullptr);
  // Both ends are allowed: a rotation of 180 passes, 181 is refused. NaN fails both comparisons
  // and is refused too.
  if (value >= range->Minimum && value <= range->Maximum) return;
  UsageFail(option + ": " + std::string(name) + " is " + text + ", beyond the menus' " + RangeNumber(range->Minimum) +
            ".." + RangeNumber(range->Maximum));
}

}  // namespace kd::batch
