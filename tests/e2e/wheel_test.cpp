// The mouse wheel in the real program: on the text screen it moves as Up and
// Down (the main menu, the Open list, the help viewer), on the graphics screen
// it zooms as + and -. Each script with the wheel must leave the same dump
// as the script with the keys, and a different one from no move at all.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

using e2e::RunFolder;

const std::string ToMainMenu = "idle\nkey Space\nidle\n";
const std::string QuitProgram = "key End\nkey Enter\n";

struct Case {
  const char* Name;
  std::string Before;  // from the main menu to the screen
  std::string Wheel, Keys;
  const char* Dump;   // dump-text, dump-attrs or dump-graphics
  std::string After;  // back to the main menu
};

// The dump that the moves leave on the screen of the case.
std::string DumpAfter(const Case& c, const std::string& moves) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + c.Before + moves + "idle\n" + c.Dump + " out\n" + c.After + QuitProgram);
  EXPECT_EQ(result.ExitCode, 0) << c.Name << ": " << result.Stderr;
  return folder.Read("out");
}

TEST(Wheel, MovesAsUpAndDownOnTextAndZoomsOnGraphics) {
  const std::string start = "key Home\nkey Enter\nidle\n";  // the defaults to the final pause
  const std::string toOpen = "key Down\nkey Down\nkey Down\nkey Enter\nidle\n";
  const Case cases[] = {
      {"main menu", "", "wheel down\nwheel down\nwheel up\n", "key Down\nkey Down\nkey Up\n", "dump-attrs", ""},
      {"Open list", toOpen, "wheel down\n", "key Down\n", "dump-attrs", "key Esc\nidle\n"},
      {"help viewer", "key F1\nidle\n", "wheel down\nwheel down\nwheel down\n", "key Down\nkey Down\nkey Down\n",
       "dump-text", "key Esc\nidle\n"},
      {"zoom in", start, "wheel up\n", "key +\n", "dump-graphics", "key Enter\nidle\n"},
      {"zoom out", start, "wheel down\nwheel down\n", "key -\nkey -\n", "dump-graphics", "key Enter\nidle\n"},
  };
  for (const Case& c : cases) {
    const std::string byWheel = DumpAfter(c, c.Wheel);
    ASSERT_FALSE(byWheel.empty()) << c.Name;
    EXPECT_EQ(byWheel, DumpAfter(c, c.Keys)) << c.Name;
    EXPECT_NE(byWheel, DumpAfter(c, "")) << c.Name << ": the wheel did nothing";
  }
}

}  // namespace
