// Fates by the sign of the two-body energy with each core, and a run's
// diagnosis against the Kepler orbit of the two cores.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/construction.h"
#include "engine/fates.h"
#include "engine/orbit.h"
#include "engine/random_stream.h"
#include "engine/run_diagnostics.h"
#include "engine/stepping.h"

namespace kd {
namespace {

TEST(Fates, TheSignOfTheEnergyWithEachCore) {
  // Core 1 at the origin at rest, core 2 at (10, 0, 0) moving with +y 0.3;
  // G M = 0.5 each, no softening. A circle at r has speed sqrt(0.5 / r);
  // escape is sqrt(2) times that.
  const double c[3][3] = {{}, {0, 0, 0}, {10, 0, 0}}, w[3][3] = {{}, {0, 0, 0}, {0, 0.3, 0}};
  struct Case {
    const char* What;
    int Galaxy;
    double X[3], V[3];
    Fate Expected;
  };
  const double circle = std::sqrt(0.5 / 2);
  const Case cases[] = {
      {"on a circle around its own core", 1, {2, 0, 0}, {0, circle, 0}, Fate::Kept},
      {"moving with the other core, close to it", 1, {11, 0, 0}, {0, 0.3 + 0.5, 0}, Fate::Captured},
      {"just above escape from its own core", 1, {2, 0, 0}, {0, 1.01 * std::sqrt(2.0) * circle, 0}, Fate::Free},
      {"galaxy 2's particle on a circle around core 2", 2, {12, 0, 0}, {0, 0.3 + circle, 0}, Fate::Kept},
      {"galaxy 2's particle at rest near core 1", 2, {1, 0, 0}, {0, 0, 0}, Fate::Captured},
      // Between the cores, bound to both: the deeper energy wins (core 2: at
      // 4 kpc moving with it; core 1: at 6 kpc, 0.3 from rest).
      {"bound to both, deeper with core 2", 1, {6, 0, 0}, {0, 0.3, 0}, Fate::Captured},
  };
  for (const Case& k : cases) EXPECT_EQ(FateOf(k.Galaxy, k.X, k.V, c, w, 0.5, 0.5, 0), k.Expected) << k.What;
}

// Under mass profiles the energy is the profile's: a Hernquist halo of
// a = 3 kpc holds a particle at 2 kpc only below sqrt(2 GM / (r + a)), far
// less than a point mass's escape speed there.
TEST(Fates, UnderProfilesTheEnergyIsTheProfiles) {
  const double c[3][3] = {{}, {0, 0, 0}, {400, 0, 0}}, w[3][3] = {};
  const Profile haloes[3] = {{}, {ProfileKind::Hernquist, 3.0, 0}, {ProfileKind::Point, 0, 0}};
  const double escape = std::sqrt(2 * 0.5 / (2 + 3.0)), x[3] = {2, 0, 0};
  for (const double share : {0.99, 1.01}) {
    const double v[3] = {0, share * escape, 0};
    const Fate expected = share < 1 ? Fate::Kept : Fate::Free;
    EXPECT_EQ(FateIn(haloes, 1, x, v, c, w, 0.5, 0.5, 0.1), expected) << share;
    EXPECT_EQ(FateOf(1, x, v, c, w, 0.5, 0.5, 0.01), Fate::Kept) << share;
  }
}

// Two cores alone on an eccentric bound orbit, run with the leapfrog at a
// small step: the diagnosis' pericentre is the Kepler orbit's, and the
// orbit's energy and angular momentum are kept; the classic scheme keeps
// neither as well. Every particle of a disc left alone is kept.
TEST(RunDiagnostics, AgreeWithTheKeplerOrbit) {
  SimulationParameters set = DefaultParameters();
  set.EpsilonGalaxy = 0.001f;
  set.Step = 0.1f;
  set.NumberOfSteps = 9000;
  const OrbitInfo kepler = DescribeOrbit(set);
  ASSERT_TRUE(kepler.Bound && kepler.Approaching);
  const auto diagnose = [&](Integrator integrator, const std::optional<GalaxyPotentials>& potentials = std::nullopt) {
    Simulation sim(200);
    PrepareRunState(sim.Run, set, 1000);
    sim.Potentials = potentials;
    sim.Run.Galaxy[1].ParticleCount = sim.Run.Galaxy[2].ParticleCount = 0;
    RunDiagnostics checks(sim);
    const int steps = static_cast<int>(kepler.TimeToPericentre / set.Step) + 500;
    for (int n = 0; n < steps; ++n) Step(sim, integrator), checks.AfterStep(sim);
    return checks.Finish(sim);
  };
  const RunDiagnosis leapfrog = diagnose(Integrator::Leapfrog), classic = diagnose(Integrator::Classic);
  EXPECT_NEAR(leapfrog.Pericentre_kpc, kepler.Pericentre_kpc, 0.01);
  EXPECT_NEAR(leapfrog.PericentreTime, kepler.TimeToPericentre, 0.5);
  EXPECT_LT(leapfrog.EnergyChange, 1e-5);
  EXPECT_LT(leapfrog.AngularMomentumChange, 1e-5);
  EXPECT_LT(leapfrog.CentreDrift_kpc, 1e-3);
  EXPECT_GT(classic.EnergyChange, 10 * leapfrog.EnergyChange);
  EXPECT_GT(classic.CentreDrift_kpc, 0.01);

  // Extended galaxies: the orbit's energy is the kinetic one plus the
  // profiles' mutual potential, kept as well as the point masses' (the
  // point masses' potential in its place is off by several percent).
  const Profile point{ProfileKind::Point, 0, 0}, hernquist{ProfileKind::Hernquist, 1.0, 0};
  const Profile plummer{ProfileKind::Plummer, 2.0, 0}, cut{ProfileKind::Logarithmic, 1.0, 30.0};
  const Profile pairs[][2] = {{hernquist, hernquist}, {hernquist, point}, {plummer, cut}};
  for (const auto& pair : pairs) {
    GalaxyPotentials haloes;
    haloes.Galaxy[1] = pair[0], haloes.Galaxy[2] = pair[1];
    const RunDiagnosis extended = diagnose(Integrator::Leapfrog, haloes);
    EXPECT_LT(extended.EnergyChange, 1e-5) << ProfileName(pair[0].Kind) << "-" << ProfileName(pair[1].Kind);
    EXPECT_LT(extended.AngularMomentumChange, 1e-5);
  }

  Simulation alone(1000);
  SimulationParameters far = DefaultParameters();
  far.Galaxy[2].Mass = 0.001f;
  far.Galaxy[2].PositionX = 400;
  PrepareRunState(alone.Run, far, 1000);
  RandomStream stream(3);
  BuildGalaxies(alone, std::ref(stream));
  for (int n = 0; n < 100; ++n) Step(alone, Integrator::Adaptive);
  const EncounterFates fates = FatesNow(alone);
  EXPECT_EQ(fates.Galaxy[1].Kept, alone.Run.Galaxy[1].ParticleCount);
}

}  // namespace
}  // namespace kd
