// Extended galaxies and friction through the program: MERGER's cores merge
// with Hernquist haloes and friction and pass through each other without
// friction; info's rotation speed and mass within the disc recomputed from
// the file's own values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "batch_harness.h"

namespace {

using batch_test::Folder;
using batch_test::RunBatch;

// The cores' separation in a snapshot (the rows of index 0).
double CoreSeparation(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  double core[3][3] = {};
  while (std::getline(lines, line)) {
    int galaxy = 0, index = -1;
    double x, y, z;
    if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%lf", &galaxy, &index, &x, &y, &z) == 5 && index == 0 &&
        (galaxy == 1 || galaxy == 2))
      core[galaxy][0] = x, core[galaxy][1] = y, core[galaxy][2] = z;
  }
  return std::hypot(core[1][0] - core[2][0], core[1][1] - core[2][1], core[1][2] - core[2][2]);
}

// MERGER runs 3000 steps; snapshots at 1500 and at the end.
std::vector<double> MergerSeparations(const std::vector<std::string>& extra) {
  Folder folder;
  folder.Example("MERGER.SIM");
  std::vector<std::string> args = {"render", "MERGER.SIM", "--particles", "20", "--snapshots", "1500"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto run = RunBatch(args, folder.Dir());
  EXPECT_EQ(run.Status, 0) << run.Err;
  return {CoreSeparation(folder.Read("MERGER-001500.csv")), CoreSeparation(folder.Read("MERGER-003000.csv"))};
}

TEST(BatchHaloes, MergerCoresMergeWithFrictionAndSeparateWithout) {
  for (const char* integrator : {"adaptive", "leapfrog"}) {
    const auto merged = MergerSeparations({"--potential", "hernquist:a=1", "--friction", "--integrator", integrator});
    EXPECT_LT(merged[0], 1.5) << integrator;
    EXPECT_LT(merged[1], 1.0) << integrator;
  }
  // The same haloes without friction: the orbit keeps its energy, the cores
  // fly apart after each passage.
  const auto free = MergerSeparations({"--potential", "hernquist:a=1"});
  EXPECT_GT(std::max(free[0], free[1]), 20);
}

TEST(BatchHaloes, InfoShowsTheRotationAtTheDiscsEdgeAndTheMassWithin) {
  Folder folder;
  folder.Example("MERGER.SIM");
  // MERGER: masses 0.3 and 0.27 model units, discs of 10 kpc, G = 2; the
  // model's velocity unit is 857.8 km/s. Point mass: sqrt(G M / R); a
  // Hernquist halo of a = 3 kpc holds M R^2 / (R + a)^2 within R.
  const auto speed = [](double mass, double within) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g km/s", std::sqrt(2 * mass * within / 10) * 857.8);
    return std::string(text);
  };
  const double share = 100.0 / 169;
  const auto point = RunBatch({"info", "MERGER.SIM"}, folder.Dir());
  ASSERT_EQ(point.Status, 0) << point.Err;
  EXPECT_NE(point.Out.find("galaxy 1 profile: point mass; rotation at the disc's edge (10 kpc) " + speed(0.3, 1)),
            std::string::npos)
      << point.Out;
  const auto halo = RunBatch({"info", "MERGER.SIM", "--potential2", "hernquist:a=3", "--friction"}, folder.Dir());
  ASSERT_EQ(halo.Status, 0) << halo.Err;
  char within[64];
  std::snprintf(within, sizeof within, "mass within the disc %.4g", 0.27 * share);
  for (const std::string& shown :
       {"galaxy 2 profile: hernquist a=3 kpc; rotation at the disc's edge (10 kpc) " + speed(0.27, share),
        std::string(within), std::string("friction: each core in the other's halo, ln(Lambda) 3")})
    EXPECT_NE(halo.Out.find(shown), std::string::npos) << shown << " in:\n" << halo.Out;
}

TEST(BatchHaloes, BadProfilesEndInOneLineAndStatusTwo) {
  Folder folder;
  folder.Example("MERGER.SIM");
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  };
  const Case cases[] = {
      {{"render", "MERGER.SIM", "--potential1", "hernquist:a=0"}, "--potential1: a=0 is beyond 0.01..1000 kpc"},
      {{"render", "MERGER.SIM", "--potential", "plummer:a=1", "--integrator", "classic"}, "not classic"},
      {{"survey", "MERGER.SIM", "--vary", "mass1=0.1:0.2:2", "--friction"},
       "--friction: both galaxies are point masses"},
      {{"info", "MERGER.SIM", "--potential2", "logarithmic:core=2,cut=1"}, "cut=1 is not beyond core=2"},
  };
  for (const Case& c : cases) {
    const auto run = RunBatch(c.Args, folder.Dir());
    EXPECT_EQ(run.Status, 2) << c.Message;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
}

}  // namespace
