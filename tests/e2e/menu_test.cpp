// The six menus driven through the real program: the main screen, keys and
// clicks, entering and leaving the sub-menus, the remembered items, the
// corner quit and the notice screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::RunFolder;

// Through the title screen to the settled main menu.
const std::string ToMainMenu = "idle\nkey Space\nidle\n";
// From the main menu: Quit is the last item.
const std::string QuitProgram = "key End\nkey Enter\n";

// The attribute of a 1-based screen cell in a dump-attrs file.
std::string AttrAt(const RunFolder& folder, const std::string& dump, int column, int row) {
  const std::string text = folder.Read(dump);
  const size_t lineStart = static_cast<size_t>(row - 1) * 161;
  return text.substr(lineStart + static_cast<size_t>(column - 1) * 2, 2);
}

const std::string Highlight = "30";  // the built-in colours
const std::string Item = "5E";

// The screen row (1-based) of a highlighted main-menu item line, 0 if none.
int HighlightedRow(const RunFolder& folder, const std::string& dump, int column) {
  for (int row = 4; row <= 24; ++row)
    if (AttrAt(folder, dump, column, row) == Highlight) return row;
  return 0;
}

TEST(Menu, MainScreen) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + "dump-text main.txt\ndump-attrs main-attrs.txt\n" + QuitProgram);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(folder.Read("main.txt"), e2e::SourceFile("tests/e2e/expected/main_menu.txt"));
  EXPECT_EQ(HighlightedRow(folder, "main-attrs.txt", 32), 9);
  EXPECT_EQ(AttrAt(folder, "main-attrs.txt", 51, 9), Highlight);
  EXPECT_EQ(AttrAt(folder, "main-attrs.txt", 52, 9), Item);
}

// Each way to Quit; the dump taken before the final key shows that Esc and
// the right button only moved the highlight there.
TEST(Menu, QuitByKeysAndButtons) {
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"Up from Start", "key Up\nidle\ndump-attrs a.txt\nkey Enter\n"},
      {"Esc", "key Esc\nidle\ndump-attrs a.txt\nkey Enter\n"},
      {"right button", "click right 40 12\nidle\ndump-attrs a.txt\nkey Enter\n"},
      {"Alt+F4", "key Down\nidle\ndump-attrs a.txt\nkey Alt+F4\n"},
      {"End", "key End\nidle\ndump-attrs a.txt\nkey Enter\n"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result = folder.Run(ToMainMenu + c.script);
    EXPECT_EQ(result.ExitCode, 0) << c.name << ": " << result.Stderr;
    EXPECT_NE(result.Stdout.find("Kosmodyn 1.34E"), std::string::npos) << c.name;
    const int expectedRow = std::string(c.name) == "Alt+F4" ? 10 : 21;
    EXPECT_EQ(HighlightedRow(folder, "a.txt", 32), expectedRow) << c.name;
  }
}

// Enters each sub-menu by a left click on its main-menu line and leaves it
// in each of the three ways; the main menu keeps the item it was entered by.
TEST(Menu, EnterAndLeaveEverySubMenu) {
  const struct {
    int mainRow;  // screen row of the item in the main menu
    int column;   // column of the sub-menu's item lines
    int quitRow;  // row of its Quit line
    const char* secondItem;
  } levels[] = {
      {10, 5, 6, " Step"}, {11, 5, 6, " Mass of galaxy"}, {14, 6, 7, " Background"}, {16, 10, 9, " Number of pictures"},
      {17, 5, 6, " Mass"},
  };
  const char* const leaves[] = {"key Esc\n", "click right 40 12\n", "key Home\nkey Enter\n"};
  for (const auto& l : levels) {
    for (const char* leave : leaves) {
      RunFolder folder;
      const std::string click = "click left 40 " + std::to_string(l.mainRow - 1) + "\n";
      const auto result = folder.Run(ToMainMenu + click + "idle\ndump-text sub.txt\ndump-attrs sub-attrs.txt\n" +
                                     leave + "idle\ndump-attrs main-attrs.txt\n" + QuitProgram);
      EXPECT_EQ(result.ExitCode, 0) << l.mainRow << leave << result.Stderr;
      const auto sub = folder.TextDump32("sub.txt");
      ASSERT_EQ(sub.size(), 25u);
      EXPECT_EQ(e2e::ScreenText(sub, l.quitRow, l.column, l.column + 4), " Quit") << l.mainRow;
      const std::string second = l.secondItem;
      const int secondRow = l.quitRow + (l.mainRow == 16 ? 2 : 1);
      EXPECT_EQ(e2e::ScreenText(sub, secondRow, l.column, l.column + static_cast<int>(second.size()) - 1), second);
      EXPECT_EQ(HighlightedRow(folder, "sub-attrs.txt", l.column), l.quitRow) << l.mainRow;
      EXPECT_EQ(HighlightedRow(folder, "main-attrs.txt", 32), l.mainRow) << l.mainRow << leave;
    }
  }
}

TEST(Menu, SubMenusRememberTheItemOfTheirLastDialog) {
  RunFolder folder;
  // Model, then Number of steps: its dialog is left with Esc, and the model
  // menu shows again on that item. Left with Esc, it opens on Quit next time.
  const auto result = folder.Run(ToMainMenu +
                                 "key Down\nkey Enter\nidle\nkey Down\nkey Down\nkey Enter\nidle\nkey Esc\nidle\n"
                                 "dump-attrs again.txt\nkey Esc\nidle\nkey Enter\nidle\ndump-attrs next.txt\n"
                                 "key Esc\nidle\n" +
                                 QuitProgram);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(HighlightedRow(folder, "again.txt", 5), 8);
  EXPECT_EQ(HighlightedRow(folder, "next.txt", 5), 6);
}

TEST(Menu, MainMenuKeysDoNothingOnSubMenus) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu +
                                 "key Down\nkey Enter\nidle\nkey Down\nidle\ndump-text before.txt\n"
                                 "key Alt+F4\nkey Alt+I\nidle\ndump-text after.txt\ndump-attrs after-attrs.txt\n"
                                 "key Esc\nidle\n" +
                                 QuitProgram);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(folder.Read("after.txt"), folder.Read("before.txt"));
  EXPECT_EQ(HighlightedRow(folder, "after-attrs.txt", 5), 7);
}

TEST(Menu, ClicksThatChooseNothing) {
  const struct {
    const char* name;
    std::string enter;  // from the main menu to the sub-menu
    std::string click;
  } cases[] = {
      {"model information line", "key Down\nkey Enter\n", "click left 10 18\n"},
      {"model duration line", "key Down\nkey Enter\n", "click left 10 19\n"},
      {"between sequence items", "click left 40 15\n", "click left 15 9\n"},
      {"past the item texts", "key Down\nkey Enter\n", "click left 33 6\n"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result = folder.Run(ToMainMenu + c.enter + "idle\ndump-text before.txt\n" + c.click +
                                   "idle\ndump-text after.txt\nkey Esc\nidle\n" + QuitProgram);
    EXPECT_EQ(result.ExitCode, 0) << c.name << ": " << result.Stderr;
    EXPECT_EQ(folder.Read("after.txt"), folder.Read("before.txt")) << c.name;
  }
}

TEST(Menu, TopLeftCornerQuitsOnlyAfterACancel) {
  {
    RunFolder folder;
    // Nothing chosen: the menu waits on and can still be dumped.
    const auto result = folder.Run(ToMainMenu + "click left 0 0\nidle\ndump-text still.txt\n" + QuitProgram);
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_TRUE(folder.Exists("still.txt"));
  }
  {
    RunFolder folder;
    // A dialog left with Esc sets the cancel mark; the corner then quits.
    const auto result = folder.Run(ToMainMenu +
                                   "key Down\nkey Enter\nidle\nkey Down\nkey Enter\nidle\nkey Esc\n"
                                   "idle\nkey Esc\nidle\nclick left 0 0\n");
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_NE(result.Stdout.find("Kosmodyn 1.34E"), std::string::npos);
  }
}

TEST(Menu, NoticeScreen) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu +
                                 "key Down\nidle\nkey Alt+I\nidle\ndump-text notice.txt\nkey x\nidle\n"
                                 "dump-text back.txt\ndump-attrs back-attrs.txt\n" +
                                 QuitProgram);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  const auto notice = folder.TextDump32("notice.txt");
  ASSERT_EQ(notice.size(), 25u);
  for (const int row : {8, 10, 12, 14, 16}) {
    const std::string line = e2e::ScreenText(notice, row, 1, 80);
    const size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos) << row;
    const size_t length = last - first + 1;
    EXPECT_LE(length, 60u) << row;
    EXPECT_EQ(first + 1, 40 - length / 2) << row;  // centred: column 40 - length div 2
  }
  EXPECT_EQ(e2e::ScreenText(notice, 1, 1, 80), std::string(80, ' '));
  // Back on the frame: the items again, the heading stays off until the
  // menu is entered anew.
  const auto back = folder.TextDump32("back.txt");
  EXPECT_EQ(e2e::ScreenText(back, 25, 3, 9), "F1-Help");
  EXPECT_EQ(e2e::ScreenText(back, 10, 32, 51), " Model...           ");
  EXPECT_EQ(e2e::ScreenText(back, 6, 32, 48), std::string(17, ' '));
  EXPECT_EQ(HighlightedRow(folder, "back-attrs.txt", 32), 10);
}

}  // namespace
