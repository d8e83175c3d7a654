// info's physical values are consistent with Newton's constant: the orbit's
// energy in joules, recomputed from the masses, positions and velocities it
// prints with G = 4.30091e-6 kpc (km/s)^2 / MSun, agrees to 1e-4; and it
// names the units it uses.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "batch/info.h"
#include "batch/sim_file.h"

namespace {

struct Printed {
  double Mass, X[3], V[3];
};

double Number(const std::string& text) { return std::stod(text); }

Printed GalaxyLine(const std::string& info, int g) {
  const std::string n = "([-+0-9.e]+)";
  const std::regex line("galaxy " + std::to_string(g) + ": mass [^=]+= " + n + " MSun; position " + n + ", " + n +
                        ", " + n + " kpc; velocity " + n + ", " + n + ", " + n + " km/s");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(info, m, line)) << info;
  return {Number(m[1]), {Number(m[2]), Number(m[3]), Number(m[4])}, {Number(m[5]), Number(m[6]), Number(m[7])}};
}

TEST(Info, JoulesFollowFromThePrintedValuesAndNewtonsConstant) {
  const double newton = 4.30091e-6, kilogramsPerSun = 1.98847e30;
  for (const char* name : {"DEFAULT", "PROGRADE", "MERGER"}) {
    const std::string info =
        kd::batch::DescribeFile(kd::batch::ReadSimFile(std::string(KD_RUN_DIR) + "/" + name + ".SIM"));
    EXPECT_NE(info.find("units: G = 2 = 4.30091e-06 kpc (km/s)^2/MSun; length 1 kpc, velocity 857.8 km/s, time 1.14 "
                        "million years, mass 3.4217e+11 MSun"),
              std::string::npos)
        << info;
    const Printed a = GalaxyLine(info, 1), b = GalaxyLine(info, 2);
    double r2 = 0, v2 = 0;
    for (int j = 0; j < 3; ++j) r2 += std::pow(a.X[j] - b.X[j], 2), v2 += std::pow(a.V[j] - b.V[j], 2);
    const double reduced = a.Mass * b.Mass / (a.Mass + b.Mass);
    const double energy = reduced * (v2 / 2 - newton * (a.Mass + b.Mass) / std::sqrt(r2)) * kilogramsPerSun * 1e6;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("energy [^=]+= ([-+0-9.e]+) J"))) << info;
    EXPECT_NEAR(Number(m[1]) / energy, 1.0, 1e-4) << name << ": " << m[1] << " J printed, " << energy << " recomputed";
  }
}

}  // namespace
