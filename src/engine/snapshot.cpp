/*
 * Builds the whole table in one string, a row at a time. Positions are copied from the stored
 * state, while velocities go through the functions of stepping.h, since the stored ones can lag
 * half a step behind.
 */
#include "engine/snapshot.h"

#include <algorithm>
#include <charconv>

#include "engine/stepping.h"

namespace kd {

namespace {

void AppendFloat(std::string& out, float value) {
  char text[32];
  // to_chars writes no terminating zero, so r.ptr marks the end of the text.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  out.push_back(',');
  out.append(text, r.ptr);
}

void AppendRow(std::string& out, int galaxy, int index, float x, float y, float z, const Velocity& v) {
  char text[16];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, galaxy);
  out.append(text, r.ptr);
  out.push_back(',');
  r = std::to_chars(text, text + sizeof text, index);
  out.append(text, r.ptr);
  for (float value : {x, y, z, v.X, v.Y, v.Z}) AppendFloat(out, value);
  out.push_back('\n');
}

}  // namespace

std::string SnapshotCsv(const Simulation& sim) {
  std::string out = "galaxy,index,x,y,z,vx,vy,vz\n";
  int total = 0;
  // The extra one is the core's row; two particles in each galaxy make 6 rows, so 576 bytes are
  // reserved beyond the header.
  for (int g = 1; g <= 2; ++g) total += StoredParticleCount(sim, g) + 1;
  out.reserve(out.size() + static_cast<size_t>(total) * 96);
  for (int g = 1; g <= 2; ++g) {
    const GalaxyState& core = sim.Run.Galaxy[g];
    AppendRow(out, g, 0, core.PositionX, core.PositionY, core.PositionZ, CoreVelocity(sim, g));
    const ParticleSet& p = sim.Particles[g];
    const int count = StoredParticleCount(sim, g);
    for (int i = 0; i < count; ++i) AppendRow(out, g, i + 1, p.X[i], p.Y[i], p.Z[i], ParticleVelocity(sim, g, i));
  }
  return out;
}

}  // namespace kd
