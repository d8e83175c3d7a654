// The options that render and survey share: how a run is set up and drawn.
// Kept as the user typed them too, so that a survey's job list can repeat
// them on every line.
#pragma once

#include <string>
#include <vector>

#include "batch/encounter.h"
#include "batch/potential_options.h"
#include "batch/sim_file.h"

namespace kd::batch {

struct RunOptionTexts {
  std::vector<std::string> Sets;  // NAME=VALUE
  std::string Follow, Integrator = std::string(IntegratorName(DefaultIntegrator)), Size = "640x480", Style = "vga";
  int Particles = 0;       // 0: the file's
  std::string Seed = "1";  // 0..2^64-1
  int Threads = 0;         // 0: every core the process may use (UsableCores)
  PotentialTexts Potentials;
};

// The settings of a run of this file with these options; throws Failure.
RunSettings MakeRunSettings(const SimFile& file, const RunOptionTexts& texts);

// The options again as arguments, in a fixed order (defaults left out).
std::vector<std::string> RunOptionArguments(const RunOptionTexts& texts);

}  // namespace kd::batch
