// Where a galaxy's particles end up: kept by their own galaxy, captured by
// the other, or free. A particle is bound to a core when its two-body energy
// with it is negative,
//   E_j = |v - V_j|^2 / 2 - G M_j / sqrt(|x - X_j|^2 + EpsilonParticle^2),
// (the softened potential it feels, velocities at the positions' time); bound
// to both, it belongs to the core with the lower E_j. tools/physics_reference.py
// uses the same definition. Under mass profiles the potential is the
// profiles' instead.
#pragma once

#include "engine/simulation.h"

namespace kd {

enum class Fate { Kept, Captured, Free };

struct GalaxyFates {
  int Kept = 0, Captured = 0, Free = 0;
  int Total() const { return Kept + Captured + Free; }
};

// The fate of one particle of `galaxy` (1 or 2) at x, v, against cores at
// positions c1, c2 with velocities w1, w2.
Fate FateOf(int galaxy, const double x[3], const double v[3], const double c[3][3], const double w[3][3], double gm1,
            double gm2, double epsilonSquared);

// The same under mass profiles ([1] and [2]): E_j = |v - V_j|^2 / 2 plus
// profile j's potential at the distance (potential.h's PotentialAt, a point
// softened by epsilon_kpc).
Fate FateIn(const Profile profiles[3], int galaxy, const double x[3], const double v[3], const double c[3][3],
            const double w[3][3], double gm1, double gm2, double epsilon_kpc);

// Every particle of both galaxies now ([1] and [2]).
struct EncounterFates {
  GalaxyFates Galaxy[3];
};
EncounterFates FatesNow(const Simulation& sim);

}  // namespace kd
