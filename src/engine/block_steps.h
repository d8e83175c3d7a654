// The particles' part of a step for the integrators of the table.
//
// Individual time steps (the adaptive scheme): each particle takes the step
// H / 2^k of its level k = 0..MaxStepLevel for the whole of a step H, the
// level chosen at the start of the step from the closest it may come to
// each core within the step, d: the smallest k with
//   (H / 2^k)^2 G M / (d^2 + eps^2)^(3/2) <= StepAccuracy^2,
// that is, a step of at most StepAccuracy times the core's dynamical time
// at that distance. d is the closest approach along a straight line over
// the step or, for a particle falling in, the pericentre of its two-body
// orbit about the core when it can get there within the step (the pull
// bends paths inwards). A particle on a bound orbit about a core whose
// apocentre lies within 1.5 R0 takes its pericentre's level all round (the
// orbit's energy and angular momentum from the velocity at the positions'
// time), so its level, and its step's symmetry, hold from step to step.
// Under mass profiles G M / (d^2 + eps^2)^(3/2) is the profile's
// G M(<d) / d^3. Only a particle that starts within R0 + |u| H of a
// core (R0 the distance that asks for level 1, u its velocity relative to
// the core) is looked at so closely: a vectorised test passes over the
// rest, which keeps the cost near the leapfrog's. StepAccuracy and the
// levels were tuned against the converged reference of
// tools/physics_reference.py within that cost (docs/physics.md).
// Every kick is processed: the kick of the potential V - h^2/24 |grad V|^2
// (h the step it kicks for), a + h^2/12 J a with J the cores' tidal tensor
// (core_forces.h). The leapfrog's error that no change of coordinates can
// remove is then fourth order: an orbit keeps its frequency, hence its
// phase, to O(h^4) where the plain leapfrog's runs ahead by O(h^2) (a disc
// particle 2-5 kpc from its core went round some 37 times before MERGER's
// second passage and came to it a radian off), at the price of a bounded
// O(h^2) offset of the positions that does not grow. The half kicks that
// bring the stored velocity to the step and back are processed with the
// base step, everywhere the scheme converts it (stepping.h). A particle of
// level 0 takes the kernel's processed step (step_kernel.cpp; its cost in
// docs/physics.md).
// A finer particle makes 2^k kick-drift-kick steps, its velocity brought to
// the step's start and back to the half-step bookkeeping of stepping.h, in
// the field of the cores on the cubic through their places and velocities at
// both ends of the step (core_forces.h); the cores themselves take the base
// step. It then looks at the level that the end of its step asks for (the
// same step run backwards) and, if that is finer, steps again from the start
// at that level, so that a step across a level's border does not depend on
// the direction of time. For a particle that keeps its level the step is
// second order and symmetric in time; each particle's step depends on its
// own values and the step's constants alone, so any split among threads
// gives the same bits.
#pragma once

#include "engine/simulation.h"

namespace kd {

constexpr int MaxStepLevel = 8;
constexpr double StepAccuracy = 0.25;

// The level 0..MaxStepLevel that a particle with position p and stored
// velocity v takes for a step with these constants (c's core path set): for
// a fine particle the finer of its start's and its end's.
int StepLevel(const StepConstants& c, float x, float y, float z, float vx, float vy, float vz);

// One step H of one particle at a given level (its values as stored, the
// velocity half a step behind), whatever level StepLevel would give it.
void StepAtLevel(const StepConstants& c, int level, float& x, float& y, float& z, float& vx, float& vy, float& vz);

// One whole step of the kernel for every particle (the classic scheme and
// the leapfrog).
void WholeStepParticles(const Simulation& sim, const StepConstants& c, int galaxy, int first, int count);
// The adaptive scheme's step of the particles.
void BlockStepParticles(const Simulation& sim, const StepConstants& c, int galaxy, int first, int count);

}  // namespace kd
