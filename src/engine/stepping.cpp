#include "engine/stepping.h"

#include <algorithm>

#include "engine/run_screen.h"

namespace kd {

namespace {

// Particles stepped before they are plotted: small enough that the block is
// still in the cache when it is plotted, large enough for the kernel's blocks.
constexpr int PlotBlock = 256;

// Steps the particles of one galaxy and, with a frame, plots each block
// right after its update. Plotting in index order within the block keeps
// each particle's erase, store and plot in the order of one-particle-at-a-time
// plotting, so the picture after the step is the same.
// Any block size gives the same bits: each particle's update depends on
// nothing but itself and the step's constants.
void StepGalaxy(Simulation& sim, int galaxy, const StepConstants& c, const raster::IndexedFrame* frame, int block,
                BlockDone blockDone) {
  const ParticleSet& p = sim.Particles[galaxy];
  const int count = std::clamp<int>(sim.Run.Galaxy[galaxy].ParticleCount, 0, sim.Capacity);
  for (int first = 0; first < count; first += block) {
    const int n = std::min(block, count - first);
    sim.Kernel(c, p.X + first, p.Y + first, p.Z + first, p.VX + first, p.VY + first, p.VZ + first, n);
    if (frame) PlotParticles(sim, *frame, galaxy, first + 1, n);
    if (blockDone) blockDone(n);
  }
}

void StepWith(Simulation& sim, const raster::IndexedFrame* frame, int block, BlockDone blockDone) {
  const RunConstants k = MakeRunConstants(sim.Run);
  // Both galaxies feel the cores where they stood at the start of the step.
  const StepConstants c = MakeStepConstants(k, sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
  StepGalaxy(sim, 2, c, frame, block, blockDone);
  StepGalaxy(sim, 1, c, frame, block, blockDone);
  StepCores(k, sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
  ++sim.Run.StepCounter;
}

}  // namespace

void Step(Simulation& sim) { StepWith(sim, nullptr, PlotBlock, nullptr); }

void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame) { StepWith(sim, &frame, PlotBlock, nullptr); }

void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame, int maxBlock, BlockDone blockDone) {
  StepWith(sim, &frame, std::clamp(maxBlock, 1, PlotBlock), blockDone);
}

}  // namespace kd
