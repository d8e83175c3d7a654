// A simulation: the working state of a run, its particles, its view and the
// places where each particle was last plotted, owned together. Simulations
// share nothing, so several can run at once, each on its own thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/parameters.h"
#include "engine/potential_step.h"
#include "engine/step_kernel.h"
#include "engine/view.h"

namespace kd {

// One galaxy's particles as structures of arrays (particle k at index k-1).
struct ParticleSet {
  float* X = nullptr;
  float* Y = nullptr;
  float* Z = nullptr;
  float* VX = nullptr;
  float* VY = nullptr;
  float* VZ = nullptr;
};

// Where each particle was last plotted in points mode (index k-1).
struct PlottedPlaces {
  int16_t* Column = nullptr;
  int16_t* Row = nullptr;
};

struct Simulation {
  // Room for `capacity` particles in each galaxy, allocated once here: the
  // steps allocate nothing.
  explicit Simulation(int capacity = MaxParticles);
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  RunState Run{};                // the cores, the counts and the run variables
  ViewState View{};              // turns, zoom and perspective of the picture
  ParticleSet Particles[3];      // [1] and [2]
  PlottedPlaces LastPlotted[3];  // [1] and [2]
  StepFunction Kernel;           // the particle step chosen for this processor
  int Capacity;                  // particles each galaxy can hold
  // Between the steps of a leapfrog run the velocities of particles and
  // cores are those of half a step before the positions (see stepping.h);
  // BuildGalaxies clears this.
  bool HalfStepVelocities = false;
  // ... and half a processed kick behind (the adaptive scheme's, see
  // core_forces.h), not half a plain one.
  bool ProcessedHalfStep = false;
  // Mass profiles and friction (potential_step.h); none: the menus' point
  // masses and their kernels.
  std::optional<GalaxyPotentials> Potentials;

 private:
  std::vector<float> store_;
  std::vector<int16_t> places_;
};

// The particles of galaxy 1 or 2 that the steps and pictures take: its
// count, cut to what the simulation holds (a count from a file may be
// anything).
inline int StoredParticleCount(const Simulation& sim, int galaxy) {
  return std::clamp<int>(sim.Run.Galaxy[galaxy].ParticleCount, 0, sim.Capacity);
}

}  // namespace kd
