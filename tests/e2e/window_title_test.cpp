// The title bar headless (dump-title): the loaded file, the run's step, a
// saved picture, the pause, the end of the run and the speed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "harness.h"

namespace {

using e2e::RunFolder;

// Plays one script on a simulation file named on the command line and dumps the title bar at five
// moments. State carries over between dumps: the speed lowered to 80% during the pause still shows
// once the run has finished, while back at the menu step, state and speed are gone.
TEST(WindowTitle, SaysWhatTheProgramIsDoing) {
  RunFolder folder;
  folder.Write("PROGRADE.SIM", e2e::SourceFile("data/PROGRADE.SIM"));
  folder.StartIn(folder.Dir());
  const auto result = folder.Run(
      "wait 3000\nkey p\ndump-title saved.txt\nkey Space\nidle\ndump-title paused.txt\nkey Ctrl+F11\nidle\n"
      "dump-title slower.txt\nkey Space\nidle\ndump-title finished.txt\nkey Enter\nidle\ndump-title menu.txt\n"
      "key End\nkey Enter\n",
      {"PROGRADE"});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  // This dump is taken without an idle, while the run is moving, so the step can only be matched
  // as digits.
  EXPECT_TRUE(std::regex_match(folder.Read("saved.txt"),
                               std::regex("Kosmodyn - PROGRADE\\.SIM - step [0-9]+ of [0-9]+ - speed 100% - "
                                          "saved 0112[0-9]{4}\\.PCX\n")))
      << folder.Read("saved.txt");
  EXPECT_EQ(folder.Read("paused.txt"), "Kosmodyn - PROGRADE.SIM - paused - speed 100%\n");
  EXPECT_EQ(folder.Read("slower.txt"), "Kosmodyn - PROGRADE.SIM - paused - speed 80%\n");
  EXPECT_EQ(folder.Read("finished.txt"), "Kosmodyn - PROGRADE.SIM - finished: press a key - speed 80%\n");
  EXPECT_EQ(folder.Read("menu.txt"), "Kosmodyn - PROGRADE.SIM\n");
}

}  // namespace
