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
// The same step in blocks of at most maxBlock particles (1..256), each
// plotted right after its update and then reported to blockDone with its
// size, so that a caller can pace the step or show it half done. The
// particles' bits and the picture after the step do not depend on the size.
using BlockDone = void (*)(int particles);
void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame, int maxBlock, BlockDone blockDone);

}  // namespace kd
