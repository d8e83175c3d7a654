// The names of a parameter file's values: each one reaches its own field and
// survives the record, bad texts change nothing, texts read back exactly,
// and the sim-record tool writes what the codec writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "current_folder.h"
#include "engine/formats/parameter_record.h"
#include "engine/parameter_names.h"
#include "engine/parameters.h"

namespace kd {
namespace {

using Field = double (*)(const SimulationParameters&, float zoom);
// The field of a set (s) or the zoom (zoom) that a row must change.
#define FIELD(expression) \
  [](const SimulationParameters& s, float zoom) { return (void)s, (void)zoom, double(expression); }

// One row gives a name and a text to SetParameter and says which field must then hold which value.
// The test walks the rows and takes each through the encoded record as well.
struct RoundTrip {
  const char* name;
  const char* text;
  // A lambda without captures converts to this plain function pointer, so every row can carry its
  // own way to read a field. Counts, enums and reals all come back as double.
  Field field;
  // Fields that are floats are widened to double before the comparison. A decimal that a float
  // can't hold exactly therefore needs the f suffix: -0.09f matches the stored value, -0.09 would
  // not. Exact ones such as 0.3125 can do without.
  double expected;
  const char* before = nullptr;  // NAME=VALUE applied first, so that the row changes its field
};

// Values the reader takes (reals within 1000, counts 0..30000), each unlike
// the built-in one, in the spellings a command line may use.
const RoundTrip RoundTrips[] = {
    {"mass1", "0.3125", FIELD(s.Galaxy[1].Mass), 0.3125},
    {"velocity-x1", "-0.09", FIELD(s.Galaxy[1].VelocityX), -0.09f},
    {"velocity-y1", "+0.5", FIELD(s.Galaxy[1].VelocityY), 0.5},
    {"velocity-z1", "1e-3", FIELD(s.Galaxy[1].VelocityZ), 1e-3f},
    {"position-x1", "-30", FIELD(s.Galaxy[1].PositionX), -30},
    {"position-y1", "-8.25", FIELD(s.Galaxy[1].PositionY), -8.25},
    {"position-z1", "999.5", FIELD(s.Galaxy[1].PositionZ), 999.5},
    {"radius1", "12", FIELD(s.Galaxy[1].OuterRadius), 12},
    {"angle-x1", "-180", FIELD(s.Galaxy[1].AngleX), -180},
    {"angle-y1", "45.5", FIELD(s.Galaxy[1].AngleY), 45.5},
    {"angle-z1", "90", FIELD(s.Galaxy[1].AngleZ), 90},
    {"mass2", "5", FIELD(s.Galaxy[2].Mass), 5},
    {"velocity-x2", "0.0625", FIELD(s.Galaxy[2].VelocityX), 0.0625},
    {"velocity-y2", "-1", FIELD(s.Galaxy[2].VelocityY), -1},
    {"velocity-z2", "0.75", FIELD(s.Galaxy[2].VelocityZ), 0.75},
    {"position-x2", "30.5", FIELD(s.Galaxy[2].PositionX), 30.5},
    {"position-y2", "8", FIELD(s.Galaxy[2].PositionY), 8},
    {"position-z2", "-1000", FIELD(s.Galaxy[2].PositionZ), -1000},
    {"radius2", "4.5", FIELD(s.Galaxy[2].OuterRadius), 4.5},
    {"angle-x2", "45", FIELD(s.Galaxy[2].AngleX), 45},
    {"angle-y2", "-12.5", FIELD(s.Galaxy[2].AngleY), -12.5},
    {"angle-z2", "1.8E2", FIELD(s.Galaxy[2].AngleZ), 180},
    {"epsilon-particle", "0.002", FIELD(s.EpsilonParticle), 0.002f},
    {"epsilon-galaxy", "0.3", FIELD(s.EpsilonGalaxy), 0.3f},
    {"step", "0.25", FIELD(s.Step), 0.25},
    {"steps", "600", FIELD(s.NumberOfSteps), 600},
    {"rotation", "+12", FIELD(s.AngleOfRotation), 12},
    {"rings1", "7", FIELD(s.Galaxy[1].NumberOfRings), 7},
    {"rings2", "3", FIELD(s.Galaxy[2].NumberOfRings), 3},
    {"inner-ring1", "20", FIELD(s.Galaxy[1].ParticlesInnerRing), 20},
    {"inner-ring2", "15", FIELD(s.Galaxy[2].ParticlesInnerRing), 15},
    {"random1", "1500", FIELD(s.Galaxy[1].ParticlesRandom), 1500},
    {"random2", "30000", FIELD(s.Galaxy[2].ParticlesRandom), 30000},
    {"color1", "15", FIELD(s.Galaxy[1].Color), 15},
    {"color2", "0", FIELD(s.Galaxy[2].Color), 0},
    {"display", "tails", FIELD(s.DisplayOfParticles), double(DisplayMode::Tails)},
    {"display", "points", FIELD(s.DisplayOfParticles), double(DisplayMode::Points), "display=tails"},
    {"distribution", "rings", FIELD(s.Distribution), double(DistributionKind::Rings)},
    {"distribution", "random", FIELD(s.Distribution), double(DistributionKind::Random), "distribution=rings"},
    {"distance", "small", FIELD(s.DistanceOfObserver), double(ObserverDistance::Small)},
    {"distance", "great", FIELD(s.DistanceOfObserver), double(ObserverDistance::Great), "distance=small"},
    {"plane", "yz", FIELD(s.ShownPlane), double(Plane::YZ)},
    {"plane", "zx", FIELD(s.ShownPlane), double(Plane::ZX)},
    {"plane", "xy", FIELD(s.ShownPlane), double(Plane::XY), "plane=zx"},
    {"zoom", "2.5", FIELD(zoom), 2.5},
};

// Splits at the first equals sign, which the assignment must contain. A refusal is reported with
// its error text, but the calling test goes on.
void Assign(SimulationParameters& set, float& zoom, const std::string& assignment) {
  const size_t equals = assignment.find('=');
  std::string error;
  EXPECT_TRUE(SetParameter(set, zoom, assignment.substr(0, equals), assignment.substr(equals + 1), error))
      << assignment << ": " << error;
}

TEST(ParameterNames, EachNameSetsItsOwnFieldThroughTheRecord) {
  // Collects the names that have rows, to be held against the full list at the end.
  std::set<std::string> covered;
  for (const RoundTrip& row : RoundTrips) {
    SCOPED_TRACE(std::string(row.name) + "=" + row.text);
    covered.insert(row.name);
    SimulationParameters base = DefaultParameters();
    float base_zoom = 1.0f;
    // Words such as "points" are already the default, so these rows first move the field to the
    // other word.
    if (row.before != nullptr) Assign(base, base_zoom, row.before);
    // Guards the table itself: a row whose value is already in place would pass even if
    // SetParameter did nothing.
    ASSERT_NE(row.field(base, base_zoom), row.expected) << "the row would change nothing";

    SimulationParameters set = base;
    float zoom = base_zoom;
    std::string error;
    ASSERT_TRUE(SetParameter(set, zoom, row.name, row.text, error)) << error;
    EXPECT_EQ(row.field(set, zoom), row.expected);

    // Decoding goes into a fresh default set, so the expected value can only have come through the
    // record and not from the set just changed.
    SimulationParameters loaded = DefaultParameters();
    float loaded_zoom = 1.0f;
    ASSERT_TRUE(DecodeParameterFile(EncodeParameterFile(set, zoom), loaded, loaded_zoom));
    EXPECT_EQ(row.field(loaded, loaded_zoom), row.expected) << "lost in the record";
    // The other names must read as they did in the base. This catches a name that writes a second
    // field too, and an encoder or decoder that mixes up two fields.
    for (const std::string_view other : ParameterNames()) {
      if (other == row.name) continue;
      EXPECT_EQ(ParameterText(loaded, loaded_zoom, other), ParameterText(base, base_zoom, other))
          << other << " changed as well";
    }
  }
  const std::vector<std::string_view> names = ParameterNames();
  // Equality works both ways: a name added to the program without a row here fails the test, and
  // so does a row whose name is not in the list.
  EXPECT_EQ(covered, std::set<std::string>(names.begin(), names.end()));
}

TEST(ParameterNames, NamesAreUniqueAndTheRealsMapToTheirIndex) {
  const std::vector<std::string_view> names = ParameterNames();
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
  // These are the 24 indexed reals plus 16 more: step, zoom, steps, rotation, three pairs of
  // counts, two colours and four word settings.
  EXPECT_EQ(names.size(), 40u);

  // The indices follow the record's order, Galaxy 2 first: 1 to 11 for Galaxy 2, 12 to 22 for
  // Galaxy 1, then the two epsilons.
  EXPECT_EQ(RealParameterIndex("mass2"), 1);
  EXPECT_EQ(RealParameterIndex("angle-z2"), 11);
  EXPECT_EQ(RealParameterIndex("mass1"), 12);
  EXPECT_EQ(RealParameterIndex("angle-z1"), 22);
  EXPECT_EQ(RealParameterIndex("epsilon-particle"), 23);
  EXPECT_EQ(RealParameterIndex("epsilon-galaxy"), 24);
  // Step and zoom are reals too, but they lie outside the indexed ones and so have no index, just
  // like the counts, the words and unknown names.
  for (const char* other : {"step", "zoom", "steps", "color1", "plane", "mass3", ""})
    EXPECT_EQ(RealParameterIndex(other), std::nullopt) << other;

  // The 24 reals, each reaching ParameterValue at its own index.
  std::set<int> indices;
  for (const std::string_view name : names) {
    const std::optional<int> index = RealParameterIndex(name);
    if (!index) continue;
    indices.insert(*index);
    SimulationParameters set = DefaultParameters();
    float zoom = 1.0f;
    std::string error;
    // -777.5 is exact in a float and differs from the defaults, so it marks the one field that was
    // written.
    ASSERT_TRUE(SetParameter(set, zoom, name, "-777.5", error)) << error;
    // The comparison must be true at the name's own index and false at the other 23, so both a
    // missed and a doubled write fail.
    for (int i = 1; i <= ParameterCount; ++i)
      EXPECT_EQ(ParameterValue(set, i) == -777.5f, i == *index) << name << " at index " << i;
  }
  // The set is sorted and holds no duplicates. With 24 entries, the smallest 1 and the largest 24,
  // every index from 1 to 24 has a name.
  EXPECT_EQ(indices.size(), 24u);
  EXPECT_EQ(*indices.begin(), 1);
  EXPECT_EQ(*indices.rbegin(), 24);
}

TEST(ParameterNames, BadTextsAreRefusedAndChangeNothing) {
  // Names and words are matched with their case, and numbers must fill the whole text: no spaces,
  // no comma, no hex, no second sign. 1e39 is a valid number but exceeds the largest float, about
  // 3.4e38. Integers must fit 16 bits, colours four.
  const struct {
    const char* name;
    const char* text;
    // Only a part of the error has to match, so some rows check the whole wording and others just
    // the part that matters.
    const char* message;
  } cases[] = {
      {"mass3", "1", "unknown parameter \"mass3\""},
      {"", "1", "unknown parameter"},
      {"Mass1", "1", "unknown parameter"},
      {"mass1", "1.5x", "mass1: \"1.5x\" is not a number"},
      {"mass1", "", "is not a number"},
      {"mass1", " 1", "is not a number"},
      {"mass1", "1,5", "is not a number"},
      {"mass1", "++1", "is not a number"},
      {"mass1", "0x10", "is not a number"},
      {"mass1", "nan", "mass1: nan is not a finite number"},
      {"step", "inf", "step: inf is not a finite number"},
      {"zoom", "-infinity", "is not a finite number"},
      {"radius2", "1e39", "out of range of a 4-byte real"},
      {"steps", "40000", "steps: 40000 is outside -32768..32767"},
      {"steps", "-32769", "is outside -32768..32767"},
      {"random1", "99999999999999999999", "is outside -32768..32767"},
      {"steps", "1.5", "steps: \"1.5\" is not an integer"},
      {"rings1", "4 ", "is not an integer"},
      {"color1", "16", "color1: 16 is outside 0..15"},
      {"color2", "-1", "is outside 0..15"},
      {"plane", "sideways", "plane: \"sideways\" is not one of xy, yz, zx"},
      {"plane", "XY", "is not one of xy, yz, zx"},
      {"display", "", "display: \"\" is not one of points, tails"},
      {"distribution", "ring", "is not one of rings, random"},
      {"distance", "far", "is not one of small, great"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.text);
    SimulationParameters set = DefaultParameters();
    float zoom = 1.0f;
    std::string error;
    EXPECT_FALSE(SetParameter(set, zoom, c.name, c.text, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The tool prints such errors on a single line, so the text itself must not contain a line
    // break.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The record covers the set and the zoom together, so a refused text may not have touched
    // either.
    EXPECT_EQ(EncodeParameterFile(set, zoom), EncodeParameterFile(DefaultParameters(), 1.0f));
  }
}

// The names do not apply the dialogs' limits: the record holds what it can.
TEST(ParameterNames, ValuesBeyondTheDialogsAreKept) {
  SimulationParameters set = DefaultParameters();
  float zoom = 1.0f;
  // These values lie beyond what the file reader accepts or keeps: it refuses reals above 1000 and
  // negative counts, and brings a zoom over 100 down to 100. The fields are therefore checked
  // directly and not after decoding.
  for (const char* assignment : {"mass1=1e30", "radius2=-3", "steps=-32768", "rotation=32767", "zoom=1000"})
    Assign(set, zoom, assignment);
  EXPECT_EQ(set.Galaxy[1].Mass, 1e30f);
  EXPECT_EQ(set.Galaxy[2].OuterRadius, -3.0f);
  EXPECT_EQ(set.NumberOfSteps, -32768);
  EXPECT_EQ(set.AngleOfRotation, 32767);
  EXPECT_EQ(zoom, 1000.0f);
}

TEST(ParameterNames, TextsReadBackToTheSameRecord) {
  // Reals that need all their digits, counts and words unlike the defaults.
  SimulationParameters set = DefaultParameters();
  // Gives fractions with alternating signs, for example 3.7 / 3 for i = 1 and -3.7 / 4 for i = 2,
  // which have no short exact decimal form.
  for (int i = 1; i <= ParameterCount; ++i) ParameterValue(set, i) = (i % 2 ? 1.0f : -1.0f) / (i + 2) * 3.7f;
  ParameterValue(set, 5) = 1e-7f;
  // Negative zero equals zero under ==, so only the byte comparison of the records notices a lost
  // sign.
  ParameterValue(set, 6) = -0.0f;
  // A float has 24 significant bits, so this literal is itself rounded to 16777216. The text has
  // to lead back to that value.
  ParameterValue(set, 7) = 16777217.0f;
  set.Step = 0.1f;
  // The file reader refuses a negative count, which is one reason why this test compares encoded
  // records and decodes nothing.
  set.NumberOfSteps = -5;
  set.AngleOfRotation = 359;
  set.Galaxy[1].Color = 3;
  set.Galaxy[2].Color = 12;
  set.Galaxy[1].ParticlesRandom = 5460;
  set.DisplayOfParticles = DisplayMode::Tails;
  set.Distribution = DistributionKind::Rings;
  set.DistanceOfObserver = ObserverDistance::Small;
  set.ShownPlane = Plane::YZ;
  const float zoom = 1.0f / 3.0f;

  // The copy starts from the defaults, so a name missing from ParameterNames would leave its field
  // behind and make the records differ.
  SimulationParameters copy = DefaultParameters();
  float copy_zoom = 1.0f;
  for (const std::string_view name : ParameterNames()) {
    const std::string text = ParameterText(set, zoom, name);
    std::string error;
    EXPECT_TRUE(SetParameter(copy, copy_zoom, name, text, error)) << name << "=" << text << ": " << error;
  }
  EXPECT_EQ(EncodeParameterFile(copy, copy_zoom), EncodeParameterFile(set, zoom));

  // The text is the short decimal that reads back to the same float, not the float's longer exact
  // expansion.
  EXPECT_EQ(ParameterText(DefaultParameters(), 1.0f, "velocity-y2"), "-0.051");
  EXPECT_EQ(ParameterText(DefaultParameters(), 1.0f, "plane"), "xy");
  EXPECT_EQ(ParameterText(DefaultParameters(), 1.0f, "distribution"), "random");
  // An unknown name gives an empty text here, where SetParameter would report an error.
  EXPECT_EQ(ParameterText(DefaultParameters(), 1.0f, "unknown"), "");
}

// The tool, run as the examples and the tests run it.
class SimRecordTool : public ::testing::Test {
 protected:
  struct Result {
    int status;
    std::string stderr_text;
  };

  // Runs the tool through the shell. Its path is quoted and may contain spaces, but the arguments
  // are not, so the shell splits them at blanks. Error output goes to stderr.txt in the test's
  // folder and is overwritten by each run.
  static Result Run(const std::string& arguments) {
    const std::string command = std::string("'") + KD_SIM_RECORD + "' " + arguments + " 2>stderr.txt";
    const int raw = std::system(command.c_str());
    // system() returns a wait status and not the exit code, so the code has to be unpacked: an
    // exit with 2 arrives as 512 on Linux. -1 stands for a command that did not exit normally and
    // matches none of the expected codes.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("stderr.txt")};
  }
  // A file that can't be opened reads as an empty string, so a missing output fails the comparison
  // with a record instead of stopping the test.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Bytes(const ParameterFileRecord& record) { return {record.begin(), record.end()}; }

  // Googletest builds a new fixture for each test, so every test gets its own folder, and the
  // relative names in the tests and in the tool's arguments refer to it.
  test::CurrentFolder folder_;
};

TEST_F(SimRecordTool, WritesTheBaseWithTheAssignments) {
  SimulationParameters base = DefaultParameters();
  // The steps, the colour, the display and the zoom of 0.5 all differ from the built-in set, so
  // the output shows whether the base file was really used.
  base.NumberOfSteps = 777;
  base.Galaxy[2].Color = 4;
  base.DisplayOfParticles = DisplayMode::Tails;
  Write("BASE.SIM", Bytes(EncodeParameterFile(base, 0.5f)));

  const Result result = Run("OUT.SIM --from BASE.SIM mass1=0.5 plane=zx");
  ASSERT_EQ(result.status, 0) << result.stderr_text;
  // An accepted set must also raise no warning.
  EXPECT_EQ(result.stderr_text, "");
  SimulationParameters expected = base;
  expected.Galaxy[1].Mass = 0.5f;
  expected.ShownPlane = Plane::ZX;
  EXPECT_EQ(Read("OUT.SIM"), Bytes(EncodeParameterFile(expected, 0.5f)));
}

TEST_F(SimRecordTool, StartsFromTheBuiltInSetAndAppliesInOrder) {
  ASSERT_EQ(Run("PLAIN.SIM").status, 0);
  EXPECT_EQ(Read("PLAIN.SIM"), Bytes(EncodeParameterFile(DefaultParameters(), 1.0f)));

  // The same name twice: the later assignment wins, so 20 steps are written and not 10.
  ASSERT_EQ(Run("LATER.SIM steps=10 zoom=2 steps=20").status, 0);
  SimulationParameters expected = DefaultParameters();
  expected.NumberOfSteps = 20;
  EXPECT_EQ(Read("LATER.SIM"), Bytes(EncodeParameterFile(expected, 2.0f)));

  // A record the program will refuse is still written, with a warning.
  const Result refused = Run("HUGE.SIM mass1=5000");
  ASSERT_EQ(refused.status, 0);
  EXPECT_NE(refused.stderr_text.find("warning"), std::string::npos);
  // Starts again from the defaults, because the 20 steps of the previous run must not be expected
  // here.
  expected = DefaultParameters();
  expected.Galaxy[1].Mass = 5000.0f;
  EXPECT_EQ(Read("HUGE.SIM"), Bytes(EncodeParameterFile(expected, 1.0f)));
}

TEST_F(SimRecordTool, ErrorsAreOneLineAndWriteNothing) {
  // One byte short of a record.
  Write("SHORT.SIM", std::string(149, '\0'));
  ParameterFileRecord refused = EncodeParameterFile(DefaultParameters(), 1.0f);
  // Offset 122 holds the number of steps, and ff ff is -1 as a signed 16-bit integer.
  refused[122] = 0xff, refused[123] = 0xff;  // -1 steps: the reader refuses it
  Write("REFUSED.SIM", Bytes(refused));

  const struct {
    const char* arguments;
    // Status 2 means that the command line has the wrong form, status 1 that a name, a value or a
    // file was refused. The form includes the order: the output name comes first, and --from is
    // only taken before the assignments.
    int status;
    const char* message;
  } cases[] = {
      {"", 2, "usage: sim-record"},
      {"--from BASE.SIM", 2, "usage: sim-record"},
      {"OUT.SIM --from", 2, "--from needs a file"},
      {"OUT.SIM steps", 2, "expected NAME=VALUE"},
      {"OUT.SIM =5", 2, "expected NAME=VALUE"},
      {"OUT.SIM steps=5 --from SHORT.SIM", 2, "expected NAME=VALUE"},
      {"OUT.SIM mass9=1", 1, "unknown parameter \"mass9\""},
      {"OUT.SIM steps=5 plane=sideways", 1, "plane: \"sideways\""},
      {"OUT.SIM --from MISSING.SIM", 1, "MISSING.SIM"},
      {"OUT.SIM --from SHORT.SIM", 1, "SHORT.SIM"},
      {"OUT.SIM --from REFUSED.SIM", 1, "REFUSED.SIM"},
      {"NOFOLDER/OUT.SIM", 1, "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.stderr_text.find(c.message), std::string::npos) << result.stderr_text;
    // The one-line rule is checked for status 1 only; the usage errors are left free to print
    // more.
    if (c.status == 1) {
      EXPECT_EQ(std::count(result.stderr_text.begin(), result.stderr_text.end(), '\n'), 1);
    }
    // Checked after every case, also where a good steps=5 precedes the bad assignment: nothing may
    // be written until all of them have been accepted.
    EXPECT_FALSE(std::filesystem::exists("OUT.SIM"));
  }
}

}  // namespace
}  // namespace kd
