/*
 * Checks how the two galaxies are built: where the particles of ring and random discs lie, how
 * fast they orbit, how a disc is tilted, and that the counts stay within the store. A test changes
 * the parameter set, turns it into the run state with PrepareRun, lets BuildGalaxies or
 * PlaceParticle fill the arrays, and reads the particles back relative to their galaxy's centre.
 * Parameters changed after PrepareRun have no effect until it is called again. The random tests
 * also depend on the global generator, which has to be seeded before building.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/system.h"
#include "engine/construction.h"
#include "engine/parameters.h"

namespace kd {
namespace {

constexpr double Pi = std::numbers::pi;

// A simulation whose particle arrays each lie in a block of their own,
// exactly as large as the store, so that the address sanitizer sees any
// write past particle 5460.
class ConstructionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int g = 1; g <= 2; ++g) {
      // The particle sets keep bare pointers into these vectors, so the vectors must not be
      // resized after this.
      for (std::vector<float>& block : store[g]) block.assign(MaxParticles, 0.0f);
      sim.Particles[g] = {store[g][0].data(), store[g][1].data(), store[g][2].data(),
                          store[g][3].data(), store[g][4].data(), store[g][5].data()};
    }
    parameters = DefaultParameters();
    for (int g = 1; g <= 2; ++g) {
      GalaxyParameters& p = parameters.Galaxy[g];
      // Untilted discs lie in the XY plane, so the expected places are plain cosines and sines;
      // the tilt test sets its own angles.
      p.AngleX = p.AngleY = p.AngleZ = 0;
    }
  }

  // The run's working state from the parameter set, as a run starts.
  void PrepareRun() { PrepareRunState(sim.Run, parameters, 1000); }

  // The particle relative to its galaxy's centre.
  void Relative(int g, int k, float& x, float& y, float& z) const {
    const GalaxyState& c = sim.Run.Galaxy[g];
    // Particles are numbered from 1 here, the arrays from 0. Taking the centre away again costs
    // some float precision, hence the tolerances in the tests.
    x = sim.Particles[g].X[k - 1] - c.PositionX;
    y = sim.Particles[g].Y[k - 1] - c.PositionY;
    z = sim.Particles[g].Z[k - 1] - c.PositionZ;
  }

  // The first index is the galaxy number, 1 or 2; entry 0 stays empty.
  std::vector<float> store[3][6];  // X, Y, Z, VX, VY, VZ of each galaxy
  Simulation sim;
  SimulationParameters parameters;
};

TEST_F(ConstructionTest, RingsAreEquallySpacedFromAngleZero) {
  parameters.Distribution = DistributionKind::Rings;
  GalaxyParameters& g = parameters.Galaxy[2];
  g.NumberOfRings = 2, g.ParticlesInnerRing = 10, g.OuterRadius = 9;
  PrepareRun();
  BuildGalaxies(sim, RandomReal);
  // The rings lie at radii 2.5 and 9, and the outer one holds 10 * 9 / 2.5 = 36 particles, which
  // makes 46 with the inner 10. Numbers 1 to 10 are the inner ring and 11 to 46 the outer.
  ASSERT_EQ(sim.Run.Galaxy[2].ParticleCount, 46);
  for (int k = 1; k <= 46; ++k) {
    float x, y, z;
    Relative(2, k, x, y, z);
    const bool inner = k <= 10;
    const double r = inner ? 2.5 : 9.0, phi = inner ? (k - 1) * 0.2 * Pi : (k - 11) * 2 * Pi / 36;
    EXPECT_NEAR(x, r * std::cos(phi), 1e-5) << k;
    EXPECT_NEAR(y, r * std::sin(phi), 1e-5) << k;
    EXPECT_EQ(z, 0.0f) << k;
  }
  // Four rings at 2.5, 6, 9.5 and 13 hold 10 + 24 + 38 + 52 particles.
  EXPECT_EQ(sim.Run.Galaxy[1].ParticleCount, 124);  // the defaults of Galaxy 1, built too
}

TEST_F(ConstructionTest, CircularOrbitCounterClockwise) {
  PrepareRun();
  const GalaxyState& g = sim.Run.Galaxy[1];
  PlaceParticle(sim, 1, 1, 5.0f, 0.0f);
  // The speed of a circular orbit with a gravitational constant of 2. At angle 0 the particle sits
  // on the +X side, so counter-clockwise motion is all in +Y, added to the galaxy's own velocity.
  const double v = std::sqrt(2.0 * g.Mass / 5.0);
  EXPECT_FLOAT_EQ(sim.Particles[1].X[0], 5.0f + g.PositionX);
  EXPECT_FLOAT_EQ(sim.Particles[1].Y[0], g.PositionY);
  EXPECT_FLOAT_EQ(sim.Particles[1].VX[0], g.VelocityX);
  EXPECT_FLOAT_EQ(sim.Particles[1].VY[0], static_cast<float>(v + g.VelocityY));
  EXPECT_FLOAT_EQ(sim.Particles[1].VZ[0], g.VelocityZ);
}

TEST_F(ConstructionTest, TiltsAboutTheAxes) {
  struct Case {
    const char* Name;
    float AngleX, AngleZ, Phi;
    float X, Y, Z;     // position relative to the centre, in units of r
    float VX, VY, VZ;  // velocity relative to the centre, in units of v
  };
  // Before the tilt, the first particle is at +Y and moves towards -X; a turn about X leaves that
  // velocity alone. The second is at +X and moves towards +Y, so a turn about Z changes both.
  const Case cases[] = {
      {"AngleX 90 carries +Y to -Z", 90, 0, static_cast<float>(Pi / 2), 0, 0, -1, -1, 0, 0},
      {"AngleZ 90 carries +X to -Y, +Y to +X", 0, 90, 0, 0, -1, 0, 1, 0, 0},
  };
  const float r = 6.0f;
  for (const Case& c : cases) {
    parameters.Galaxy[1].AngleX = c.AngleX;
    parameters.Galaxy[1].AngleZ = c.AngleZ;
    // The angles reach the run state only through this call, so it has to be repeated for each
    // case. Both angles are set each time, which keeps the previous tilt from lingering.
    PrepareRun();
    const GalaxyState& g = sim.Run.Galaxy[1];
    const double v = std::sqrt(2.0 * g.Mass / r);
    PlaceParticle(sim, 1, 1, r, c.Phi);
    float x, y, z;
    Relative(1, 1, x, y, z);
    EXPECT_NEAR(x, c.X * r, 1e-5) << c.Name;
    EXPECT_NEAR(y, c.Y * r, 1e-5) << c.Name;
    EXPECT_NEAR(z, c.Z * r, 1e-5) << c.Name;
    EXPECT_NEAR(sim.Particles[1].VX[0] - g.VelocityX, c.VX * v, 1e-6) << c.Name;
    EXPECT_NEAR(sim.Particles[1].VY[0] - g.VelocityY, c.VY * v, 1e-6) << c.Name;
    EXPECT_NEAR(sim.Particles[1].VZ[0] - g.VelocityZ, c.VZ * v, 1e-6) << c.Name;
  }
}

TEST_F(ConstructionTest, TiltPairTurnsOppositeToTheView) {
  float a = 1, b = 0;
  // The pair (1, 0) goes to (0, -1), a clockwise quarter turn. An angle of 0 must give the values
  // back exactly, so that an untilted disc gains no rounding error.
  TiltPair(90, a, b);
  EXPECT_NEAR(a, 0, 1e-7);
  EXPECT_NEAR(b, -1, 1e-7);
  a = 2, b = 3;
  TiltPair(0, a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
}

TEST_F(ConstructionTest, RandomDiscDrawsRadiusThenAngleGalaxy2First) {
  parameters.Galaxy[1].OuterRadius = 4;
  parameters.Galaxy[2].OuterRadius = 4;
  PrepareRun();
  Randomize(12345);
  BuildGalaxies(sim, RandomReal);
  ASSERT_EQ(sim.Run.Galaxy[2].ParticleCount, 242);
  ASSERT_EQ(sim.Run.Galaxy[1].ParticleCount, 200);
  for (int g : {1, 2})
    for (int k = 1; k <= sim.Run.Galaxy[g].ParticleCount; ++k) {
      float x, y, z;
      Relative(g, k, x, y, z);
      const double r = std::hypot(x, y);
      EXPECT_GE(r, 1.5 - 1e-5);
      EXPECT_LE(r, 4 + 1e-5);
    }

  // Seeding again replays the numbers that BuildGalaxies used. Each particle takes two, so the
  // first 484 belong to the 242 particles of Galaxy 2, and Galaxy 1 has to be checked after it.
  Randomize(12345);
  auto expectDraws = [this](int g, int k) {
    // The two initialisers run from left to right, which keeps the radius as the first draw.
    const double u1 = RandomReal(), u2 = RandomReal();
    // The radius spans 1.5 to 4. The factor 6.283 has to match the engine's: 2 pi instead would
    // shift a particle at the rim by up to 0.0007, far beyond the tolerance.
    const float r = static_cast<float>(u1 * 2.5 + 1.5), phi = static_cast<float>(u2 * 6.283);
    float x, y, z;
    Relative(g, k, x, y, z);
    EXPECT_NEAR(x, r * std::cos(phi), 1e-5) << g << "/" << k;
    EXPECT_NEAR(y, r * std::sin(phi), 1e-5) << g << "/" << k;
  };
  for (int k = 1; k <= 242; ++k) expectDraws(2, k);
  for (int k = 1; k <= 200; ++k) expectDraws(1, k);
}

TEST_F(ConstructionTest, CountsOfAParameterFileNeverOverrunTheStore) {
  parameters.Distribution = DistributionKind::Rings;
  // With an outer radius of 13 these values would mean about 2.8 thousand million particles, more
  // than a 32-bit int holds, so the count must be limited without overflowing first.
  parameters.Galaxy[1].NumberOfRings = 30000;
  parameters.Galaxy[1].ParticlesInnerRing = 30000;
  parameters.Galaxy[2].NumberOfRings = 50;
  parameters.Galaxy[2].ParticlesInnerRing = 50;
  parameters.Galaxy[2].OuterRadius = 15;
  PrepareRun();
  BuildGalaxies(sim, RandomReal);
  EXPECT_EQ(sim.Run.Galaxy[1].ParticleCount, MaxParticles);
  EXPECT_EQ(sim.Run.Galaxy[2].ParticleCount, MaxParticles);

  // The outer radius changed after PrepareRun, as a parametering series does.
  parameters.Galaxy[2].NumberOfRings = 40;
  PrepareRun();
  // This writes into the run state directly, past any limit that PrepareRun worked out, so
  // BuildGalaxies must bound the count itself while it builds.
  WorkingValue(sim.Run, 8) = 1000;
  BuildGalaxies(sim, RandomReal);
  EXPECT_EQ(sim.Run.Galaxy[2].ParticleCount, MaxParticles);
}

TEST_F(ConstructionTest, MassOfZeroAndNegativeRadiusStayFinite) {
  parameters.Galaxy[1].Mass = 0;
  // The radii run from 1.5 down to almost -1000. Near 0 the orbit speed would divide by zero, and
  // below it would take the root of a negative number.
  parameters.Galaxy[2].OuterRadius = -1000;  // random radii down through 0
  PrepareRun();
  BuildGalaxies(sim, RandomReal);
  for (int g : {1, 2})
    for (int k = 1; k <= sim.Run.Galaxy[g].ParticleCount; ++k) {
      const ParticleSet& p = sim.Particles[g];
      const int i = k - 1;
      ASSERT_TRUE(std::isfinite(p.X[i]) && std::isfinite(p.Y[i]) && std::isfinite(p.Z[i])) << g << "/" << k;
      ASSERT_TRUE(std::isfinite(p.VX[i]) && std::isfinite(p.VY[i]) && std::isfinite(p.VZ[i])) << g << "/" << k;
    }
  EXPECT_EQ(sim.Particles[1].VY[0], sim.Run.Galaxy[1].VelocityY);  // no orbit about a mass of 0
}

TEST_F(ConstructionTest, RingLimits) {
  struct Case {
    const char* Name;
    int16_t Rings, InnerRing;
    float Radius;
    int MaxRings, MaxInnerRing;
  };
  // Each limit is the largest value that fits 5460 particles while the other stays as it is, and
  // at most 50. Out to radius 15 a ring averages 3.5 times the inner one: with 50 there, 31 rings
  // make 5425 and 32 make 5600.
  const Case cases[] = {
      {"defaults", 4, 10, 13, 50, 50},
      {"50 on the inner ring", 4, 50, 15, 31, 50},
      {"40 rings", 40, 10, 15, 50, 39},
  };
  for (const Case& c : cases) {
    GalaxyState& g = sim.Run.Galaxy[1];
    g.NumberOfRings = c.Rings, g.ParticlesInnerRing = c.InnerRing, g.OuterRadius = c.Radius;
    // Both galaxies get the same values, so each case checks that the limits are worked out for
    // both.
    sim.Run.Galaxy[2] = g;
    ComputeRingLimits(sim.Run);
    for (int n : {1, 2}) {
      EXPECT_EQ(sim.Run.Galaxy[n].MaxRings, c.MaxRings) << c.Name;
      EXPECT_EQ(sim.Run.Galaxy[n].MaxInnerRing, c.MaxInnerRing) << c.Name;
    }
  }
  // The store is filled exactly, 40 * 39 * 3.5 = 5460, so a total equal to the limit still counts
  // as fitting; one more on the inner ring gives 5600.
  EXPECT_EQ(RingParticleCount(40, 39, 15), 5460);
  EXPECT_GT(RingParticleCount(40, 40, 15), 5460);
  EXPECT_GT(RingParticleCount(32, 50, 15), 5460);
}

}  // namespace
}  // namespace kd
