// A snapshot of a simulation as CSV: both cores and every particle, for a
// spreadsheet or a script. Positions in kpc, velocities in the model's unit
// (857.8 km/s; with G = 2 the mass unit is then 3.422e11 solar masses); each value in the shortest text that reads back
// to the same float. Leapfrog velocities are given at the step, like the positions.
#pragma once

#include <string>

#include "engine/simulation.h"

namespace kd {

// "galaxy,index,x,y,z,vx,vy,vz", then galaxy 1 (core as index 0, its
// particles 1..n), then galaxy 2 alike; lines end in "\n".
std::string SnapshotCsv(const Simulation& sim);

}  // namespace kd
