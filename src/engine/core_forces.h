// The pull of the two cores on a particle, for the schemes other than the
// classic one: the one place that says what mass profile a galaxy has.
// Without profiles both are softened point masses, the same forces as the
// particle kernels compute in float; while that holds (KernelsGiveCoreForces),
// a particle that takes the base step goes through the fast kernel. With
// profiles (potential_step.h) the pull is theirs.
#pragma once

#include <cmath>

#include "engine/potential_step.h"
#include "engine/step_kernel.h"

namespace kd {

// Where the two cores stand at one moment of a step.
struct CorePlaces {
  double X2, Y2, Z2;
  double X1, Y1, Z1;
};

struct Pull {
  double X, Y, Z;
};

// The cores at `elapsed` time units into the step, on the cubic that joins
// their places and velocities at both ends of the step (the velocities there
// from the accelerations: V -+ H/2 A):
//   X(t) = C + V t + t (t - H) / 2 (A0 + (A1 - A0) t / H).
// At both ends it is the leapfrog's place; in between it bends as the cores
// accelerate towards each other, which a particle bound tightly to one core
// feels along with its core. The same curve run backwards, so a step stays
// symmetric in time.
inline CorePlaces CoresAt(const StepConstants& c, double elapsed) {
  const double t = elapsed, h = c.H, bend = t * (t - h) / 2, share = t / h;
  const auto at = [&](float start, float velocity, float a0, float a1) {
    return start + velocity * t + bend * (a0 + (double{a1} - a0) * share);
  };
  return {at(c.C2x, c.V2x, c.Start2[0], c.End2[0]), at(c.C2y, c.V2y, c.Start2[1], c.End2[1]),
          at(c.C2z, c.V2z, c.Start2[2], c.End2[2]), at(c.C1x, c.V1x, c.Start1[0], c.End1[0]),
          at(c.C1y, c.V1y, c.Start1[1], c.End1[1]), at(c.C1z, c.V1z, c.Start1[2], c.End1[2])};
}

// Each core a point mass softened by EpsilonParticle:
// a = -G M (p - C) / (|p - C|^2 + eps^2)^(3/2), summed over both cores.
inline Pull CoreForces(const StepConstants& c, const CorePlaces& at, double x, double y, double z) {
  if (c.Potentials) {
    double a[3];
    ProfilePull(c, at.X2, at.Y2, at.Z2, at.X1, at.Y1, at.Z1, x, y, z, a);
    return {a[0], a[1], a[2]};
  }
  const double dx2 = x - at.X2, dy2 = y - at.Y2, dz2 = z - at.Z2;
  const double dx1 = x - at.X1, dy1 = y - at.Y1, dz1 = z - at.Z1;
  const double r2 = std::sqrt(dx2 * dx2 + dy2 * dy2 + dz2 * dz2 + c.Ep);
  const double r1 = std::sqrt(dx1 * dx1 + dy1 * dy1 + dz1 * dz1 + c.Ep);
  const double k2 = c.GM2 / (r2 * r2 * r2), k1 = c.GM1 / (r1 * r1 * r1);
  return {-k2 * dx2 - k1 * dx1, -k2 * dy2 - k1 * dy1, -k2 * dz2 - k1 * dz1};
}

// The pull a and its change along itself, J a (J = da/dx, the tidal
// tensor of both cores), at one place: for a softened point mass
// J a = -k (a - 3 d (d.a) / (d^2 + eps^2)), k = G M / (d^2 + eps^2)^(3/2).
// With profiles the pull alone (J a = 0).
struct PullAndTide {
  Pull A, Tide;
};

inline PullAndTide PullWithTide(const StepConstants& c, const CorePlaces& at, double x, double y, double z) {
  if (c.Potentials) return {CoreForces(c, at, x, y, z), {0, 0, 0}};
  const double d[2][3] = {{x - at.X2, y - at.Y2, z - at.Z2}, {x - at.X1, y - at.Y1, z - at.Z1}};
  const double gm[2] = {c.GM2, c.GM1};
  double s2[2], k[2];
  for (int j = 0; j < 2; ++j) {
    s2[j] = d[j][0] * d[j][0] + d[j][1] * d[j][1] + d[j][2] * d[j][2] + c.Ep;
    const double r = std::sqrt(s2[j]);
    k[j] = gm[j] / (r * r * r);
  }
  const double a[3] = {-k[0] * d[0][0] - k[1] * d[1][0], -k[0] * d[0][1] - k[1] * d[1][1],
                       -k[0] * d[0][2] - k[1] * d[1][2]};
  double g[3] = {0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    const double along = 3 * (d[j][0] * a[0] + d[j][1] * a[1] + d[j][2] * a[2]) / s2[j];
    for (int i = 0; i < 3; ++i) g[i] -= k[j] * (a[i] - along * d[j][i]);
  }
  return {{a[0], a[1], a[2]}, {g[0], g[1], g[2]}};
}

// The pull of the processed kick for steps of `step`: a + step^2/12 J a,
// the kick of the potential V - step^2/24 |grad V|^2, whose leapfrog keeps
// an orbit's frequencies to fourth order in the step (step_kernel.cpp).
inline Pull ProcessedPull(const PullAndTide& p, double step) {
  const double w = step * step / 12;
  return {p.A.X + w * p.Tide.X, p.A.Y + w * p.Tide.Y, p.A.Z + w * p.Tide.Z};
}

inline Pull ProcessedPull(const StepConstants& c, const CorePlaces& at, double x, double y, double z, double step) {
  return ProcessedPull(PullWithTide(c, at, x, y, z), step);
}

// Whether the particle kernels (step_kernel.h) and KickParticles compute
// CoreForces: not with profiles, whose base step then goes through
// CoreForces as well.
inline bool KernelsGiveCoreForces(const StepConstants& c) { return c.Potentials == nullptr; }

// c with the kernels' processed kick (KickGradient = H^2 / 12, the float
// form of ProcessedPull with step H) for point masses; with profiles c.
inline StepConstants ProcessedKick(const StepConstants& c) {
  StepConstants processed = c;
  if (KernelsGiveCoreForces(c)) processed.KickGradient = static_cast<float>(double{c.H} * c.H / 12);
  return processed;
}

}  // namespace kd
