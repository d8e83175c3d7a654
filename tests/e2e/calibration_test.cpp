// Adjust: the question, the timed standard run, the index and its file.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::RunFolder;

const std::string ToAdjust = "idle\nkey Space\nidle\nkey End\nkey Up\nkey Up\nkey Up\nkey Enter\nidle\n";

TEST(Calibration, TheQuestionDefaultsToNo) {
  RunFolder folder;
  const auto result = folder.Run(ToAdjust + "dump-text question.txt\nkey Enter\nidle\ndump-text menu.txt\n");
  EXPECT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto question = folder.TextDump32("question.txt");
  EXPECT_EQ(e2e::ScreenText(question, 6, 12, 64), "ADJUST - TO GET RIGHT DISPLAY OF SIMULATIONS DURATION");
  EXPECT_EQ(e2e::ScreenText(question, 21, 26, 52), "Continue by simulating now?");
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("menu.txt"), 6, 32, 48),
            "\u2500\u2500\u2500 MAIN MENU \u2500\u2500\u2500");
  EXPECT_FALSE(folder.Exists("KOSMODYN.KNF"));
}

TEST(Calibration, TheStandardRunGivesTheIndexAndItsFile) {
  RunFolder folder;
  // Headless, the run takes the emulated machine's time at index 1000: the
  // duration formula's 119.12 s for the standard set, which Adjust's own
  // constant of 118.64 s turns into an index of 996.
  const auto result = folder.Run(ToAdjust +
                                 "key Left\nkey Enter\nidle\ndump-text index.txt\nkey Enter\nidle\n"
                                 "key Home\nkey Down\nkey Enter\nidle\ndump-text model.txt\n");
  EXPECT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto index = folder.TextDump32("index.txt");
  EXPECT_EQ(e2e::ScreenText(index, 11, 29, 52), "Performance index: 99.6%");
  EXPECT_EQ(e2e::ScreenText(index, 24, 5, 40), "Performance index saved successfully");
  EXPECT_EQ(folder.Read("KOSMODYN.KNF"), std::string("\x5E\x5E\x30\x5B\xE4\x03", 6));
  // The standard set stays, and its run is predicted from the new index.
  const auto model = folder.TextDump32("model.txt");
  EXPECT_EQ(e2e::ScreenText(model, 8, 35, 38), "5000");
  EXPECT_EQ(e2e::ScreenText(model, 19, 35, 37), "116");
  EXPECT_EQ(e2e::ScreenText(model, 20, 35, 41), "1m, 59s");
}

// Ctrl+F12 three times makes the emulated machine 1.954 times faster: Adjust
// then finds that speed, times the 0.996 of its constant.
TEST(Calibration, AdjustFindsTheSpeedThatTheKeysSet) {
  RunFolder folder;
  const auto result = folder.Run("idle\nkey Ctrl+F12\nkey Ctrl+F12\nkey Ctrl+F12\n" + ToAdjust +
                                 "key Left\nkey Enter\nidle\ndump-text index.txt\nkey Enter\nidle\n");
  EXPECT_EQ(result.ExitCode, 3) << result.Stderr;
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("index.txt"), 11, 29, 53), "Performance index: 194.6%");
  EXPECT_EQ(folder.Read("KOSMODYN.KNF"), std::string("\x5E\x5E\x30\x5B\x9A\x07", 6));  // 1946
}

}  // namespace
