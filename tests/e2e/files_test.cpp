// The Open and Save dialogs and the parameter file named on the command line,
// in a real run folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/parameter_file.h"
#include "harness.h"
#include "engine/parameters.h"

namespace {

using e2e::AttributeAt;
using e2e::Cells;
using e2e::RunFolder;

const std::string ToMainMenu = "idle\nkey Space\nidle\n";

// Clicks count columns and rows from 0, while Cells and AttributeAt count from 1: Click(8, 8)
// lands on screen row 9, the first row of the Open list.
std::string Click(int column, int row) {
  return "click left " + std::to_string(column) + " " + std::to_string(row) + "\nidle\n";
}
// Items are numbered from 1, one to a row: Save is item 5, so it is clicked at row 12, which is
// screen row 13.
std::string MainItem(int i) { return Click(34, 7 + i); }
std::string SubItem(int i) { return Click(7, 4 + i); }  // model and initial values
const std::string Open = MainItem(4);
const std::string Save = MainItem(5);

// The expected bytes come from the application's own encoder, so the comparisons follow the format
// when it changes. The bad-file test counts on a record being 150 bytes long.
std::string Record(const kd::SimulationParameters& set) {
  const kd::ParameterFileRecord record = kd::EncodeParameterFile(set, 1.0f);
  return std::string(record.begin(), record.end());
}

// A short run, so that a file named on the command line ends quickly.
kd::SimulationParameters ShortRun() {
  kd::SimulationParameters set = kd::DefaultParameters();
  set.NumberOfSteps = 10;
  return set;
}

// The listed entries of the Open dialog (rows 9..21, five to a row).
std::vector<std::string> ListedEntries(const std::vector<std::u32string>& screen) {
  std::vector<std::string> entries;
  for (int row = 9; row <= 21; ++row)
    for (int k = 0; k < 5; ++k) {
      // A slot is 12 cells wide, the name padded to eight plus the extension, and slots start 15
      // columns apart: 4..15 for k = 0, 64..75 for k = 4. Cells strips trailing blanks, so an
      // unused slot comes back empty and is left out.
      const std::string entry = Cells(screen, row, 4 + 15 * k, 15 + 15 * k);
      if (!entry.empty()) entries.push_back(entry);
    }
  return entries;
}

TEST(ParameterDialogs, SaveChangeOpenGivesBackEveryField) {
  // The step typed in between is what makes Open visible: had Open done nothing, CD.SIM would hold
  // the step 1 and differ from AB.SIM, and the model screen would not return to 0.400.
  RunFolder folder;
  // Save into an empty folder, change the step, open the saved file, save it
  // again under another name: both files must be the same.
  const auto result = folder.Run(ToMainMenu + Save + "dump-text none.txt\nkey Space\nidle\ntype ab\nkey Enter\nidle\n" +
                                 MainItem(2) + SubItem(2) + "type 1\nkey Enter\nidle\nkey Esc\nidle\n" + Open +
                                 "dump-text list.txt\nkey Enter\nidle\n" + Save + "type cd\nkey Enter\nidle\n" +
                                 MainItem(2) + "dump-text model.txt\n");
  // A script that ends while the program is still running gives exit status 3; quitting by the
  // menu gives 0. The test stops here on anything else, as the dumps read below may then be
  // missing.
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto none = folder.TextDump32("none.txt");
  EXPECT_EQ(Cells(none, 5, 4, 78), "SAVE PARAMETERS");
  EXPECT_EQ(Cells(none, 6, 2, 78), "  Type name of file, parameters have to be saved in.");
  EXPECT_EQ(Cells(none, 8, 2, 78), "  Filename:              .SIM");
  // In a folder without parameter files Save shows this message and takes a key before the name
  // can be typed, hence the key Space ahead of type ab.
  EXPECT_EQ(Cells(none, 24, 4, 78), "No simulation parameters found!");
  const auto list = folder.TextDump32("list.txt");
  EXPECT_EQ(Cells(list, 5, 4, 78), "OPEN PARAMETERS");
  EXPECT_EQ(Cells(list, 7, 4, 78), "Choose simulation (Quit with Esc):");
  EXPECT_EQ(Cells(list, 9, 4, 78), "AB      .SIM");
  ASSERT_TRUE(folder.Exists("AB.SIM"));
  EXPECT_EQ(folder.Read("AB.SIM"), Record(kd::DefaultParameters()));
  EXPECT_EQ(folder.Read("CD.SIM"), folder.Read("AB.SIM"));
  EXPECT_EQ(Cells(folder.TextDump32("model.txt"), 7, 35, 40), "0.400");
}

TEST(ParameterDialogs, OverwriteQuestion) {
  // Yes is highlighted first, so Enter alone overwrites; End moves to no, and Esc leaves the
  // question. The last two must keep the old file.
  for (const std::string answer : {"key Enter\n", "key End\nkey Enter\n", "key Esc\n"}) {
    RunFolder folder;
    const std::string old(150, '\x01');
    folder.Write("AB.SIM", old);
    const auto result = folder.Run(ToMainMenu + Save + "dump-text list.txt\ntype ab\nkey Enter\nidle\n" +
                                   "dump-text question.txt\n" + answer + "idle\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    EXPECT_EQ(Cells(folder.TextDump32("list.txt"), 10, 4, 78), "AB      .SIM");
    const auto question = folder.TextDump32("question.txt");
    EXPECT_EQ(Cells(question, 23, 4, 78), "File AB      .SIM already exists!   Overwrite?");
    EXPECT_EQ(Cells(question, 24, 20, 64), std::string(5, ' ') + "yes" + std::string(28, ' ') + "no");
    const bool yes = answer == "key Enter\n";
    EXPECT_EQ(folder.Read("AB.SIM"), yes ? Record(kd::DefaultParameters()) : old) << answer;
  }
}

// The list holds 65 files; Save asks about every existing file, also one of
// those beyond it.
TEST(ParameterDialogs, OverwriteQuestionForAFileBeyondTheList) {
  // Same slots as in ListedEntries, but rows 10..22, since the list of the Save dialog starts one
  // row lower.
  const auto savedList = [](const std::vector<std::u32string>& screen) {
    std::vector<std::string> entries;
    for (int row = 10; row <= 22; ++row)
      for (int k = 0; k < 5; ++k) {
        const std::string entry = Cells(screen, row, 4 + 15 * k, 15 + 15 * k);
        if (!entry.empty()) entries.push_back(entry);
      }
    return entries;
  };
  for (const std::string answer : {"key Enter\n", "key End\nkey Enter\n"}) {
    RunFolder folder;
    const std::string old(150, '\x01');
    // F100 to F169 are 70 files, five more than the list can hold, so some name is sure to be left
    // out.
    for (int k = 100; k < 170; ++k) folder.Write("F" + std::to_string(k) + ".SIM", old);
    // The order of the list is the folder's: find a name it leaves out.
    auto result = folder.Run(ToMainMenu + Save + "dump-text list.txt\nkey Esc\nidle\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    const auto listed = savedList(folder.TextDump32("list.txt"));
    ASSERT_EQ(listed.size(), 65u);
    std::string unlisted;
    for (int k = 100; k < 170 && unlisted.empty(); ++k) {
      const std::string name = "F" + std::to_string(k);
      if (std::find(listed.begin(), listed.end(), name + "    .SIM") == listed.end()) unlisted = name;
    }
    ASSERT_FALSE(unlisted.empty());

    result = folder.Run(ToMainMenu + Save + "dump-text list.txt\ntype " + unlisted + "\nkey Enter\nidle\n" +
                        "dump-text question.txt\n" + answer + "idle\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    const auto again = savedList(folder.TextDump32("list.txt"));
    // The first run added list.txt to the folder, and the order of entries is the file system's,
    // so the second list is checked too: were the name shown now, the question would no longer
    // concern a file beyond the list.
    ASSERT_EQ(std::find(again.begin(), again.end(), unlisted + "    .SIM"), again.end()) << unlisted;
    EXPECT_EQ(Cells(folder.TextDump32("question.txt"), 23, 4, 78),
              "File " + unlisted + "    .SIM already exists!   Overwrite?");
    const bool yes = answer == "key Enter\n";
    EXPECT_EQ(folder.Read(unlisted + ".SIM"), yes ? Record(kd::DefaultParameters()) : old) << answer;
  }
}

TEST(ParameterDialogs, OpenReportsWhatItCannotUse) {
  {
    RunFolder folder;
    const auto result = folder.Run(ToMainMenu + Open + "dump-text none.txt\nkey Space\nidle\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    EXPECT_EQ(Cells(folder.TextDump32("none.txt"), 24, 4, 78), "No simulation parameters are saved!");
  }
  {
    RunFolder folder;
    // The first 150 bytes are a good record with 10 steps; the one byte too many makes Open refuse
    // the file. The default of 1968 on the model screen then shows that not even the good part was
    // used.
    folder.Write("BAD.SIM", Record(ShortRun()) + "x");  // 151 bytes
    const auto result = folder.Run(ToMainMenu + Open + "key Enter\nidle\ndump-text bad.txt\nkey Space\nidle\n" +
                                   MainItem(2) + "dump-text model.txt\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    EXPECT_EQ(Cells(folder.TextDump32("bad.txt"), 24, 4, 78), "Error reading BAD     .SIM");
    EXPECT_EQ(Cells(folder.TextDump32("model.txt"), 8, 35, 40), "1968");  // nothing was taken over
  }
}

TEST(ParameterDialogs, ListShowsAtMost65AndEndFindsTheLast) {
  // With five entries to a row, the last of 7 is the second slot of row 10: its text starts at
  // column 19 and the highlight one cell before, at 18. The last of 10 is the fifth slot, 64 - 1 =
  // 63, and the 65th entry ends the full list at row 21.
  const struct {
    int files;
    int listed;
    int column, row;  // of the highlighted entry after End
  } cases[] = {{7, 7, 18, 10}, {10, 10, 63, 10}, {70, 65, 63, 21}};
  for (const auto& c : cases) {
    RunFolder folder;
    for (int k = 0; k < c.files; ++k) folder.Write("F" + std::to_string(100 + k) + ".SIM", Record(ShortRun()));
    const auto result = folder.Run(ToMainMenu + Open + "key End\nidle\ndump-text list.txt\ndump-attrs attrs.txt\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    EXPECT_EQ(ListedEntries(folder.TextDump32("list.txt")).size(), static_cast<size_t>(c.listed)) << c.files;
    const auto attrs = folder.TextDump("attrs.txt");
    EXPECT_EQ(AttributeAt(attrs, c.column, c.row), 0x30) << c.files;
    // The highlight is 14 cells wide, the 12 of the entry and one on either side, so + 13 is its
    // last cell.
    EXPECT_EQ(AttributeAt(attrs, c.column + 13, c.row), 0x30) << c.files;
    EXPECT_EQ(AttributeAt(attrs, 3, 9), 0x5E) << c.files;  // the first entry is no longer highlighted
  }
}

TEST(ParameterDialogs, ClickOpensAnEntryAtOnce) {
  RunFolder folder;
  kd::SimulationParameters set = ShortRun();
  set.NumberOfSteps = 1234;
  folder.Write("ONE.SIM", Record(set));
  // The click falls inside the first entry, columns 4..15, and no Enter follows: 1234 steps on the
  // model screen can only come from the click itself.
  const auto result = folder.Run(ToMainMenu + Open + Click(8, 8) + MainItem(2) + "dump-text model.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  EXPECT_EQ(Cells(folder.TextDump32("model.txt"), 8, 35, 40), "1234");
}

TEST(ParameterDialogs, NamesOfTodaysFileSystems) {
  RunFolder folder;
  kd::SimulationParameters set = ShortRun();
  set.NumberOfSteps = 4321;
  // Found in spite of its lower case and shown as LOW; the step count 4321 proves that choosing
  // the entry reads this very file. The other two must not be listed: one name has a blank in it,
  // the other ten letters where a slot has room for eight.
  folder.Write("low.sim", Record(set));
  folder.Write("a b.SIM", Record(ShortRun()));
  folder.Write("MUCHLONGER.SIM", Record(ShortRun()));
  const auto result =
      folder.Run(ToMainMenu + Open + "dump-text list.txt\nkey Enter\nidle\n" + MainItem(2) + "dump-text model.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  EXPECT_EQ(ListedEntries(folder.TextDump32("list.txt")), std::vector<std::string>{"LOW     .SIM"});
  EXPECT_EQ(Cells(folder.TextDump32("model.txt"), 8, 35, 40), "4321");
}

TEST(CommandLine, NamedFileRunsAndEnds) {
  // TEST gets the extension .SIM, while test.dat keeps its own and is looked for in capitals.
  const struct {
    const char* given;
    const char* file;
  } cases[] = {{"TEST", "TEST.SIM"}, {"test.dat", "TEST.DAT"}};
  for (const auto& c : cases) {
    RunFolder folder;
    folder.Write(c.file, Record(ShortRun()));
    // Names are looked up in the start folder, and that is / unless set, so the file would not be
    // found without this.
    folder.StartIn(folder.Dir());
    const auto result = folder.Run("", {c.given});
    EXPECT_EQ(result.ExitCode, 0) << c.given << ": " << result.Stderr;
    EXPECT_NE(result.Stdout.find("Kosmodyn 1.34E"), std::string::npos) << c.given << ": " << result.Stdout;
    EXPECT_EQ(result.Stderr.find("Error reading"), std::string::npos) << c.given;
  }
}

TEST(CommandLine, ANameWithAShortExtensionGetsSim) {
  RunFolder folder;
  folder.Write("TEST.SI", Record(ShortRun()));  // not the file meant: TEST.SI.SIM is
  folder.StartIn(folder.Dir());
  const auto result = folder.Run("", {"TEST.SI"});
  EXPECT_EQ(result.ExitCode, 1);
  // The message repeats the argument as it was given, without the added extension.
  EXPECT_EQ(result.Stderr, "Error reading TEST.SI\n");
}

// The file is read before start-up changes into the program's folder, and
// only from where the program was started (or by the path given).
TEST(CommandLine, TheFileIsLookedForWhereTheProgramWasStarted) {
  RunFolder folder, elsewhere;
  folder.Write("BESIDE.SIM", Record(ShortRun()));
  elsewhere.Write("THERE.SIM", Record(ShortRun()));
  const struct {
    const char* what;
    std::filesystem::path start;
    std::string given;
    bool found;
  } cases[] = {
      {"beside the program only", "/", "BESIDE", false},
      {"beside the program, started elsewhere", elsewhere.Dir(), "BESIDE", false},
      {"where the program was started", elsewhere.Dir(), "THERE", true},
      {"started in the program's folder", folder.Dir(), "BESIDE", true},
      {"by its path", "/", folder.Path("BESIDE").string(), true},
  };
  for (const auto& c : cases) {
    // Replaces the folder set by the case before, so one pair of folders serves the whole table.
    folder.StartIn(c.start);
    const auto result = folder.Run("", {c.given});
    if (c.found) {
      EXPECT_EQ(result.ExitCode, 0) << c.what << ": " << result.Stderr;
      EXPECT_EQ(result.Stderr.find("Error reading"), std::string::npos) << c.what << ": " << result.Stderr;
      EXPECT_NE(result.Stdout.find("Kosmodyn 1.34E"), std::string::npos) << c.what << ": " << result.Stdout;
    } else {
      EXPECT_EQ(result.ExitCode, 1) << c.what << ": " << result.Stderr;
      EXPECT_EQ(result.Stderr, "Error reading " + c.given + "\n") << c.what;
    }
  }
}

TEST(CommandLine, AKeyDuringTheRunLeadsToTheMenu) {
  RunFolder folder;
  kd::SimulationParameters set = kd::DefaultParameters();
  // Far more steps than in ShortRun, as the run must still be going when key 5 arrives after the
  // wait; otherwise the program would end by itself with 0 and not reach the menu.
  set.NumberOfSteps = 2000;
  folder.Write("TEST.SIM", Record(set));
  folder.StartIn(folder.Dir());
  // The script does not begin with ToMainMenu: a file named on the command line starts its run
  // without waiting at the title.
  const auto result = folder.Run("wait 1000\nkey 5\nidle\nkey Space\nidle\ndump-text menu.txt\n", {"TEST"});
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  EXPECT_EQ(Cells(folder.TextDump32("menu.txt"), 6, 32, 48), "\u2500\u2500\u2500 MAIN MENU \u2500\u2500\u2500");
}

}  // namespace
