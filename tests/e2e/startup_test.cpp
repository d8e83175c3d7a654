// Start-up and the end of the program: the messages of the plain screen,
// the work memory, the missing texts, the farewell.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::RunFolder;

// Passes the title screen and waits for the main menu.
const std::string ToMainMenu = "idle\nkey Space\nidle\n";  // a key typed during the fade-in is flushed

TEST(Startup, QuitFromTheMainMenuSaysFarewell) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + "key Up\nidle\ndump-text quit.txt\nkey Enter\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_NE(result.Stdout.find("Kosmodyn 1.34E"), std::string::npos) << result.Stdout;
  const auto screen = folder.TextDump32("quit.txt");
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(e2e::ScreenText(screen, 21, 32, 51), " Quit               ");
}

// A start-up that fails tells the shell by exit status 1, after the same
// messages as ever, each a line of standard error; the ends that are not
// failures give 0.
TEST(Startup, ExitStatusOfEachWayToEnd) {
  const std::string Quit = ToMainMenu + "key Up\nidle\nkey Enter\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* removed;  // a data file taken out of the folder
    std::string script;
    int status;
    std::string stderrStart, stdoutStart;
  } cases[] = {
      {"two parameters", {"ONE", "TWO"}, {}, nullptr, Quit, 1, "Illegal parameters!\n", ""},
      {"a command-line file that is not there", {"NOSUCH"}, {}, nullptr, Quit, 1, "Error reading NOSUCH\n", ""},
      {"a command-line file in a missing folder",
       {"NOFOLDER/X"},
       {},
       nullptr,
       Quit,
       1,
       "Error in accessing drive!\n",
       ""},
      {"too little memory", {}, {{"KOSMODYN_FREE_MEMORY", "50000"}}, nullptr, Quit, 1, "Not enough memory!\n", ""},
      {"no help text", {}, {}, "KOSMODYN.HEL", Quit, 1, "KOSMODYN.HEL not found in current directory!\n", ""},
      {"no introduction text", {}, {}, "KOSMODYN.EIN", Quit, 1, "KOSMODYN.EIN not found in current directory!\n", ""},
      // The window backend with a video driver that SDL does not have (and
      // no display for the message box that follows).
      {"no graphics screen",
       {},
       {{"KOSMODYN_PLATFORM", "sdl"}, {"SDL_VIDEODRIVER", "kosmodyn-none"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
       nullptr,
       Quit,
       1,
       "Graphic error: Graphics hardware not detected (",
       ""},
      // The message ends its line; the farewell follows on standard output alone.
      {"a rejected command-line file", {"SHORT"}, {}, nullptr, Quit, 0, "Error reading SHORT\n", "Kosmodyn 1.34E"},
      {"Quit", {}, {}, nullptr, Quit, 0, "", "Kosmodyn 1.34E"},
      {"Ctrl+Break", {}, {}, nullptr, ToMainMenu + "key Ctrl+Break\n", 0, "", "Program abort\n"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    folder.Write("SHORT.SIM", std::string(149, '\0'));
    folder.StartIn(folder.Dir());
    if (c.removed) folder.Remove(c.removed);
    if (c.env.count("SDL_VIDEODRIVER") != 0) folder.NoMirror();  // SDL's own words; Node.js has no window
    const auto result = folder.Run(c.script, c.args, c.env);
    EXPECT_EQ(result.ExitCode, c.status) << c.what << ": " << result.Stderr;
    EXPECT_EQ(result.Stderr.substr(0, c.stderrStart.size()), c.stderrStart) << c.what << ": " << result.Stderr;
    EXPECT_EQ(result.Stdout.substr(0, c.stdoutStart.size()), c.stdoutStart) << c.what << ": " << result.Stdout;
    if (c.stdoutStart.empty()) {
      EXPECT_EQ(result.Stdout, "") << c.what;
    }
  }
}

TEST(Startup, TwoParametersAreIllegal) {
  RunFolder folder;
  const auto result = folder.Run("", {"ONE", "TWO"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Stderr, "Illegal parameters!\n");
}

TEST(Startup, MissingTextsEndTheProgram) {
  {
    RunFolder folder;
    folder.Remove("KOSMODYN.HEL");
    folder.Remove("KOSMODYN.EIN");  // the help text is read first, so only it is named
    const auto result = folder.Run("");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Stderr.find("KOSMODYN.HEL not found in current directory!"), std::string::npos) << result.Stderr;
    EXPECT_EQ(result.Stderr.find("KOSMODYN.EIN"), std::string::npos);
  }
  {
    RunFolder folder;
    folder.Remove("KOSMODYN.EIN");
    const auto result = folder.Run("");
    EXPECT_NE(result.Stderr.find("KOSMODYN.EIN not found in current directory!"), std::string::npos) << result.Stderr;
  }
}

TEST(Startup, NotEnoughMemoryNamesWhatIsMissing) {
  const struct {
    const char* freeBytes;
    const char* missing;
  } cases[] = {
      {"50000", "About 311 kB are missing"},   // 65520 - 50000 + 296295 + 6000 bytes
      {"200000", "About 164 kB are missing"},  // the fourth block: 65520 - 3440 + 99735 + 6000
  };
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result = folder.Run("", {}, {{"KOSMODYN_FREE_MEMORY", c.freeBytes}});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Stderr,
              std::string("Not enough memory!\nKosmodyn requires about 490 kB free memory.\n") + c.missing + "\n")
        << c.freeBytes;
  }
}

TEST(Startup, CommandLineFiles) {
  RunFolder folder;
  {
    const auto result = folder.Run("", {"NOSUCH"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Stderr, "Error reading NOSUCH\n");
  }
  {
    folder.Write("SHORT.SIM", std::string(149, '\0'));
    folder.StartIn(folder.Dir());
    // A rejected file: the message stays and the program starts with its own parameters.
    const auto result = folder.Run(ToMainMenu + "dump-text menu.txt\ndump-title title.txt\n", {"short"});
    EXPECT_EQ(result.ExitCode, 3) << result.Stderr;
    EXPECT_EQ(result.Stderr, "Error reading short\nscript exhausted\n");
    EXPECT_EQ(folder.Read("title.txt"), "Kosmodyn - SHORT.SIM is not a parameter set\n");
    EXPECT_EQ(e2e::ScreenText(folder.TextDump32("menu.txt"), 6, 32, 48),
              "\u2500\u2500\u2500 MAIN MENU \u2500\u2500\u2500");
  }
}

}  // namespace
