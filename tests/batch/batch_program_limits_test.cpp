// Every value that reaches a run is checked as the menus' dialogs check it
// (the time step and the zoom, which they never range-test, aside): one line
// naming the option, the value and the range, status 2, nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/menus_limits.h"
#include "batch_harness.h"
#include "engine/parameters.h"

namespace {

using batch_test::Folder;
using batch_test::RunBatch;

// Appends each row's options to a plain render command and expects status 2 with the row's message
// in a single line. One folder serves both tables, so the listing at the end covers every row.
TEST(BatchLimits, ValuesBeyondTheMenusAreRefusedWithTheirRange) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<std::string> render = {"render", "PROGRADE.SIM"};
  // The limits of the two ring options depend on each other: with inner-ring1=40, rings1 may reach
  // 47, and with rings1=50, inner-ring1 may reach 37, a sum of 87 each time. The message names the
  // option given first. In the row that sets mass1 twice, the later 1 replaces the -1, so only
  // radius2 is reported. The seed 18446744073709551616 is 2^64, one more than an unsigned 64-bit
  // number holds.
  const Case cases[] = {
      {{"--set", "mass1=-1"}, "--set: mass1 is -1, beyond the menus' 0.001..5"},
      {{"--set", "mass1=9"}, "--set: mass1 is 9, beyond the menus' 0.001..5"},
      {{"--set", "steps=-5"}, "--set: steps is -5, beyond the menus' 10..30000"},
      {{"--set", "steps=0"}, "--set: steps is 0, beyond the menus' 10..30000"},
      {{"--set", "epsilon-galaxy=-1e30"}, "--set: epsilon-galaxy is -1e+30, beyond the menus' 0.001..1"},
      {{"--set", "position-x1=1e30"}, "--set: position-x1 is 1e+30, beyond the menus' -1000..1000"},
      {{"--set", "rotation=181"}, "--set: rotation is 181, beyond the menus' 1..180"},
      {{"--set", "color2=0"}, "--set: color2 is 0, beyond the menus' 1..15"},
      {{"--set", "random1=8"}, "--set: random1 is 8, beyond the menus' 9..5460"},
      {{"--set", "inner-ring2=2"}, "--set: inner-ring2 is 2, beyond the menus' 3..50"},
      // The model screen offers only the rings that the store holds.
      {{"--set", "rings1=50", "--set", "inner-ring1=40"}, "--set: rings1 is 50, beyond the menus' 2..47"},
      {{"--set", "inner-ring1=38", "--set", "rings1=50"}, "--set: inner-ring1 is 38, beyond the menus' 3..37"},
      {{"--set", "mass1=-1", "--set", "mass1=1", "--set", "radius2=3.9"},
       "--set: radius2 is 3.9, beyond the menus' 4..15"},
      {{"--particles", "0"}, "--particles: '0' is not a whole number in 9..4000000"},
      {{"--particles", "8"}, "--particles: '8' is not a whole number in 9..4000000"},
      {{"--seed", "-1"}, "--seed: '-1' is not a whole number in 0..18446744073709551615"},
      {{"--seed", "18446744073709551616"},
       "--seed: '18446744073709551616' is not a whole number in 0..18446744073709551615"},
      {{"--threads", "257"}, "--threads: '257' is not a whole number in 1..256"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = render;
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const auto result = RunBatch(args, folder.Dir());
    EXPECT_EQ(result.Status, 2) << c.Message << result.Err;
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
    // A search rather than a comparison, because the line may carry other text around the message.
    EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
  }
  // These rows bring their own subcommand. A sweep reads first:last:count, and both of its ends
  // matter: 0:270:3 starts at a permitted angle and is refused for its last, while -3e38:3e38:3 is
  // refused for its first. The ends of that second sweep lie 6e38 apart, more than a float can
  // hold (about 3.4e38).
  const Case others[] = {
      {{"survey", "PROGRADE.SIM", "--vary", "mass2=-3e38:3e38:3"},
       "--vary: mass2 is -3e+38, beyond the menus' 0.001..5"},
      {{"survey", "PROGRADE.SIM", "--vary", "angle-x1=0:270:3"},
       "--vary: angle-x1 is 270, beyond the menus' -180..180"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass2=1:2:2", "--set", "steps=9"},
       "--set: steps is 9, beyond the menus' 10..30000"},
      {{"orbit", "-o", "O.SIM", "--particles1", "5"}, "--particles1: '5' is not a whole number in 9..5460"},
      {{"orbit", "-o", "O.SIM", "--set", "steps=0"}, "--set: steps is 0, beyond the menus' 10..30000"},
      {{"orbit", "-o", "O.SIM", "--mass1", "0"}, "--mass1: '0' is not a number above 0"},
  };
  for (const Case& c : others) {
    const auto result = RunBatch(c.Args, folder.Dir());
    EXPECT_EQ(result.Status, 2) << c.Message << result.Err;
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
    EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
  }
  // Just the copied input remains. Files lists sub folders as well, so even an empty output folder
  // would fail this.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"PROGRADE.SIM"});
}

// The edges themselves run, and so do the values the menus never range-test.
TEST(BatchLimits, TheMenusOwnEdgesAndTheUncheckedValuesRun) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // steps, mass1, mass2, the particles and the seed sit exactly on a limit (10, 0.001, 5, 9 and
  // 2^64 - 1), so a check that excluded its own bounds would refuse this run.
  const auto result =
      RunBatch({"render", "PROGRADE.SIM", "--set", "steps=10", "--set", "mass1=0.001", "--set", "mass2=5", "--set",
                "step=5", "--set", "zoom=9", "--particles", "9", "--seed", "18446744073709551615"},
               folder.Dir());
  EXPECT_EQ(result.Status, 0) << result.Err;
  kd::SimulationParameters set = kd::DefaultParameters();
  // The run above shows only that one value of step and one of zoom pass; these calls show that no
  // range exists for them, nor for plane.
  EXPECT_FALSE(kd::batch::MenusRangeOf(set, "step"));
  EXPECT_FALSE(kd::batch::MenusRangeOf(set, "zoom"));
  EXPECT_FALSE(kd::batch::MenusRangeOf(set, "plane"));
}

}  // namespace
