// Odd entries in the run folder: the Open list shows files and folders, a
// FIFO is not listed (and the program never waits on one), names that differ
// only in case open each their own file, and the command line takes any name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/files/parameter_file.h"
#include "harness.h"
#include "engine/parameters.h"

namespace {

using e2e::Cells;
using e2e::RunFolder;

// Fills run folders with twin names, pipes, a directory and a broken link, then checks what the
// program lists, loads or reports. Click scripts lead from the main menu to the file list and on
// to the Model menu, whose Step value tells which file was loaded. The tests without a script rely
// on a short timeout to catch a program blocked on a pipe.
const std::string ToMainMenu = "idle\nkey Space\nidle\n";

std::string Click(int column, int row) {
  return "click left " + std::to_string(column) + " " + std::to_string(row) + "\nidle\n";
}
// Mouse cells count from 0, dump rows from 1: item 2 clicks row 9, which is screen row 10, the
// Model line.
std::string MainItem(int i) { return Click(34, 7 + i); }
const std::string Open = MainItem(4);

// The records differ only in Step, so the Step on screen identifies the file.
std::string Record(float step) {
  kd::SimulationParameters set = kd::DefaultParameters();
  set.Step = step;
  const kd::ParameterFileRecord record = kd::EncodeParameterFile(set, 1.0f);
  return std::string(record.begin(), record.end());
}

TEST(OddFiles, ListLeavesOutFifosAndDanglingLinksAndEachTwinOpensItsOwn) {
  RunFolder folder;
  folder.Write("TWIN.SIM", Record(0.25f));
  folder.Write("twin.sim", Record(0.5f));
  ASSERT_EQ(mkfifo(folder.Path("P.SIM").c_str(), 0644), 0);
  std::filesystem::create_symlink("gone.sim", folder.Path("DANGLE.SIM"));
  const auto result = folder.Run(ToMainMenu + Open + "dump-text list.txt\nkey Enter\nidle\n" + MainItem(2) +
                                 "dump-text first.txt\nkey Esc\nidle\n" + Open + "key Right\nkey Enter\nidle\n" +
                                 MainItem(2) + "dump-text second.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto list = folder.TextDump32("list.txt");
  EXPECT_EQ(Cells(list, 9, 4, 78), "TWIN    .SIM   TWIN    .SIM");
  EXPECT_EQ(Cells(list, 10, 4, 78), "");
  const std::string first = Cells(folder.TextDump32("first.txt"), 7, 4, 78);
  const std::string second = Cells(folder.TextDump32("second.txt"), 7, 4, 78);
  EXPECT_NE(first, second) << "each entry opens the file it stands for";
  EXPECT_EQ((std::set<std::string>{first.substr(31, 5), second.substr(31, 5)}),
            (std::set<std::string>{"0.250", "0.500"}))
      << first << " / " << second;
}

// A folder named *.SIM is listed; opening it fails as a file that cannot be
// read, saving over it asks first and then fails, and the folder stays.
TEST(OddFiles, FolderIsListedAndCannotBeOpenedOrSavedOver) {
  RunFolder folder;
  std::filesystem::create_directory(folder.Path("X.SIM"));
  ASSERT_EQ(mkfifo(folder.Path("P.SIM").c_str(), 0644), 0);
  const std::string Save = MainItem(5);
  const auto result = folder.Run(ToMainMenu + Open + "dump-text list.txt\nkey Enter\nidle\ndump-text opened.txt\n" +
                                 "key Space\nidle\n" + Save + "dump-text saving.txt\ntype x\nkey Enter\nidle\n" +
                                 "dump-text question.txt\nkey Enter\nidle\ndump-text saved.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  EXPECT_EQ(Cells(folder.TextDump32("list.txt"), 9, 4, 78), "X       .SIM");
  EXPECT_EQ(Cells(folder.TextDump32("opened.txt"), 24, 4, 78), "Error reading X       .SIM");
  EXPECT_EQ(Cells(folder.TextDump32("saving.txt"), 10, 4, 78), "X       .SIM");
  EXPECT_EQ(Cells(folder.TextDump32("question.txt"), 23, 4, 78), "File X       .SIM already exists!   Overwrite?");
  EXPECT_EQ(Cells(folder.TextDump32("saved.txt"), 24, 4, 78), "Error in writing X.SIM!");
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("X.SIM")));
}

// The command line opens the file by its own name: long, with blanks or
// several dots; only the extension rule decides about ".SIM".
TEST(OddFiles, CommandLineTakesAnyNameTheFolderHolds) {
  const struct {
    const char* parameter;
    const char* file;
  } cases[] = {
      {"TEST.SI", "TEST.SI.SIM"},           {"longname_encounter", "longname_encounter.SIM"},
      {"LONG_NAME.V2", "LONG_NAME.V2.SIM"}, {"MY FILE", "MY FILE.SIM"},
      {"two.dots.sim", "two.dots.sim"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    folder.Write(c.file, Record(0.25f));
    folder.StartIn(folder.Dir());
    const auto result = folder.Run("wait 200\ndump-title title.txt\n", {c.parameter});
    EXPECT_EQ(result.Stderr.find("Error"), std::string::npos) << c.parameter << ": " << result.Stderr;
    EXPECT_EQ(folder.Read("title.txt").rfind(std::string("Kosmodyn - ") + c.file + " - step ", 0), 0u)
        << c.parameter << ": " << folder.Read("title.txt");
  }
}

TEST(OddFiles, FifoNamedOnTheCommandLineIsNotWaitedFor) {
  RunFolder folder;
  ASSERT_EQ(mkfifo(folder.Path("P.SIM").c_str(), 0644), 0);
  const auto result = folder.Run("", {"P"}, {}, 30);
  EXPECT_NE(result.Stderr, "e2e: timed out\n");
  EXPECT_EQ(result.Stderr, "Error reading P\n");
}

TEST(OddFiles, HelpTextThatIsAFifoIsReportedMissing) {
  RunFolder folder;
  folder.Remove("KOSMODYN.HEL");
  ASSERT_EQ(mkfifo(folder.Path("KOSMODYN.HEL").c_str(), 0644), 0);
  const auto result = folder.Run("", {}, {}, 30);
  EXPECT_NE(result.Stderr, "e2e: timed out\n");
  EXPECT_EQ(result.Stderr, "KOSMODYN.HEL not found in current directory!\n");
}

}  // namespace
