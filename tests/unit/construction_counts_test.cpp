// Particle counts of the caller's choosing (beyond the menus' store) and the
// seeded random stream that makes random discs reproducible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/simulation.h"

namespace kd {
namespace {

// The default set with only the distribution changed, carried through PrepareRunState so that the
// tests start from the same state as a run.
RunState PreparedRun(DistributionKind distribution) {
  SimulationParameters set = DefaultParameters();
  set.Distribution = distribution;
  RunState run{};
  PrepareRunState(run, set, 1000);
  return run;
}

TEST(RandomStream, GivesThePcg32ReferenceSequence) {
  // The first outputs of the reference generator for seed 42, sequence 54.
  RandomStream stream(42, 54);
  // The exact bits are compared, so a change to the seeding or the stepping fails here even if the
  // numbers still look random.
  const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t bits : expected) EXPECT_EQ(stream.NextBits(), bits);
}

TEST(RandomStream, SameSeedSameNumbersInTheUnitInterval) {
  RandomStream a(7), b(7), c(8);
  int differing = 0;
  for (int i = 0; i < 10000; ++i) {
    const double x = a.Next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    // Calling the stream as a function must give the same sequence as Next, since BuildGalaxies
    // draws through the call.
    ASSERT_EQ(x, b());
    if (x != c.Next()) ++differing;
  }
  // Different seeds may agree by chance now and then, so a few equal numbers are allowed.
  EXPECT_GT(differing, 9990);
}

TEST(ParticleCounts, RandomDiscsOfAMillionAreReproducibleAndInTheirAnnulus) {
  const int n = 1'000'000;
  auto first = std::make_unique<Simulation>(n);
  auto second = std::make_unique<Simulation>(n);
  for (Simulation* sim : {first.get(), second.get()}) {
    sim->Run = PreparedRun(DistributionKind::Random);
    ASSERT_EQ(CapacityFor(sim->Run, n), n);
    // Each simulation gets a fresh stream with the same seed. std::ref passes the stream itself,
    // not a copy, so both galaxies draw on from one sequence.
    RandomStream stream(2024);
    BuildGalaxies(*sim, std::ref(stream), n);
  }
  for (int g = 1; g <= 2; ++g) {
    ASSERT_EQ(first->Run.Galaxy[g].ParticleCount, n);
    const GalaxyState& core = first->Run.Galaxy[g];
    const ParticleSet& p = first->Particles[g];
    const ParticleSet& q = second->Particles[g];
    // With an outer radius of 13 the mean should be 7.25, whereas discs uniform in area would give
    // about 8.77. A million draws scatter the mean by only about 0.003, well inside the tolerance
    // of 0.01.
    double sumRadius = 0;
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(p.X[i], q.X[i]);
      ASSERT_EQ(p.VZ[i], q.VZ[i]);
      const double r =
          std::hypot(double{p.X[i]} - core.PositionX, double{p.Y[i]} - core.PositionY, double{p.Z[i]} - core.PositionZ);
      ASSERT_GE(r, 1.5 - 1e-4);
      ASSERT_LE(r, core.OuterRadius + 1e-4);
      sumRadius += r;
    }
    // Uniform in radius: the mean is the middle of the annulus.
    EXPECT_NEAR(sumRadius / n, (1.5 + core.OuterRadius) / 2, 0.01);
  }
}

TEST(ParticleCounts, RingDiscsGetTheInnerRingWhoseTotalIsClosest) {
  struct Case {
    int Rings;
    float OuterRadius;
    int Wanted;
  };
  // A ring holds particles in proportion to its radius, starting from 2.5. With two rings out to 4
  // the total is about 2.6 times the inner ring, so 777 wanted calls for about 299 on it. A wish
  // for 1 particle meets the lower limit of one on the inner ring.
  const Case cases[] = {{4, 13.0f, 1},     {4, 13.0f, 100},   {4, 9.0f, 5460},      {2, 4.0f, 777},
                        {50, 15.0f, 3000}, {7, 11.0f, 65537}, {4, 13.0f, 1'000'000}};
  for (const Case& c : cases) {
    const int m = InnerRingCountFor(c.Rings, c.OuterRadius, c.Wanted);
    const int64_t total = RingParticleCount(c.Rings, m, c.OuterRadius);
    ASSERT_GE(m, 1);
    // No other inner ring near the chosen one comes closer (the totals never
    // fall as the inner ring grows, so the neighbours decide).
    for (int other : {m - 2, m - 1, m + 1, m + 2}) {
      // An inner ring needs at least one particle, so smaller neighbours are no alternatives.
      if (other < 1) continue;
      const int64_t t = RingParticleCount(c.Rings, other, c.OuterRadius);
      // An equal distance passes: when two inner rings are equally close, either may be chosen.
      EXPECT_GE(std::llabs(t - c.Wanted), std::llabs(total - c.Wanted))
          << c.Rings << " rings, " << c.Wanted << " wanted: " << other << " gives " << t;
    }
  }
}

TEST(ParticleCounts, RingDiscsAreBuiltWithThePlannedCount) {
  const int n = 250'000;
  RunState run = PreparedRun(DistributionKind::Rings);
  // The capacity has to be known before the simulation is made, because it sizes the particle
  // arrays that BuildGalaxies fills.
  const int capacity = CapacityFor(run, n);
  auto sim = std::make_unique<Simulation>(capacity);
  sim->Run = run;
  // The constant source is enough here, since rings take their counts from the plan and not from
  // the draws.
  BuildGalaxies(
      *sim, [] { return 0.5; }, n);
  for (int g = 1; g <= 2; ++g) {
    const int planned = PlannedParticleCount(run, g, n);
    EXPECT_EQ(sim->Run.Galaxy[g].ParticleCount, planned);
    EXPECT_LE(std::abs(planned - n), 20);  // four rings: a step of the inner ring adds about 13
    EXPECT_LE(planned, capacity);
  }
}

TEST(ParticleCounts, ZeroKeepsTheRunStatesCounts) {
  for (DistributionKind distribution : {DistributionKind::Rings, DistributionKind::Random}) {
    RunState run = PreparedRun(distribution);
    Simulation sim;
    sim.Run = run;
    // Without a count BuildGalaxies keeps the numbers already in the run state, and
    // PlannedParticleCount treats 0 the same way.
    BuildGalaxies(sim, [] { return 0.25; });
    for (int g = 1; g <= 2; ++g) {
      EXPECT_EQ(sim.Run.Galaxy[g].ParticleCount, run.Galaxy[g].ParticleCount);
      EXPECT_EQ(PlannedParticleCount(run, g, 0), run.Galaxy[g].ParticleCount);
    }
  }
}

TEST(ParticleCounts, CapacityStaysWithinTheLargestCount) {
  RunState run = PreparedRun(DistributionKind::Random);
  // A count beyond the limit is cut down to it, not refused.
  EXPECT_EQ(CapacityFor(run, LargestParticleCount + 5), LargestParticleCount);
  // One capacity serves both galaxies, so the larger of the two counts (242 against 200) decides.
  EXPECT_EQ(CapacityFor(run, 0), 242);  // the larger default disc
}

}  // namespace
}  // namespace kd
