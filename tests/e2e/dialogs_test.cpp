// The entry rules of the input dialogs through a real dialog: the number of
// steps of the model menu (a whole number, 10 ... 30000, field at column 35
// of row 24) and a two-way choice.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

using e2e::RunFolder;

const std::string ToMainMenu = "idle\nkey Space\nidle\n";
// Model..., then Number of steps.
const std::string ToStepsDialog = "key Down\nkey Enter\nidle\nkey Down\nkey Down\nkey Enter\nidle\n";
// From the model menu back to the main menu and out.
const std::string LeaveAndQuit = "key Esc\nidle\nkey End\nkey Enter\n";

std::string Field(const RunFolder& folder, const std::string& dump) {
  return e2e::ScreenText(folder.TextDump32(dump), 24, 35, 44);
}
std::string StepsShown(const RunFolder& folder, const std::string& dump) {
  return e2e::ScreenText(folder.TextDump32(dump), 8, 35, 44);
}

TEST(Dialogs, NumberEntryRules) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + ToStepsDialog +
                                 // "," enters "."; the text is refused as a whole number.
                                 "type 12,5\nidle\ndump-text comma.txt\nkey Enter\nidle\ndump-text refused.txt\n"
                                 // Letters and an exponent cannot be typed.
                                 "type 2x0e0\nidle\ndump-text letters.txt\nkey Ctrl+Y\n"
                                 // Two minus signs and 32768 are refused.
                                 "type --5\nkey Enter\nidle\ndump-text minus.txt\n"
                                 "type 32768\nkey Enter\nidle\ndump-text big.txt\n"
                                 "type 9\nkey Enter\nidle\ndump-text low.txt\n"
                                 "type 250\nkey Enter\nidle\ndump-text stored.txt\n" +
                                 LeaveAndQuit);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(Field(folder, "comma.txt"), "12.5      ");
  EXPECT_EQ(Field(folder, "refused.txt"), "          ");
  EXPECT_EQ(Field(folder, "letters.txt"), "200       ");
  EXPECT_EQ(Field(folder, "minus.txt"), "          ");
  EXPECT_EQ(Field(folder, "big.txt"), "          ");
  EXPECT_EQ(Field(folder, "low.txt"), "          ");
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("low.txt"), 24, 6, 17), "10 ... 30000");
  EXPECT_EQ(StepsShown(folder, "stored.txt"), "250       ");
}

TEST(Dialogs, EscAndEmptyEnterKeepTheOldValue) {
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"Esc", "type 77\nkey Esc\n"},
      {"empty Enter", "type 77\nkey Ctrl+Y\nkey Enter\n"},
      {"right button", "type 77\nclick right 40 12\n"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result =
        folder.Run(ToMainMenu + "key Down\nkey Enter\nidle\ndump-text before.txt\n" +
                   "key Down\nkey Down\nkey Enter\nidle\n" + c.keys + "idle\ndump-text after.txt\n" + LeaveAndQuit);
    EXPECT_EQ(result.ExitCode, 0) << c.name << ": " << result.Stderr;
    EXPECT_EQ(StepsShown(folder, "after.txt"), StepsShown(folder, "before.txt")) << c.name;
    EXPECT_EQ(StepsShown(folder, "after.txt").substr(0, 4), "1968") << c.name;
  }
}

TEST(Dialogs, ChoiceByKeysAndClicks) {
  // Color pictures: "black&white" (11) on the left, "  colored " (10) on the
  // right of row 24; the main menu tells which kind a sequence will save.
  const struct {
    const char* name;
    std::string keys;
    bool blackWhite;
  } cases[] = {
      {"Home then Enter", "key Home\nkey Enter\n", true},
      {"arrow toggles twice", "key Home\nkey Right\nkey Left\nkey Enter\n", true},
      {"End then Enter", "key Home\nkey End\nkey Enter\n", false},
      {"click on the left option", "click left 19 23\n", true},
      {"click on the right option", "key Home\nclick left 62 23\n", false},
      {"Esc keeps the setting", "key Home\nkey Esc\n", false},
      {"right button keeps it", "key Home\nclick right 40 12\n", false},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    // Sequence on (Sequence..., Generate sequence, yes), back to the main
    // menu, then Color pictures.
    const auto result = folder.Run(ToMainMenu +
                                   "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                                   "key Enter\nidle\nkey End\nkey Enter\nidle\nkey Home\nkey Enter\nidle\n"
                                   "key Esc\nidle\nkey Up\nkey Enter\nidle\n" +
                                   c.keys + "idle\ndump-text main.txt\nkey End\nkey Enter\n");
    EXPECT_EQ(result.ExitCode, 0) << c.name << ": " << result.Stderr;
    const std::string status = e2e::ScreenText(folder.TextDump32("main.txt"), 23, 7, 79);
    const std::string expected = c.blackWhite ? "pictures black&white" : "colored pictures";
    EXPECT_NE(status.find("Next simulation will generate a sequence with "), std::string::npos) << c.name << status;
    EXPECT_NE(status.find(expected), std::string::npos) << c.name << ": " << status;
  }
}

TEST(Dialogs, HelpLabelOpensTheContextHelp) {
  // F1 and a click on the label (pointer columns 2..9 of row 24) in a
  // number field, in a choice and in the main menu (columns 2..8) open the
  // help over the work area; leaving it restores the screen.
  const struct {
    const char* name;
    std::string open;   // from the main menu
    std::string leave;  // back to the main menu afterwards
  } cases[] = {
      {"F1 in a field", "key Down\nkey Enter\nidle\nkey Down\nkey Enter\nidle\nkey F1\n", "key Esc\nidle\nkey Esc\n"},
      {"click in a field", "key Down\nkey Enter\nidle\nkey Down\nkey Enter\nidle\nclick left 9 24\n",
       "key Esc\nidle\nkey Esc\n"},
      {"click in a choice",
       "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\nidle\nclick left 2 24\n", "key Esc\n"},
      {"click in the menu", "click left 8 24\n", ""},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result = folder.Run(ToMainMenu + c.open + "idle\ndump-text help.txt\nkey Esc\nidle\n" + c.leave +
                                   "idle\nkey End\nkey Enter\n");
    EXPECT_EQ(result.ExitCode, 0) << c.name << ": " << result.Stderr;
    EXPECT_EQ(e2e::ScreenText(folder.TextDump32("help.txt"), 4, 3, 6), "HELP") << c.name;
  }
}

}  // namespace
