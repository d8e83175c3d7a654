// fit: the encounter that makes a picture of a galaxy pair look as it does,
// found by running many small encounters (docs/fit.md). The options as
// typed, so that a job list can repeat them on every line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/fit/fit_model.h"

namespace CLI {
class App;
}

namespace kd::batch {

struct FitRequest {
  std::string TargetPath, Centre1, Centre2, MaskPath;
  std::string MassRatio, Pericentre, Eccentricity, Time, Radius;  // MIN:MAX, empty: the default range
  double Scale_kpcPerPx = 0;                                      // 0: not known
  std::string VelocityDifference;                                 // km/s, empty: not known
  long Evaluations = 0;                                           // 0: the default, unless --minutes
  double Minutes = 0;
  int Jobs = 0;     // 0: every core the process may use (UsableCores)
  int Islands = 0;  // 0: one per job
  long long Seed = 1;
  int Particles = DefaultFitParticles;
  std::string OutDir = ".", MoviePath, Integrator;
  bool MovieForAnyPlayer = false;  // an MP4 of 4:2:0 at twice the size
  bool ListJobs = false;
  int OnlyIsland = -1;        // a job of a list: this island alone, its piece in --out
  std::string CollectFolder;  // the pieces to collect
};

CLI::App* AddFitCommand(CLI::App& app, FitRequest& request);
// Runs what the request asks; `program` is the executable for job lines.
void RunFit(const FitRequest& request, const std::string& program, std::ostream& out);

}  // namespace kd::batch
