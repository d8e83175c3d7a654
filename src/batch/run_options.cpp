/*
 * Builds the settings of a run from a parameter file and the typed options, and turns those
 * options back into arguments. The file's values come first, the assignments go over them, and the
 * potentials come last because they may change a mass.
 */
#include "batch/run_options.h"

#include <algorithm>

#include "batch/failure.h"
#include "batch/menus_limits.h"
#include "batch/number_checks.h"
#include "batch/usable_cores.h"

namespace kd::batch {

RunSettings MakeRunSettings(const SimFile& file, const RunOptionTexts& texts) {
  RunSettings settings;
  settings.Parameters = file.Parameters;
  settings.Zoom = file.Zoom;
  for (const std::string& assignment : texts.Sets) ApplyAssignment(settings.Parameters, settings.Zoom, assignment);
  // A second pass, so that the limits are tested on the final values: where a name is assigned
  // twice, only the last value counts.
  for (const std::string& assignment : texts.Sets)
    CheckMenusRange(settings.Parameters, settings.Zoom, assignment.substr(0, assignment.find('=')), "--set");
  if (!texts.Follow.empty()) settings.Following = ParseFollow(texts.Follow);
  settings.Method = ParseIntegrator(texts.Integrator);
  settings.Size = ParseSize(texts.Size);
  settings.Style = ParseStyle(texts.Style);
  settings.ParticlesPerGalaxy = texts.Particles;
  // The seed stays text until here because its range is that of 64 unsigned bits, beyond what an
  // int holds.
  const auto seed = WholeNumberIn(texts.Seed, 0, UINT64_MAX);
  if (!seed) UsageFail("--seed: '" + texts.Seed + "' is not a whole number in 0..18446744073709551615");
  settings.Seed = *seed;
  // Only the automatic count is clamped to 1..256; a positive number from the user is taken as it
  // is.
  settings.Threads = texts.Threads > 0 ? texts.Threads : std::clamp(UsableCores(), 1, 256);
  settings.Potentials = MakePotentials(texts.Potentials, settings.Parameters);
  // Tested on the result and not on the texts: --potential point yields none and so still runs
  // with classic.
  if (settings.Potentials && settings.Method == Integrator::Classic)
    UsageFail("--potential, --friction: extended galaxies run with --integrator leapfrog or adaptive, not classic");
  return settings;
}

// The defaults compared here must match the initial values in RunOptionTexts. If only one side
// changes, an option that matters is left out of the arguments.
std::vector<std::string> RunOptionArguments(const RunOptionTexts& texts) {
  std::vector<std::string> args;
  for (const std::string& assignment : texts.Sets) args.insert(args.end(), {"--set", assignment});
  if (!texts.Follow.empty()) args.insert(args.end(), {"--follow", texts.Follow});
  if (texts.Integrator != IntegratorName(DefaultIntegrator))
    args.insert(args.end(), {"--integrator", texts.Integrator});
  if (texts.Particles != 0) args.insert(args.end(), {"--particles", std::to_string(texts.Particles)});
  if (texts.Seed != "1") args.insert(args.end(), {"--seed", texts.Seed});
  if (texts.Threads != 0) args.insert(args.end(), {"--threads", std::to_string(texts.Threads)});
  if (texts.Size != "640x480") args.insert(args.end(), {"--size", texts.Size});
  if (texts.Style != "vga") args.insert(args.end(), {"--style", texts.Style});
  const std::vector<std::string> potentials = PotentialArguments(texts.Potentials);
  args.insert(args.end(), potentials.begin(), potentials.end());
  return args;
}

}  // namespace kd::batch
