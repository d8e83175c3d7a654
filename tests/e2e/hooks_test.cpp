// Ctrl+Break ends the program at any moment; Print Screen prints the text
// screen while it is active and the printer is ready.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "harness.h"

namespace {

using e2e::RunFolder;

const std::string ToMainMenu = "idle\nkey Space\nidle\n";

TEST(Hooks, CtrlBreakEndsTheProgramAnywhere) {
  const struct {
    const char* where;
    std::string script;
  } cases[] = {
      {"main menu", ToMainMenu + "key Ctrl+Break\n"},
      {"title screen", "idle\nkey Ctrl+Break\n"},
      {"a dialog", ToMainMenu + "key Down\nkey Enter\nidle\nkey Down\nkey Enter\nidle\nkey Ctrl+Break\n"},
      {"a run", ToMainMenu + "key Enter\nwait 300\nkey Ctrl+Break\n"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result = folder.Run(c.script + "idle\ndump-text after.txt\n");
    EXPECT_EQ(result.ExitCode, 0) << c.where << ": " << result.Stderr;
    EXPECT_EQ(result.Stdout, "Program abort\n") << c.where;
  }
}

TEST(Hooks, PrintScreenPrintsTheTextScreen) {
  RunFolder folder;
  const std::string printer = folder.Path("printer.out").string();
  folder.Write("printer.out", "");
  const auto result = folder.Run(ToMainMenu + "key PrintScreen\nidle\ndump-text menu.txt\nkey Up\nkey Enter\n", {},
                                 {{"KOSMODYN_PRINTER", printer}});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  const std::string printed = folder.Read("printer.out");
  ASSERT_EQ(printed.size(), 25u * 82u);
  // Each row as the screen holds it in code page 437, then CR LF.
  EXPECT_EQ(printed.substr(0, 2), "\xC9\xCD");
  EXPECT_EQ(printed.substr(80, 2), "\r\n");
  EXPECT_EQ(printed.substr(24 * 82 + 2, 7), "F1-Help");
  EXPECT_EQ(printed.substr(8 * 82 + 31, 6), " Start");
}

TEST(Hooks, PrintScreenDoesNothingWithoutPrinterOrWithTheGraphicsScreen) {
  {
    RunFolder folder;  // no printer: nothing happens, the screen is unchanged
    const auto result = folder.Run(ToMainMenu + "dump-text before.txt\nkey PrintScreen\nidle\ndump-text after.txt\n");
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(folder.Read("before.txt"), folder.Read("after.txt"));
  }
  {
    RunFolder folder;  // during a run the graphics screen is shown: nothing is printed
    folder.Write("printer.out", "");
    const auto result = folder.Run(ToMainMenu + "key Enter\nwait 200\nkey PrintScreen\nidle\nkey Enter\n", {},
                                   {{"KOSMODYN_PRINTER", folder.Path("printer.out").string()}});
    EXPECT_EQ(result.ExitCode, 3) << result.Stderr;
    EXPECT_EQ(folder.Read("printer.out"), "");
  }
}

// A print-out that cannot be written is told in the title bar and in one
// line on standard error; the text screen stays as it was. A FIFO without a
// reader never holds the program: Ctrl+Break still ends it.
TEST(Hooks, FailedPrintOutIsToldOutsideTheScreen) {
  const struct {
    const char* what;
    const char* cause;
    const char* end;
  } cases[] = {
      {"/dev/full", "No space left on device", "key Up\nkey Enter\n"},
      {"a FIFO", "No such device or address", "key Ctrl+Break\n"},
      {"a folder", "Is a directory", "key Up\nkey Enter\n"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    std::string printer = "/dev/full";
    if (std::string(c.what) == "a FIFO") {
      printer = folder.Path("printer.fifo").string();
      ASSERT_EQ(mkfifo(printer.c_str(), 0644), 0);
    } else if (std::string(c.what) == "a folder") {
      printer = folder.Path("printer.dir").string();
      std::filesystem::create_directory(printer);
    }
    const auto result = folder.Run(ToMainMenu + "dump-text before.txt\nkey PrintScreen\nidle\ndump-text after.txt\n" +
                                       "dump-title title.txt\n" + c.end,
                                   {}, {{"KOSMODYN_PRINTER", printer}}, 30);
    EXPECT_EQ(result.ExitCode, 0) << c.what << ": " << result.Stderr;
    EXPECT_EQ(result.Stderr, std::string("kosmodyn: print-out failed: ") + c.cause + "\n") << c.what;
    EXPECT_EQ(folder.Read("title.txt"), std::string("Kosmodyn - print-out failed: ") + c.cause + "\n") << c.what;
    EXPECT_EQ(folder.Read("before.txt"), folder.Read("after.txt")) << c.what;
  }
}

TEST(Hooks, ArrowsArePrintedAsPlainCharacters) {
  RunFolder folder;
  folder.Write("printer.out", "");
  // The help viewer's key line holds the arrows 24 and 25.
  const auto result =
      folder.Run(ToMainMenu + "key End\nkey Up\nkey Up\nkey Enter\nidle\nkey PrintScreen\nidle\nkey Esc\n", {},
                 {{"KOSMODYN_PRINTER", folder.Path("printer.out").string()}});
  const std::string printed = folder.Read("printer.out");
  ASSERT_EQ(printed.size(), 25u * 82u) << result.Stderr;
  const std::string keyLine = printed.substr(3 * 82 + 39, 10);
  EXPECT_EQ(keyLine, "^  v  PgUp") << keyLine;
}

}  // namespace
