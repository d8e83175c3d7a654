// Runs under mass profiles: the textbook decay of a satellite's orbit by
// dynamical friction in a singular isothermal halo, the pair's momentum kept
// with friction between extended haloes, discs on circular orbits in their
// own profile, and point profiles through this path giving the point-mass
// step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/construction.h"
#include "engine/potential_step.h"
#include "engine/random_stream.h"
#include "engine/simulation.h"
#include "engine/step_threads.h"
#include "engine/stepping.h"

namespace kd {
namespace {

double Separation(const Simulation& sim) {
  const GalaxyState &a = sim.Run.Galaxy[1], &b = sim.Run.Galaxy[2];
  return std::hypot(double{a.PositionX} - b.PositionX, double{a.PositionY} - b.PositionY,
                    double{a.PositionZ} - b.PositionZ);
}

std::unique_ptr<Simulation> DefaultRun(const std::optional<GalaxyPotentials>& potentials, int particles = 300) {
  auto sim = std::make_unique<Simulation>(particles);
  PrepareRunState(sim->Run, DefaultParameters(), 1000);
  sim->Potentials = potentials;
  RandomStream stream(7);
  BuildGalaxies(*sim, std::ref(stream), particles);
  return sim;
}

// Binney & Tremaine (2008) eq. 8.12: a satellite of mass M on a circular
// orbit in a singular isothermal halo of circular speed v_c spirals in as
// r^2 = r0^2 - 0.856 G M ln(Lambda) t / v_c, reaching the centre after
// t = 1.17 r0^2 v_c / (G M ln(Lambda)). Here M is 1/100 of the halo's mass
// within r0; the halo (core 0.01 kpc, cut 1000 kpc) is 1e4 times the
// satellite, so its own motion hardly matters.
TEST(PotentialStep, FrictionDecaysACircularOrbitAsTheTextbookSays) {
  const double r0 = 10, vc = 1, lnL = 3;
  GalaxyPotentials haloes;
  haloes.Galaxy[1] = {};  // the satellite: a point mass
  haloes.Galaxy[2] = {ProfileKind::Logarithmic, 0.01, 1000};
  haloes.Friction = true;
  haloes.CoulombLogarithm = lnL;
  Simulation sim(1);
  sim.Run.Gravity = 2;
  const double gmHalo = LogarithmicGM(haloes.Galaxy[2], vc), gmSatellite = vc * vc * r0 / 100;
  sim.Run.Galaxy[2] = GalaxyState{};
  sim.Run.Galaxy[2].Mass = static_cast<float>(gmHalo / 2);
  sim.Run.Galaxy[1] = GalaxyState{};
  sim.Run.Galaxy[1].Mass = static_cast<float>(gmSatellite / 2);
  sim.Run.Galaxy[1].PositionX = static_cast<float>(r0);
  sim.Run.Galaxy[1].VelocityY = static_cast<float>(CircularSpeed(haloes.Galaxy[2], gmHalo, r0, 0));
  sim.Run.EpsilonGalaxy = 0.01f;
  sim.Run.EpsilonParticle = 0.1f;
  sim.Run.Step = 0.01f;
  sim.Potentials = haloes;

  const double expected = 1.17 * r0 * r0 * vc / (gmSatellite * lnL);
  double t = 0, halfwayRadius = 0;
  while (Separation(sim) > 0.05 * r0 && t < 2 * expected) {
    Step(sim, Integrator::Leapfrog);
    t += sim.Run.Step;
    if (halfwayRadius == 0 && t >= expected / 2) halfwayRadius = Separation(sim);
  }
  // 0.05 r0 is reached at 99.75% of the time to the centre.
  EXPECT_NEAR(t, 0.9975 * expected, 0.1 * expected);
  // Halfway r^2 = r0^2 / 2.
  EXPECT_NEAR(halfwayRadius * halfwayRadius, r0 * r0 / 2, 0.1 * r0 * r0 / 2);
}

TEST(PotentialStep, FrictionBetweenHaloesKeepsThePairsMomentum) {
  GalaxyPotentials haloes;
  haloes.Galaxy[1] = {ProfileKind::Hernquist, 3, 0};
  haloes.Galaxy[2] = {ProfileKind::Plummer, 4, 0};
  haloes.Friction = true;
  auto sim = DefaultRun(haloes, 10);
  const auto momentum = [&](int axis) {
    double sum = 0;
    for (int g = 1; g <= 2; ++g) {
      const Velocity v = CoreVelocity(*sim, g);
      sum += sim->Run.Galaxy[g].Mass * double{axis == 0 ? v.X : axis == 1 ? v.Y : v.Z};
    }
    return sum;
  };
  const double before[3] = {momentum(0), momentum(1), momentum(2)};
  const double start = Separation(*sim);
  for (int i = 0; i < 2000; ++i) Step(*sim, Integrator::Leapfrog);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(momentum(axis), before[axis], 1e-6) << axis;
  EXPECT_LT(Separation(*sim), start);  // and the pair has lost orbital energy
}

// The relative orbit's energy per unit reduced mass: u^2 / 2 + Phi(r), with
// Phi(r) = -integral_r^inf G (M1 + M2) f1(s) f2(s) / s^2 ds, f the share of
// each galaxy's mass within s (Simpson's rule in ln s).
double OrbitEnergy(const Simulation& sim, const GalaxyPotentials& p) {
  const double gm = 2.0 * (double{sim.Run.Galaxy[1].Mass} + sim.Run.Galaxy[2].Mass), eps = sim.Run.EpsilonGalaxy;
  const double r = Separation(sim);
  const auto integrand = [&](double s) {
    return gm * EnclosedGM(p.Galaxy[1], 1, s, eps) * EnclosedGM(p.Galaxy[2], 1, s, eps) / s;  // x s for d(ln s)
  };
  const int panels = 4000;
  const double t0 = std::log(r), h = (std::log(r * 1e6) - t0) / panels;
  double sum = 0;
  for (int i = 0; i <= panels; ++i)
    sum += (i == 0 || i == panels ? 1 : i % 2 ? 4 : 2) * integrand(std::exp(t0 + i * h));
  const Velocity v1 = CoreVelocity(sim, 1), v2 = CoreVelocity(sim, 2);
  const double ux = double{v1.X} - v2.X, uy = double{v1.Y} - v2.Y, uz = double{v1.Z} - v2.Z;
  return 0.5 * (ux * ux + uy * uy + uz * uz) - sum * h / 3;
}

TEST(PotentialStep, TheOrbitKeepsItsEnergyWithoutFrictionAndLosesItWith) {
  GalaxyPotentials haloes;
  haloes.Galaxy[1] = {ProfileKind::Hernquist, 3, 0};
  haloes.Galaxy[2] = {ProfileKind::Logarithmic, 2, 25};
  // DEFAULT's cores slowed to 40%: a pericentre deep inside both haloes.
  const auto slowed = [](std::unique_ptr<Simulation> run) {
    for (int g = 1; g <= 2; ++g)
      for (float* v : {&run->Run.Galaxy[g].VelocityX, &run->Run.Galaxy[g].VelocityY}) *v *= 0.4f;
    return run;
  };
  auto sim = slowed(DefaultRun(haloes, 1));
  const double start = OrbitEnergy(*sim, haloes);
  double worst = 0, closest = 1e9;
  for (int i = 0; i < 2000; ++i) {
    Step(*sim, Integrator::Leapfrog);
    if (i % 50 == 0) worst = std::max(worst, std::fabs(OrbitEnergy(*sim, haloes) / start - 1));
    closest = std::min(closest, Separation(*sim));
  }
  EXPECT_LT(closest, 6.0);
  EXPECT_LT(worst, 3e-4);  // 3e-5 seen
  haloes.Friction = true;
  auto dragged = slowed(DefaultRun(haloes, 1));
  double last = OrbitEnergy(*dragged, haloes);
  for (int i = 0; i < 40; ++i) {
    for (int n = 0; n < 50; ++n) Step(*dragged, Integrator::Leapfrog);
    const double now = OrbitEnergy(*dragged, haloes);
    EXPECT_LT(now, last) << "after step " << 50 * (i + 1);
    last = now;
  }
}

TEST(PotentialStep, DiscsStartOnCircularOrbitsInTheirOwnProfile) {
  GalaxyPotentials haloes;
  haloes.Galaxy[1] = {ProfileKind::Logarithmic, 1, 30};
  haloes.Galaxy[2] = {ProfileKind::Hernquist, 2, 0};
  auto sim = DefaultRun(haloes);
  for (int g = 1; g <= 2; ++g) {
    const GalaxyState& core = sim->Run.Galaxy[g];
    const double gm = 2.0 * core.Mass;
    for (int i = 0; i < 5; ++i) {
      const ParticleSet& p = sim->Particles[g];
      const double r =
          std::hypot(double{p.X[i]} - core.PositionX, double{p.Y[i]} - core.PositionY, double{p.Z[i]} - core.PositionZ);
      const double v = std::hypot(double{p.VX[i]} - core.VelocityX, double{p.VY[i]} - core.VelocityY,
                                  double{p.VZ[i]} - core.VelocityZ);
      EXPECT_NEAR(v, std::sqrt(EnclosedGM(haloes.Galaxy[g], gm, r, 0) / r), 1e-5) << g << " " << i;
    }
  }
}

// Galaxy 2 far away: galaxy 1's particles keep their radii only if every
// scheme pulls them with the profile their speeds were built for (a point
// mass of the same whole mass would throw them onto ellipses).
TEST(PotentialStep, ALoneDiscKeepsItsCirclesUnderEachScheme) {
  GalaxyPotentials haloes;
  haloes.Galaxy[1] = {ProfileKind::Hernquist, 3, 0};
  haloes.Galaxy[2] = {ProfileKind::Plummer, 3, 0};
  for (Integrator scheme : {Integrator::Leapfrog, Integrator::Adaptive}) {
    Simulation sim(200);
    PrepareRunState(sim.Run, DefaultParameters(), 1000);
    sim.Run.Galaxy[2].PositionX = 1e5f;
    sim.Potentials = haloes;
    RandomStream stream(3);
    BuildGalaxies(sim, std::ref(stream), 200);
    const auto radius = [&](int i) {
      const GalaxyState& core = sim.Run.Galaxy[1];
      const ParticleSet& p = sim.Particles[1];
      return std::hypot(double{p.X[i]} - core.PositionX, double{p.Y[i]} - core.PositionY,
                        double{p.Z[i]} - core.PositionZ);
    };
    std::vector<double> start(200);
    for (int i = 0; i < 200; ++i) start[i] = radius(i);
    for (int n = 0; n < 300; ++n) Step(sim, scheme);
    double worst = 0;
    for (int i = 0; i < 200; ++i) worst = std::max(worst, std::fabs(radius(i) / start[i] - 1));
    EXPECT_LT(worst, 2e-3) << IntegratorName(scheme);
  }
}

TEST(PotentialStep, TheSameBitsOnAnyNumberOfThreads) {
  GalaxyPotentials haloes;
  haloes.Galaxy[1] = {ProfileKind::Logarithmic, 1, 30};
  haloes.Galaxy[2] = {ProfileKind::Hernquist, 2, 0};
  haloes.Friction = true;
  auto one = DefaultRun(haloes, 3000), three = DefaultRun(haloes, 3000);
  StepThreads single(1), several(3);
  for (int n = 0; n < 50; ++n) {
    single.Step(*one, Integrator::Adaptive);
    several.Step(*three, Integrator::Adaptive);
  }
  for (int g = 1; g <= 2; ++g) {
    EXPECT_EQ(one->Run.Galaxy[g].PositionX, three->Run.Galaxy[g].PositionX);
    for (int i = 0; i < 3000; i += 7) {
      ASSERT_EQ(one->Particles[g].X[i], three->Particles[g].X[i]) << g << " " << i;
      ASSERT_EQ(one->Particles[g].VY[i], three->Particles[g].VY[i]) << g << " " << i;
    }
  }
}

TEST(PotentialStep, PointProfilesGiveThePointMassStep) {
  GalaxyPotentials points;  // both point, no friction
  auto viaProfiles = DefaultRun(points);
  auto viaKernels = DefaultRun(std::nullopt);
  for (int i = 0; i < 500; ++i) {
    Step(*viaProfiles, Integrator::Leapfrog);
    Step(*viaKernels, Integrator::Leapfrog);
  }
  // The same forces, rounded differently (double here, float in the kernels).
  EXPECT_NEAR(Separation(*viaProfiles), Separation(*viaKernels), 1e-4);
  double largest = 0;
  for (int g = 1; g <= 2; ++g)
    for (int i = 0; i < 300; ++i)
      largest = std::max(largest, std::fabs(double{viaProfiles->Particles[g].X[i]} - viaKernels->Particles[g].X[i]));
  EXPECT_LT(largest, 0.05);
}

}  // namespace
}  // namespace kd
