// The program's classic frames against the menus' own: the final pause of a
// run (the headless dump of the graphics screen) and the PCX files of a
// sequence run, for a random disc in points, a ring disc in tails and an
// encounter that the orbit command wrote.
#include <gtest/gtest.h>

#include <string>

#include "batch/picture_files.h"
#include "batch_harness.h"
#include "engine/formats/parameter_record.h"
#include "engine/parameters.h"
#include "harness.h"

namespace {

// The headless clock starts at 12:00:00.00, which seeds the menus' random
// discs with 4320000 (hundredths of the day).
const std::string MenusSeed = "4320000";

const std::string ToMainMenu = "key Space\nidle\n";
const std::string OpenFirstFile = "key Home\nkey Down\nkey Down\nkey Down\nkey Enter\nidle\nkey Enter\nidle\n";
const std::string SequenceOn =
    "key Home\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nidle\n"
    "key Down\nkey Down\nkey Down\nkey Enter\nkey Home\nkey Enter\nidle\nkey Esc\nidle\n";
const std::string StartToPause = "key Home\nkey Enter\nidle\n";
const std::string EndAndQuit = "key Enter\nidle\nkey End\nkey Enter\n";

struct Example {
  const char* Name;
  std::string Record;
};

std::string Record(const kd::SimulationParameters& set, float zoom) {
  const kd::ParameterFileRecord record = kd::EncodeParameterFile(set, zoom);
  return std::string(record.begin(), record.end());
}

std::vector<Example> Examples() {
  kd::SimulationParameters tails = kd::DefaultParameters();
  tails.DisplayOfParticles = kd::DisplayMode::Tails;
  tails.Distribution = kd::DistributionKind::Rings;
  tails.NumberOfSteps = 150;
  // A prograde parabolic encounter as orbit writes it: the menus open it.
  batch_test::Folder made;
  const auto orbit = batch_test::RunBatch(
      {"orbit", "-o", "ORBIT.SIM", "--pericentre", "8", "--separation", "40", "--set", "steps=400"}, made.Dir());
  EXPECT_EQ(orbit.Status, 0) << orbit.Err;
  return {{"PROGRADE.SIM", batch_test::ReadWholeFile(std::string(KD_RUN_DIR) + "/PROGRADE.SIM")},
          {"TAILS.SIM", Record(tails, 1.6f)},
          {"ORBIT.SIM", made.Read("ORBIT.SIM")}};
}

TEST(BatchAgainstMenus, TheFinalFrameIsTheMenusFinalPause) {
  for (const Example& example : Examples()) {
    e2e::RunFolder menus;
    menus.Write(example.Name, example.Record);
    const auto result = menus.Run(ToMainMenu + OpenFirstFile + StartToPause + "dump-graphics pause.png\n" + EndAndQuit);
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;

    batch_test::Folder batch;
    batch.Write(example.Name, example.Record);
    const auto run = batch_test::RunBatch(
        {"render", example.Name, "--integrator", "classic", "--seed", MenusSeed, "--out", "frames"}, batch.Dir());
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto files = batch.Files("frames");
    ASSERT_EQ(files.size(), 1u) << "the final frame alone";
    const auto ours = kd::batch::ReadPng(batch.Path("frames/" + files[0]));
    const auto theirs = kd::batch::ReadPng(menus.Path("pause.png").string());
    ASSERT_EQ(ours.Width_px, 640);
    ASSERT_EQ(ours.Height_px, 480);
    ASSERT_EQ(ours.Pixels.size(), theirs.Pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < ours.Pixels.size(); ++i) differing += ours.Pixels[i] != theirs.Pixels[i];
    EXPECT_EQ(differing, 0u) << example.Name << ": pixels that differ";
  }
}

TEST(BatchAgainstMenus, SequencePicturesAreTheMenusFilesByteForByte) {
  for (const Example& example : Examples()) {
    e2e::RunFolder menus;
    menus.Write(example.Name, example.Record);
    const auto result = menus.Run(ToMainMenu + OpenFirstFile + SequenceOn + StartToPause + EndAndQuit);
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;

    batch_test::Folder batch;
    batch.Write(example.Name, example.Record);
    // The menus' sequence holds three pictures unless told otherwise.
    const auto run = batch_test::RunBatch({"render", example.Name, "--pictures", "3", "--format", "pcx", "--integrator",
                                           "classic", "--seed", MenusSeed, "--out", "frames"},
                                          batch.Dir());
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto files = batch.Files("frames");
    ASSERT_EQ(files.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
      const std::string theirs = menus.Read("SEQUE00" + std::to_string(k) + ".PCX");
      ASSERT_GT(theirs.size(), 128u) << example.Name << " picture " << k;
      EXPECT_TRUE(theirs == batch.Read("frames/" + files[k - 1])) << example.Name << ": " << files[k - 1];
    }
  }
}

}  // namespace
