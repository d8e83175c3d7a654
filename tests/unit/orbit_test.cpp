// Orbits set up from their description, checked by integrating the two
// masses on their own (double precision, small leapfrog steps) and finding
// where they actually come closest; the orbit read back from a parameter
// set; the discs' tilt through the very turns that place their particles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "engine/construction.h"
#include "engine/orbit.h"
#include "engine/parameters.h"
#include "engine/simulation.h"
#include "two_body.h"

namespace kd {
namespace {

two_body::Pericentre FindPericentre(const OrbitStart& s, double m1, double m2, double h) {
  const double d[3] = {s.Core[2].X - s.Core[1].X, s.Core[2].Y - s.Core[1].Y, s.Core[2].Z - s.Core[1].Z};
  const double v[3] = {s.Core[2].VX - s.Core[1].VX, s.Core[2].VY - s.Core[1].VY, s.Core[2].VZ - s.Core[1].VZ};
  return two_body::FindPericentre(d, v, m1, m2, h);
}

SimulationParameters SetOf(const OrbitStart& start, double m1, double m2) {
  SimulationParameters set = DefaultParameters();
  set.Galaxy[1].Mass = static_cast<float>(m1);
  set.Galaxy[2].Mass = static_cast<float>(m2);
  PlaceOrbit(set, start);
  return set;
}

TEST(Orbit, StartReachesTheAskedPericentreAndEccentricity) {
  const OrbitRequest requests[] = {
      {0.25, 0.35, 8, 1.0, 40},  // parabolic, the default galaxies
      {1.0, 0.1, 5, 0.5, 12},    // bound, unequal
      {0.5, 0.5, 6, 1.8, 50},    // hyperbolic
      {0.3, 0.2, 10, 0.9, 60},   // bound, far out
      {0.4, 0.4, 7, 0, 7},       // circle: pericentre at once
  };
  for (const OrbitRequest& r : requests) {
    std::string error;
    const std::optional<OrbitStart> start = StartOfOrbit(r, error);
    ASSERT_TRUE(start) << error;
    const CoreStart &c1 = start->Core[1], &c2 = start->Core[2];
    const std::string what = "e " + std::to_string(r.Eccentricity) + ", pericentre " + std::to_string(r.Pericentre_kpc);
    // The centre of mass at rest at the origin, the separation as asked.
    EXPECT_NEAR(r.Mass1 * c1.X + r.Mass2 * c2.X, 0, 1e-12) << what;
    EXPECT_NEAR(r.Mass1 * c1.Y + r.Mass2 * c2.Y, 0, 1e-12) << what;
    EXPECT_NEAR(r.Mass1 * c1.VX + r.Mass2 * c2.VX, 0, 1e-12) << what;
    EXPECT_NEAR(r.Mass1 * c1.VY + r.Mass2 * c2.VY, 0, 1e-12) << what;
    EXPECT_NEAR(std::hypot(c2.X - c1.X, c2.Y - c1.Y), r.Separation_kpc, 1e-9) << what;
    const two_body::Pericentre found = FindPericentre(*start, r.Mass1, r.Mass2, 0.002);
    EXPECT_NEAR(found.Distance, r.Pericentre_kpc, 1e-4 * r.Pericentre_kpc) << what;
    EXPECT_NEAR(two_body::EccentricityAt(found, r.Mass1, r.Mass2), r.Eccentricity, 2e-4) << what;
    // The orbit read back from a parameter set of these cores (floats).
    const OrbitInfo info = DescribeOrbit(SetOf(*start, r.Mass1, r.Mass2));
    EXPECT_NEAR(info.Eccentricity, r.Eccentricity, 1e-5) << what;
    EXPECT_NEAR(info.Pericentre_kpc, r.Pericentre_kpc, 1e-5 * r.Pericentre_kpc) << what;
    // A parabola stored in floats lands on either side of the edge.
    if (r.Eccentricity != 1) {
      EXPECT_EQ(info.Bound, r.Eccentricity < 1) << what;
    }
    if (r.Eccentricity > 0) {
      EXPECT_TRUE(info.Approaching) << what;
      EXPECT_NEAR(info.TimeToPericentre, found.Time, 0.01 + 1e-5 * found.Time) << what;
      EXPECT_DOUBLE_EQ(info.TimeToPericentre_myr, info.TimeToPericentre * 1.14) << what;
    }
  }
}

TEST(Orbit, PastThePericentreABoundPairComesBackAfterItsPeriod) {
  std::string error;
  const OrbitRequest r{1.0, 0.1, 5, 0.5, 12};
  std::optional<OrbitStart> start = StartOfOrbit(r, error);
  ASSERT_TRUE(start);
  const double before = DescribeOrbit(SetOf(*start, r.Mass1, r.Mass2)).TimeToPericentre;
  // The same place, moving the other way: the pericentre is just behind it.
  for (int g = 1; g <= 2; ++g) {
    CoreStart& c = start->Core[g];
    c.VX = -c.VX, c.VY = -c.VY;
  }
  const OrbitInfo after = DescribeOrbit(SetOf(*start, r.Mass1, r.Mass2));
  EXPECT_FALSE(after.Approaching);
  const double a = r.Pericentre_kpc / (1 - r.Eccentricity);
  const double period = 2 * std::numbers::pi * std::sqrt(a * a * a / (OrbitGravity * 1.1));
  EXPECT_NEAR(after.TimeToPericentre, period - before, 1e-3);
  // An unbound pair past its pericentre: negative, the time since.
  const OrbitRequest h{0.5, 0.5, 6, 1.8, 50};
  start = StartOfOrbit(h, error);
  const double approach = DescribeOrbit(SetOf(*start, 0.5, 0.5)).TimeToPericentre;
  for (int g = 1; g <= 2; ++g) start->Core[g].VX *= -1, start->Core[g].VY *= -1;
  EXPECT_NEAR(DescribeOrbit(SetOf(*start, 0.5, 0.5)).TimeToPericentre, -approach, 1e-3);
}

TEST(Orbit, ImpossibleOrbitsAreRefusedWithAMessage) {
  const OrbitRequest bad[] = {
      {0, 0.35, 8, 1, 40},   {0.25, -1, 8, 1, 40},     {0.25, 0.35, 0, 1, 40}, {0.25, 0.35, 8, -0.1, 40},
      {0.25, 0.35, 8, 1, 7}, {0.25, 0.35, 5, 0.5, 16}, {0.25, 0.35, 5, 0, 6},  {0.25, 0.35, NAN, 1, 40},
  };
  for (const OrbitRequest& r : bad) {
    std::string error;
    EXPECT_FALSE(StartOfOrbit(r, error)) << r.Mass1 << " " << r.Mass2 << " " << r.Pericentre_kpc;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  SimulationParameters massless = DefaultParameters();
  massless.Galaxy[1].Mass = 0;
  EXPECT_TRUE(std::isnan(DescribeOrbit(massless).Energy));
}

TEST(Orbit, DiscsSpinAboutTheAskedAxis) {
  struct Case {
    DiscOrientation Orientation;
    double Axis[3];
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {{0, 0, false}, {0, 0, 1}},
      {{0, 0, true}, {0, 0, -1}},
      {{90, 0, false}, {0, -1, 0}},
      {{90, 90, false}, {1, 0, 0}},
      {{45, 0, false}, {0, -s, s}},
      {{45, 180, true}, {0, -s, -s}},
      {{135, -90, false}, {-s, 0, -s}},
      {{30, 60, false}, {0.5 * std::sin(60 * std::numbers::pi / 180), -0.25, std::cos(30 * std::numbers::pi / 180)}},
  };
  for (const Case& c : cases) {
    SimulationParameters set = DefaultParameters();
    OrientDisc(c.Orientation, set.Galaxy[1]);
    double axis[3];
    DiscSpinAxis(set.Galaxy[1], axis);
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(axis[j], c.Axis[j], 1e-6)
          << c.Orientation.Inclination_deg << "/" << c.Orientation.Node_deg << " " << j;
    // The particles as construction places them turn about that axis.
    set.Distribution = DistributionKind::Rings;
    Simulation sim;
    PrepareRunState(sim.Run, set, 1000);
    BuildGalaxies(sim, [] { return 0.5; });
    const GalaxyState& core = sim.Run.Galaxy[1];
    const ParticleSet& p = sim.Particles[1];
    double l[3] = {0, 0, 0};
    for (int i = 0; i < core.ParticleCount; ++i) {
      const double r[3] = {double{p.X[i]} - core.PositionX, double{p.Y[i]} - core.PositionY,
                           double{p.Z[i]} - core.PositionZ};
      const double v[3] = {double{p.VX[i]} - core.VelocityX, double{p.VY[i]} - core.VelocityY,
                           double{p.VZ[i]} - core.VelocityZ};
      l[0] += r[1] * v[2] - r[2] * v[1], l[1] += r[2] * v[0] - r[0] * v[2], l[2] += r[0] * v[1] - r[1] * v[0];
    }
    const double norm = std::hypot(l[0], l[1], l[2]);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(l[j] / norm, c.Axis[j], 1e-5) << "particles, case " << j;
  }
}

}  // namespace
}  // namespace kd
