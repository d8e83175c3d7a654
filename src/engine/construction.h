// The construction of both galaxies: discs on rings or at random radii,
// tilted and moved to their initial place and motion.
#pragma once

#include <functional>

#include "engine/simulation.h"

namespace kd {

// Uniform numbers in [0, 1) for the random discs.
using UniformRandom = std::function<double()>;

// particlesPerGalaxy 0 builds the discs the run state asks for (the menus).
// N > 0 asks for N particles in each galaxy: a random disc gets N; a ring
// disc keeps its ring count and gets the inner-ring count (at least 1) whose
// total is closest to N, the smaller total on a tie. Placing stops when the
// store is full; CapacityFor gives the store that holds everything.
void BuildGalaxies(Simulation& sim, const UniformRandom& random, int particlesPerGalaxy = 0);
// The particles that BuildGalaxies plans for a galaxy (galaxy 1 or 2) of
// this run state, before any cut at the store's capacity.
int PlannedParticleCount(const RunState& run, int galaxy, int particlesPerGalaxy);
// The inner-ring count that a ring disc gets for N > 0 particles.
int InnerRingCountFor(int rings, float outerRadius, int particlesPerGalaxy);
// The capacity for Simulation(capacity) that holds both planned galaxies,
// never above LargestParticleCount (nor below 1).
int CapacityFor(const RunState& run, int particlesPerGalaxy);
// The speed of a circular orbit at radius r > 0 about a galaxy of mass > 0,
// in its own profile alone (the disc's start).
float CircularSpeedOfDisc(const Simulation& sim, int galaxy, float r);
void PlaceParticle(Simulation& sim, int galaxy, int k, float r, float phi);
void TiltPair(float angle, float& a, float& b);
// The largest ring count and inner-ring count that still fit the store.
void ComputeRingLimits(RunState& run);

}  // namespace kd
