// The help and introduction viewer driven like a user: F1 on the main menu,
// the Help and Introduction items, scrolling by keys and mouse, the print-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::RunFolder;
using e2e::ScreenText;

// The title waits for a key once its colours have faded in.
const std::string ToMainMenu = "idle\nkey Space\nidle\n";
const std::string KeyLine = "\u2191  \u2193  PgUp\u2191  PgDn\u2193  Home  End  Esc/Quit";

// The lines of a shipped text, numbered from 1 as the viewer holds them.
std::vector<std::string> TextLines(const std::string& name) {
  const std::string bytes = e2e::SourceFile("data/" + name);
  std::vector<std::string> lines{""};
  for (size_t from = 0, end; from < bytes.size(); from = end + 2) {
    end = bytes.find("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(from, end - from));
  }
  return lines;
}

// A dump into the run folder, wherever the program's current folder is.
std::string Dump(const RunFolder& folder, const std::string& name) {
  return "dump-text " + folder.Path(name).string() + "\n";
}

int LineNumber(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t n = 1; n < lines.size(); ++n)
    if (lines[n] == line) return static_cast<int>(n);
  return 0;
}

// Screen row 6 shows the top line; the text starts in column 3.
void ExpectPage(const std::vector<std::u32string>& screen, const std::vector<std::string>& lines, int top) {
  const int last = static_cast<int>(lines.size()) - 1;
  for (int row = 6; row <= 24; ++row) {
    const int n = top + row - 6;
    const std::string shown = n <= last ? lines[n] : "";
    EXPECT_EQ(ScreenText(screen, row, 3, 79), shown + std::string(77 - shown.size(), ' ')) << "row " << row;
  }
}

// The top line of a shown page, found from its rows; 0 when none fits.
int ShownTop(const std::vector<std::u32string>& screen, const std::vector<std::string>& lines) {
  const int last = static_cast<int>(lines.size()) - 1;
  for (int top = 1; top <= last; ++top) {
    bool fits = true;
    for (int row = 6; row <= 24 && fits; ++row) {
      const int n = top + row - 6;
      const std::string shown = n <= last ? lines[n] : "";
      fits = ScreenText(screen, row, 3, 79) == shown + std::string(77 - shown.size(), ' ');
    }
    if (fits) return top;
  }
  return 0;
}

TEST(Help, F1OnQuitOpensAtTheQuitSectionAndEscGivesTheMenuBack) {
  RunFolder folder;
  const auto help = TextLines("KOSMODYN.HEL");
  const int quit = LineNumber(help, "-Quit");
  ASSERT_GT(quit, 0);
  const auto result = folder.Run(ToMainMenu + "key Up\nidle\nkey F1\nidle\n" + Dump(folder, "quit.txt") +
                                 // Near the end of the text page down moves the page back to end at the last line.
                                 "key PgDn\nidle\n" + Dump(folder, "last.txt") + "key Esc\nidle\n" +
                                 Dump(folder, "menu.txt") + "key Enter\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;

  const auto screen = folder.TextDump32("quit.txt");
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(ScreenText(screen, 4, 3, 6), "HELP");
  EXPECT_EQ(ScreenText(screen, 4, 40, 78), KeyLine);
  EXPECT_EQ(ScreenText(screen, 25, 1, 21), "\u255a\u2550Esc/Quit\u2550\u2550\u2550P/Print\u2550");
  ExpectPage(screen, help, quit);  // the rows past the last line stay empty

  ExpectPage(folder.TextDump32("last.txt"), help, static_cast<int>(help.size()) - 1 - 18);

  const auto menu = folder.TextDump32("menu.txt");
  EXPECT_EQ(ScreenText(menu, 6, 32, 48), "\u2500\u2500\u2500 MAIN MENU \u2500\u2500\u2500");
  EXPECT_EQ(ScreenText(menu, 21, 32, 51), " Quit               ");
  EXPECT_EQ(ScreenText(menu, 25, 1, 21),
            "\u255a\u2550F1-Help\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550");
}

TEST(Help, F1OpensTheSectionOfTheScreen) {
  const auto help = TextLines("KOSMODYN.HEL");
  const struct {
    const char* Keys;  // from the main menu to the screen that asks for help
    const char* Section;
  } cases[] = {
      {"key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n", "-Color pictures"},  // highlight only
      {"key Down\nkey Enter\nidle\n", "-Model..."},
      {"key Down\nkey Down\nkey Enter\nidle\nkey Down\nkey Enter\nidle\n", "-Initial values..."},  // a dialog
      // Save waits for a key after saying that no parameter file exists yet.
      {"key Down\nkey Down\nkey Down\nkey Down\nkey Enter\nidle\nkey Space\nidle\n", "-Save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    RunFolder folder;
    folder.Run(ToMainMenu + c.Keys + "key F1\nidle\n" + Dump(folder, "help.txt"));
    ExpectPage(folder.TextDump32("help.txt"), help, LineNumber(help, c.Section));
  }
}

TEST(Help, HelpItemScrollsByKeysAndMouseAndKeepsItsPlace) {
  RunFolder folder;
  const auto help = TextLines("KOSMODYN.HEL");
  const int lastTop = static_cast<int>(help.size()) - 1 - 18;
  const auto result = folder.Run(
      ToMainMenu + "key Up\nkey Up\nkey Up\nkey Enter\nidle\n" + Dump(folder, "first.txt") + "key PgDn\nidle\n" +
      Dump(folder, "paged.txt") + "click left 40 20\nidle\n" + Dump(folder, "down.txt") +  // the lower part of the text
      "click left 47 3\nidle\n" + Dump(folder, "up.txt") +                                 // PgUp on the key line
      "key End\nidle\n" + Dump(folder, "end.txt") + "click left 3 24\nidle\n" +            // Esc/Quit
      "key Enter\nidle\n" + Dump(folder, "again.txt") + "key Esc\nidle\nkey End\nkey Enter\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  ExpectPage(folder.TextDump32("first.txt"), help, 1);
  ExpectPage(folder.TextDump32("paged.txt"), help, 19);
  // A click lasts a moment, and a held button repeats: a click moves at
  // least one step.
  const int down = ShownTop(folder.TextDump32("down.txt"), help);
  EXPECT_GT(down, 19);
  const int up = ShownTop(folder.TextDump32("up.txt"), help);
  EXPECT_GE(up, 1);
  EXPECT_LE(up, down - 18);
  ExpectPage(folder.TextDump32("end.txt"), help, lastTop);
  ExpectPage(folder.TextDump32("again.txt"), help, lastTop);  // the Help item opens where it was left
}

TEST(Help, HoldingTheButtonScrollsOn) {
  RunFolder folder;
  const auto help = TextLines("KOSMODYN.HEL");
  const auto result = folder.Run(ToMainMenu + "key Up\nkey Up\nkey Up\nkey Enter\nidle\n" +
                                 "press left 40 20\nwait 400\nrelease 40 20\nidle\n" + Dump(folder, "held.txt") +
                                 "key Esc\nidle\nkey End\nkey Enter\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_GT(ShownTop(folder.TextDump32("held.txt"), help), 3);
}

TEST(Help, IntroductionShowsAndPrints) {
  RunFolder folder;
  const auto intro = TextLines("KOSMODYN.EIN");
  const auto result = folder.Run(ToMainMenu + "key Up\nkey Up\nkey Enter\nidle\n" + Dump(folder, "intro.txt") +
                                     "key p\nidle\n"
                                     // A long click on P/Print prints once.
                                     "press left 15 24\nwait 400\nrelease 15 24\nidle\n"
                                     "key Esc\nidle\nkey End\nkey Enter\n",
                                 {}, {{"KOSMODYN_PRINTER", folder.Path("printer.out").string()}});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  const auto screen = folder.TextDump32("intro.txt");
  EXPECT_EQ(ScreenText(screen, 4, 3, 14), "INTRODUCTION");
  ExpectPage(screen, intro, 1);
  std::string expected;
  for (size_t n = 1; n < intro.size(); ++n) expected += intro[n] + "\r\n";
  expected += "\f\r";
  EXPECT_EQ(folder.Read("printer.out"), expected + expected);
}

}  // namespace
