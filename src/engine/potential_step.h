// A step of two galaxies with mass profiles (potential.h) and, if asked for,
// dynamical friction between their cores. The menus' point masses never come
// here: their step is step_kernel's, bit for bit.
//
// Particles feel both profiles: a = -sum_g PullFactor_g(|x - C_g|) (x - C_g),
// a point mass softened by EpsilonParticle.
//
// The cores pull on each other with G M1(<r) M2(<r) / r^2, each galaxy's mass
// within the separation r (a point mass softened by EpsilonGalaxy): a point
// core in the other's halo feels the halo's pull as a test mass does, well
// separated galaxies pull as point masses, and the pulls are equal and
// opposite and depend on r alone, so the pair keeps its momentum and, without
// friction, its energy.
//
// Friction: each core is dragged through the other's halo (potential.h's
// DragFactor, the relative velocity of the cores), and the halo's core takes
// the opposite force, so the pair's momentum is kept. Near the end of a
// merger the drag is far stronger than one step can follow (drag x Step
// above 1), so a kick solves the relative velocity's equation under the
// kick's pull and drag exactly instead of adding drag x Step; the drag is
// taken at the relative speed brought to the positions' time (the leapfrog's
// velocities lag them by half a step).
#pragma once

#include "engine/parameters.h"
#include "engine/potential.h"
#include "engine/step_kernel.h"

namespace kd {

constexpr double DefaultCoulombLogarithm = 3;

struct GalaxyPotentials {
  Profile Galaxy[3];  // [1] and [2]
  bool Friction = false;
  double CoulombLogarithm = DefaultCoulombLogarithm;
};

// The acceleration `a` of a particle at (x, y, z) under c's profiles (set),
// the cores at (x2, y2, z2) and (x1, y1, z1); core_forces.h's CoreForces.
void ProfilePull(const StepConstants& c, double x2, double y2, double z2, double x1, double y1, double z1, double x,
                 double y, double z, double a[3]);
// As KickParticles, under c's profiles (set), the cores where c has them.
void KickParticlesIn(const StepConstants& c, double kick, const float* x, const float* y, const float* z, float* vx,
                     float* vy, float* vz, int count);
// As the particle kernels under c's profiles: a kick of c.H at the start
// positions, then a drift (one pull a particle and step).
void StepParticlesIn(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz, int count);

// The constants of the run for the cores' steps below.
struct PotentialConstants {
  Profile Galaxy[3];
  double GM[3];  // Gravity x Mass, in the float rounding the particles see
  double EpsilonCore_kpc;
  double H;
  bool Friction;
  double CoulombLogarithm;
};
PotentialConstants MakePotentialConstants(const GalaxyPotentials& potentials, const RunState& run);

// Kicks both cores by their pull and drag over `kick` time units, positions
// unchanged; the velocities lag the positions by velocityLag (0 or half a
// step). Stores each core's change of velocity over the kick per time unit.
void KickCoresIn(const PotentialConstants& k, double velocityLag, double kick, GalaxyState& core2, GalaxyState& core1);
// A whole kick and a drift of both cores.
void StepCoresIn(const PotentialConstants& k, double velocityLag, GalaxyState& core2, GalaxyState& core1);

}  // namespace kd
