/*
 * Checks what PrepareRun() derives from the parameter set: particle counts, mass ratios, softening
 * lengths, the expected duration and the view. The tests change session.Parameters, call
 * PrepareRun() and read the results from session.Sim. The session is global, so the fixture
 * restores the parameters and the performance index before each test, while session.Sim keeps what
 * the test before left there. The last test needs no run: it checks which field and which limits
 * belong to a parameter's index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/run/run_control.h"
#include "app/screens/config.h"
#include "app/session.h"
#include "engine/parameters.h"
#include "engine/view.h"

namespace kd {
namespace {

class PrepareRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Parameters = DefaultParameters();
    // The expected seconds below hold for this index; the duration is inversely proportional to
    // it, so 2000 halves them.
    session.PerformanceIndex = 1000;
  }
};

TEST_F(PrepareRunTest, ExpectedDurationOfTheDefaults) {
  struct Case {
    const char* Name;
    DisplayMode Display;
    ObserverDistance Distance;
    double Seconds;
  };
  const Case cases[] = {
      {"points, great distance", DisplayMode::Points, ObserverDistance::Great, 88.57},
      {"tails", DisplayMode::Tails, ObserverDistance::Great, 71.40},
      {"small distance", DisplayMode::Points, ObserverDistance::Small, 97.88},
  };
  for (const Case& c : cases) {
    session.Parameters.DisplayOfParticles = c.Display;
    session.Parameters.DistanceOfObserver = c.Distance;
    PrepareRun();
    // The tolerance is half a unit of the last decimal given in the table.
    EXPECT_NEAR(static_cast<double>(session.Sim.Run.ExpectedDuration), c.Seconds, 0.005) << c.Name;
  }
  session.PerformanceIndex = 2000;  // a machine twice as fast
  // The loop ended with the small distance set; the defaults must be back before the result can be
  // compared with half of the first row's 88.57.
  session.Parameters = DefaultParameters();
  PrepareRun();
  EXPECT_NEAR(static_cast<double>(session.Sim.Run.ExpectedDuration), 88.57 / 2, 0.005);
}

TEST_F(PrepareRunTest, ParticleCounts) {
  PrepareRun();
  EXPECT_EQ(session.Sim.Run.Galaxy[1].ParticleCount, 200);
  EXPECT_EQ(session.Sim.Run.Galaxy[2].ParticleCount, 242);

  session.Parameters.Distribution = DistributionKind::Rings;
  PrepareRun();
  // The rings are evenly spaced from radius 2.5 to R, and each holds particles in proportion to
  // its radius. Here the radii are 2.5, 6, 9.5 and 13, so the second ring holds 10 * 6 / 2.5 = 24.
  EXPECT_EQ(session.Sim.Run.Galaxy[1].ParticleCount, 10 + 24 + 38 + 52);  // R = 13
  // The radii are 2.5, 4.67, 6.83 and 9; the middle rings come to 18.67 and 27.33 particles and
  // are rounded to the nearest whole number.
  EXPECT_EQ(session.Sim.Run.Galaxy[2].ParticleCount, 10 + 19 + 27 + 36);  // R = 9

  EXPECT_EQ(RingParticleCount(2, 10, 9.0f), 10 + 36);
  // The mean radius is (2.5 + 15) / 2 = 8.75, which gives 175 particles per ring, and 31 * 175 =
  // 5425.
  EXPECT_EQ(RingParticleCount(31, 50, 15.0f), 5425);
}

TEST_F(PrepareRunTest, CopiesValuesAndSetsTheView) {
  session.Parameters.Galaxy[2].Mass = 0.5f;
  session.Parameters.Galaxy[1].AngleZ = 33.0f;
  session.Parameters.EpsilonGalaxy = 0.25f;
  session.Parameters.AngleOfRotation = 12;
  session.Parameters.DistanceOfObserver = ObserverDistance::Small;
  // This flag and the axis end below are stale on purpose, to show that PrepareRun() overwrites
  // what an earlier run left.
  session.Sim.Run.RunCompleted = true;
  session.Sim.View.AxisEnds[0] = {1, 2, 3};
  PrepareRun();

  // Indices start at 1. The values set above are in range, so they must arrive unchanged and are
  // compared exactly.
  for (int i = 1; i <= ParameterCount; ++i)
    EXPECT_EQ(WorkingValue(session.Sim.Run, i), ParameterValue(session.Parameters, i)) << i;
  EXPECT_EQ(WorkingValue(session.Sim.Run, 1), 0.5f);    // Galaxy 2 first
  EXPECT_EQ(WorkingValue(session.Sim.Run, 8), 9.0f);    // Galaxy 2's outer radius
  EXPECT_EQ(WorkingValue(session.Sim.Run, 19), 13.0f);  // Galaxy 1's outer radius
  EXPECT_EQ(WorkingValue(session.Sim.Run, 22), 33.0f);
  EXPECT_EQ(WorkingValue(session.Sim.Run, 24), 0.25f);
  // The ratio is a galaxy's own mass over the other's: 2 for Galaxy 2 and 0.5 for Galaxy 1.
  EXPECT_FLOAT_EQ(session.Sim.Run.Galaxy[2].MassRatio, 0.5f / 0.25f);
  EXPECT_FLOAT_EQ(session.Sim.Run.Galaxy[1].MassRatio, 0.25f / 0.5f);
  EXPECT_FALSE(session.Sim.Run.RunCompleted);
  EXPECT_TRUE(session.Sim.View.Perspective);
  EXPECT_EQ(session.Sim.View.RotationStep, 12);
  EXPECT_EQ(session.Sim.View.AxisEnds[0].X, 30.0f);
  EXPECT_EQ(session.Sim.View.AxisEnds[0].Y, 0.0f);
  EXPECT_EQ(session.Sim.View.AxisEnds[5].Z, -30.0f);

  session.Parameters.DistanceOfObserver = ObserverDistance::Great;
  PrepareRun();
  EXPECT_FALSE(session.Sim.View.Perspective);
}

TEST_F(PrepareRunTest, LowersThePicturesToTheSteps) {
  session.Parameters.NumberOfPictures = 12;
  session.Parameters.NumberOfSteps = 10;
  PrepareRun();
  // The parameter set itself is lowered, not just the run's copy. So raising the steps to 30 below
  // doesn't bring the 12 pictures back.
  EXPECT_EQ(session.Parameters.NumberOfPictures, 10);
  session.Parameters.NumberOfSteps = 30;
  PrepareRun();
  EXPECT_EQ(session.Parameters.NumberOfPictures, 10);
}

// Values that a parameter file may carry although no settings screen allows them.
TEST_F(PrepareRunTest, BringsCountsOfAParameterFileIntoRange) {
  session.Parameters.Galaxy[1].ParticlesRandom = 30000;
  session.Parameters.Galaxy[2].ParticlesRandom = 0;
  PrepareRun();
  EXPECT_EQ(session.Sim.Run.Galaxy[1].ParticlesRandom, MaxParticles);
  EXPECT_EQ(session.Sim.Run.Galaxy[1].ParticleCount, MaxParticles);
  // Zero is a valid count and gives an empty galaxy; only the upper end is cut.
  EXPECT_EQ(session.Sim.Run.Galaxy[2].ParticleCount, 0);

  session.Parameters.Distribution = DistributionKind::Rings;
  session.Parameters.Galaxy[1].NumberOfRings = 30000;
  session.Parameters.Galaxy[1].ParticlesInnerRing = 30000;
  // Taken as they stand, these values give 12000 particles per unit of radius, about 6 million in
  // a mean ring and 1.8e11 in all, more than a 32-bit integer holds.
  session.Parameters.Galaxy[1].OuterRadius = 1000.0f;
  session.Parameters.Galaxy[2].NumberOfRings = 0;
  session.Parameters.Galaxy[2].OuterRadius = -1000.0f;  // rings of negative radius hold nothing
  PrepareRun();
  EXPECT_EQ(session.Sim.Run.Galaxy[1].ParticleCount, MaxParticles);
  // Zero rings become two: one at the inner radius and one at the outer.
  EXPECT_EQ(session.Sim.Run.Galaxy[2].NumberOfRings, 2);
  EXPECT_EQ(session.Sim.Run.Galaxy[2].ParticleCount, 10);  // the inner ring at 2.5 only
  EXPECT_TRUE(std::isfinite(static_cast<double>(session.Sim.Run.ExpectedDuration)));
}

TEST_F(PrepareRunTest, MassOfZeroGivesFiniteRatios) {
  session.Parameters.Galaxy[1].Mass = 0.0f;
  PrepareRun();
  // 0.25 or any other mass divided by zero would be infinite, so a zero divisor gives a ratio of
  // 0. Galaxy 1's ratio is 0 by plain division.
  EXPECT_EQ(session.Sim.Run.Galaxy[2].MassRatio, 0.0f);
  EXPECT_EQ(session.Sim.Run.Galaxy[1].MassRatio, 0.0f);
  session.Parameters.Galaxy[2].Mass = 0.0f;
  PrepareRun();
  // Both masses are zero now: 0 / 0 would be NaN, which compares unequal to everything.
  EXPECT_EQ(session.Sim.Run.Galaxy[2].MassRatio, 0.0f);
}

TEST_F(PrepareRunTest, SofteningOfZeroFromAFileStillSoftens) {
  session.Parameters.EpsilonParticle = 0.0f;
  // Too close to zero to soften: it is replaced by +0.001, and its sign is lost. The -0.5 further
  // down is large enough to stay as it is.
  session.Parameters.EpsilonGalaxy = -0.0004f;
  PrepareRun();
  EXPECT_EQ(session.Sim.Run.EpsilonParticle, 0.001f);
  EXPECT_EQ(session.Sim.Run.EpsilonGalaxy, 0.001f);
  EXPECT_EQ(session.Parameters.EpsilonParticle, 0.0f);  // the parameter set keeps what the file said
  session.Parameters.EpsilonParticle = -0.5f;           // squared in the force: a negative length softens as well
  PrepareRun();
  EXPECT_EQ(session.Sim.Run.EpsilonParticle, -0.5f);
}

TEST(ParameterIndexTest, LimitsFollowTheStoredOrder) {
  struct Row {
    int Index;
    float Minimum, Maximum;
    int Decimals;
  };
  // Indices 1 to 11 belong to Galaxy 2 and 12 to 22 to Galaxy 1, in the same order, so 1 and 12, 8
  // and 19, 11 and 22 share their limits. The two softening lengths follow as 23 and 24.
  const Row rows[] = {
      {1, 0.001f, 5, 4},  {2, -1, 1, 4},  {7, -1000, 1000, 3}, {8, 4, 15, 1},      {11, -180, 180, 1},
      {12, 0.001f, 5, 4}, {19, 4, 15, 1}, {22, -180, 180, 1},  {23, 0.001f, 1, 3}, {24, 0.001f, 1, 3},
  };
  for (const Row& r : rows) {
    const ParameterInfo& info = ParameterLimits(r.Index);
    EXPECT_EQ(info.Minimum, r.Minimum) << r.Index;
    EXPECT_EQ(info.Maximum, r.Maximum) << r.Index;
    EXPECT_EQ(info.Decimals, r.Decimals) << r.Index;
  }
  SimulationParameters p = DefaultParameters();
  // Addresses are compared because two fields may hold equal defaults; this also shows that
  // ParameterValue() refers to the set itself and not to a copy.
  EXPECT_EQ(&ParameterValue(p, 1), &p.Galaxy[2].Mass);
  EXPECT_EQ(&ParameterValue(p, 6), &p.Galaxy[2].PositionY);
  EXPECT_EQ(&ParameterValue(p, 12), &p.Galaxy[1].Mass);
  EXPECT_EQ(&ParameterValue(p, 20), &p.Galaxy[1].AngleX);
  EXPECT_EQ(&ParameterValue(p, 23), &p.EpsilonParticle);
}

}  // namespace
}  // namespace kd
