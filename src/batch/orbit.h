// orbit: a parameter file from an encounter's physical description: the
// masses, the pericentre, the eccentricity, the separation at the start and
// each disc's tilt to the orbit plane.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace kd::batch {

struct OrbitRequest {
  std::string OutPath;
  double Mass1 = 1.0;
  double Mass2 = 0;    // 0: from the ratio
  double Ratio = 0;    // mass2 / mass1; 0: mass2 given or the built-in set's
  double PericentreKpc = 10;
  double Eccentricity = 1;
  double SeparationKpc = 60;
  double Incl1 = 0, Node1 = 0, Incl2 = 0, Node2 = 0;  // degrees, to the orbit plane
  bool Retrograde1 = false, Retrograde2 = false;
  double Radius1 = 0, Radius2 = 0;  // 0: the built-in set's
  int Rings1 = 0, Rings2 = 0, InnerRing1 = 0, InnerRing2 = 0;  // 0: the built-in set's
  bool Mass1Given = false;
};

void AddOrbitOptions(CLI::App& command, OrbitRequest& request);
void WriteOrbitFile(const OrbitRequest& request);

}  // namespace kd::batch
