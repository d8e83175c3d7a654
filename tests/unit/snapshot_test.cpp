// The snapshot CSV reads back to the very floats of the simulation, cores
// first in each galaxy, and gives a leapfrog run's velocities at the step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/simulation.h"
#include "engine/snapshot.h"
#include "engine/stepping.h"

namespace kd {
namespace {

// Turns the snapshot text back into rows and compares them bit by bit with the simulation it came
// from. The fixture builds the same galaxies for each test; the tests then step them or overwrite
// single values before the comparison. Expected velocities come from CoreVelocity and
// ParticleVelocity, not from the stored fields, which a leapfrog run may hold at half steps.
struct Row {
  int Galaxy, Index;
  float Values[6];
};

// The header goes out through the parameter and is not among the rows. Each conversion moves p
// past the number it read; text that is no number leaves p in place, so the following separator
// check fails.
std::vector<Row> Parse(const std::string& csv, std::string& header) {
  std::istringstream in(csv);
  std::getline(in, header);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    Row r{};
    char* p = line.data();
    r.Galaxy = static_cast<int>(std::strtol(p, &p, 10));
    EXPECT_EQ(*p++, ',');
    r.Index = static_cast<int>(std::strtol(p, &p, 10));
    for (float& v : r.Values) {
      EXPECT_EQ(*p++, ',');
      // Read straight to float: going through double could round twice and miss the last bit.
      v = std::strtof(p, &p);
    }
    // The line must end here, so a ninth column fails.
    EXPECT_EQ(*p, '\0') << line;
    rows.push_back(r);
  }
  return rows;
}

// Unlike ==, this tells -0 from 0 and accepts a NaN with the same bits.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSnapshotOf(const Simulation& sim) {
  std::string header;
  const std::string csv = SnapshotCsv(sim);
  ASSERT_EQ(csv.back(), '\n');
  const std::vector<Row> rows = Parse(csv, header);
  EXPECT_EQ(header, "galaxy,index,x,y,z,vx,vy,vz");
  const int n1 = sim.Run.Galaxy[1].ParticleCount, n2 = sim.Run.Galaxy[2].ParticleCount;
  // One row more per galaxy for its core. With 2 and 0 particles the rows are 1,0 then 1,1 then
  // 1,2 then 2,0. Stopping on a wrong count keeps the indexing below within the rows.
  ASSERT_EQ(rows.size(), static_cast<size_t>(n1 + n2 + 2));
  size_t at = 0;
  for (int g = 1; g <= 2; ++g) {
    const GalaxyState& core = sim.Run.Galaxy[g];
    const Velocity cv = CoreVelocity(sim, g);
    const float coreValues[6] = {core.PositionX, core.PositionY, core.PositionZ, cv.X, cv.Y, cv.Z};
    const Row& c = rows[at++];
    EXPECT_EQ(c.Galaxy, g);
    EXPECT_EQ(c.Index, 0);
    for (int j = 0; j < 6; ++j) EXPECT_TRUE(SameBits(c.Values[j], coreValues[j])) << "core " << g << " " << j;
    const ParticleSet& p = sim.Particles[g];
    for (int i = 0; i < sim.Run.Galaxy[g].ParticleCount; ++i) {
      const Row& r = rows[at++];
      ASSERT_EQ(r.Galaxy, g);
      // Index 0 belongs to the core, so the particle at array place i is written as i + 1.
      ASSERT_EQ(r.Index, i + 1);
      const Velocity v = ParticleVelocity(sim, g, i);
      const float values[6] = {p.X[i], p.Y[i], p.Z[i], v.X, v.Y, v.Z};
      for (int j = 0; j < 6; ++j) ASSERT_TRUE(SameBits(r.Values[j], values[j])) << g << "," << i + 1 << " " << j;
    }
  }
}

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareRunState(sim.Run, DefaultParameters(), 1000);
    RandomStream stream(3);
    BuildGalaxies(sim, std::ref(stream));
  }
  Simulation sim;
};

TEST_F(SnapshotTest, ReadsBackToTheSameFloatsAtTheStartAndAfterClassicSteps) {
  ExpectSnapshotOf(sim);
  for (int n = 0; n < 300; ++n) Step(sim);
  ExpectSnapshotOf(sim);
}

TEST_F(SnapshotTest, LeapfrogVelocitiesAreThoseAtTheStep) {
  for (int n = 0; n < 300; ++n) Step(sim, Integrator::Leapfrog);
  // Without velocities at half steps the comparison below would prove nothing.
  ASSERT_TRUE(sim.HalfStepVelocities);
  // Taken before SynchroniseVelocities changes the run, so that both texts can be compared.
  const std::string during = SnapshotCsv(sim);
  ExpectSnapshotOf(sim);
  SynchroniseVelocities(sim);
  // The snapshot left the run alone and already showed the synchronised values.
  EXPECT_EQ(SnapshotCsv(sim), during);
}

TEST_F(SnapshotTest, OddValuesStayReadable) {
  sim.Run.Galaxy[1].ParticleCount = 2;
  // A galaxy without particles still has its core row.
  sim.Run.Galaxy[2].ParticleCount = 0;
  sim.Particles[1].X[0] = 1e-40f;  // subnormal
  sim.Particles[1].Y[0] = -0.0f;
  // The largest finite float: a digit rounded up would read back as infinity.
  sim.Particles[1].Z[0] = 3.4028235e38f;
  sim.Particles[1].X[1] = 0.1f;
  const std::string csv = SnapshotCsv(sim);
  // The leading line break ties the match to the start of a row.
  EXPECT_NE(csv.find("\n1,1,1e-40,-0,3.4028235e+38,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n1,2,0.1,"), std::string::npos) << csv;
  ExpectSnapshotOf(sim);
}

}  // namespace
}  // namespace kd
