/*
 * Turns an encounter's description into a parameter file. The options fill an OrbitOptions;
 * OrbitParameters lays them over the built-in set, solves for the cores' start, places them and
 * tilts the discs; WriteOrbitFile encodes and writes the result. Values are held against the
 * menus' limits on the way, and a failure there comes before any file is written. The order
 * matters: masses must be final before the orbit is solved from them.
 */
#include "batch/orbit.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "batch/failure.h"
#include "batch/info.h"
#include "batch/menus_limits.h"
#include "batch/number_checks.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "engine/formats/parameter_record.h"
#include "engine/orbit.h"
#include "engine/parameter_names.h"

namespace kd::batch {

namespace {

// Searches the names for the one with this index; used for messages, so an index without a name
// gives "?" and no failure.
std::string NameOfReal(int index) {
  for (std::string_view name : ParameterNames())
    if (RealParameterIndex(name) == index) return std::string(name);
  return "?";
}

// The menus' dialogs take each real only within its limits: a file beyond
// them would open but could not be edited back. Checked before a value
// becomes a 4-byte real, which could not hold every number asked for.
float WithinMenusLimits(double value, int index) {
  const ParameterInfo& limits = ParameterLimits(index);
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(value >= limits.Minimum && value <= limits.Maximum))
    UsageFail("orbit: " + NameOfReal(index) + " would be " + ShortNumber(value) + ", beyond the menus' " +
              ShortNumber(limits.Minimum) + ".." + ShortNumber(limits.Maximum));
  return static_cast<float>(value);
}

// ParameterValue's index of a galaxy's real (0 mass, 1..3 velocity, 4..6
// position, 7 radius): galaxy 2's come first.
int IndexOf(int galaxy, int field) { return (galaxy == 2 ? 1 : 12) + field; }

}  // namespace

// CLI11 keeps references to the fields of o and fills them when it parses, so o must outlive the
// parsing. An option not given leaves its field at the default, which OrbitParameters reads as
// "not given" where that is 0.
void AddOrbitOptions(CLI::App& command, OrbitOptions& o) {
  command.add_option("-o,--output", o.OutPath, "the parameter file to write")->required()->type_name("FILE.SIM");
  command.add_option("--mass1", o.Mass1, "mass of galaxy 1 in mass units (default: the built-in 0.25)")
      ->type_name("M")
      ->check(PositiveRealCheck());
  // The pointer is kept so that --ratio can exclude this option: both set galaxy 2's mass.
  auto* mass2 = command.add_option("--mass2", o.Mass2, "mass of galaxy 2 (default: the built-in 0.35)")
                    ->type_name("M")
                    ->check(PositiveRealCheck());
  command.add_option("--ratio", o.Ratio, "mass2 / mass1 instead of --mass2")
      ->type_name("Q")
      ->check(PositiveRealCheck())
      ->excludes(mass2);
  // No check is attached here or to the eccentricity and separation; StartOfOrbit judges the three
  // together.
  command.add_option("--pericentre", o.Pericentre_kpc, "closest approach of the cores, kpc (default 10)")
      ->type_name("KPC");
  command.add_option("--eccentricity", o.Eccentricity, "1 parabolic (default), below 1 bound, above 1 hyperbolic")
      ->type_name("E");
  command.add_option("--separation", o.Separation_kpc, "distance of the cores at the start, kpc (default 60)")
      ->type_name("KPC");
  command.add_option("--incl1", o.Incl1_deg, "tilt of disc 1 to the orbit plane, degrees (0: in it)")->type_name("DEG");
  command.add_option("--node1", o.Node1_deg, "direction of disc 1's line of nodes from the pericentre, degrees")
      ->type_name("DEG");
  command.add_option("--incl2", o.Incl2_deg, "tilt of disc 2, degrees")->type_name("DEG");
  command.add_option("--node2", o.Node2_deg, "line of nodes of disc 2, degrees")->type_name("DEG");
  command.add_flag("--retrograde1", o.Retrograde1, "disc 1 turns against the orbit");
  command.add_flag("--retrograde2", o.Retrograde2, "disc 2 turns against the orbit");
  command.add_option("--radius1", o.Radius1_kpc, "outer radius of disc 1, kpc (4..15)")->type_name("KPC");
  command.add_option("--radius2", o.Radius2_kpc, "outer radius of disc 2, kpc (4..15)")->type_name("KPC");
  command.add_option("--particles1", o.Particles1, "particles of the random disc 1 (9..5460)")
      ->type_name("N")
      ->check(WholeNumberCheck(9, MaxParticles));
  command.add_option("--particles2", o.Particles2, "particles of the random disc 2 (9..5460)")
      ->type_name("N")
      ->check(WholeNumberCheck(9, MaxParticles));
  command.add_option("--set", o.Sets, "NAME=VALUE: any other value of the file, such as steps=3000 (repeatable)")
      ->type_name("NAME=VALUE");
}

SimulationParameters OrbitParameters(const OrbitOptions& o, float& zoom) {
  SimulationParameters set = DefaultParameters();
  zoom = 1.0f;
  // Applied first, so a dedicated option wins over --set for the same value: --mass1 replaces a
  // mass1 given there.
  for (const std::string& assignment : o.Sets) ApplyAssignment(set, zoom, assignment);
  GalaxyParameters& a = set.Galaxy[1];
  GalaxyParameters& b = set.Galaxy[2];
  // IndexOf(1, 0) is 12 and IndexOf(2, 0) is 1, the two masses' places among the reals.
  if (o.Mass1 > 0) a.Mass = WithinMenusLimits(o.Mass1, IndexOf(1, 0));
  if (o.Mass2 > 0) b.Mass = WithinMenusLimits(o.Mass2, IndexOf(2, 0));
  // Uses galaxy 1's mass after --set and --mass1 have had their say. With the built-in 0.25,
  // --ratio 2 gives 0.5.
  if (o.Ratio > 0) b.Mass = WithinMenusLimits(double{a.Mass} * o.Ratio, IndexOf(2, 0));
  if (o.Radius1_kpc != 0) a.OuterRadius = WithinMenusLimits(o.Radius1_kpc, IndexOf(1, 7));
  if (o.Radius2_kpc != 0) b.OuterRadius = WithinMenusLimits(o.Radius2_kpc, IndexOf(2, 7));
  // The option's check caps the count at MaxParticles, on which this narrowing to 16 bits relies.
  if (o.Particles1 > 0) a.ParticlesRandom = static_cast<int16_t>(o.Particles1);
  if (o.Particles2 > 0) b.ParticlesRandom = static_cast<int16_t>(o.Particles2);

  // The orbit of the masses as the file stores them (floats).
  const OrbitRequest request{a.Mass, b.Mass, o.Pericentre_kpc, o.Eccentricity, o.Separation_kpc};
  std::string error;
  std::optional<OrbitStart> start = StartOfOrbit(request, error);
  if (!start) UsageFail("orbit: " + error);
  // Called for the Failure alone, the returned floats being dropped: the start is tested while
  // still in double, before PlaceOrbit puts it into the set.
  for (int g = 1; g <= 2; ++g) {
    CoreStart& c = start->Core[g];
    // The order must follow the field numbers of IndexOf: velocity 1..3, then position 4..6.
    double* values[] = {&c.VX, &c.VY, &c.VZ, &c.X, &c.Y, &c.Z};
    for (int field = 1; field <= 6; ++field) WithinMenusLimits(*values[field - 1], IndexOf(g, field));
  }
  PlaceOrbit(set, *start);
  // Element 0 is a filler, so that the index is the galaxy's number as in set.Galaxy.
  const DiscOrientation discs[3] = {
      {}, {o.Incl1_deg, o.Node1_deg, o.Retrograde1}, {o.Incl2_deg, o.Node2_deg, o.Retrograde2}};
  for (int g = 1; g <= 2; ++g) {
    // The angles have no menu limits to stop an infinity or a NaN, so they are tested here before
    // OrientDisc uses them.
    if (!std::isfinite(discs[g].Inclination_deg) || !std::isfinite(discs[g].Node_deg))
      UsageFail("orbit: the discs' angles must be finite");
    OrientDisc(discs[g], set.Galaxy[g]);
  }
  // Whatever --set gave the rest.
  for (int index = 1; index <= ParameterCount; ++index) WithinMenusLimits(ParameterValue(set, index), index);
  // Runs on the finished set, so a value that a later step replaced is judged as it ends up.
  // ApplyAssignment has already refused any text without '=', so find gives a real position.
  for (const std::string& assignment : o.Sets)
    CheckMenusRange(set, zoom, assignment.substr(0, assignment.find('=')), "--set");
  return set;
}

bool ShownInOpenList(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.find('.');
  // Measured from the first dot: "ORBIT.SIM" has dot 5 and size 9 = 5 + 4 and passes, "A.B.SIM"
  // has dot 1 and size 7 and fails. A name without a dot gives npos, which is above 8.
  if (dot == 0 || dot > 8 || name.size() != dot + 4) return false;
  std::string extension = name.substr(dot + 1);
  // toupper needs a value in unsigned char's range; a negative char would be undefined behaviour.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension != "SIM") return false;
  // Refuses blanks, control characters, bytes from 0x7F up and the punctuation listed below.
  for (const unsigned char c : name.substr(0, dot))
    if (c <= ' ' || c >= 0x7F ||
        std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

std::string WriteOrbitFile(const OrbitOptions& o) {
  float zoom = 1.0f;
  const SimulationParameters set = OrbitParameters(o, zoom);
  const ParameterFileRecord record = EncodeParameterFile(set, zoom);
  WriteOutputFile(o.OutPath, record);
  // Worked out from the set, not from the options, so the line reports the orbit after rounding to
  // floats.
  const OrbitInfo orbit = DescribeOrbit(set);
  const double runTime = double{set.Step} * set.NumberOfSteps;
  std::string line = "wrote " + o.OutPath + ": pericentre " + ShortNumber(orbit.Pericentre_kpc) +
                     " kpc, eccentricity " + ShortNumber(orbit.Eccentricity) + ", reached after " +
                     ShortNumber(orbit.TimeToPericentre_myr) + " million years";
  // The first test guards the division, the second keeps the quotient within the number of steps
  // before the cast to int. A pericentre at time 10.1 with Step 0.25 gives 40.4, told as step 41.
  if (set.Step > 0 && orbit.TimeToPericentre <= runTime)
    line += " (step " + std::to_string(static_cast<int>(std::ceil(orbit.TimeToPericentre / set.Step))) + " of " +
            std::to_string(set.NumberOfSteps) + ")";
  else line += ", after the run's " + ShortNumber(runTime * MillionYearsPerTimeUnit) + " million years";
  return line + "\n";
}

}  // namespace kd::batch
