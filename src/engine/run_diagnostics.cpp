/*
 * Measures how well the two cores' orbit was kept over a run. The constructor takes a snapshot of
 * the orbit, the AfterStep calls only lower the closest separation seen, and Finish takes a second
 * snapshot the same way and compares the two. A step that is not reported through AfterStep cannot
 * count as the closest approach.
 */
#include "engine/run_diagnostics.h"

#include <cmath>

#include "engine/potential.h"
#include "engine/stepping.h"

namespace kd {

namespace {

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A start value of 0 allows no ratio, so the absolute change is returned: -4 to -3.9 gives 0.025,
// 0 to 0.02 gives 0.02.
double RelativeChange(double now, double before) {
  return before != 0 ? std::fabs(now - before) / std::fabs(before) : std::fabs(now - before);
}

}  // namespace

RunDiagnostics::Orbit RunDiagnostics::OrbitOf(const Simulation& sim) {
  const GalaxyState &a = sim.Run.Galaxy[1], &b = sim.Run.Galaxy[2];
  const Velocity va = CoreVelocity(sim, 1), vb = CoreVelocity(sim, 2);
  const double m1 = a.Mass, m2 = b.Mass, total = m1 + m2, mu = total != 0 ? m1 * m2 / total : 0;
  const double xa[3] = {a.PositionX, a.PositionY, a.PositionZ}, xb[3] = {b.PositionX, b.PositionY, b.PositionZ};
  const double ua[3] = {va.X, va.Y, va.Z}, ub[3] = {vb.X, vb.Y, vb.Z};
  Orbit o{};
  double r[3], v[3];
  for (int k = 0; k < 3; ++k) {
    r[k] = xb[k] - xa[k], v[k] = ub[k] - ua[k];
    o.Centre[k] = total != 0 ? (m1 * xa[k] + m2 * xb[k]) / total : 0;
    o.CentreVelocity[k] = total != 0 ? (m1 * ua[k] + m2 * ub[k]) / total : 0;
  }
  o.Separation = Length(r);
  const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // The division by Gravity below needs it nonzero; without gravity the other branch leaves the
  // kinetic energy alone.
  if (sim.Potentials && sim.Run.Gravity != 0) {
    // The profiles' mutual potential, the one whose pull the cores feel.
    const RunConstants k = MakeRunConstants(sim.Run);
    const Profile* g = sim.Potentials->Galaxy;
    o.Energy =
        mu * v2 / 2 + MutualPotentialG(g[1], k.GM1, g[2], k.GM2, o.Separation, sim.Run.EpsilonGalaxy) / sim.Run.Gravity;
  } else {
    const double eg2 = double{sim.Run.EpsilonGalaxy} * sim.Run.EpsilonGalaxy;
    const double soft = std::sqrt(o.Separation * o.Separation + eg2);
    // mu * total is m1 * m2. Coinciding cores without softening drop the potential term instead of
    // dividing by 0.
    o.Energy = mu * (v2 / 2 - (soft > 0 ? sim.Run.Gravity * total / soft : 0));
  }
  o.L[0] = mu * (r[1] * v[2] - r[2] * v[1]);
  o.L[1] = mu * (r[2] * v[0] - r[0] * v[2]);
  o.L[2] = mu * (r[0] * v[1] - r[1] * v[0]);
  return o;
}

// closest_ reads start_, so start_ must stay declared before it in the class.
RunDiagnostics::RunDiagnostics(const Simulation& sim)
    : start_(OrbitOf(sim)),
      closest_(start_.Separation),
      closestStep_(sim.Run.StepCounter),
      firstStep_(sim.Run.StepCounter) {}

void RunDiagnostics::Saw(double dx, double dy, double dz, int step) {
  const double d[3] = {dx, dy, dz};
  const double separation = Length(d);
  // The strict test keeps the earliest of equal separations: 5, 3, 3 at steps 0, 1, 2 gives step
  // 1.
  if (separation < closest_) closest_ = separation, closestStep_ = step;
}

void RunDiagnostics::AfterStep(const Simulation& sim) {
  const GalaxyState &a = sim.Run.Galaxy[1], &b = sim.Run.Galaxy[2];
  Saw(double{b.PositionX} - a.PositionX, double{b.PositionY} - a.PositionY, double{b.PositionZ} - a.PositionZ,
      sim.Run.StepCounter);
}

void RunDiagnostics::AfterStep(const StepConstants& next, int step) {
  Saw(double{next.C2x} - next.C1x, double{next.C2y} - next.C1y, double{next.C2z} - next.C1z, step);
}

RunDiagnosis RunDiagnostics::Finish(const Simulation& sim) const {
  const Orbit now = OrbitOf(sim);
  // Holds only if Step stayed the same since the constructor.
  const double elapsed = double{sim.Run.Step} * (sim.Run.StepCounter - firstStep_);
  RunDiagnosis d;
  d.EnergyChange = RelativeChange(now.Energy, start_.Energy);
  double dl[3], drift[3];
  for (int k = 0; k < 3; ++k) {
    dl[k] = now.L[k] - start_.L[k];
    // With a start at 0, a velocity of 0.1 and 20 time units, a centre now at 2.5 has drifted 0.5.
    drift[k] = now.Centre[k] - start_.Centre[k] - start_.CentreVelocity[k] * elapsed;
  }
  const double l0 = Length(start_.L);
  // The length of the vector difference, so a tilt of the orbit's plane counts even where |L| is
  // unchanged.
  d.AngularMomentumChange = l0 != 0 ? Length(dl) / l0 : Length(dl);
  d.CentreDrift_kpc = Length(drift);
  d.Pericentre_kpc = closest_;
  d.PericentreStep = closestStep_ - firstStep_;
  d.PericentreTime = double{sim.Run.Step} * d.PericentreStep;
  d.FinalSeparation_kpc = now.Separation;
  d.Fates = FatesNow(sim);
  return d;
}

}  // namespace kd
