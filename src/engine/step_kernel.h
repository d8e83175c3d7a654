// One integration step of the test particles of a galaxy under both cores,
// in the float32 rounding of every named quantity, and the step of the two
// cores. Chosen at run time: an AVX2 kernel where the processor has it, a
// portable one otherwise; all give the same bits as the plain reference.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/parameters.h"

namespace kd {

struct GalaxyPotentials;

struct StepConstants {
  float GM2, GM1;       // Gravity x Mass of Galaxy 2 and 1
  float Ep;             // EpsilonParticle squared
  float H;              // the time step
  float C2x, C2y, C2z;  // core positions at the start of the step
  float C1x, C1y, C1z;
  // The cores' velocities over the step's drift (the leapfrog schemes; 0 for
  // the classic one): where a core stands within the step.
  float V2x = 0, V2y = 0, V2z = 0;
  float V1x = 0, V1y = 0, V1z = 0;
  // The cores' accelerations at the start and at the end of the step (the
  // leapfrog schemes; 0 for the classic one): how their path bends between
  // the two ends (core_forces.h).
  float Start2[3] = {}, Start1[3] = {};
  float End2[3] = {}, End1[3] = {};
  // The weight H^2 / 12 of the tidal term of the processed kick (the
  // adaptive scheme's base step, step_kernel.cpp); 0: the plain kick.
  float KickGradient = 0;
  // The galaxies' mass profiles (potential_step.h); none: point masses, the
  // only galaxies the kernels know.
  const GalaxyPotentials* Potentials = nullptr;
};

// The constants of a whole run, computed once when the step loop starts.
struct RunConstants {
  float GM2, GM1;  // Gravity x Mass
  float Ep, Eg;    // EpsilonParticle squared, EpsilonGalaxy squared
  float H;         // Step
};
RunConstants MakeRunConstants(const RunState& run);
// The particle constants of one step: the run's, with the cores where they
// stand at the start of the step.
StepConstants MakeStepConstants(const RunConstants& k, const GalaxyState& core2, const GalaxyState& core1);

// Advances `count` particles of the arrays in place (callers pass the arrays
// already offset to the first particle of a block).
using StepFunction = void (*)(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                              int count);

StepFunction FastParticleStep();  // the best kernel for this processor
void PlainParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                       int count);  // one particle at a time
// Structures of arrays in blocks that the compiler vectorises for any target.
void PortableParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                          int count);

struct StepKernel {
  const char* Name;
  StepFunction Function;
};
// Every kernel that this processor can run, the plain reference first and
// the fastest last.
std::vector<StepKernel> AvailableStepKernels();

// Moves both cores one step: Galaxy 2's core first, then Galaxy 1's with the
// position of Galaxy 2's core just advanced (the distance is the one from the
// start of the step). Stores each core's acceleration.
void StepCores(const RunConstants& k, GalaxyState& core2, GalaxyState& core1);

// The leapfrog's cores: both pulled by the other's start-of-step position
// (the same distance, equal and opposite forces), kicked by a whole step and
// drifted. Stores each core's acceleration.
void StepCoresLeapfrog(const RunConstants& k, GalaxyState& core2, GalaxyState& core1);
// Changes both cores' velocities by their accelerations at the present
// positions times `kick` (the leapfrog's half steps), positions unchanged.
void KickCores(const RunConstants& k, double kick, GalaxyState& core2, GalaxyState& core1);
// Changes the particles' velocities by their accelerations under both cores
// (the reference definition's ax, ay, az) times `kick`, positions unchanged.
void KickParticles(const StepConstants& c, double kick, const float* x, const float* y, const float* z, float* vx,
                   float* vy, float* vz, int count);

}  // namespace kd
