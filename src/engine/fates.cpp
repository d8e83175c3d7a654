/*
 * Sorts particles by their energies relative to the two cores. FateOf and FateIn differ in the
 * potential they use, but share RelativeTo for distance and speed and FateByEnergy for the
 * verdict. FatesNow gathers the state of both cores once, passes each counted particle through one
 * of the two and tallies the results under the particle's home galaxy, without changing the
 * simulation.
 */
#include "engine/fates.h"

#include <algorithm>
#include <cmath>

#include "engine/stepping.h"

namespace kd {

namespace {

// energy[j]: the particle's two-body energy with core j (1 and 2).
Fate FateByEnergy(int galaxy, const double energy[3]) {
  const int other = 3 - galaxy;
  const bool own = energy[galaxy] < 0, foreign = energy[other] < 0;
  // An equal energy goes to the home galaxy. For a particle of galaxy 1, energies of -5 and -3
  // mean kept, -3 and -5 captured; an energy of exactly 0 counts as unbound.
  if (own && (!foreign || energy[galaxy] <= energy[other])) return Fate::Kept;
  if (foreign) return Fate::Captured;
  return Fate::Free;
}

// The squared distance (plus r2's value) and squared relative speed of a
// particle and core j.
void RelativeTo(int j, const double x[3], const double v[3], const double c[3][3], const double w[3][3], double& r2,
                double& u2) {
  u2 = 0;
  // Adds to r2 without clearing it, so the caller must set its starting value; u2 is cleared
  // above.
  for (int k = 0; k < 3; ++k) r2 += (x[k] - c[j][k]) * (x[k] - c[j][k]), u2 += (v[k] - w[j][k]) * (v[k] - w[j][k]);
}

}  // namespace

Fate FateOf(int galaxy, const double x[3], const double v[3], const double c[3][3], const double w[3][3], double gm1,
            double gm2, double epsilonSquared) {
  double energy[3] = {0, 0, 0};
  const double gm[3] = {0, gm1, gm2};
  for (int j = 1; j <= 2; ++j) {
    // Starting from the squared softening length gives the softened distance: 3 away with a
    // softening of 4 yields sqrt(16 + 9) = 5.
    double r2 = epsilonSquared, u2;
    RelativeTo(j, x, v, c, w, r2, u2);
    energy[j] = u2 / 2 - gm[j] / std::sqrt(r2);
  }
  return FateByEnergy(galaxy, energy);
}

Fate FateIn(const Profile profiles[3], int galaxy, const double x[3], const double v[3], const double c[3][3],
            const double w[3][3], double gm1, double gm2, double epsilon_kpc) {
  double energy[3] = {0, 0, 0};
  const double gm[3] = {0, gm1, gm2};
  for (int j = 1; j <= 2; ++j) {
    // Starts at 0, unlike in FateOf, because PotentialAt takes the plain distance and the
    // softening length separately.
    double r2 = 0, u2;
    RelativeTo(j, x, v, c, w, r2, u2);
    energy[j] = u2 / 2 + PotentialAt(profiles[j], gm[j], std::sqrt(r2), epsilon_kpc);
  }
  return FateByEnergy(galaxy, energy);
}

EncounterFates FatesNow(const Simulation& sim) {
  double c[3][3] = {}, w[3][3] = {};
  for (int j = 1; j <= 2; ++j) {
    const GalaxyState& g = sim.Run.Galaxy[j];
    const Velocity v = CoreVelocity(sim, j);
    c[j][0] = g.PositionX, c[j][1] = g.PositionY, c[j][2] = g.PositionZ;
    w[j][0] = v.X, w[j][1] = v.Y, w[j][2] = v.Z;
  }
  const double gm1 = double{sim.Run.Gravity} * sim.Run.Galaxy[1].Mass;
  const double gm2 = double{sim.Run.Gravity} * sim.Run.Galaxy[2].Mass;
  const double eps2 = double{sim.Run.EpsilonParticle} * sim.Run.EpsilonParticle;
  EncounterFates fates;
  for (int g = 1; g <= 2; ++g) {
    const ParticleSet& p = sim.Particles[g];
    // Keeps the loop within the particle arrays' capacity; a negative count is treated as an empty
    // galaxy.
    const int count = std::clamp<int>(sim.Run.Galaxy[g].ParticleCount, 0, sim.Capacity);
    for (int i = 0; i < count; ++i) {
      const Velocity v = ParticleVelocity(sim, g, i);
      const double x[3] = {p.X[i], p.Y[i], p.Z[i]}, u[3] = {v.X, v.Y, v.Z};
      const Fate fate = sim.Potentials
                            ? FateIn(sim.Potentials->Galaxy, g, x, u, c, w, gm1, gm2, sim.Run.EpsilonParticle)
                            : FateOf(g, x, u, c, w, gm1, gm2, eps2);
      switch (fate) {
        case Fate::Kept: ++fates.Galaxy[g].Kept; break;
        case Fate::Captured: ++fates.Galaxy[g].Captured; break;
        case Fate::Free: ++fates.Galaxy[g].Free; break;
      }
    }
  }
  return fates;
}

}  // namespace kd
