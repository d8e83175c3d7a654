// A step of a simulation: every particle under both cores, then the cores.
// Step alone takes no input and gives no output; StepAndPlot also plots each
// block of particles right after its update, as the run screen shows them.
#pragma once

#include "engine/simulation.h"
#include "raster/frame.h"

namespace kd {

// Both advance the step counter by one.
void Step(Simulation& sim);
void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame);

}  // namespace kd
