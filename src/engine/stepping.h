// A step of a simulation: every particle under both cores, then the cores.
// Step alone takes no input and gives no output; StepAndPlot also plots each
// block of particles right after its update, as the run screen shows them.
#pragma once

#include "engine/integrator.h"
#include "engine/simulation.h"
#include "raster/frame.h"

namespace kd {

// All advance the step counter by one. Step(sim) and StepAndPlot are the
// classic scheme, the menus' bits.
void Step(Simulation& sim);
void Step(Simulation& sim, Integrator integrator);
void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame);
// The same step in blocks of at most maxBlock particles (1..256), each
// plotted right after its update and then reported to blockDone with its
// size, so that a caller can pace the step or show it half done. The
// particles' bits and the picture after the step do not depend on the size.
using BlockDone = void (*)(int particles);
void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame, int maxBlock, BlockDone blockDone);

// A step in three parts, for callers that share the particles out among
// threads: BeginStep, then every particle of both galaxies once through
// StepParticles (any split, any order: each particle's step depends on its
// own values and the constants alone), then FinishStep.
//
// The leapfrog schemes keep each velocity half a step behind its position between
// steps (v at n - 1/2): one kick of a whole step at the start positions and a
// drift is then the closing half kick of one kick-drift-kick step merged with
// the opening half kick of the next. BeginStep of a leapfrog run's first step
// sets the velocities half a step back; a classic step after leapfrog steps
// first brings them to the step. The adaptive scheme's half kicks are
// processed ones (core_forces.h), so a change between it and the leapfrog
// brings the velocities to the step and back. (The integrators' table says
// which scheme keeps them so.)
StepConstants BeginStep(Simulation& sim, Integrator integrator);
void StepParticles(const Simulation& sim, Integrator integrator, const StepConstants& c, int galaxy, int first,
                   int count);
void FinishStep(Simulation& sim, Integrator integrator);

// Velocities at the positions' time: what is stored after classic steps, the
// half step added for a leapfrog run. The simulation is left as it is.
struct Velocity {
  float X, Y, Z;
};
Velocity ParticleVelocity(const Simulation& sim, int galaxy, int index);  // index 0-based
Velocity CoreVelocity(const Simulation& sim, int galaxy);
// Brings a leapfrog run's velocities to the step (then HalfStepVelocities is false).
void SynchroniseVelocities(Simulation& sim);

}  // namespace kd
