// The mass profiles against what they must satisfy independently of their
// formulas: Poisson's equation (the density from the divergence of the pull,
// by finite differences), the mass as the integral of the density, the total
// mass far out, the Jeans equation (the dispersion from its integral, by
// quadrature), and the isothermal limit of the logarithmic halo.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "engine/potential.h"

namespace kd {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double GM = 0.6;

struct Case {
  std::string Name;
  Profile Halo;
};

const Case Cases[] = {
    {"plummer", {ProfileKind::Plummer, 3.0, 0}},
    {"hernquist", {ProfileKind::Hernquist, 3.0, 0}},
    {"logarithmic", {ProfileKind::Logarithmic, 1.5, 40.0}},
};

// Composite Simpson over ln r from r0 to r1 of f(r) dr.
double IntegrateLog(const std::function<double(double)>& f, double r0, double r1, int panels = 4000) {
  const double t0 = std::log(r0), t1 = std::log(r1), h = (t1 - t0) / panels;
  double sum = 0;
  for (int i = 0; i <= panels; ++i) {
    const double r = std::exp(t0 + i * h);
    const double w = i == 0 || i == panels ? 1 : i % 2 ? 4 : 2;
    sum += w * f(r) * r;
  }
  return sum * h / 3;
}

TEST(Potential, PoissonDensityIsTheDivergenceOfThePull) {
  for (const Case& c : Cases) {
    for (double r : {0.3, 2.0, 7.0, 25.0}) {
      // At a point off the axes, so that all three derivatives matter.
      const double p[3] = {r * 0.48, r * 0.6, r * 0.64};
      const double h = 1e-4 * r;
      double divergence = 0;
      for (int axis = 0; axis < 3; ++axis) {
        double q[3] = {p[0], p[1], p[2]};
        auto pull = [&](double offset) {
          q[axis] = p[axis] + offset;
          const double rq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
          return -PullFactor(c.Halo, GM, rq, 0) * q[axis];
        };
        divergence += (pull(h) - pull(-h)) / (2 * h);
      }
      const double rho = GDensity(c.Halo, GM, r);
      EXPECT_NEAR(-divergence / (4 * Pi), rho, 1e-5 * rho) << c.Name << " r=" << r;
    }
  }
}

TEST(Potential, MassIsTheDensityIntegratedAndTheCircularSpeedFollows) {
  for (const Case& c : Cases) {
    for (double r : {0.5, 3.0, 12.0, 39.0}) {
      const double mass = IntegrateLog([&](double s) { return 4 * Pi * s * s * GDensity(c.Halo, GM, s); }, 1e-7, r);
      EXPECT_NEAR(mass, EnclosedGM(c.Halo, GM, r, 0), 1e-6 * GM) << c.Name << " r=" << r;
      EXPECT_NEAR(CircularSpeed(c.Halo, GM, r, 0), std::sqrt(EnclosedGM(c.Halo, GM, r, 0) / r), 1e-12) << c.Name;
    }
    // The whole mass far out: a Hernquist halo approaches it as 1 - 2a/r.
    EXPECT_NEAR(EnclosedGM(c.Halo, GM, 1e6, 0), GM, 1e-5 * GM) << c.Name;
  }
  // A logarithmic halo's mass stops at the cut, where it pulls as a point.
  const Profile log = Cases[2].Halo;
  EXPECT_DOUBLE_EQ(EnclosedGM(log, GM, 40.0, 0), GM);
  EXPECT_DOUBLE_EQ(EnclosedGM(log, GM, 90.0, 0), GM);
  EXPECT_EQ(GDensity(log, GM, 41.0), 0);
  // A point mass: softened as the menus soften it, no halo.
  const Profile point{};
  EXPECT_DOUBLE_EQ(PullFactor(point, GM, 3.0, 0.4), GM / std::pow(9.0 + 0.16, 1.5));
  EXPECT_EQ(GDensity(point, GM, 3.0), 0);
}

TEST(Potential, DispersionSolvesTheJeansEquation) {
  for (const Case& c : Cases) {
    // Up to just inside a logarithmic halo's cut, where its density ends.
    const double outer = c.Halo.Kind == ProfileKind::Logarithmic ? c.Halo.Truncation_kpc * (1 - 1e-12) : 1e7;
    // Hernquist's closed form hands over to its series at r = 15 a = 45 kpc.
    for (double r : {0.05, 1.0, 5.0, 20.0, 44.0, 46.0, 300.0}) {
      if (r >= outer) continue;
      const double pressure = IntegrateLog(
          [&](double s) { return GDensity(c.Halo, GM, s) * EnclosedGM(c.Halo, GM, s, 0) / (s * s); }, r, outer, 20000);
      const double expected = std::sqrt(pressure / GDensity(c.Halo, GM, r));
      EXPECT_NEAR(VelocityDispersion(c.Halo, GM, r), expected, 1e-6 * expected) << c.Name << " r=" << r;
    }
  }
}

// Each potential is the pull integrated out to where it vanishes; the pair's
// mutual potential is the cores' pull GM1(<r) GM2(<r) / r^2 integrated so,
// for every pairing (a cut halo, whose pull bends at its cut, included).
TEST(Potential, PotentialsAreThePullsIntegratedFromFarAway) {
  const Profile point{ProfileKind::Point, 0, 0};
  constexpr double Eps = 0.2, Far = 1e5;
  for (const Case& c : Cases) {
    for (double r : {0.3, 2.0, 39.0, 41.0}) {
      const double work = IntegrateLog([&](double s) { return PullFactor(c.Halo, GM, s, 0) * s; }, r, Far, 40000);
      EXPECT_NEAR(PotentialAt(c.Halo, GM, r, 0), -(work + GM / Far), 1e-7) << c.Name << " at " << r;
    }
  }
  const Profile cut{ProfileKind::Logarithmic, 1.0, 8.0};
  const Profile profiles[] = {point, cut, {ProfileKind::Plummer, 1.0, 0}, {ProfileKind::Hernquist, 2.0, 0}};
  for (const Profile& a : profiles) {
    for (const Profile& b : profiles) {
      for (double r : {0.05, 1.0, 7.5, 12.0}) {
        const auto force = [&](double s) { return EnclosedGM(a, GM, s, Eps) * EnclosedGM(b, 0.4, s, Eps) / (s * s); };
        const double work = r < 8 ? IntegrateLog(force, r, 8, 40000) + IntegrateLog(force, 8, Far, 40000)
                                  : IntegrateLog(force, r, Far, 40000);
        EXPECT_NEAR(MutualPotentialG(a, GM, b, 0.4, r, Eps), -(work + GM * 0.4 / Far), 1e-8 * (1 + work))
            << ProfileName(a.Kind) << "-" << ProfileName(b.Kind) << " at " << r;
      }
    }
  }
}

TEST(Potential, LogarithmicHaloWithoutCoreIsTheSingularIsothermalSphere) {
  const Profile sis{ProfileKind::Logarithmic, 1e-6, 1e6};
  const double v0 = 0.3, gm = LogarithmicGM(sis, v0);
  EXPECT_NEAR(LogarithmicSpeed(sis, gm), v0, 1e-15);
  for (double r : {0.5, 10.0, 100.0}) {
    EXPECT_NEAR(CircularSpeed(sis, gm, r, 0), v0, 1e-9);
    EXPECT_NEAR(GDensity(sis, gm, r), v0 * v0 / (4 * Pi * r * r), 1e-9 * v0 * v0 / (r * r));
    EXPECT_NEAR(VelocityDispersion(sis, gm, r), v0 / std::sqrt(2.0), 1e-8);
  }
}

TEST(Potential, DragFollowsChandrasekharAndStaysFiniteAtRest) {
  const Profile sis{ProfileKind::Logarithmic, 1e-6, 1e6};
  const double v0 = 0.3, gm = LogarithmicGM(sis, v0), r = 10, satellite = 1e-3, lnL = 3;
  // At the circular speed X = 1: the drag is 0.428 G M ln(Lambda) / r^2
  // (Binney & Tremaine 2008, eq. 8.11).
  const double drag = DragFactor(sis, gm, r, satellite, v0, lnL) * v0;
  EXPECT_NEAR(drag, 0.4276 * satellite * lnL / (r * r), 1e-4 * drag);
  // The low-speed series meets the closed form; the drag of a slow body is
  // proportional to its speed.
  const double sigma = VelocityDispersion(sis, gm, r), edge = 1e-2 * std::sqrt(2.0) * sigma;
  EXPECT_NEAR(DragFactor(sis, gm, r, satellite, edge * 0.999999, lnL),
              DragFactor(sis, gm, r, satellite, edge * 1.000001, lnL),
              1e-6 * DragFactor(sis, gm, r, satellite, edge, lnL));
  EXPECT_TRUE(std::isfinite(DragFactor(sis, gm, r, satellite, 0, lnL)));
  EXPECT_GT(DragFactor(sis, gm, r, satellite, 0, lnL), 0);
  EXPECT_EQ(DragFactor(Profile{}, gm, r, satellite, v0, lnL), 0);  // a point mass has no halo
}

TEST(Potential, MassesOfZeroOrBelowPullFinitelyAndDragNothing) {
  for (const Case& c : Cases)
    for (double gm : {0.0, -GM})
      for (double r : {0.0, 1.0, 50.0}) {
        EXPECT_TRUE(std::isfinite(PullFactor(c.Halo, gm, r, 0))) << c.Name << " " << gm << " " << r;
        EXPECT_TRUE(std::isfinite(VelocityDispersion(c.Halo, gm, r))) << c.Name;
        EXPECT_EQ(DragFactor(c.Halo, gm, r, GM, 0.1, 3), 0) << c.Name;
      }
}

TEST(Potential, NamesRoundTrip) {
  for (ProfileKind kind : {ProfileKind::Point, ProfileKind::Plummer, ProfileKind::Hernquist, ProfileKind::Logarithmic})
    EXPECT_EQ(ProfileNamed(ProfileName(kind)), kind);
  EXPECT_FALSE(ProfileNamed("nfw"));
}

}  // namespace
}  // namespace kd
