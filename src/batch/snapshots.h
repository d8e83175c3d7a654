// Snapshots of a run: both cores and every particle as CSV, for analysis
// elsewhere; written through a replacing file.
#pragma once

#include <string>

#include "engine/simulation.h"

namespace kd::batch {

void WriteSnapshot(const std::string& path, const Simulation& sim);

}  // namespace kd::batch
