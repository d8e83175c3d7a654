// How well a run kept what the two cores' orbit must keep, and how it ended:
// the relative change of the orbit's energy and angular momentum,
//   E = mu (|v|^2 / 2 - G (m1 + m2) / sqrt(r^2 + EpsilonGalaxy^2)),  L = mu r x v
// (r, v the relative position and velocity, mu = m1 m2 / (m1 + m2)), the
// drift of the pair's centre of mass from its uniform motion, the closest
// approach of the cores at the steps (the start included), their final
// distance and the particles' fates (fates.h).
#pragma once

#include "engine/fates.h"
#include "engine/simulation.h"

namespace kd {

struct RunDiagnosis {
  double EnergyChange = 0;           // |E - E0| / |E0|
  double AngularMomentumChange = 0;  // |L - L0| / |L0|
  double CentreDrift_kpc = 0;
  double Pericentre_kpc = 0;
  int PericentreStep = 0;
  double PericentreTime = 0;  // time units from the start
  double FinalSeparation_kpc = 0;
  EncounterFates Fates;
};

class RunDiagnostics {
 public:
  // At the start of the run.
  explicit RunDiagnostics(const Simulation& sim);
  // After every step: the cores alone, no particle. Or, for a step inside a
  // stretch of steps, from the constants of the step that follows it.
  void AfterStep(const Simulation& sim);
  void AfterStep(const StepConstants& next, int step);
  RunDiagnosis Finish(const Simulation& sim) const;

 private:
  struct Orbit {
    double Energy, L[3], Centre[3], CentreVelocity[3], Separation;
  };
  static Orbit OrbitOf(const Simulation& sim);
  void Saw(double dx, double dy, double dz, int step);
  Orbit start_;
  double closest_;
  int closestStep_, firstStep_;
};

}  // namespace kd
