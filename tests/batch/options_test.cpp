// The option values that are more than a number, and the steps at which
// frames fall due: what the program accepts, what it refuses and with
// which message, and the menus' sequence schedule re-derived here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/failure.h"
#include "batch/frame_schedule.h"
#include "batch/options.h"
#include "batch/picture_formats.h"
#include "batch/potential_options.h"
#include "engine/picture_schedule.h"

namespace {

using kd::batch::Failure;

// Runs parse and returns the message of the Failure it throws, after checking that it carries the
// usage status. If nothing is thrown the result is "(accepted)", which holds none of the expected
// messages, so the caller's search fails and can show why. Other exceptions pass through and fail
// the test.
std::string UsageMessage(const std::function<void()>& parse) {
  try {
    parse();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Status, kd::batch::ExitUsage);
    return failure.what();
  }
  return "(accepted)";
}

TEST(BatchOptions, SizesWithinOneTo16384EachSide) {
  struct Good {
    const char* Text;
    int Width, Height;
  };
  // Both ends of the range are accepted, and so is a capital X.
  for (const Good& c : {Good{"640x480", 640, 480}, Good{"1920X1080", 1920, 1080}, Good{"1x1", 1, 1},
                        Good{"16384x16384", 16384, 16384}}) {
    const auto size = kd::batch::ParseSize(c.Text);
    EXPECT_EQ(size.Width, c.Width) << c.Text;
    EXPECT_EQ(size.Height, c.Height) << c.Text;
  }
  // Well-formed sizes with a side out of range. 99999999999 is more than a 32-bit int holds, and
  // still has to get the message about the range, not one about the form.
  for (const char* bad : {"0x480", "640x0", "16385x100", "100x16385", "99999999999x1"})
    EXPECT_NE(UsageMessage([&] { kd::batch::ParseSize(bad); }).find("each side must be 1..16384"), std::string::npos)
        << bad;
  // Here the form itself is wrong. Signs, spaces and exponents count as such, so -1x5 gets this
  // message and not the one about the range.
  for (const char* bad : {"", "640", "640x", "x480", "640x480x2", "-1x5", " 640x480", "640x480 ", "+640x480", "6e2x4"})
    EXPECT_NE(UsageMessage([&] { kd::batch::ParseSize(bad); }).find("is not WIDTHxHEIGHT"), std::string::npos)
        << "'" << bad << "'";
}

// The values are evenly spaced with both ends included: for 0.25:1:4 the spacing is 0.75 / 3 =
// 0.25, so Value(1) is 0.5 and Value(3) is 1.
TEST(BatchOptions, SurveyRangesOverTheRealsWithAPositiveCount) {
  const auto range = kd::batch::ParseSurveyRange("mass2=0.25:1:4");
  EXPECT_EQ(range.Name, "mass2");
  EXPECT_EQ(range.Count, 4);
  EXPECT_FLOAT_EQ(range.Value(0), 0.25f);
  EXPECT_FLOAT_EQ(range.Value(1), 0.5f);
  EXPECT_FLOAT_EQ(range.Value(3), 1.0f);
  // A count of 1 leaves no spacing to divide by; the one value is FROM, and TO goes unused.
  const auto one = kd::batch::ParseSurveyRange("angle-x1=30:90:1");
  EXPECT_FLOAT_EQ(one.Value(0), 30.0f);
  // FROM may be larger than TO, and a leading plus sign is allowed: +1 to -1 in three values
  // passes through 0.
  const auto downwards = kd::batch::ParseSurveyRange("velocity-y2=+1:-1:3");
  EXPECT_FLOAT_EQ(downwards.Value(1), 0.0f);

  struct Bad {
    const char* Text;
    const char* Message;
  };
  // The cases tell apart a wrong form, an unknown name, a bad count and a bad number. 1e39 is a
  // fine double but more than a float holds, about 3.4e38, hence out of range; nan does parse as a
  // number and is refused for not being finite.
  for (const Bad& c : {Bad{"mass1=0:1:0", "COUNT must be 1..1000"}, Bad{"mass1=0:1:-2", "COUNT must be 1..1000"},
                       Bad{"mass1=0:1:1001", "COUNT must be 1..1000"}, Bad{"mass1=0:1:x", "is not a whole number"},
                       Bad{"mass1=0:1:", "is not a whole number"}, Bad{"mass1=0:1", "is not NAME=FROM:TO:COUNT"},
                       Bad{"mass1", "is not NAME=FROM:TO:COUNT"}, Bad{"=0:1:3", "is not NAME=FROM:TO:COUNT"},
                       Bad{"mass3=0:1:3", "unknown parameter 'mass3'"},
                       Bad{"steps=1:100:3", "unknown parameter 'steps'"},  // a count, not one of the 24 reals
                       Bad{"mass1=a:1:3", "is not a number"}, Bad{"mass1=0:1e39:3", "out of range"},
                       Bad{"mass1=nan:1:3", "not a finite number"}})
    EXPECT_NE(UsageMessage([&] { kd::batch::ParseSurveyRange(c.Text); }).find(c.Message), std::string::npos)
        << c.Text << ": " << UsageMessage([&] { kd::batch::ParseSurveyRange(c.Text); });
}

// ApplyAssignment changes set and zoom in place, so several calls add up as repeated `--set`
// options do. The zoom is passed apart because it isn't a member of the parameters.
TEST(BatchOptions, AssignmentsByTheNamesOfTheRecordTool) {
  kd::SimulationParameters set = kd::DefaultParameters();
  float zoom = 1.0f;
  kd::batch::ApplyAssignment(set, zoom, "mass1=0.5");
  kd::batch::ApplyAssignment(set, zoom, "steps=12");
  kd::batch::ApplyAssignment(set, zoom, "display=tails");
  kd::batch::ApplyAssignment(set, zoom, "zoom=2");
  EXPECT_FLOAT_EQ(set.Galaxy[1].Mass, 0.5f);
  EXPECT_EQ(set.NumberOfSteps, 12);
  EXPECT_EQ(set.DisplayOfParticles, kd::DisplayMode::Tails);
  EXPECT_FLOAT_EQ(zoom, 2.0f);
  // A copy from before the refused assignments: `steps=many` must fail without having touched the
  // 12 set above.
  const kd::SimulationParameters before = set;
  EXPECT_NE(UsageMessage([&] { kd::batch::ApplyAssignment(set, zoom, "weight=3"); }).find("unknown parameter"),
            std::string::npos);
  EXPECT_NE(UsageMessage([&] { kd::batch::ApplyAssignment(set, zoom, "steps=many"); }).find("not an integer"),
            std::string::npos);
  EXPECT_NE(UsageMessage([&] { kd::batch::ApplyAssignment(set, zoom, "mass1"); }).find("is not NAME=VALUE"),
            std::string::npos);
  EXPECT_EQ(set.NumberOfSteps, before.NumberOfSteps);
}

TEST(BatchOptions, WordChoicesAndTheirMessages) {
  EXPECT_EQ(kd::batch::ParseFollow("1"), kd::FollowTarget::Galaxy1);
  EXPECT_EQ(kd::batch::ParseFollow("2"), kd::FollowTarget::Galaxy2);
  EXPECT_EQ(kd::batch::ParseFollow("centre"), kd::FollowTarget::Centre);
  EXPECT_EQ(kd::batch::ParseIntegrator("leapfrog"), kd::Integrator::Leapfrog);
  EXPECT_EQ(kd::batch::ParseStyle("density"), kd::batch::PictureStyle::Density);
  // Extension is a C string, so STREQ compares the text and not the two pointers.
  EXPECT_STREQ(kd::batch::ParseFormat("pcx").Extension, ".pcx");
  EXPECT_NE(UsageMessage([] { kd::batch::ParseFollow("3"); }).find("is not 1, 2 or centre"), std::string::npos);
  EXPECT_NE(UsageMessage([] { kd::batch::ParseIntegrator("euler"); }).find("classic, leapfrog or adaptive"),
            std::string::npos);
  // The words are matched by case: VGA in capitals is not vga.
  EXPECT_NE(UsageMessage([] { kd::batch::ParseStyle("VGA"); }).find("vga or density"), std::string::npos);
  EXPECT_NE(UsageMessage([] { kd::batch::ParseFormat("jpg"); }).find("png or pcx"), std::string::npos);
}

// A value from a job file may hold anything: the message stays one line.
TEST(BatchOptions, MessagesShowOddCharactersAsCodes) {
  kd::SimulationParameters set = kd::DefaultParameters();
  float zoom = 1.0f;
  // The quote and the backslash are turned into codes along with the newline. Left as they are, a
  // quote would seem to end the quoted value, and a backslash could be taken for the start of a
  // code.
  EXPECT_EQ(UsageMessage([] { kd::batch::ParseSize("\n19x1'\\"); }),
            "--size: '\\x0A19x1\\x27\\x5C' is not WIDTHxHEIGHT, such as 1920x1080");
  EXPECT_EQ(UsageMessage([&] { kd::batch::ApplyAssignment(set, zoom, "ma\rss=1"); }),
            "--set: unknown parameter \"ma\\x0Dss\"");
  EXPECT_EQ(UsageMessage([&] { kd::batch::ApplyAssignment(set, zoom, "mass1=1\n"); }),
            "--set: mass1: \"1\\x0A\" is not a number");
  // One accented letter in UTF-8 is two bytes, and each byte gets its own code.
  EXPECT_EQ(UsageMessage([] { kd::batch::ParseFollow("\xC3\xA9"); }), "--follow: '\\xC3\\xA9' is not 1, 2 or centre");
}

// Turns the flags of WantedSteps into a list of step numbers. The index is the step itself, so
// index 0 stands for the state before the first step.
std::vector<int> Steps(const std::vector<bool>& wanted) {
  std::vector<int> steps;
  for (size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i]) steps.push_back(static_cast<int>(i));
  return steps;
}

// --pictures N takes the steps of the menus' sequence of N (their picture
// count cut to the step count, as their run does).
TEST(BatchFrames, PicturesAreTheMenusSequence) {
  // The pairs include fewer steps than pictures, such as 100 pictures of 1 step, where the count
  // is cut to 1, as well as equal numbers and long runs.
  for (int steps : {1, 2, 3, 10, 99, 1600, 2000})
    for (int n : {1, 2, 3, 7, 10, 99, 100}) {
      std::vector<int> menus;
      const int count = std::min(n, steps);
      for (int k = 1; k <= count; ++k) menus.push_back(kd::ScheduledPictureStep(k, count, steps));
      kd::batch::FrameChoice choice;
      choice.Pictures = n;
      // The last step and the file's step count are the same here; the next test has a case where
      // they differ.
      ASSERT_EQ(Steps(kd::batch::WantedSteps(choice, steps, steps)), menus) << "n " << n << " steps " << steps;
    }
}

TEST(BatchFrames, WhichStepsEachChoiceTakes) {
  using kd::batch::FrameChoice;
  // FrameChoice is filled in order: the interval, the number of pictures, and whether a film takes
  // each step. Last is the last step that the run makes, FileSteps the count that the parameter
  // file gives.
  struct Case {
    FrameChoice Choice;
    int Last, FileSteps;
    std::vector<int> Expected;
  };
  // With 7 and a last step of 20, the multiples 7 and 14 are taken and 20 is added; with 5, the
  // last step is a multiple already and isn't repeated.
  const Case cases[] = {
      {{}, 20, 20, {20}},                        // the final frame alone
      {{7, 0, false}, 20, 20, {7, 14, 20}},      // K, 2K, ... and the last
      {{5, 0, false}, 20, 20, {5, 10, 15, 20}},  // the last only once
      {{0, 3, false}, 20, 20, {1, 10, 20}},      // the menus' sequence
      {{0, 1, false}, 20, 20, {1}},              // one picture: after the first step
      {{0, 30, false}, 5, 5, {1, 2, 3, 4, 5}},   // more pictures than steps: one a step
      {{0, 0, true}, 4, 4, {1, 2, 3, 4}},        // a film of every step
      {{0, 2, false}, 1, 0, {1}},                // no steps in the file: the run makes one, with its picture
  };
  for (const Case& c : cases)
    EXPECT_EQ(Steps(kd::batch::WantedSteps(c.Choice, c.Last, c.FileSteps)), c.Expected)
        << "every " << c.Choice.Every << " pictures " << c.Choice.Pictures << " last " << c.Last;
}

TEST(BatchOptions, ProfilesWithTheirValuesInRange) {
  using kd::ProfileKind;
  // The values may come in any order, here cut before core. Without a v the speed stays unset,
  // which is different from a speed of zero.
  const auto log = kd::batch::ParseProfile("--potential1", "logarithmic:cut=30,core=0.5");
  EXPECT_EQ(log.Shape.Kind, ProfileKind::Logarithmic);
  EXPECT_EQ(log.Shape.Scale_kpc, 0.5);
  EXPECT_EQ(log.Shape.Truncation_kpc, 30);
  EXPECT_FALSE(log.Speed_kms);
  EXPECT_EQ(kd::batch::ParseProfile("--potential", "hernquist:a=3").Shape.Scale_kpc, 3);
  EXPECT_EQ(kd::batch::ParseProfile("--potential", "point").Shape.Kind, ProfileKind::Point);

  struct Bad {
    const char* Text;
    const char* Message;
  };
  // The message starts with the option's name as the caller passed it, so the same parser serves
  // `--potential`, `--potential1` and `--potential2`. The cut has to be larger than the core: an
  // equal one is refused.
  for (const Bad& c :
       {Bad{"nfw:a=3", "--potential2: 'nfw:a=3' is not point, plummer:a=KPC"},
        Bad{"hernquist", "'hernquist': hernquist needs a= (0.01..1000 kpc)"},
        Bad{"plummer:a=0", "--potential2: a=0 is beyond 0.01..1000 kpc"},
        Bad{"plummer:a=1001", "a=1001 is beyond 0.01..1000 kpc"}, Bad{"plummer:a=inf", "'a=inf' is not a number"},
        Bad{"plummer:a=", "'a=' is not a number"}, Bad{"plummer:a=2kpc", "'a=2kpc' is not a number"},
        Bad{"plummer:a=1,a=2", "'a=2' is not one of its values (a=, each once)"},
        Bad{"hernquist:core=1", "'core=1' is not one of its values (a=, each once)"},
        Bad{"point:a=1", "'a=1' is not one of its values (point takes none)"},
        Bad{"logarithmic:core=1", "logarithmic needs cut= (0.01..10000 kpc)"},
        Bad{"logarithmic:core=1,cut=30,v=0.5", "v=0.5 is beyond 1..5000 km/s"},
        Bad{"logarithmic:core=5,cut=5", "cut=5 is not beyond core=5"}})
    EXPECT_NE(UsageMessage([&] { kd::batch::ParseProfile("--potential2", c.Text); }).find(c.Message), std::string::npos)
        << c.Text << ": " << UsageMessage([&] { kd::batch::ParseProfile("--potential2", c.Text); });
}

// Empty texts mean options that weren't given. No potentials come back when both galaxies are
// point masses, whether by default or because `point` was asked for, so a caller can treat the two
// alike.
TEST(BatchOptions, PotentialsPerGalaxyFrictionAndTheirArguments) {
  kd::SimulationParameters set = kd::DefaultParameters();
  kd::batch::PotentialTexts texts;
  EXPECT_FALSE(kd::batch::MakePotentials(texts, set));  // the menus' point masses
  texts.Both = "point";
  EXPECT_FALSE(kd::batch::MakePotentials(texts, set));
  // One galaxy's own choice over the one for both; a given v sets the mass.
  texts.Both = "hernquist:a=2";
  texts.Galaxy2 = "logarithmic:core=1,cut=40,v=200";
  texts.Friction = true;
  texts.CoulombLogarithm = "2.5";
  const auto potentials = kd::batch::MakePotentials(texts, set);
  ASSERT_TRUE(potentials);
  // Galaxy1 was left empty, so galaxy 1 falls back on the choice for both, while galaxy 2 has its
  // own.
  EXPECT_EQ(potentials->Galaxy[1].Kind, kd::ProfileKind::Hernquist);
  EXPECT_EQ(potentials->Galaxy[2].Kind, kd::ProfileKind::Logarithmic);
  EXPECT_TRUE(potentials->Friction);
  EXPECT_EQ(potentials->CoulombLogarithm, 2.5);
  // Works back from the result: the mass that MakePotentials has put into set must give the asked
  // 200 km/s again, with 857.8 turning the engine's speed into km/s. So set has to be read after
  // the call.
  EXPECT_NEAR(kd::LogarithmicSpeed(potentials->Galaxy[2], 2.0 * set.Galaxy[2].Mass) * 857.8, 200, 1e-4);
  // The texts become options again just as they were typed, and the empty Galaxy1 gives no
  // `--potential1`.
  EXPECT_EQ(kd::batch::PotentialArguments(texts),
            (std::vector<std::string>{"--potential", "hernquist:a=2", "--potential2", "logarithmic:core=1,cut=40,v=200",
                                      "--friction", "--coulomb-log", "2.5"}));

  struct Bad {
    kd::batch::PotentialTexts Texts;
    const char* Message;
  };
  // The texts are, in order, the choice for both, galaxy 1's, galaxy 2's, friction and the Coulomb
  // logarithm; the message names the option that the bad text belongs to. In the last case both
  // galaxies have their own choice, yet the unused text for both is still checked and refused.
  const Bad bads[] = {
      {{"", "", "", true, ""}, "--friction: both galaxies are point masses"},
      {{"plummer:a=1", "", "", false, "3"}, "--coulomb-log: only with --friction"},
      {{"plummer:a=1", "", "", true, "0"}, "--coulomb-log: 0 is beyond 0.1..30"},
      {{"plummer:a=1", "", "", true, "many"}, "--coulomb-log: 'many' is not a number"},
      {{"", "hernquist:a=-1", "", false, ""}, "--potential1: a=-1 is beyond"},
      {{"plummer", "point", "point", false, ""}, "--potential: 'plummer': plummer needs a="},
  };
  for (const Bad& c : bads) {
    // A fresh set for each case, since MakePotentials may change the masses in the one it is
    // given.
    kd::SimulationParameters scratch = kd::DefaultParameters();
    EXPECT_NE(UsageMessage([&] { kd::batch::MakePotentials(c.Texts, scratch); }).find(c.Message), std::string::npos)
        << c.Message;
  }
}

}  // namespace
