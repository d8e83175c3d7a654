// The two integrators against an independent double-precision computation
// of the same forces (fourth-order Runge-Kutta at a tiny step): the classic
// scheme converges at first order, the leapfrog at second; the leapfrog
// keeps the pair's centre of mass where it is, the classic scheme does not;
// on the default encounter the leapfrog's picture is close to a converged one.
// The adaptive scheme's fine steps are second order and symmetric in time,
// follow a particle close to a core where the leapfrog loses it, follow it
// along with its core as the cores accelerate, and keep an eccentric
// orbit's energy as its level rises and falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/block_steps.h"
#include "engine/core_forces.h"
#include "engine/construction.h"
#include "engine/integrator.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/run_picture.h"
#include "engine/simulation.h"
#include "engine/stepping.h"
#include "engine/view.h"

namespace kd {
namespace {

using Vec = std::array<double, 3>;

struct Body {
  Vec X, V;
};

// Two cores (index 0 = core 1, 1 = core 2) and test particles of galaxy 1.
struct Scene {
  double G = 2.0, Mass[2] = {0.25, 0.35}, EpsCore = 0.01, EpsParticle = 0.1;
  Body Core[2];
  std::vector<Body> Particles;
};

// Softened pull of a point mass at c on a body at x: -G m (x - c) / (|x - c|^2 + eps^2)^(3/2).
Vec Pull(const Vec& x, const Vec& c, double gm, double eps) {
  const Vec d = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
  const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + eps * eps);
  const double k = gm / (r * r * r);
  return {-k * d[0], -k * d[1], -k * d[2]};
}

// The adaptive scheme's processed pull a + step^2/12 J a, J a the change of
// the field along a, by central differences.
template <typename Field>
Vec ProcessedField(const Field& field, double t, const Vec& x, double step) {
  const Vec a = field(t, x);
  const double e = 1e-4 / std::max(1e-12, std::hypot(a[0], a[1], a[2]));
  const Vec up = field(t, {x[0] + e * a[0], x[1] + e * a[1], x[2] + e * a[2]});
  const Vec down = field(t, {x[0] - e * a[0], x[1] - e * a[1], x[2] - e * a[2]});
  Vec out;
  for (int j = 0; j < 3; ++j) out[j] = a[j] + step * step / 12 * (up[j] - down[j]) / (2 * e);
  return out;
}

// The scene's accelerations: cores under each other, particles under both.
std::vector<Vec> Accelerations(const Scene& s, const std::vector<Body>& b) {
  std::vector<Vec> a(b.size());
  a[0] = Pull(b[0].X, b[1].X, s.G * s.Mass[1], s.EpsCore);
  a[1] = Pull(b[1].X, b[0].X, s.G * s.Mass[0], s.EpsCore);
  for (size_t i = 2; i < b.size(); ++i) {
    const Vec p1 = Pull(b[i].X, b[0].X, s.G * s.Mass[0], s.EpsParticle);
    const Vec p2 = Pull(b[i].X, b[1].X, s.G * s.Mass[1], s.EpsParticle);
    a[i] = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2]};
  }
  return a;
}

std::vector<Body> ReferenceAfter(const Scene& s, double time, int steps) {
  std::vector<Body> b = {s.Core[0], s.Core[1]};
  b.insert(b.end(), s.Particles.begin(), s.Particles.end());
  const double h = time / steps;
  const auto shifted = [](const std::vector<Body>& base, const std::vector<Body>& rate, const std::vector<Vec>& acc,
                          double f) {
    std::vector<Body> out = base;
    for (size_t i = 0; i < base.size(); ++i)
      for (int j = 0; j < 3; ++j) out[i].X[j] += f * rate[i].V[j], out[i].V[j] += f * acc[i][j];
    return out;
  };
  for (int n = 0; n < steps; ++n) {
    const std::vector<Vec> a1 = Accelerations(s, b);
    const std::vector<Body> b2 = shifted(b, b, a1, h / 2);
    const std::vector<Vec> a2 = Accelerations(s, b2);
    const std::vector<Body> b3 = shifted(b, b2, a2, h / 2);
    const std::vector<Vec> a3 = Accelerations(s, b3);
    const std::vector<Body> b4 = shifted(b, b3, a3, h);
    const std::vector<Vec> a4 = Accelerations(s, b4);
    for (size_t i = 0; i < b.size(); ++i)
      for (int j = 0; j < 3; ++j) {
        b[i].X[j] += h / 6 * (b[i].V[j] + 2 * b2[i].V[j] + 2 * b3[i].V[j] + b4[i].V[j]);
        b[i].V[j] += h / 6 * (a1[i][j] + 2 * a2[i][j] + 2 * a3[i][j] + a4[i][j]);
      }
  }
  return b;
}

void SetCore(GalaxyState& g, const Body& b) {
  g.PositionX = static_cast<float>(b.X[0]), g.PositionY = static_cast<float>(b.X[1]);
  g.PositionZ = static_cast<float>(b.X[2]);
  g.VelocityX = static_cast<float>(b.V[0]), g.VelocityY = static_cast<float>(b.V[1]);
  g.VelocityZ = static_cast<float>(b.V[2]);
}

// The scene as a simulation (its values rounded to floats; the reference
// starts from the same rounded values).
void Load(Simulation& sim, Scene& s, double step) {
  sim.Run = RunState{};
  PrepareRunState(sim.Run, DefaultParameters(), 1000);
  sim.Run.Step = static_cast<float>(step);
  sim.Run.EpsilonGalaxy = static_cast<float>(s.EpsCore);
  sim.Run.EpsilonParticle = static_cast<float>(s.EpsParticle);
  for (int c = 0; c < 2; ++c) {
    sim.Run.Galaxy[c + 1].Mass = static_cast<float>(s.Mass[c]);
    for (int j = 0; j < 3; ++j)
      s.Core[c].X[j] = static_cast<float>(s.Core[c].X[j]), s.Core[c].V[j] = static_cast<float>(s.Core[c].V[j]);
    SetCore(sim.Run.Galaxy[c + 1], s.Core[c]);
  }
  sim.Run.Galaxy[2].ParticleCount = 0;
  sim.Run.Galaxy[1].ParticleCount = static_cast<int>(s.Particles.size());
  const ParticleSet& p = sim.Particles[1];
  for (size_t i = 0; i < s.Particles.size(); ++i) {
    Body& b = s.Particles[i];
    for (int j = 0; j < 3; ++j) b.X[j] = static_cast<float>(b.X[j]), b.V[j] = static_cast<float>(b.V[j]);
    p.X[i] = static_cast<float>(b.X[0]), p.Y[i] = static_cast<float>(b.X[1]), p.Z[i] = static_cast<float>(b.X[2]);
    p.VX[i] = static_cast<float>(b.V[0]), p.VY[i] = static_cast<float>(b.V[1]), p.VZ[i] = static_cast<float>(b.V[2]);
  }
  sim.HalfStepVelocities = false;
}

struct Errors {
  double CorePosition = 0, CoreVelocity = 0, ParticlePosition = 0;
};

Errors RunAndCompare(Scene s, Integrator integrator, double time, double step, const std::vector<Body>& ref) {
  Simulation sim(64);
  Load(sim, s, step);
  const int steps = static_cast<int>(std::lround(time / step));
  for (int n = 0; n < steps; ++n) Step(sim, integrator);
  Errors e;
  for (int c = 0; c < 2; ++c) {
    const GalaxyState& g = sim.Run.Galaxy[c + 1];
    const Velocity v = CoreVelocity(sim, c + 1);
    e.CorePosition = std::max(
        e.CorePosition, std::hypot(g.PositionX - ref[c].X[0], g.PositionY - ref[c].X[1], g.PositionZ - ref[c].X[2]));
    e.CoreVelocity = std::max(e.CoreVelocity, std::hypot(v.X - ref[c].V[0], v.Y - ref[c].V[1], v.Z - ref[c].V[2]));
  }
  const ParticleSet& p = sim.Particles[1];
  for (size_t i = 0; i < s.Particles.size(); ++i) {
    const Body& r = ref[i + 2];
    e.ParticlePosition = std::max(e.ParticlePosition, std::hypot(p.X[i] - r.X[0], p.Y[i] - r.X[1], p.Z[i] - r.X[2]));
  }
  return e;
}

// An eccentric bound pair (pericentre about 6.6 kpc) with the centre of mass
// at rest, and a few particles on circles around core 1.
Scene EccentricPair(int particles) {
  Scene s;
  const double separation = 30, relativeSpeed = 0.12, total = s.Mass[0] + s.Mass[1];
  s.Core[0] = {{-separation * s.Mass[1] / total, 0, 0}, {0, -relativeSpeed * s.Mass[1] / total, 0}};
  s.Core[1] = {{separation * s.Mass[0] / total, 0, 0}, {0, relativeSpeed * s.Mass[0] / total, 0}};
  for (int i = 0; i < particles; ++i) {
    const double r = 3 + 0.5 * i, phi = 0.7 * i, v = std::sqrt(s.G * s.Mass[0] / r);
    s.Particles.push_back({{s.Core[0].X[0] + r * std::cos(phi), r * std::sin(phi), 0.1 * i},
                           {-v * std::sin(phi), s.Core[0].V[1] + v * std::cos(phi), 0}});
  }
  return s;
}

TEST(Integrators, LeapfrogIsSecondOrderAndClassicFirstOrder) {
  // Through the pericentre (about half an orbit of some 450 time units).
  const double time = 240;
  Scene s = EccentricPair(6);
  {
    Simulation rounding(64);  // Load rounds the scene's values as the engine holds them
    Load(rounding, s, 1);
  }
  const std::vector<Body> ref = ReferenceAfter(s, time, 96000);
  const double particleTime = 60;
  const std::vector<Body> particleRef = ReferenceAfter(s, particleTime, 24000);
  struct Order {
    Integrator Scheme;
    double Low, High;  // the expected range of error(h) / error(h / 2)
  };
  for (const Order& order : {Order{Integrator::Leapfrog, 3.3, 4.7}, Order{Integrator::Classic, 1.7, 2.35}}) {
    // The cores' orbit at 1.6, 0.8, 0.4; the particles, whose orbits around
    // core 1 are much shorter, at 0.8, 0.4, 0.2. Smaller steps reach the
    // floats' rounding before the schemes' own error.
    const double coreSteps[] = {1.6, 0.8, 0.4}, particleSteps[] = {0.8, 0.4, 0.2};
    Errors e[3];
    for (int i = 0; i < 3; ++i) {
      e[i] = RunAndCompare(s, order.Scheme, time, coreSteps[i], ref);
      e[i].ParticlePosition =
          RunAndCompare(s, order.Scheme, particleTime, particleSteps[i], particleRef).ParticlePosition;
    }
    for (int i = 0; i < 2; ++i) {
      const std::string what = std::string(IntegratorName(order.Scheme)) + " halving step " + std::to_string(i + 1);
      const double ratios[] = {e[i].CorePosition / e[i + 1].CorePosition, e[i].CoreVelocity / e[i + 1].CoreVelocity,
                               e[i].ParticlePosition / e[i + 1].ParticlePosition};
      const char* names[] = {"core positions", "core velocities", "particle positions"};
      for (int q = 0; q < 3; ++q) {
        EXPECT_GT(ratios[q], order.Low) << what << ", " << names[q];
        EXPECT_LT(ratios[q], order.High) << what << ", " << names[q];
      }
    }
  }
}

// The default encounter: 2000 steps of 0.4 through the galaxies' passage.
double CentreOfMassDrift(Integrator integrator) {
  Simulation sim;
  PrepareRunState(sim.Run, DefaultParameters(), 1000);
  RandomStream stream(1);
  BuildGalaxies(sim, std::ref(stream));
  const auto centre = [&sim](int j) {
    const GalaxyState& a = sim.Run.Galaxy[1];
    const GalaxyState& b = sim.Run.Galaxy[2];
    const float pa[3] = {a.PositionX, a.PositionY, a.PositionZ}, pb[3] = {b.PositionX, b.PositionY, b.PositionZ};
    return (double{a.Mass} * pa[j] + double{b.Mass} * pb[j]) / (double{a.Mass} + b.Mass);
  };
  const double start[3] = {centre(0), centre(1), centre(2)};
  // The entered velocities do not put the centre of mass at rest: take its
  // uniform motion out.
  const GalaxyState& a = sim.Run.Galaxy[1];
  const GalaxyState& b = sim.Run.Galaxy[2];
  const double total = double{a.Mass} + b.Mass;
  const double velocity[3] = {(a.Mass * double{a.VelocityX} + b.Mass * double{b.VelocityX}) / total,
                              (a.Mass * double{a.VelocityY} + b.Mass * double{b.VelocityY}) / total,
                              (a.Mass * double{a.VelocityZ} + b.Mass * double{b.VelocityZ}) / total};
  const int steps = 2000;
  for (int n = 0; n < steps; ++n) Step(sim, integrator);
  const double t = steps * double{sim.Run.Step};
  return std::hypot(centre(0) - start[0] - velocity[0] * t, centre(1) - start[1] - velocity[1] * t,
                    centre(2) - start[2] - velocity[2] * t);
}

TEST(Integrators, LeapfrogKeepsThePairsCentreOfMass) {
  const double leapfrog = CentreOfMassDrift(Integrator::Leapfrog);
  const double classic = CentreOfMassDrift(Integrator::Classic);
  EXPECT_LT(leapfrog, 0.001);  // float rounding over 2000 steps (about 2e-5)
  EXPECT_GT(classic, 0.2);     // the asymmetric update moves it (about 0.39)
}

// The default encounter's picture after its 1968 steps of 0.4 against a
// reference of leapfrog steps sixteen times smaller: the share of the
// particles that the run screen shows within one pixel of their place there.
double ShareWithinAPixel(Integrator integrator) {
  const auto run = [](Integrator method, int subSteps) {
    auto sim = std::make_unique<Simulation>();
    SimulationParameters set = DefaultParameters();
    set.Step /= static_cast<float>(subSteps);
    set.NumberOfSteps = static_cast<int16_t>(set.NumberOfSteps * subSteps);
    PrepareRunState(sim->Run, set, 1000);
    PrepareRunView(*sim, 1.0f);
    RandomStream stream(1);
    BuildGalaxies(*sim, std::ref(stream));
    for (int n = 0; n < set.NumberOfSteps; ++n) Step(*sim, method);
    return sim;
  };
  const auto reference = run(Integrator::Leapfrog, 16);
  const auto sim = run(integrator, 1);
  int within = 0, all = 0;
  for (int g = 1; g <= 2; ++g)
    for (int i = 0; i < sim->Run.Galaxy[g].ParticleCount; ++i) {
      const ParticleSet &p = sim->Particles[g], &q = reference->Particles[g];
      int16_t column, row, referenceColumn, referenceRow;
      ProjectPoint(sim->View, p.X[i], p.Y[i], p.Z[i], column, row);
      ProjectPoint(reference->View, q.X[i], q.Y[i], q.Z[i], referenceColumn, referenceRow);
      within += std::abs(column - referenceColumn) <= 1 && std::abs(row - referenceRow) <= 1;
      ++all;
    }
  return double(within) / all;
}

TEST(Integrators, LeapfrogDrawsMostParticlesWhereTheyBelong) {
  EXPECT_GT(ShareWithinAPixel(Integrator::Leapfrog), 0.6);  // about 0.71
  EXPECT_LT(ShareWithinAPixel(Integrator::Classic), 0.05);  // about 0.02
}

TEST(Integrators, VelocitiesComeBackToTheStepAfterALeapfrogRun) {
  Scene s = EccentricPair(3);
  Simulation sim(64);
  Load(sim, s, 0.2);
  for (int n = 0; n < 50; ++n) Step(sim, Integrator::Leapfrog);
  ASSERT_TRUE(sim.HalfStepVelocities);
  const Velocity before = ParticleVelocity(sim, 1, 2);
  const Velocity core = CoreVelocity(sim, 2);
  SynchroniseVelocities(sim);
  EXPECT_FALSE(sim.HalfStepVelocities);
  EXPECT_EQ(sim.Particles[1].VX[2], before.X);
  EXPECT_EQ(sim.Particles[1].VY[2], before.Y);
  EXPECT_EQ(sim.Run.Galaxy[2].VelocityX, core.X);
  EXPECT_EQ(sim.Run.Galaxy[2].VelocityY, core.Y);
  EXPECT_EQ(IntegratorNamed("leapfrog"), Integrator::Leapfrog);
  EXPECT_EQ(IntegratorNamed("classic"), Integrator::Classic);
  EXPECT_EQ(IntegratorNamed("adaptive"), Integrator::Adaptive);
  EXPECT_FALSE(IntegratorNamed("Leapfrog").has_value());
  for (const IntegratorScheme& scheme : Integrators()) EXPECT_EQ(&SchemeOf(scheme.Id), &scheme) << scheme.Name;
}

// A circular orbit of 2.2 kpc about a fixed core (G M = 1), 10 revolutions
// stepped by the kernel: the rate at which its phase runs away from the
// exact one (a least-squares slope over the run) falls about 16-fold for
// each halving of Step with the processed kick (15.5 and 18.4: at the finest
// Step the drift, 8E-6 rad a time unit, is within reach of what the floats'
// rounding alone moves it by through the orbit's energy) and 4-fold with the
// plain one, 190 times faster at Step 0.4.
TEST(AdaptiveIntegrator, TheProcessedKickKeepsAnOrbitsPhaseToFourthOrder) {
  const double radius = 2.2, ep = 0.01, omega = 1 / std::pow(radius * radius + ep, 0.75);
  const double time = 10 * 2 * M_PI / omega;
  const auto driftAt = [&](double step, bool processed) {
    StepConstants c{};
    c.GM1 = 1, c.Ep = static_cast<float>(ep), c.H = static_cast<float>(step), c.C2x = 1000;
    if (processed) c = ProcessedKick(c);
    float x = static_cast<float>(radius), y = 0, z = 0, vx = 0, vy = static_cast<float>(omega * radius), vz = 0;
    KickParticles(c, -step / 2, &x, &y, &z, &vx, &vy, &vz, 1);
    const int steps = static_cast<int>(std::lround(time / step));
    double st = 0, sp = 0, stt = 0, stp = 0, lag = 0;
    for (int n = 1; n <= steps; ++n) {
      FastParticleStep()(c, &x, &y, &z, &vx, &vy, &vz, 1);
      // The lag changes by far less than half a turn a step.
      const double t = n * step;
      lag += std::remainder(std::atan2(y, x) - omega * t - lag, 2 * M_PI);
      st += t, sp += lag, stt += t * t, stp += t * lag;
    }
    return (steps * stp - st * sp) / (steps * stt - st * st);
  };
  const double plain[] = {driftAt(0.8, false), driftAt(0.4, false)};
  const double processed[] = {driftAt(1.6, true), driftAt(0.8, true), driftAt(0.4, true)};
  EXPECT_NEAR(plain[0] / plain[1], 4, 0.3);
  EXPECT_NEAR(processed[0] / processed[1], 16, 3) << processed[0] << " / " << processed[1];
  EXPECT_NEAR(processed[1] / processed[2], 16, 3) << processed[1] << " / " << processed[2];
  EXPECT_GT(plain[1] / processed[2], 100) << plain[1] << " / " << processed[2];
}

// A particle on a circle of 0.4 kpc around core 1 (the second particle of
// the scene), which the adaptive scheme steps at level 3 or finer at Step 0.4.
Scene WithTightOrbit() {
  Scene s = EccentricPair(1);
  const double r = 0.4, v = std::sqrt(s.G * s.Mass[0] * r * r / std::pow(r * r + s.EpsParticle * s.EpsParticle, 1.5));
  s.Particles.push_back({{s.Core[0].X[0] + r, s.Core[0].X[1], 0}, {s.Core[0].V[0], s.Core[0].V[1] + v, 0}});
  return s;
}

// Fine steps of a fixed level in the field of cores that move uniformly
// (then the scheme's cores are exact): halving Step at the same level
// quarters the error against a converged fourth-order Runge-Kutta run of the
// same field (with the processed kick the bounded offset of the positions;
// at Step 0.8 the error is already below what that order predicts).
TEST(AdaptiveIntegrator, AFixedLevelIsSecondOrder) {
  const double gm1 = 1.0, gm2 = 0.5, ep = 0.01, time = 4.8, r = 0.5;
  const double core1V[3] = {0.05, 0.02, 0}, core2X[3] = {20, 5, 0}, core2V[3] = {-0.05, 0, 0};
  const auto field = [&](double t, const Vec& x) {
    const Vec c1 = {core1V[0] * t, core1V[1] * t, 0}, c2 = {core2X[0] + core2V[0] * t, core2X[1], 0};
    const Vec a1 = Pull(x, c1, gm1, std::sqrt(ep)), a2 = Pull(x, c2, gm2, std::sqrt(ep));
    return Vec{a1[0] + a2[0], a1[1] + a2[1], a1[2] + a2[2]};
  };
  const double v = std::sqrt(gm1 * r * r / std::pow(r * r + ep, 1.5));
  const Body start = {{r, 0, 0}, {core1V[0], core1V[1] + v, 0.01}};
  // The reference: RK4 of the particle alone at a tiny step.
  Body ref = start;
  const int refSteps = 200000;
  const double dt = time / refSteps;
  for (int n = 0; n < refSteps; ++n) {
    const double t = n * dt;
    const Body b0 = ref;
    Vec k1x = b0.V, k1v = field(t, b0.X), k2x, k2v, k3x, k3v, k4x, k4v;
    Body b;
    for (int j = 0; j < 3; ++j) b.X[j] = b0.X[j] + dt / 2 * k1x[j], b.V[j] = b0.V[j] + dt / 2 * k1v[j];
    k2x = b.V, k2v = field(t + dt / 2, b.X);
    for (int j = 0; j < 3; ++j) b.X[j] = b0.X[j] + dt / 2 * k2x[j], b.V[j] = b0.V[j] + dt / 2 * k2v[j];
    k3x = b.V, k3v = field(t + dt / 2, b.X);
    for (int j = 0; j < 3; ++j) b.X[j] = b0.X[j] + dt * k3x[j], b.V[j] = b0.V[j] + dt * k3v[j];
    k4x = b.V, k4v = field(t + dt, b.X);
    for (int j = 0; j < 3; ++j) {
      ref.X[j] += dt / 6 * (k1x[j] + 2 * k2x[j] + 2 * k3x[j] + k4x[j]);
      ref.V[j] += dt / 6 * (k1v[j] + 2 * k2v[j] + 2 * k3v[j] + k4v[j]);
    }
  }
  const auto errorAt = [&](double step) {
    StepConstants c{};
    c.GM1 = static_cast<float>(gm1), c.GM2 = static_cast<float>(gm2), c.Ep = static_cast<float>(ep);
    c.H = static_cast<float>(step);
    c.V1x = static_cast<float>(core1V[0]), c.V1y = static_cast<float>(core1V[1]);
    c.V2x = static_cast<float>(core2V[0]);
    // The stored velocity is half a processed kick behind the one at the start.
    const Vec a0 = ProcessedField(field, 0, start.X, step);
    float x = static_cast<float>(start.X[0]), y = 0, z = 0;
    float vx = static_cast<float>(start.V[0] - step / 2 * a0[0]),
          vy = static_cast<float>(start.V[1] - step / 2 * a0[1]),
          vz = static_cast<float>(start.V[2] - step / 2 * a0[2]);
    const int steps = static_cast<int>(std::lround(time / step));
    for (int n = 0; n < steps; ++n) {
      const double t = n * step;
      c.C1x = static_cast<float>(core1V[0] * t), c.C1y = static_cast<float>(core1V[1] * t);
      c.C2x = static_cast<float>(core2X[0] + core2V[0] * t), c.C2y = static_cast<float>(core2X[1]);
      StepAtLevel(c, 3, x, y, z, vx, vy, vz);
    }
    return std::hypot(x - ref.X[0], y - ref.X[1], z - ref.X[2]);
  };
  const double e[] = {errorAt(0.4), errorAt(0.2), errorAt(0.1)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(e[i] / e[i + 1], 3.3) << "halving " << i + 1 << ": " << e[i] << " / " << e[i + 1];
    EXPECT_LT(e[i] / e[i + 1], 4.7) << "halving " << i + 1 << ": " << e[i] << " / " << e[i + 1];
  }
}

// Forward, every velocity turned round, as far again: back at the start to
// the floats' rounding, the tightly bound particle included.
TEST(AdaptiveIntegrator, ForwardThenBackwardReturnsToTheStart) {
  Scene s = WithTightOrbit();
  Simulation sim(64);
  Load(sim, s, 0.4);
  StepConstants c = MakeStepConstants(MakeRunConstants(sim.Run), sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
  const ParticleSet& p = sim.Particles[1];
  ASSERT_GE(StepLevel(c, p.X[1], p.Y[1], p.Z[1], p.VX[1], p.VY[1], p.VZ[1]), 3);
  const std::vector<float> start = {
      p.X[0], p.Y[0], p.X[1], p.Y[1], sim.Run.Galaxy[1].PositionX, sim.Run.Galaxy[2].PositionX};
  const auto turn = [&sim, &p] {
    SynchroniseVelocities(sim);
    for (int i = 0; i < 2; ++i) p.VX[i] = -p.VX[i], p.VY[i] = -p.VY[i], p.VZ[i] = -p.VZ[i];
    for (int g = 1; g <= 2; ++g) {
      GalaxyState& core = sim.Run.Galaxy[g];
      core.VelocityX = -core.VelocityX, core.VelocityY = -core.VelocityY, core.VelocityZ = -core.VelocityZ;
    }
  };
  // 20 steps: about three revolutions of the tight orbit. Over longer runs
  // the floats' rounding at each step, amplified along the orbit, makes the
  // distance from the start grow past 1E-4 kpc with any path of the cores.
  const int steps = 20;
  for (int n = 0; n < steps; ++n) Step(sim, Integrator::Adaptive);
  const double moved = std::hypot(p.X[1] - start[2], p.Y[1] - start[3]);
  turn();
  for (int n = 0; n < steps; ++n) Step(sim, Integrator::Adaptive);
  SynchroniseVelocities(sim);
  const std::vector<float> end = {
      p.X[0], p.Y[0], p.X[1], p.Y[1], sim.Run.Galaxy[1].PositionX, sim.Run.Galaxy[2].PositionX};
  EXPECT_GT(moved, 0.3);
  for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(end[i], start[i], 2e-4) << i;
}

// The tight orbit over 20 time units (some 8 revolutions) at Step 0.4: the
// leapfrog's one step is about the orbit's dynamical time and it loses the
// particle; the adaptive scheme keeps it near the converged run.
TEST(AdaptiveIntegrator, FollowsAParticleCloseToACore) {
  Scene s = WithTightOrbit();
  {
    Simulation rounding(64);
    Load(rounding, s, 0.4);
  }
  const double time = 20;
  const std::vector<Body> ref = ReferenceAfter(s, time, 20000);
  const auto errorOf = [&](Integrator integrator, size_t particle) {
    Simulation sim(64);
    Load(sim, s, 0.4);
    for (int n = 0; n < 50; ++n) Step(sim, integrator);
    const ParticleSet& p = sim.Particles[1];
    const Body& r = ref[2 + particle];
    return std::hypot(p.X[particle] - r.X[0], p.Y[particle] - r.X[1], p.Z[particle] - r.X[2]);
  };
  EXPECT_LT(errorOf(Integrator::Adaptive, 1), 0.15);  // about 0.09
  EXPECT_GT(errorOf(Integrator::Leapfrog, 1), 0.3);
}

// A particle bound tightly to core 1 (0.15 kpc) while the cores swing past
// each other 2.4 kpc apart, stepped at the finest level along with the
// run's cores, against the converged run: inside each step it follows its
// core as the core bends towards the other, and its orbit about the core
// comes out right (about 0.0006 kpc off). With the cores on straight lines
// inside a step a core lagged behind its particle by up to H^2/8 of its
// acceleration, and the orbit came out 0.05 kpc off at any level.
TEST(AdaptiveIntegrator, FollowsAParticleAlongWithItsAcceleratingCore) {
  Scene s;
  s.EpsCore = 0.3;
  const double separation = 10, relativeSpeed = 0.2, total = s.Mass[0] + s.Mass[1];
  s.Core[0] = {{-separation * s.Mass[1] / total, 0, 0}, {0, -relativeSpeed * s.Mass[1] / total, 0}};
  s.Core[1] = {{separation * s.Mass[0] / total, 0, 0}, {0, relativeSpeed * s.Mass[0] / total, 0}};
  const double r = 0.15, v = std::sqrt(s.G * s.Mass[0] * r * r / std::pow(r * r + s.EpsParticle * s.EpsParticle, 1.5));
  s.Particles.push_back({{s.Core[0].X[0] + r, s.Core[0].X[1], 0}, {s.Core[0].V[0], s.Core[0].V[1] + v, 0}});
  Simulation sim(64);
  const double step = 0.4;
  Load(sim, s, step);
  const std::vector<Body> ref = ReferenceAfter(s, 40, 40000);
  // The particle apart from the simulation, its velocity half a processed
  // kick behind.
  sim.Run.Galaxy[1].ParticleCount = 0;
  const Body& b = s.Particles[0];
  const auto field = [&s](double, const Vec& x) {
    const Vec a1 = Pull(x, s.Core[0].X, s.G * s.Mass[0], s.EpsParticle),
              a2 = Pull(x, s.Core[1].X, s.G * s.Mass[1], s.EpsParticle);
    return Vec{a1[0] + a2[0], a1[1] + a2[1], a1[2] + a2[2]};
  };
  const Vec a = ProcessedField(field, 0, b.X, step);
  float x = static_cast<float>(b.X[0]), y = static_cast<float>(b.X[1]), z = static_cast<float>(b.X[2]);
  float vx = static_cast<float>(b.V[0] - step / 2 * a[0]), vy = static_cast<float>(b.V[1] - step / 2 * a[1]),
        vz = static_cast<float>(b.V[2] - step / 2 * a[2]);
  double closest = separation;
  for (int n = 0; n < 100; ++n) {
    const StepConstants c = BeginStep(sim, Integrator::Adaptive);
    StepAtLevel(c, MaxStepLevel, x, y, z, vx, vy, vz);
    FinishStep(sim, Integrator::Adaptive);
    const GalaxyState &c1 = sim.Run.Galaxy[1], &c2 = sim.Run.Galaxy[2];
    closest = std::min<double>(closest, std::hypot(c1.PositionX - c2.PositionX, c1.PositionY - c2.PositionY));
  }
  // The particle's place about its core, against the converged run's.
  const GalaxyState& core = sim.Run.Galaxy[1];
  const double dx = (x - core.PositionX) - (ref[2].X[0] - ref[0].X[0]);
  const double dy = (y - core.PositionY) - (ref[2].X[1] - ref[0].X[1]);
  EXPECT_LT(closest, 3.0);
  EXPECT_LT(std::hypot(dx, dy), 0.01) << dx << ", " << dy;
}

// A particle on an eccentric orbit about core 1 (apocentre 2.5 kpc, beyond
// where the bound orbits keep their pericentre's level; the other core far
// away) over 3000 steps of 0.4, some 70 revolutions: its level rises and
// falls on each passage, and its orbit's energy stays within 1% of where it
// began (0.02-0.15%). When the start of a step alone chose the level, the
// steps in were finer than the steps out and the particle lost half its
// energy, sinking deeper at each pericentre.
TEST(AdaptiveIntegrator, AnEccentricOrbitKeepsItsEnergy) {
  for (const double pericentre : {0.05, 0.2, 0.3}) {
    Scene s;
    s.Core[0] = {{0, 0, 0}, {0, 0, 0}};
    s.Core[1] = {{400, 0, 0}, {0, 0, 0}};
    const double gm = s.G * s.Mass[0], apocentre = 2.5, axis = (apocentre + pericentre) / 2;
    s.Particles.push_back({{apocentre, 0, 0}, {0, std::sqrt(gm * (2 / apocentre - 1 / axis)), 0}});
    Simulation sim(64);
    Load(sim, s, 0.4);
    const auto energy = [&] {
      const Velocity v = ParticleVelocity(sim, 1, 0), c = CoreVelocity(sim, 1);
      const ParticleSet& p = sim.Particles[1];
      const GalaxyState& core = sim.Run.Galaxy[1];
      const double dx = p.X[0] - core.PositionX, dy = p.Y[0] - core.PositionY, dz = p.Z[0] - core.PositionZ;
      const double ux = v.X - c.X, uy = v.Y - c.Y, uz = v.Z - c.Z;
      return (ux * ux + uy * uy + uz * uz) / 2 -
             gm / std::sqrt(dx * dx + dy * dy + dz * dz + s.EpsParticle * s.EpsParticle);
    };
    const double start = energy();
    int fineSteps = 0;
    for (int n = 0; n < 3000; ++n) {
      const StepConstants c = BeginStep(sim, Integrator::Adaptive);
      const ParticleSet& p = sim.Particles[1];
      fineSteps += StepLevel(c, p.X[0], p.Y[0], p.Z[0], p.VX[0], p.VY[0], p.VZ[0]) > 0;
      StepParticles(sim, Integrator::Adaptive, c, 1, 0, 1);
      FinishStep(sim, Integrator::Adaptive);
    }
    EXPECT_GT(fineSteps, 100) << pericentre;
    EXPECT_LT(fineSteps, 2900) << pericentre;
    EXPECT_LT(std::abs(energy() - start), 0.01 * std::abs(start)) << pericentre << ": " << start << " to " << energy();
  }
}

// 6000 particles about two moving cores. One in 29 is close to a core:
// half of these within three times the distance R0 at which a particle at
// rest takes level 1, at speeds up to 4 (the discs' are below 1); the other
// half falling straight at the core against its motion from just inside
// R0 + |u| H, the farthest a particle is looked at closely (where a cheap
// bound on that distance is tightest). The rest are far from both, so that
// no neighbour hides a particle that a cheap test misses. The block step
// gives each particle exactly the step of its level, the kernel's processed
// kick for level 0 and StepAtLevel's for the others, the last partial
// blocks included.
TEST(AdaptiveIntegrator, EveryParticleOfABlockTakesTheStepOfItsLevel) {
  StepConstants c{};
  c.GM1 = 1.0f, c.GM2 = 0.5f, c.Ep = 0.01f, c.H = 0.4f;
  c.C1x = -3, c.C1y = 1, c.C1z = 0.5f, c.V1x = 0.3f, c.V1y = -0.2f, c.V1z = 0.1f;
  c.C2x = 4, c.C2y = -2, c.C2z = 0, c.V2x = -0.5f, c.V2y = 0.4f;
  const int count = 6000;
  auto block = std::make_unique<Simulation>(count), whole = std::make_unique<Simulation>(count);
  RandomStream random(11);
  const auto direction = [&random] {
    Vec d = {2 * random.Next() - 1, 2 * random.Next() - 1, 2 * random.Next() - 1};
    const double n = std::hypot(d[0], d[1], d[2]);
    return Vec{d[0] / n, d[1] / n, d[2] / n};
  };
  for (int i = 0; i < count; ++i) {
    const bool first = random.Next() < 0.5, close = i % 29 == 0;
    const Vec core = first ? Vec{c.C1x, c.C1y, c.C1z} : Vec{c.C2x, c.C2y, c.C2z};
    const Vec coreV = first ? Vec{c.V1x, c.V1y, c.V1z} : Vec{c.V2x, c.V2y, c.V2z};
    const double r0 = std::cbrt(c.H * c.H * (first ? c.GM1 : c.GM2) / (StepAccuracy * StepAccuracy));
    Vec at = direction(), v = direction();
    double distance = r0 * (close ? 3 * random.Next() : 8 + 8 * random.Next()),
           speed = close ? 4 * std::pow(random.Next(), 2) : 0.5 * random.Next();
    if (close && i % 2 == 0) {
      const double coreSpeed = std::hypot(coreV[0], coreV[1], coreV[2]);
      for (int j = 0; j < 3; ++j) at[j] = coreV[j] / coreSpeed, v[j] = -at[j];
      speed = 2 * random.Next();
      distance = (1 - 1e-4) * 1.001 * (r0 + (speed + coreSpeed) * c.H);
    }
    for (Simulation* sim : {block.get(), whole.get()}) {
      const ParticleSet& p = sim->Particles[1];
      p.X[i] = static_cast<float>(core[0] + distance * at[0]), p.VX[i] = static_cast<float>(speed * v[0]);
      p.Y[i] = static_cast<float>(core[1] + distance * at[1]), p.VY[i] = static_cast<float>(speed * v[1]);
      p.Z[i] = static_cast<float>(core[2] + distance * at[2]), p.VZ[i] = static_cast<float>(speed * v[2]);
    }
  }
  const ParticleSet &b = block->Particles[1], &w = whole->Particles[1];
  std::vector<int> levels(count);
  for (int i = 0; i < count; ++i) levels[i] = StepLevel(c, b.X[i], b.Y[i], b.Z[i], b.VX[i], b.VY[i], b.VZ[i]);
  BlockStepParticles(*block, c, 1, 0, count);
  int fine = 0;
  for (int i = 0; i < count; ++i) {
    if (levels[i] > 0) StepAtLevel(c, levels[i], w.X[i], w.Y[i], w.Z[i], w.VX[i], w.VY[i], w.VZ[i]);
    else WholeStepParticles(*whole, ProcessedKick(c), 1, i, 1);
    const bool same = b.X[i] == w.X[i] && b.Y[i] == w.Y[i] && b.Z[i] == w.Z[i] && b.VX[i] == w.VX[i] &&
                      b.VY[i] == w.VY[i] && b.VZ[i] == w.VZ[i];
    EXPECT_TRUE(same) << "particle " << i << " of level " << levels[i];
    fine += levels[i] > 0;
  }
  EXPECT_GT(fine, count / 29 / 2);
}

// One step of the default encounter from the same state: every particle of
// level 0 gets the bits of the kernel's processed kick, and that is nearly
// every particle.
TEST(AdaptiveIntegrator, MostParticlesTakeTheKernelsStep) {
  auto adaptive = std::make_unique<Simulation>(5000), kernel = std::make_unique<Simulation>(5000);
  PrepareRunState(adaptive->Run, DefaultParameters(), 1000);
  RandomStream stream(7);
  BuildGalaxies(*adaptive, std::ref(stream), 5000);
  for (int n = 0; n < 900; ++n) Step(*adaptive, Integrator::Adaptive);  // after the pericentre
  const StepConstants c = BeginStep(*adaptive, Integrator::Adaptive);
  std::vector<int> levels;
  for (int g = 1; g <= 2; ++g) {
    const ParticleSet &p = adaptive->Particles[g], &q = kernel->Particles[g];
    for (int i = 0; i < 5000; ++i) levels.push_back(StepLevel(c, p.X[i], p.Y[i], p.Z[i], p.VX[i], p.VY[i], p.VZ[i]));
    for (const auto& [from, to] :
         {std::pair{p.X, q.X}, {p.Y, q.Y}, {p.Z, q.Z}, {p.VX, q.VX}, {p.VY, q.VY}, {p.VZ, q.VZ}})
      std::copy_n(from, 5000, to);
    WholeStepParticles(*kernel, ProcessedKick(c), g, 0, 5000);
    StepParticles(*adaptive, Integrator::Adaptive, c, g, 0, 5000);
  }
  int fine = 0, same = 0;
  for (int g = 1; g <= 2; ++g)
    for (int i = 0; i < 5000; ++i) {
      const ParticleSet &a = adaptive->Particles[g], &b = kernel->Particles[g];
      const bool equal = a.X[i] == b.X[i] && a.Y[i] == b.Y[i] && a.Z[i] == b.Z[i] && a.VX[i] == b.VX[i] &&
                         a.VY[i] == b.VY[i] && a.VZ[i] == b.VZ[i];
      const int level = levels[(g - 1) * 5000 + i];
      fine += level > 0;
      same += equal;
      if (level == 0) {
        EXPECT_TRUE(equal) << "galaxy " << g << " particle " << i;
      }
    }
  EXPECT_GT(fine, 0);
  EXPECT_LT(fine, 100);  // under 1%
  EXPECT_EQ(same, 10000 - fine);
}

}  // namespace
}  // namespace kd
