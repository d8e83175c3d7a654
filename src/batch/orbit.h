// orbit: a parameter file from an encounter's physical description: the
// masses, the pericentre, the eccentricity, the separation at the start and
// each disc's tilt to the orbit plane; everything else as the built-in set
// (or as --set changes it).
#pragma once

#include <string>
#include <vector>

#include "engine/parameters.h"

namespace CLI {
class App;
}

namespace kd::batch {

struct OrbitOptions {
  std::string OutPath;
  std::vector<std::string> Sets;           // NAME=VALUE, applied before the orbit
  double Mass1 = 0, Mass2 = 0, Ratio = 0;  // 0: not given
  double Pericentre_kpc = 10;
  double Eccentricity = 1;
  double Separation_kpc = 60;
  double Incl1_deg = 0, Node1_deg = 0, Incl2_deg = 0, Node2_deg = 0;
  bool Retrograde1 = false, Retrograde2 = false;
  double Radius1_kpc = 0, Radius2_kpc = 0;  // 0: the set's
  int Particles1 = 0, Particles2 = 0;       // 0: the set's
};

void AddOrbitOptions(CLI::App& command, OrbitOptions& options);
// The set (and the zoom, 1 unless --set changes it) these options describe;
// throws a usage Failure when no such orbit exists or a value lies beyond
// what the menus accept.
SimulationParameters OrbitParameters(const OrbitOptions& options, float& zoom);
// Writes the file and returns a line that says what it holds.
std::string WriteOrbitFile(const OrbitOptions& options);
// Whether the menus' Open list shows the file: a name of 1..8 characters
// before ".SIM", as the PC's 8.3 names are.
bool ShownInOpenList(const std::string& path);

}  // namespace kd::batch
