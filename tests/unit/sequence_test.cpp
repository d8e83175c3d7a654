// Saving pictures from a run: the sequence check over the steps of a run, the
// variant chosen by the setting, and the single picture named by the clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "current_folder.h"
#include "app/pictures/pcx.h"
#include "app/pictures/sequence.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "engine/parameters.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Saves pictures through the global session and the graphics screen, then judges the result by the
// files left under relative names and by the session's counter and success flag. Session state
// outlives a test, so SetUp puts back the parameters, the flag and the display mode. The picture
// count is not among them: a test that calls RunSteps sets it first.
class PictureSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform starts once per process. The clock is set before that start, and a failed start
    // leaves the flag false, so the next test tries again.
    static bool platformStarted = false;
    if (!platformStarted) {
      setenv("KOSMODYN_CLOCK", "2000-01-21T14:30:05", 1);
      static char name[] = "pictures_sequence_test";
      static char* argv[] = {name, nullptr};
      ASSERT_TRUE(PlatformInit(1, argv));
      platformStarted = true;
    }
    // Set for every test, because TearDown removes it and one test lowers it.
    setenv("KOSMODYN_FREE_BYTES", "10000000", 1);
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
    SetFillStyle(SolidFill, 0);
    folder_.emplace();
    session.Parameters = DefaultParameters();
    session.Sim.Run.PicturesSavedOk = true;
    session.Sim.Run.DisplayOfParticles = DisplayMode::Points;
  }
  void TearDown() override {
    CloseGraph();
    folder_.reset();
    unsetenv("KOSMODYN_FREE_BYTES");
  }

  // The run's side of the check: one call after each step.
  void RunSteps(int steps) {
    session.Sim.Run.NumberOfSteps = static_cast<int16_t>(steps);
    session.Sim.Run.PictureCounter = 1;
    // The check takes no arguments, so the step number reaches it through the session. The loop
    // leaves StepCounter at steps + 1.
    for (session.Sim.Run.StepCounter = 1; session.Sim.Run.StepCounter <= steps; ++session.Sim.Run.StepCounter)
      CheckSequencePicture();
  }

  // Byte 65 of a PCX header holds the number of colour planes. A missing file or one shorter than
  // the header gives 0, so expecting 4 or 1 also proves that a header was written.
  static int Planes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    char header[PcxHeaderSize] = {};
    in.read(header, PcxHeaderSize);
    return in ? header[65] : 0;
  }

  std::optional<test::CurrentFolder> folder_;
};

TEST_F(PictureSaving, SequenceOfThreeOverTenSteps) {
  session.Parameters.SequenceFilename = "AB";
  session.WorkingPictureCount = 3;
  RunSteps(10);
  // The counter holds the number of the next picture: it starts at 1, and three saves leave 4.
  EXPECT_EQ(session.Sim.Run.PictureCounter, 4);
  EXPECT_TRUE(session.Sim.Run.PicturesSavedOk);
  for (const char* name : {"AB001.PCX", "AB002.PCX", "AB003.PCX"}) EXPECT_EQ(Planes(name), 4) << name;
  EXPECT_FALSE(fs::exists("AB004.PCX"));
}

TEST_F(PictureSaving, NoPicturesStillSavesTheFirstStep) {
  session.WorkingPictureCount = 0;
  RunSteps(5);
  EXPECT_EQ(session.Sim.Run.PictureCounter, 2);
  EXPECT_TRUE(fs::exists("SEQUE001.PCX"));
  EXPECT_FALSE(fs::exists("SEQUE002.PCX"));
}

TEST_F(PictureSaving, SettingAndDisplayModeChooseVariantAndSpace) {
  session.Parameters.BlackWhitePictures = true;
  SaveNumberedPicture("BW", 1, 1);
  EXPECT_EQ(Planes("BW1.PCX"), 1);

  // 100 KB hold a colour picture of points but not one of tails.
  setenv("KOSMODYN_FREE_BYTES", std::to_string(100 * 1024).c_str(), 1);
  session.Parameters.BlackWhitePictures = false;
  SavePicture("POINTS.PCX");
  EXPECT_TRUE(session.Sim.Run.PicturesSavedOk);
  session.Sim.Run.DisplayOfParticles = DisplayMode::Tails;
  SavePicture("TAILS.PCX");
  EXPECT_FALSE(session.Sim.Run.PicturesSavedOk);
  // The refused save still leaves a file, but an empty one; file_size would throw if there were
  // none.
  EXPECT_EQ(fs::file_size("TAILS.PCX"), 0u);
}

TEST_F(PictureSaving, SinglePictureIsNamedByDayAndTime) {
  // Any value would do here; the single picture must not use up a number of the sequence.
  const int16_t counter = session.Sim.Run.PictureCounter = 2;
  SaveSinglePicture();
  // Day 21 and 14:30:05 from the clock set in SetUp give 21143005.
  EXPECT_EQ(Planes("21143005.PCX"), 4);
  EXPECT_EQ(session.Sim.Run.PictureCounter, counter);
}

}  // namespace
}  // namespace kd
