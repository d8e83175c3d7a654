// The adaptive scheme's levels under mass profiles, against the criterion
// written out here from each profile's textbook mass: the smallest k with
//   (H / 2^k)^2 G M(<d) / d^3 <= StepAccuracy^2
// at the particle's closest approach d to the core, k at most MaxStepLevel.
// An extended core asks for no finer steps than a point mass of the same
// mass, a cusp for the finest, and a passage through a core keeps to a
// finely stepped run of the same field.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/block_steps.h"
#include "engine/parameters.h"
#include "engine/potential_step.h"
#include "engine/simulation.h"
#include "engine/stepping.h"

namespace kd {
namespace {

using Vec = std::array<double, 3>;

constexpr double GM = 1, H = 0.4, Eps = 0.1, Scale = 0.3, Cut = 20;

struct Case {
  const char* Name;
  Profile Galaxy;
};

const Case Cases[] = {
    {"point", {ProfileKind::Point, 0, 0}},
    {"plummer", {ProfileKind::Plummer, Scale, 0}},
    {"hernquist", {ProfileKind::Hernquist, Scale, 0}},
    {"logarithmic", {ProfileKind::Logarithmic, Scale, Cut}},
};

// G M(<d) / d^3 of each profile (the point mass softened by Eps); for the
// logarithmic halo, whose whole G M lies within its cut, v0^2 = G M (rc^2 +
// rt^2) / rt^3.
double MeanDensityFactor(const Profile& p, double d) {
  switch (p.Kind) {
    case ProfileKind::Point: return GM / std::pow(d * d + Eps * Eps, 1.5);
    case ProfileKind::Plummer: return GM / std::pow(d * d + Scale * Scale, 1.5);
    case ProfileKind::Hernquist:
      return d > 0 ? GM / (d * (d + Scale) * (d + Scale)) : std::numeric_limits<double>::infinity();
    case ProfileKind::Logarithmic:
      return GM * (Scale * Scale + Cut * Cut) / (Cut * Cut * Cut) / (Scale * Scale + d * d);
  }
  return 0;
}

int CriterionLevel(const Profile& p, double d) {
  int k = 0;
  while (k < MaxStepLevel && std::pow(H / (1 << k), 2) * MeanDensityFactor(p, d) > StepAccuracy * StepAccuracy) ++k;
  return k;
}

// Core 1 of G M = GM at rest at the origin with the profile; core 2
// massless and far away.
StepConstants ConstantsFor(const GalaxyPotentials& potentials) {
  StepConstants c{};
  c.GM1 = static_cast<float>(GM), c.GM2 = 0, c.Ep = static_cast<float>(Eps * Eps), c.H = static_cast<float>(H);
  c.C2x = 100;
  c.Potentials = &potentials;
  return c;
}

GalaxyPotentials PotentialsOf(const Profile& galaxy1) {
  GalaxyPotentials potentials;
  potentials.Galaxy[1] = galaxy1;
  return potentials;
}

int LevelAt(const StepConstants& c, const Vec& x, const Vec& v) {
  return StepLevel(c, static_cast<float>(x[0]), static_cast<float>(x[1]), static_cast<float>(x[2]),
                   static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// A fast particle passing the core at d, its path bent by under 1%: its
// level lies between the criterion's at d and at 0.98 d, and no profile's
// is above the point mass's (their scale is above its softening). Falling
// straight through the centre (d = 0), it takes the criterion's level
// there: a cored profile's central one, the cusp's finest.
TEST(ProfileLevels, FollowTheCriterionAtTheClosestApproach) {
  const GalaxyPotentials point = PotentialsOf(Cases[0].Galaxy);
  for (const Case& test : Cases) {
    const GalaxyPotentials potentials = PotentialsOf(test.Galaxy);
    const StepConstants c = ConstantsFor(potentials);
    int fine = 0;
    for (double d = 0.02; d < 2; d *= 1.1) {
      const int level = LevelAt(c, {0, d, 0}, {100, 0, 0});
      EXPECT_GE(level, CriterionLevel(test.Galaxy, d)) << test.Name << " at " << d;
      EXPECT_LE(level, CriterionLevel(test.Galaxy, 0.98 * d)) << test.Name << " at " << d;
      if (d >= 0.05) {
        EXPECT_LE(level, LevelAt(ConstantsFor(point), {0, d, 0}, {100, 0, 0})) << test.Name << " at " << d;
      }
      fine += level > 0;
    }
    EXPECT_GT(fine, 10) << test.Name;
    EXPECT_EQ(LevelAt(c, {0.5, 0, 0}, {-1, 0, 0}), CriterionLevel(test.Galaxy, 0))
        << test.Name << " through the centre";
  }
  EXPECT_EQ(CriterionLevel(Cases[2].Galaxy, 0), MaxStepLevel);
  EXPECT_LT(CriterionLevel(Cases[1].Galaxy, 0), CriterionLevel(Cases[0].Galaxy, 0));
}

// Particles all about a Plummer core, in every direction and at any speed:
// none takes a finer level than about a point mass of the same mass.
TEST(ProfileLevels, AnExtendedCoreAsksForNoFinerStepsThanAPointMass) {
  const GalaxyPotentials point = PotentialsOf(Cases[0].Galaxy), plummer = PotentialsOf(Cases[1].Galaxy);
  int lower = 0, fine = 0;
  for (int i = 0; i < 2000; ++i) {
    const double r = 0.01 + 2.0 * i / 2000, phi = 2.39996 * i, cosTheta = std::fmod(0.618034 * i, 2.0) - 1;
    const double sinTheta = std::sqrt(1 - cosTheta * cosTheta), speed = 3.0 * std::fmod(0.7548777 * i, 1.0);
    const Vec x = {r * sinTheta * std::cos(phi), r * sinTheta * std::sin(phi), r * cosTheta};
    const Vec v = {speed * std::cos(1.3 * i), speed * std::sin(1.3 * i) * std::cos(0.7 * i),
                   speed * std::sin(1.3 * i) * std::sin(0.7 * i)};
    const int extended = LevelAt(ConstantsFor(plummer), x, v), concentrated = LevelAt(ConstantsFor(point), x, v);
    EXPECT_LE(extended, concentrated) << "at " << x[0] << ", " << x[1] << ", " << x[2];
    lower += extended < concentrated;
    fine += extended > 0;
  }
  EXPECT_GT(lower, 500);
  EXPECT_GT(fine, 500);
}

// The pull of core 1's profile at the origin, the test's own formulas.
Vec Pull(const Profile& p, const Vec& x) {
  const double r = std::hypot(x[0], x[1], x[2]);
  const double k = r > 0 ? MeanDensityFactor(p, r) : 0;
  return {-k * x[0], -k * x[1], -k * x[2]};
}

// Fourth-order Runge-Kutta at a tiny step: the converged path.
Vec ReferenceAfter(const Profile& p, Vec x, Vec v, double time) {
  const int steps = 60000;
  const double h = time / steps;
  for (int n = 0; n < steps; ++n) {
    Vec x2, x3, x4, v2, v3, v4;
    const Vec a1 = Pull(p, x);
    for (int j = 0; j < 3; ++j) x2[j] = x[j] + h / 2 * v[j], v2[j] = v[j] + h / 2 * a1[j];
    const Vec a2 = Pull(p, x2);
    for (int j = 0; j < 3; ++j) x3[j] = x[j] + h / 2 * v2[j], v3[j] = v[j] + h / 2 * a2[j];
    const Vec a3 = Pull(p, x3);
    for (int j = 0; j < 3; ++j) x4[j] = x[j] + h * v3[j], v4[j] = v[j] + h * a3[j];
    const Vec a4 = Pull(p, x4);
    for (int j = 0; j < 3; ++j) {
      x[j] += h / 6 * (v[j] + 2 * v2[j] + 2 * v3[j] + v4[j]);
      v[j] += h / 6 * (a1[j] + 2 * a2[j] + 2 * a3[j] + a4[j]);
    }
  }
  return x;
}

// The same field as a run: core 1 at rest at the origin, core 2 massless
// far away, one particle.
double ErrorOfRun(const Profile& p, Integrator integrator, const Vec& x, const Vec& v, double time,
                  const Vec& reference) {
  Simulation sim(1);
  PrepareRunState(sim.Run, DefaultParameters(), 1000);
  sim.Run.Step = static_cast<float>(H);
  sim.Run.EpsilonParticle = static_cast<float>(Eps);
  sim.Run.Galaxy[1] = GalaxyState{};
  sim.Run.Galaxy[1].Mass = static_cast<float>(GM / sim.Run.Gravity);
  sim.Run.Galaxy[1].ParticleCount = 1;
  sim.Run.Galaxy[2] = GalaxyState{};
  sim.Run.Galaxy[2].PositionX = 100;
  sim.Potentials = PotentialsOf(p);
  const ParticleSet& particle = sim.Particles[1];
  particle.X[0] = static_cast<float>(x[0]), particle.Y[0] = static_cast<float>(x[1]);
  particle.Z[0] = static_cast<float>(x[2]);
  particle.VX[0] = static_cast<float>(v[0]), particle.VY[0] = static_cast<float>(v[1]);
  particle.VZ[0] = static_cast<float>(v[2]);
  sim.HalfStepVelocities = false;
  const int steps = static_cast<int>(std::lround(time / H));
  for (int n = 0; n < steps; ++n) Step(sim, integrator);
  return std::hypot(particle.X[0] - reference[0], particle.Y[0] - reference[1], particle.Z[0] - reference[2]);
}

// A particle through the core about 0.1 kpc from its centre, where one
// step of 0.4 is over twice the core's dynamical time (sqrt(a^3 / G M) for
// Plummer's): over the passage and out again the adaptive scheme keeps to
// the converged path, the leapfrog does not.
TEST(ProfileLevels, APassageThroughAnExtendedCoreStaysAccurate) {
  const Vec x = {-2.4, 0.1, 0.05}, v = {1.0, 0, 0};
  const double time = 4.8;
  for (const Case& test : {Cases[1], Cases[2]}) {
    const Vec reference = ReferenceAfter(test.Galaxy, x, v, time);
    const double adaptive = ErrorOfRun(test.Galaxy, Integrator::Adaptive, x, v, time, reference);
    const double leapfrog = ErrorOfRun(test.Galaxy, Integrator::Leapfrog, x, v, time, reference);
    EXPECT_LT(adaptive, 0.05) << test.Name;  // 0.037 plummer, 0.017 hernquist; the leapfrog 3.7 and 1.9
    EXPECT_GT(leapfrog, 10 * adaptive) << test.Name;
  }
}

}  // namespace
}  // namespace kd
